/*
 * Formats report text. The free functions measure and pad strings by UTF-8 character count, group
 * digits and escape unprintable bytes. ReportWriter builds each line with them and hands it,
 * followed by a newline, to an Output. Widths count characters, not bytes, so padding assumes each
 * character fills one column. table_header and table_row line up only when they are given the same
 * columns.
 */
#include "report_writer.h"

#include <cstdio>

namespace cmd_standin {

std::string not_available(std::string_view reason) {
  // A reason of "timeout" gives "n/a (timeout)".
  std::string text = "n/a (";
  text.append(reason);
  text.push_back(')');
  return text;
}

// ok() depends only on reason being empty, so a Fact with an empty value and no reason prints as
// empty text.
std::string Fact::text() const { return ok() ? value : not_available(reason); }

// Digits are walked from the right with a comma before every fourth, then reversed: 12345 gives
// "543,21", then "12,345".
std::string with_thousands(std::uint64_t number) {
  std::string digits = std::to_string(number);
  std::string out;
  int count = 0;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (count == 3) {
      out.push_back(',');
      count = 0;
    }
    out.push_back(*it);
    ++count;
  }
  return std::string(out.rbegin(), out.rend());
}

// Counts every byte that is not a continuation byte (10xxxxxx), so the two-byte "é" counts as one.
std::size_t display_width(std::string_view text) {
  std::size_t width = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++width;
  return width;
}

namespace {

// Byte offset at which `width` characters end.
std::size_t cut_at(std::string_view text, std::size_t width) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if ((c & 0xC0) != 0x80) {
      // Returns the offset of the lead byte that follows the first `width` characters, so a
      // multi-byte character is never split: cut_at("aé b", 2) gives 3.
      if (chars == width) return i;
      ++chars;
    }
  }
  return text.size();
}

}  // namespace

std::string pad_right(std::string_view text, std::size_t width) {
  std::string out(text);
  std::size_t have = display_width(text);
  // Text already `width` wide or wider comes back whole; only fit_right cuts.
  if (have < width) out.append(width - have, ' ');
  return out;
}

std::string pad_left(std::string_view text, std::size_t width) {
  std::size_t have = display_width(text);
  std::string out;
  if (have < width) out.append(width - have, ' ');
  out.append(text);
  return out;
}

std::string fit_right(std::string_view text, std::size_t width) {
  // Cuts first and then pads, so the result is exactly `width` characters wide.
  return pad_right(text.substr(0, cut_at(text, width)), width);
}

std::string printable(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  auto hex = [&out](unsigned char c) {
    static const char digits[] = "0123456789ABCDEF";
    out += "\\x";
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  };
  std::size_t i = 0;
  while (i < bytes.size()) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    // Control bytes and DEL are escaped, so a tab becomes \x09.
    if (c < 0x20 || c == 0x7F) {
      hex(c);
      ++i;
      continue;
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    // The lead byte fixes the length. C0, C1, F5 to FF and a stray continuation byte get length 0
    // and are escaped.
    std::size_t length = (c >= 0xC2 && c <= 0xDF) ? 2 : (c >= 0xE0 && c <= 0xEF) ? 3
                                                   : (c >= 0xF0 && c <= 0xF4) ? 4
                                                                              : 0;
    // A sequence cut off by the end of the text is invalid.
    bool valid = length != 0 && i + length <= bytes.size();
    for (std::size_t k = 1; valid && k < length; ++k)
      valid = (static_cast<unsigned char>(bytes[i + k]) & 0xC0) == 0x80;
    if (valid && length == 3) {
      unsigned char c1 = static_cast<unsigned char>(bytes[i + 1]);
      // After E0, a second byte below A0 is an overlong form; after ED, A0 and above encode a
      // surrogate.
      if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0)) valid = false;
    }
    if (valid && length == 4) {
      unsigned char c1 = static_cast<unsigned char>(bytes[i + 1]);
      // After F0, a second byte below 90 is overlong; after F4, 90 and above lie past U+10FFFF.
      if ((c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 >= 0x90)) valid = false;
    }
    if (!valid) {
      // Only the lead byte is escaped, and scanning resumes at the next byte, so each following
      // byte gets its own check.
      hex(c);
      ++i;
      continue;
    }
    out.append(bytes.substr(i, length));
    i += length;
  }
  return out;
}

void ReportWriter::line(std::string_view text) {
  out_.write(text);
  out_.write("\n");
}

// The colon is padded together with the label: "OS Name" in 27 columns gets 19 blanks, and a label
// of 26 characters or more leaves no blank before the value.
void ReportWriter::field(std::string_view label, std::string_view value, std::size_t width) {
  std::string text(label);
  text.push_back(':');
  text = pad_right(text, width);
  text.append(value);
  line(text);
}

void ReportWriter::continuation(std::string_view text, std::size_t width) {
  std::string out(width, ' ');
  out.append(text);
  line(out);
}

void ReportWriter::dotted(std::string_view label, std::string_view value, std::size_t indent) {
  // The leader fills 33 columns: dots on even columns after the label, as
  // ipconfig prints "Host Name . . . . . . . . . . . . : ".
  constexpr std::size_t kLeader = 33;
  std::string text(indent, ' ');
  std::string lead(label);
  // A label of 33 characters or more gets no leader at all.
  for (std::size_t column = display_width(lead); column < kLeader; ++column)
    lead.push_back(column % 2 == 0 ? '.' : ' ');
  text += lead;
  text += " : ";
  text.append(value);
  line(text);
}

void ReportWriter::heading(std::string_view text, char rule) {
  line(text);
  // The rule follows the character count, so "Café" gets a rule of 4 characters.
  line(std::string(display_width(text), rule));
}

void ReportWriter::table_header(const std::vector<Column>& columns) {
  std::string titles;
  std::string rules;
  // Columns are joined by one blank, titles are aligned as their cells are, and each rule spans
  // its column's full width.
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) {
      titles.push_back(' ');
      rules.push_back(' ');
    }
    titles += columns[i].right ? pad_left(columns[i].title, columns[i].width)
                               : pad_right(columns[i].title, columns[i].width);
    rules.append(columns[i].width, '=');
  }
  line(titles);
  line(rules);
}

void ReportWriter::table_row(const std::vector<Column>& columns,
                             const std::vector<std::string>& cells) {
  std::string text;
  // Stops at whichever runs out first, columns or cells, so missing cells are simply omitted.
  for (std::size_t i = 0; i < columns.size() && i < cells.size(); ++i) {
    if (i > 0) text.push_back(' ');
    // A left-aligned last column is neither cut nor padded, so long text stays whole; the earlier
    // columns are cut so later ones line up.
    bool last = i + 1 == columns.size();
    if (last)
      text += columns[i].right ? pad_left(cells[i], columns[i].width) : cells[i];
    else if (columns[i].right)
      text += pad_left(cells[i], columns[i].width);
    else
      text += fit_right(cells[i], columns[i].width);
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  // Trailing blanks were trimmed just before this, for example those left by an empty or short
  // last cell.
  line(text);
}

}  // namespace cmd_standin
