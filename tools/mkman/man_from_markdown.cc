#include "man_from_markdown.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace ketlo::mkman {
namespace {

constexpr std::string_view kPlaceholder = "@MARKDOWN@";

// A character outside ASCII as roff: the common typographic ones by their classic names, the
// rest by code point (groff knows them all).
std::string special_character(uint32_t code) {
  switch (code) {
    case 0x2014:
      return "\\(em";
    case 0x2013:
      return "\\(en";
    case 0x2026:
      return "...";
    case 0x00D7:
      return "\\(mu";
    case 0x2192:
      return "\\(->";
    default:
      break;
  }
  char name[16];
  std::snprintf(name, sizeof name, "\\[u%04X]", static_cast<unsigned>(code));
  return name;
}

// Decodes the UTF-8 sequence at text[*i] and moves *i past it; a stray byte stands for itself
// (as Latin-1) so that nothing is lost.
uint32_t next_code_point(std::string_view text, size_t* i) {
  const auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned char lead = byte(*i);
  const size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  uint32_t code = lead & (0x3F >> extra);
  bool whole = extra > 0;
  for (size_t k = 1; whole && k <= extra; ++k) {
    whole = *i + k < text.size() && (byte(*i + k) & 0xC0) == 0x80;
    if (whole) code = (code << 6) | (byte(*i + k) & 0x3F);
  }
  if (!whole) {
    ++*i;
    return lead;
  }
  *i += extra + 1;
  return code;
}

// Plain text escaped for roff; in code a "-" is a real minus sign, as in commands and options.
std::string escape(std::string_view text, bool code) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (static_cast<unsigned char>(c) >= 0x80) {
      out += special_character(next_code_point(text, &i));
      continue;
    }
    if (c == '\\')
      out += "\\e";
    else if (c == '-' && code)
      out += "\\-";
    else
      out += c;
    ++i;
  }
  return out;
}

// The end of an emphasis that opens at `open` with `marker` ("*" or "**"): the marker again,
// right after a character that is not a blank. npos when the text has none, or when the
// opening marker is not followed by a letter or digit (so "*.MSG" stays as written).
size_t emphasis_end(std::string_view text, size_t open, std::string_view marker) {
  const size_t first = open + marker.size();
  if (first >= text.size() || !std::isalnum(static_cast<unsigned char>(text[first])))
    return std::string_view::npos;
  for (size_t at = text.find(marker, first + 1); at != std::string_view::npos;
       at = text.find(marker, at + 1)) {
    if (text[at - 1] != ' ' && (marker.size() == 2 || text.compare(at, 2, "**") != 0)) return at;
  }
  return std::string_view::npos;
}

// A line that begins with "." or "'" would be a roff request: "\&" in front makes it text.
std::string as_text_line(std::string line) {
  if (!line.empty() && (line[0] == '.' || line[0] == '\'')) line.insert(0, "\\&");
  return line;
}

std::string trimmed(std::string_view text) {
  size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return {};
  size_t end = text.find_last_not_of(" \t");
  return std::string(text.substr(begin, end - begin + 1));
}

// The cells of a table row "| a | b |"; a "|" inside `code` belongs to the cell, and so does
// "\|", the bar escaped as GitHub's tables need it (in code too), which is written as a bar.
std::vector<std::string> table_cells(std::string_view row) {
  std::vector<std::string> cells;
  std::string cell;
  bool in_code = false;
  for (size_t i = row.find('|') + 1; i < row.size(); ++i) {
    const char c = row[i];
    if (c == '\\' && i + 1 < row.size() && row[i + 1] == '|') {
      cell += row[++i];
      continue;
    }
    if (c == '`') in_code = !in_code;
    if (c == '|' && !in_code) {
      cells.push_back(trimmed(cell));
      cell.clear();
    } else {
      cell += c;
    }
  }
  if (!trimmed(cell).empty()) cells.push_back(trimmed(cell));
  return cells;
}

bool is_separator_row(std::string_view row) {
  return row.find_first_not_of("|-: ") == std::string_view::npos;
}

int heading_level(std::string_view line) {
  size_t level = line.find_first_not_of('#');
  if (level == 0 || level == std::string_view::npos || line[level] != ' ') return 0;
  return static_cast<int>(level);
}

// Blank-led lines of a list item: two blanks per level of nesting.
int indent_of(std::string_view line) {
  return static_cast<int>(line.find_first_not_of(' '));
}

bool is_list_item(std::string_view line) {
  const size_t at = line.find_first_not_of(' ');
  return at != std::string_view::npos && line.compare(at, 2, "- ") == 0;
}

class Converter {
 public:
  std::string run(std::string_view markdown) {
    size_t start = 0;
    while (start < markdown.size()) {
      size_t end = markdown.find('\n', start);
      if (end == std::string_view::npos) end = markdown.size();
      line(markdown.substr(start, end - start));
      start = end + 1;
    }
    end_block();
    return out_;
  }

 private:
  enum class Block { none, paragraph, list, table, code };

  void emit(const std::string& text) { out_ += text + "\n"; }

  void end_block() {
    for (; list_depth_ > 0; --list_depth_) emit(".RE");
    block_ = Block::none;
  }

  void line(std::string_view text) {
    if (block_ == Block::code) {
      if (text.rfind("```", 0) == 0) {
        emit(".fi");
        emit(".RE");
        block_ = Block::none;
      } else {
        emit(as_text_line(escape(text, true)));
      }
      return;
    }
    const std::string plain = trimmed(text);
    if (plain.empty()) return end_block();
    if (plain.rfind("```", 0) == 0) return start_code();
    if (int level = heading_level(plain)) return heading(level, plain.substr(level + 1));
    if (plain[0] == '|') return table_row(plain);
    if (is_list_item(text)) return list_item(indent_of(text) / 2, plain.substr(2));
    if (block_ != Block::paragraph && block_ != Block::list) {
      end_block();
      emit(".PP");
      block_ = Block::paragraph;
    }
    emit(as_text_line(man_inline(plain)));
  }

  void start_code() {
    end_block();
    emit(".PP");
    emit(".RS 4");
    emit(".nf");
    block_ = Block::code;
  }

  // The document's title is the page's own; sections and subsections keep their words.
  void heading(int level, const std::string& title) {
    end_block();
    if (level == 1) return;
    emit((level == 2 ? ".SH \"" : ".SS \"") + man_inline(title) + "\"");
  }

  // The header row names the columns in italics; every other row is a tagged paragraph.
  void table_row(const std::string& row) {
    if (is_separator_row(row)) return;
    const bool header = block_ != Block::table;
    if (header) {
      end_block();
      block_ = Block::table;
    }
    const std::vector<std::string> cells = table_cells(row);
    if (cells.empty()) return;
    std::string tag;
    for (size_t i = 0; i + 1 < cells.size() || i == 0; ++i) {
      if (!tag.empty()) tag += "  ";
      tag += man_inline(cells[i]);
    }
    const std::string body = cells.size() > 1 ? man_inline(cells.back()) : std::string();
    emit(".TP");
    emit(header ? "\\fI" + tag + "\\fR" : as_text_line(tag));
    if (!body.empty()) emit(header ? "\\fI" + body + "\\fR" : as_text_line(body));
  }

  void list_item(int depth, const std::string& text) {
    if (block_ != Block::list) {
      end_block();
      block_ = Block::list;
    }
    for (; list_depth_ < depth; ++list_depth_) emit(".RS 2");
    for (; list_depth_ > depth; --list_depth_) emit(".RE");
    emit(".IP \\(bu 2");
    emit(as_text_line(man_inline(text)));
  }

  std::string out_;
  Block block_ = Block::none;
  int list_depth_ = 0;
};

}  // namespace

std::string man_inline(std::string_view text) {
  std::string out;
  size_t plain_from = 0;
  const auto flush_plain = [&](size_t to) {
    out += escape(text.substr(plain_from, to - plain_from), false);
  };
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    size_t close = std::string_view::npos;
    std::string piece;
    if (c == '`' && (close = text.find('`', i + 1)) != std::string_view::npos) {
      piece = "\\fB" + escape(text.substr(i + 1, close - i - 1), true) + "\\fR";
      close += 1;
    } else if (c == '*' && text.compare(i, 2, "**") == 0 &&
               (close = emphasis_end(text, i, "**")) != std::string_view::npos) {
      piece = "\\fB" + man_inline(text.substr(i + 2, close - i - 2)) + "\\fR";
      close += 2;
    } else if (c == '*' && (close = emphasis_end(text, i, "*")) != std::string_view::npos) {
      piece = "\\fI" + man_inline(text.substr(i + 1, close - i - 1)) + "\\fR";
      close += 1;
    } else if (c == '[') {
      const size_t label_end = text.find("](", i);
      const size_t target_end =
          label_end == std::string_view::npos ? std::string_view::npos : text.find(')', label_end);
      if (target_end != std::string_view::npos) {
        piece = man_inline(text.substr(i + 1, label_end - i - 1));
        close = target_end + 1;
      }
    }
    if (close == std::string_view::npos) {
      ++i;
      continue;
    }
    flush_plain(i);
    out += piece;
    i = plain_from = close;
  }
  flush_plain(text.size());
  return out;
}

std::string man_from_markdown(std::string_view markdown) {
  return Converter().run(markdown);
}

std::string fill_template(std::string_view templ, std::string_view markdown) {
  const size_t at = templ.find(kPlaceholder);
  if (at == std::string_view::npos) return std::string(templ);
  size_t end = at + kPlaceholder.size();
  if (end < templ.size() && templ[end] == '\n') ++end;
  return std::string(templ.substr(0, at)) + man_from_markdown(markdown) +
         std::string(templ.substr(end));
}

}  // namespace ketlo::mkman
