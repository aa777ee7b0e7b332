// The line input of the runtime: one typed line into a string variable.
//
// What is echoed and what is stored differ in two places. A comma typed
// outside double quotes is echoed and taken back at once, so a comma never
// reaches the line unquoted. A line that begins with a double quote is a
// quoted field: the opening quote and the closing one are echoed but not
// stored, and anything typed after the closing quote is taken back at once.

#include "runtime.h"

namespace platform {

namespace {

constexpr std::size_t max_line_bytes = 255;
constexpr int ring_look_interval_ms = 10;
constexpr int bell_hold_ms = 250;

constexpr char key_bell = 7;
constexpr char key_backspace = 8;
constexpr char key_tab = 9;
constexpr char key_enter = 13;

bool is_ignored(unsigned char byte) {
  return byte == 10 || byte == 11 || byte == 12 || (byte >= 28 && byte <= 31);
}

// The bytes as echoed on the page, from which the stored value follows.
class TypedLine {
 public:
  const std::string& echoed() const { return echoed_; }
  bool full() const { return echoed_.size() >= max_line_bytes; }
  bool empty() const { return echoed_.empty(); }
  void append(char byte) { echoed_.push_back(byte); }
  void remove_last() { echoed_.pop_back(); }

  bool is_quoted_field() const { return !echoed_.empty() && echoed_.front() == '"'; }
  bool quote_closed() const {
    return is_quoted_field() && echoed_.find('"', 1) != std::string::npos;
  }
  bool inside_quotes() const { return is_quoted_field() && !quote_closed(); }

  std::string stored() const {
    if (!is_quoted_field()) return echoed_;
    const std::size_t close = echoed_.find('"', 1);
    return echoed_.substr(1, close == std::string::npos ? std::string::npos : close - 1);
  }

 private:
  std::string echoed_;
};

}  // namespace

std::string Runtime::key_buffer_read() {
  if (step_failed()) return {};
  const auto key = p_.keys.pop();
  if (!key) return {};
  if (key->ch == 0 && key->scan != 0) return std::string{char(0), char(key->scan)};
  return std::string(1, char(key->ch));
}

void Runtime::key_input(std::string& variable, bool line_end) {
  if (step_failed()) return;
  TypedLine line;
  const auto echo = [this, &line](char byte) {
    p_.page.print(std::string_view(&byte, 1), false);
    line.append(byte);
  };
  const auto take_back = [this, &line] {
    p_.page.erase_back();
    line.remove_last();
  };
  // A byte that is echoed, and taken back again where the line refuses it.
  const auto accept = [&](char byte) {
    if (line.full()) return;
    const bool after_closing_quote = line.quote_closed();
    echo(byte);
    if (after_closing_quote || (byte == ',' && !line.inside_quotes())) take_back();
  };

  // The bell holds the thread in the same short sleeps as the wait for a
  // key, so a closing program is answered within one of them.
  const auto hold_for_bell = [this] {
    for (int held_ms = 0; held_ms < bell_hold_ms; held_ms += ring_look_interval_ms) {
      stop_if_closing();
      p_.sleep(ring_look_interval_ms);
    }
  };

  p_.page.locate(std::nullopt, std::nullopt, 1);
  for (;;) {
    // Keys still waiting when the program closes are not taken: the line
    // would be ended and echoed on a program that is going away.
    stop_if_closing();
    const std::string key = key_buffer_read();
    if (key.empty()) {
      p_.sleep(ring_look_interval_ms);
      continue;
    }
    if (key.size() == 2) continue;  // a key without a character
    const char byte = key[0];
    if (byte == key_enter) break;
    if (byte == key_bell) {
      hold_for_bell();
    } else if (byte == key_backspace) {
      if (!line.empty()) take_back();
    } else if (byte == key_tab) {
      const std::size_t blanks = 8 - line.echoed().size() % 8;
      for (std::size_t i = 0; i < blanks; ++i) accept(' ');
    } else if (!is_ignored(static_cast<unsigned char>(byte))) {
      accept(byte);
    }
  }
  if (line_end) p_.page.print({}, true);
  p_.page.locate(std::nullopt, std::nullopt, 0);
  variable = line.stored();
}

}  // namespace platform
