/*
 * Finds, reads and writes the small text files that hold an area's greetings, sign-off and origin.
 * The area's message format decides the file names, and an empty origin file name tells both
 * loading and saving that the origin is the first line of the texts file. Loading fills the one
 * shared set of texts and sets the current identity's address. The reader takes lines purely by
 * position, so the order in loading and in saving must stay the same.
 */
#include "writer/area_texts.h"
#include "msgbase/format_ops.h"

#include <string.h>
#include <strings.h>

#include <cstdio>
#include <cstdlib>

#include "config/config.h"
#include "core/report.h"
#include "core/textfile.h"
#include "platform/file.h"
#include "writer/identity.h"

namespace ketlo {
namespace {

// Stops at one character, so that "/" stays the root directory.
std::string without_trailing_separator(std::string path) {
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  return path;
}

// The next line of the file as a text of at most max characters: "<default>" gives the
// fallback, a missing line (or file) leaves it empty.
std::string next_text(TextFile* file, const std::string& fallback, size_t max) {
  const char* line = file ? text_read_line(file) : nullptr;
  if (!line) return {};
  std::string text(line);
  // The mark counts anywhere in the line, and the rest of that line is then ignored.
  if (strcasestr(text.c_str(), "<default>")) return fallback.substr(0, max);
  return text.substr(0, max);
}

int write_lines(const std::string& path, const std::string& lines) {
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (!out) {
    report_box("Can't open " + path + "!");
    return -1;
  }
  const bool written = std::fwrite(lines.data(), 1, lines.size(), out) == lines.size();
  // fclose comes first in the test so that the file is closed even after a short write; it also
  // flushes, so its failure means lost text.
  if (std::fclose(out) != 0 || !written) {
    report_box("Error writing " + path + "!");
    return -1;
  }
  return 0;
}

}  // namespace

AreaTexts& area_texts() {
  static AreaTexts texts;
  return texts;
}

AreaTextFiles area_text_files(const AreaRecord& area) {
  const std::string path = without_trailing_separator(area.path);
  const FormatOps& format = format_ops(area.base_type);
  if (format.path_is_board)
    return {
        // The path is a board number here: "007" gives MSG7.KET.
        path_join(config().hudson_path, "MSG" + std::to_string(std::atoi(path.c_str())) + ".KET"),
        {}};
  if (format.path_is_directory)
    return {path_join(path, format.texts_file), path_join(path, format.origin_file)};
  // No separator is added: the format's names are endings put straight after the base path.
  return {path + format.texts_file, path + format.origin_file};
}

void load_area_texts(const AreaRecord& area) {
  const Config& c = config();
  AreaTexts& t = area_texts();
  current_identity().aka = area.aka;
  const AreaTextFiles files = area_text_files(area);
  if (TextFile* texts = text_open(files.texts)) {
    t = AreaTexts{};
    // From here on the calls follow the line order of the file; swapping two of them would swap
    // their texts.
    if (files.origin.empty()) t.origin = next_text(texts, c.origin, kOriginTextMax);
    t.rephello = next_text(texts, c.rephello, kAreaTextMax);
    t.hello = next_text(texts, c.hello, kAreaTextMax);
    t.signoff = next_text(texts, c.signoff, kAreaTextMax);
    t.followhello = next_text(texts, c.followhello, kAreaTextMax);
    text_close(texts);
  } else {
    // Given in the order of the struct's fields, which differs from the line order of the file.
    t = {c.hello.substr(0, kAreaTextMax), c.rephello.substr(0, kAreaTextMax),
         c.followhello.substr(0, kAreaTextMax), c.signoff.substr(0, kAreaTextMax),
         c.origin.substr(0, kOriginTextMax)};
  }
  if (files.origin.empty()) return;
  TextFile* origin = text_open(files.origin);
  // An origin file that opens but has no line gives an empty origin; one that does not open gives
  // the configured origin.
  t.origin =
      origin ? next_text(origin, c.origin, kOriginTextMax) : c.origin.substr(0, kOriginTextMax);
  if (origin) text_close(origin);
}

int save_area_texts(const AreaRecord& area, const AreaTexts& texts) {
  const AreaTextFiles files = area_text_files(area);
  std::string lines;
  if (files.origin.empty()) lines += texts.origin + "\n";
  lines +=
      texts.rephello + "\n" + texts.hello + "\n" + texts.signoff + "\n" + texts.followhello + "\n";
  // A failure here returns before the origin file is touched.
  if (write_lines(files.texts, lines) != 0) return -1;
  if (files.origin.empty()) return 0;
  return write_lines(files.origin, texts.origin + "\n");
}

}  // namespace ketlo
