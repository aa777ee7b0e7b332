// The small layout helpers that every tool's report shares: labelled fields
// in the column the Windows tool uses, fixed-width table columns with their
// "====" rules, numbers with thousands separators, and the wording for a
// field that cannot be filled (always with the reason, never blank).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "output.h"

namespace cmd_standin {

// A value that may be missing, with the reason it is.
struct Fact {
  std::string value;
  std::string reason;  // set when value could not be found
  static Fact known(std::string v) { return Fact{std::move(v), {}}; }
  static Fact missing(std::string why) { return Fact{{}, std::move(why)}; }
  bool ok() const { return reason.empty(); }
  // The value, or "n/a (REASON)".
  std::string text() const;
};

std::string not_available(std::string_view reason);

// 1234567 -> "1,234,567".
std::string with_thousands(std::uint64_t number);

// Left- or right-aligns `text` in `width` columns (counting UTF-8 characters),
// cutting it when it is longer, as the Windows tools cut their columns.
std::string pad_right(std::string_view text, std::size_t width);
std::string pad_left(std::string_view text, std::size_t width);
std::string fit_right(std::string_view text, std::size_t width);  // pad and cut
std::size_t display_width(std::string_view text);

// Makes any byte sequence safe to print on one line: control bytes and
// bytes that are not valid UTF-8 become \xNN; valid UTF-8 is kept.
std::string printable(std::string_view bytes);

class ReportWriter {
 public:
  explicit ReportWriter(Output& out) : out_(out) {}

  void line(std::string_view text = {});
  void raw(std::string_view text) { out_.write(text); }
  // "Label:" padded to `width` columns, then the value (systeminfo style).
  void field(std::string_view label, std::string_view value, std::size_t width = 27);
  void field(std::string_view label, const Fact& fact, std::size_t width = 27) {
    field(label, fact.text(), width);
  }
  // A continuation line of a field: blanks up to `width`, then the text.
  void continuation(std::string_view text, std::size_t width = 27);
  // ipconfig's dotted leader: "   Label . . . . . : value".
  void dotted(std::string_view label, std::string_view value, std::size_t indent = 3);
  // A heading line followed by a rule of the same length made of `rule`.
  void heading(std::string_view text, char rule = '-');

  // Table with fixed column widths; the last column may be wider than its
  // width (it is not cut) so long command lines stay whole.
  struct Column {
    std::string title;
    std::size_t width = 0;
    bool right = false;
  };
  void table_header(const std::vector<Column>& columns);
  void table_row(const std::vector<Column>& columns, const std::vector<std::string>& cells);

  Output& output() { return out_; }

 private:
  Output& out_;
};

}  // namespace cmd_standin
