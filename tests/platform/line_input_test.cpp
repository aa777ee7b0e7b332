// Typed lines: key presses go through the key translation into the real
// keyboard ring, the way the window thread puts them there, one whenever the
// program thread sleeps waiting for a key; the stored line and the echo on
// the real text page come out.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "key_translate.h"
#include "runtime_harness.h"

namespace platform {
namespace {

using Keys = std::vector<KeyEntry>;

// Taking the left list by value lets each + build a new list, so key tables can be written as
// chains such as typed("abc") + backspace + typed("d").
Keys operator+(Keys a, const Keys& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The entry a key press gives; none for a press the translation turns
// into no entry.
Keys pressed(const KeyPress& press) {
  // The entry comes from the real key translation, so these tests feed exactly what the window
  // thread would queue.
  const KeyOutcome outcome = translate_key(press);
  // A press whose action is not Enqueue adds nothing, so chaining it into a key list leaves the
  // list unchanged.
  if (outcome.action != KeyAction::Enqueue) return {};
  return {outcome.entry};
}

// Designated initialisation sets only ctrl, and every other modifier keeps its default.
constexpr Modifiers ctrl{.ctrl = true};

// A character as the window system delivers it: the byte, the modifiers,
// and for Enter, Backspace and Tab the key itself.
Keys character(std::uint8_t byte, Modifiers mods = {}, CharacterKey key = CharacterKey::Other) {
  // Fields not named here, such as special, keep their defaults, so only the byte, the key and the
  // modifiers shape the outcome.
  return pressed(
      KeyPress{.kind = KeyPress::Kind::Character, .byte = byte, .typed_by = key, .mods = mods});
}
Keys special(SpecialKey key) {
  return pressed(KeyPress{.kind = KeyPress::Kind::Special, .special = key, .mods = {}});
}

// Ctrl with a letter key: both window systems give 1 to 26.
Keys ctrl_letter(char letter) { return character(std::uint8_t(letter - 'a' + 1), ctrl); }

// Each constant runs the translation once, during static initialisation, and holds the entry list
// it produced. A list can be empty if the translation gives no entry for that press.
const Keys enter = character(13, {}, CharacterKey::Enter);
const Keys backspace = character(8, {}, CharacterKey::Backspace);
const Keys tab = character(9, {}, CharacterKey::Tab);
// With Ctrl, X11 gives Enter 13 and Backspace 8, Windows 10 and 127.
const Keys ctrl_enter_x11 = character(13, ctrl, CharacterKey::Enter);
const Keys ctrl_enter_windows = character(10, ctrl, CharacterKey::Enter);
const Keys ctrl_backspace_x11 = character(8, ctrl, CharacterKey::Backspace);
const Keys ctrl_backspace_windows = character(127, ctrl, CharacterKey::Backspace);
const Keys ctrl_tab = character(9, ctrl, CharacterKey::Tab);
const Keys bell = ctrl_letter('g');
const Keys f1 = special(SpecialKey::F1);
const Keys up = special(SpecialKey::Up);

// Each char is cast to std::uint8_t before it becomes a press, so bytes above 127 keep values 128
// to 255 and never turn negative. Every byte is sent as a plain character with no modifiers.
Keys typed(const std::string& text) {
  Keys keys;
  for (char c : text) keys = keys + character(std::uint8_t(c));
  return keys;
}

// A waiting program never gets a key it was not given: once the keys run
// out, the program is stopped so a test cannot hang.
constexpr int idle_sleeps_before_stop = 50;

// The lambda is not mutable, yet it must move through the list across calls. The position and idle
// counters therefore live behind shared_ptr, so the copy stored in on_sleep can change them. With
// idle_sleeps_before_stop at 50, the stop request is raised on the 51st sleep after the last key.
void feed_keys_while_sleeping(RuntimeHarness& h, Keys keys) {
  auto next = std::make_shared<std::size_t>(0);
  auto idle = std::make_shared<int>(0);
  h.on_sleep = [&h, keys = std::move(keys), next, idle] {
    if (*next < keys.size()) {
      // Only one entry is pushed per sleep, and push's result is ignored. A key lost to a full
      // ring would show up as a wrong stored line.
      h.keys.push(keys[(*next)++]);
    } else if (++*idle > idle_sleeps_before_stop) {
      h.signals.stop_request = true;
    }
  };
}

struct InputResult {
  std::string line;
  bool stopped = false;
};

// The line starts out non-empty, so a stored value that matches the expected text shows that
// key_input replaced the old contents rather than appending to them.
InputResult run_key_input(RuntimeHarness& h, bool line_end = true) {
  InputResult result;
  result.line = "left from before";
  try {
    // line_end is passed straight through. Passing false keeps the cursor after the echo instead
    // of moving it to the next row.
    h.runtime.key_input(result.line, line_end);
  } catch (const ProgramThreadStop&) {
    result.stopped = true;
  }
  return result;
}

// Columns run from 1 to page_columns, so the text always has a full row's width and is compared
// against padded().
std::string row_text(const TextPage& page, int row) {
  std::string text;
  for (int column = 1; column <= page_columns; ++column) text += char(page.cell(row, column).ch);
  return text;
}

// resize pads short text with blanks to a full row. Text longer than a row would be cut.
std::string padded(std::string text) {
  text.resize(page_columns, ' ');
  return text;
}

const std::string prompt = "P> ";
// The prompt is three bytes written from column 1, so the echo of the typed line begins at column
// 4.
constexpr int prompt_row = 10;

void print_prompt(RuntimeHarness& h) {
  h.runtime.text_locate(prompt_row, 1);
  h.runtime.text_print(prompt, false);
}

struct LineCase {
  const char* name;
  Keys keys;  // Enter is added at the end
  std::string stored;
  std::string echo;  // on the prompt's row, after the prompt
};

// Only the opening quote is added, so the field starts with a quote as its first byte, and a case
// adds its own closing quote. For example, q("a,b\"") is "\"a,b\"".
std::string q(const std::string& text) { return "\"" + text; }

TEST(KeyInput, StoresTheTypedLineAndEchoesItAfterThePrompt) {
  // The Tab cases pad the stored line to the next multiple of eight bytes: from 0 bytes add 8,
  // from 2 add 6, from 7 add 1, from 8 add 8. A comma outside quotes is dropped from both the
  // stored line and the echo. That is why "a," then Backspace removes the 'a'.
  const std::vector<LineCase> cases = {
      {"plain line", typed("Scan 42 ok"), "Scan 42 ok", "Scan 42 ok"},
      {"empty line", {}, "", ""},
      {"no trimming or case change", typed("  MiXeD  "), "  MiXeD  ", "  MiXeD  "},
      {"Backspace removes the last byte and its echo", typed("abc") + backspace + typed("d"),
       "abd", "abd"},
      {"Ctrl+H is Backspace", typed("abc") + ctrl_letter('h'), "ab", "ab"},
      {"Backspace on an empty line does nothing", backspace + (backspace + typed("x")), "x", "x"},
      {"Backspace down to nothing and on", typed("ab") + backspace + backspace + backspace +
                                               typed("c"),
       "c", "c"},
      {"Tab on an empty line gives eight blanks", tab + typed("x"), "        x", "        x"},
      {"Tab after two bytes gives six blanks", typed("ab") + tab + typed("c"), "ab      c",
       "ab      c"},
      {"Tab after seven bytes gives one blank", typed("abcdefg") + tab + typed("h"),
       "abcdefg h", "abcdefg h"},
      {"Tab after eight bytes gives eight blanks", typed("abcdefgh") + tab + typed("i"),
       "abcdefgh        i", "abcdefgh        i"},
      {"Ctrl+I is Tab", typed("abc") + ctrl_letter('i'), "abc     ", "abc     "},
      {"Backspace after Tab removes one blank", typed("a") + tab + backspace + typed("b"),
       "a      b", "a      b"},
      {"Ctrl+G stores nothing", typed("a") + bell + typed("b"), "ab", "ab"},
      {"bytes 10 (Ctrl+J, Ctrl+Enter), 11, 12 and 28 to 31 are ignored",
       typed("a") + ctrl_letter('j') + ctrl_enter_x11 + ctrl_enter_windows + ctrl_letter('k') +
           ctrl_letter('l') + character(28, ctrl) + character(29, ctrl) + character(30, ctrl) +
           character(31, ctrl) + typed("b"),
       "ab", "ab"},
      {"Esc, other Ctrl letters and high bytes are stored as glyphs",
       typed("a") + character(27) + ctrl_letter('a') + ctrl_letter('z') + character(0xE9) +
           character(0xFF),
       "a\x1b\x01\x1a\xe9\xff", "a\x1b\x01\x1a\xe9\xff"},
      {"Ctrl+Backspace is stored as 127", typed("a") + ctrl_backspace_x11 + ctrl_backspace_windows,
       "a\x7f\x7f", "a\x7f\x7f"},
      {"keys without a character are skipped",
       f1 + typed("a") + up + ctrl_tab + typed("b"), "ab", "ab"},
      {"comma outside quotes is taken back", typed("a,b,,c"), "abc", "abc"},
      {"Backspace after a taken-back comma removes the byte before it",
       typed("a,") + backspace + typed("b"), "b", "b"},
      {"quoted field: quotes not stored, comma inside kept", typed(q("a,b\"")), "a,b",
       q("a,b\"")},
      {"quoted field: closing quote may be missing", typed(q("a b,c")), "a b,c", q("a b,c")},
      {"quoted field: bytes after the closing quote are taken back", typed(q("ab\"cd,")), "ab",
       q("ab\"")},
      {"quoted field: empty", typed(q("\"")), "", q("\"")},
      {"a quote not first is stored", typed("a\"b\"c"), "a\"b\"c", "a\"b\"c"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh harness, so a page, ring or signal left over from one case cannot
    // affect the next.
    RuntimeHarness h;
    print_prompt(h);
    // Enter is always appended here, so a case's key list holds only what comes before it.
    feed_keys_while_sleeping(h, c.keys + enter);
    const InputResult result = run_key_input(h);
    ASSERT_FALSE(result.stopped) << "Enter was not taken";
    EXPECT_EQ(result.line, c.stored);
    // The whole row is compared, so a byte that was erased but left on the screen, or an echoed
    // quote or comma, would show up.
    EXPECT_EQ(row_text(h.page, prompt_row), padded(prompt + c.echo));
    EXPECT_EQ(h.page.cursor().row, prompt_row + 1);
    EXPECT_EQ(h.page.cursor().column, 1);
    // Keys are pushed only during sleeps and the read returns at Enter. An empty ring therefore
    // means every entry that was pushed was also taken.
    EXPECT_EQ(h.keys.waiting(), 0);
  }
}

TEST(KeyInput, CtrlMEndsTheLineLikeEnter) {
  RuntimeHarness h;
  print_prompt(h);
  // Ctrl+M arrives as byte 13 with Ctrl but without the Enter key, and it still ends the line. The
  // 'c' and the Enter after it never make it into the stored line.
  feed_keys_while_sleeping(h, typed("ab") + ctrl_letter('m') + typed("c") + enter);
  const InputResult result = run_key_input(h);
  ASSERT_FALSE(result.stopped);
  EXPECT_EQ(result.line, "ab");
  EXPECT_EQ(row_text(h.page, prompt_row), padded(prompt + "ab"));
  EXPECT_EQ(h.page.cursor().row, prompt_row + 1);
}

TEST(KeyInput, EchoIsInTheCurrentColours) {
  RuntimeHarness h;
  // With foreground 15 and background 1, the expected attribute is 1 * 16 + 15 = 0x1F, the value
  // checked in both cells below.
  h.runtime.text_color(15, 1);
  print_prompt(h);
  feed_keys_while_sleeping(h, typed("ab") + enter);
  ASSERT_FALSE(run_key_input(h).stopped);
  EXPECT_EQ(h.page.cell(prompt_row, 4), (Cell{'a', 0x1F}));
  EXPECT_EQ(h.page.cell(prompt_row, 5), (Cell{'b', 0x1F}));
}

TEST(KeyInput, CtrlGHoldsTheProgramThreadFor250Milliseconds) {
  RuntimeHarness h;
  print_prompt(h);
  const Keys keys = typed("a") + bell + typed("b") + enter;
  feed_keys_while_sleeping(h, keys);
  ASSERT_FALSE(run_key_input(h).stopped);
  // Each key may have cost one 10 ms look at the ring on top of the hold.
  EXPECT_GE(h.slept_ms(), 250);
  // With four keys, the bound is 250 + 40 = 290 ms.
  EXPECT_LE(h.slept_ms(), 250 + 10 * int(keys.size()));
}

TEST(KeyInput, LooksAtTheRingEveryTenMilliseconds) {
  RuntimeHarness h;
  print_prompt(h);
  feed_keys_while_sleeping(h, typed("abc") + enter);
  ASSERT_FALSE(run_key_input(h).stopped);
  ASSERT_FALSE(h.sleeps_ms.empty());
  // No Ctrl+G is typed here, so every recorded sleep must be one 10 ms wait for the ring.
  for (int ms : h.sleeps_ms) EXPECT_EQ(ms, 10);
}

TEST(KeyInput, StoresAtMost255BytesAndDropsTheRest) {
  RuntimeHarness h;
  h.runtime.text_locate(1, 1);
  // Of the 300 x's, only 255 are stored. Backspace removes one, leaving 254, and 'y' fills the
  // line back to 255. The 'z' is dropped.
  feed_keys_while_sleeping(h, typed(std::string(300, 'x')) + backspace + typed("yz") + enter);
  const InputResult result = run_key_input(h);
  ASSERT_FALSE(result.stopped);
  EXPECT_EQ(result.line, std::string(254, 'x') + "y");
  int echoed_x = 0;
  for (int row = 1; row <= page_rows; ++row) {
    for (char c : row_text(h.page, row)) echoed_x += c == 'x';
  }
  EXPECT_EQ(echoed_x, 254);
  // 255 bytes from row 1, column 1 fill three rows and 15 cells of the fourth.
  EXPECT_EQ(row_text(h.page, 4), padded(std::string(14, 'x') + "y"));
  // The line end after the 255 bytes moves the cursor to the start of row 5.
  EXPECT_EQ(h.page.cursor().row, 5);
  EXPECT_EQ(h.page.cursor().column, 1);
}

TEST(KeyInput, BackspaceTakesBackAnEchoThatWrappedOntoTheNextRow) {
  RuntimeHarness h;
  // From column 78, 'a', 'b' and 'c' fill columns 78 to 80, and 'd' wraps to row 4, column 1. The
  // two Backspaces erase 'd' on row 4 and 'c' at column 80, and 'Z' then lands at column 80.
  h.runtime.text_locate(3, 78);
  feed_keys_while_sleeping(h, typed("abcd") + backspace + backspace + typed("Z") + enter);
  const InputResult result = run_key_input(h);
  ASSERT_FALSE(result.stopped);
  EXPECT_EQ(result.line, "abZ");
  // substr(76) covers columns 77 to 80, so it holds the blank before the echo followed by "abZ".
  EXPECT_EQ(row_text(h.page, 3).substr(76), " abZ");
  EXPECT_EQ(row_text(h.page, 4), padded(""));
  EXPECT_EQ(h.page.cursor().row, 4) << "80 columns and a line end move down one row";
  EXPECT_EQ(h.page.cursor().column, 1);
}

TEST(KeyInput, WithoutLineEndTheCursorStaysAfterTheEcho) {
  RuntimeHarness h;
  print_prompt(h);
  feed_keys_while_sleeping(h, typed("ab") + enter);
  ASSERT_FALSE(run_key_input(h, false).stopped);
  EXPECT_EQ(h.page.cursor().row, prompt_row);
  // The column is 3 prompt bytes + 2 echoed bytes + 1, which is 6.
  EXPECT_EQ(h.page.cursor().column, int(prompt.size()) + 3);
}

TEST(KeyInput, ShowsTheCursorAtTheEchoWhileReadingAndHidesItAfter) {
  RuntimeHarness h;
  print_prompt(h);
  const Keys keys = typed("ab") + enter;
  std::vector<CursorState> seen;
  std::size_t next = 0;
  // This hook is called with the cursor as it stands at each wait, before the next key is given.
  // The first three waits come before 'a', after 'a' and after 'b'.
  h.on_sleep = [&] {
    seen.push_back(h.page.cursor());
    if (next < keys.size()) h.keys.push(keys[next++]);
  };
  ASSERT_FALSE(run_key_input(h).stopped);
  ASSERT_GE(seen.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE("wait " + std::to_string(i));
    EXPECT_TRUE(seen[i].visible);
    EXPECT_EQ(seen[i].row, prompt_row);
    // This checks columns 4, 5 and 6 in turn: the cell where the next echoed byte will go.
    EXPECT_EQ(seen[i].column, int(prompt.size() + 1 + i));
  }
  EXPECT_FALSE(h.page.cursor().visible);
}

struct ClosingCase {
  const char* name;
  Keys keys;  // one given at each of the first sleeps
  std::size_t stop_at_sleep;
};

TEST(KeyInput, ReturnsWithinTenMillisecondsWhenTheProgramIsClosing) {
  const std::vector<ClosingCase> cases = {
      {"while waiting for a key", typed("a"), 5},
      {"while holding for Ctrl+G", typed("a") + bell, 3},
  };
  for (const ClosingCase& c : cases) {
    SCOPED_TRACE(c.name);
    RuntimeHarness h;
    print_prompt(h);
    int ms_before_stop = -1;
    // The harness records each sleep before calling on_sleep, so n is the 1-based number of the
    // current sleep and key n - 1 is given during it. ms_before_stop is the time slept before the
    // sleep in which the stop is raised.
    h.on_sleep = [&] {
      const std::size_t n = h.sleeps_ms.size();
      if (n <= c.keys.size()) h.keys.push(c.keys[n - 1]);
      // In the Ctrl+G case, the bell is given at sleep 2, so sleep 3 falls inside the 250 ms hold.
      // The check below then requires the hold to be split into waits of at most 10 ms.
      if (n == c.stop_at_sleep) {
        h.signals.stop_request = true;
        ms_before_stop = h.slept_ms() - h.sleeps_ms.back();
      }
    };
    const InputResult result = run_key_input(h);
    EXPECT_TRUE(result.stopped);
    ASSERT_GE(ms_before_stop, 0) << "the stop was never raised";
    // The stop may come at the start of a sleep; that sleep counts.
    EXPECT_LE(h.slept_ms() - ms_before_stop, 10);
    // A read ended by a stop writes no line end, so the cursor stays on the prompt's row.
    EXPECT_EQ(h.page.cursor().row, prompt_row) << "no line end when closing";
  }
}

TEST(KeyInput, TakesNoLineWhenTheProgramIsAlreadyClosing) {
  RuntimeHarness h;
  print_prompt(h);
  h.signals.stop_request = true;
  // The stop is raised and the whole line is queued before the read begins, so a read that looked
  // at keys first would take the line.
  for (const KeyEntry& key : typed("a") + enter) ASSERT_TRUE(h.keys.push(key));
  EXPECT_TRUE(run_key_input(h).stopped);
  EXPECT_LE(h.slept_ms(), 10);
  EXPECT_EQ(row_text(h.page, prompt_row), padded(prompt));
  EXPECT_EQ(h.page.cursor().row, prompt_row);
}

struct BufferReadCase {
  const char* name;
  KeyEntry entry;
  std::string result;
};

// A nonzero first byte is returned alone. A zero first byte is followed by the second byte, except
// when both are zero, which gives one zero byte. The explicit length in std::string("\0\x3b", 2)
// keeps the leading NUL.
TEST(KeyBufferRead, GivesTheOldestEntryAsOneOrTwoBytes) {
  const std::vector<BufferReadCase> cases = {
      {"character", {'A', 0x1E}, "A"},
      {"Enter", {13, 0x1C}, "\r"},
      {"high byte", {0xE9, 0}, "\xe9"},
      {"key without a character", {0, 0x3B}, std::string("\0\x3b", 2)},
      {"both bytes zero", {0, 0}, std::string(1, '\0')},
  };
  for (const BufferReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    RuntimeHarness h;
    ASSERT_TRUE(h.keys.push(c.entry));
    // A second entry stays behind, so the test can check that one read takes exactly the oldest
    // entry.
    ASSERT_TRUE(h.keys.push({'z', 0x2C}));
    EXPECT_EQ(h.runtime.key_buffer_read(), c.result);
    EXPECT_EQ(h.keys.waiting(), 1) << "exactly the oldest entry is removed";
    EXPECT_EQ(h.runtime.key_buffer_read(), "z");
  }
}

TEST(KeyBufferRead, GivesAnEmptyStringAtOnceWhenNoKeyWaits) {
  RuntimeHarness h;
  EXPECT_EQ(h.runtime.key_buffer_read(), "");
  // An empty ring returns "" without a single sleep, unlike key_input, which waits.
  EXPECT_TRUE(h.sleeps_ms.empty());
}

}  // namespace
}  // namespace platform
