/*
 * Hands the message text to an external program through a file and turns what that program leaves
 * there into a message body. run_outside_editor() records a FileState, runs the program and, when
 * asked to, compares a second state with the first to see whether anything was saved.
 * read_back_paragraphs() then rebuilds paragraphs from the plain lines. The starting text must be
 * in the file before the call. The file is removed only after it was read back; the earlier
 * returns leave it where it is.
 */
#include "writer/outside_editor.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "config/config.h"
#include "message/wrap.h"
#include "outside/child_screen.h"
#include "platform/process.h"
#include "ui/boxes.h"
#include "ui/screen.h"
#include "writer/editor_file.h"

namespace ketlo {
namespace {

// What "saved" is judged by: the modification time to the nanosecond, the size and the bytes,
// so that an editor or script that writes within the same second still counts as saving, and
// one that rewrites the same bytes does too only when the time moved.
struct FileState {
  bool exists = false;
  timespec modified{};
  off_t size = 0;
  std::string bytes;

  bool operator==(const FileState& o) const {
    return exists == o.exists && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec && size == o.size && bytes == o.bytes;
  }
};

FileState file_state(const std::string& path) {
  FileState state;
  // A file that is missing gives the default state, so a file absent both before and after the run
  // counts as unchanged.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return state;
  state.exists = true;
  state.modified = st.st_mtim;
  state.size = st.st_size;
  std::ifstream in(path, std::ios::binary);
  state.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return state;
}

// Batch files go through the shell with the file and the area tag behind them; any other
// editor is started directly, its command split into words, the file as the last argument.
bool is_batch(const std::string& editor) {
  // Only the last three letters of the whole command count, in either case. "edit.bat" goes
  // through the shell, but "edit.bat -x" ends in " -x" and is started directly.
  if (editor.size() < 3) return false;
  const char* end = editor.c_str() + editor.size() - 3;
  return strcasecmp(end, "cmd") == 0 || strcasecmp(end, "btm") == 0 || strcasecmp(end, "bat") == 0;
}

int run_editor_program(const std::string& editor, const std::string& path,
                       const std::string& area_tag) {
  ChildScreen child;
  if (is_batch(editor))
    return run_through_shell(editor + " " + shell_quote(path) + " " + shell_quote(area_tag));
  std::vector<std::string> words = split_command_words(editor);
  words.push_back(path);
  return run_direct(words);
}

// Tells from its first character whether a line begins something of its own (an empty line, an
// indent, a list item) and so must not be joined to the paragraph before it. The unsigned type is
// needed for 0xFE, which a signed char would hold as a negative value.
bool paragraph_breaker(const std::string& line) {
  if (line.empty()) return true;
  const unsigned char c = static_cast<unsigned char>(line.front());
  return c == ' ' || c == '-' || c == '*' || c == '.' || c == ',' || c == '\t' || c == 0xFE;
}

// A blank at the end, such as the one added to join a following line, is turned into the line end,
// so that the finished line has no trailing blank.
void end_line(TextBlocks& body) {
  if (body.last_char() == ' ')
    body.set_last('\r');
  else
    body.append("\r");
}

}  // namespace

TextBlocks read_back_paragraphs(std::FILE* file, size_t short_line) {
  TextBlocks body(4096, 2048, 32000);
  bool verbatim = false;
  bool paragraph_start = true;
  char buffer[1024];
  while (std::fgets(buffer, 1023, file)) {
    std::string line = buffer;
    // Stays false when the buffer holds no line end, as for a line of more than 1022 characters
    // that arrives in pieces; no blank may then be put between the pieces.
    bool cut = false;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' ||
                             static_cast<unsigned char>(line.back()) == 0x8D)) {
      line.pop_back();
      cut = true;
    }
    if (!paragraph_start && paragraph_breaker(line)) {
      end_line(body);
      paragraph_start = true;
    }
    // A line starting with two tildes switches verbatim mode on or off and is dropped with
    // whatever follows them. Lines in that mode keep their own line ends.
    if (line.rfind("~~", 0) == 0) {
      verbatim = !verbatim;
      continue;
    }
    // A tilde at the end of a line forces a line end there however long the line is, and is itself
    // removed.
    const bool ends_hard = !line.empty() && line.back() == '~';
    if (is_quote(line) || ends_hard || verbatim || strncasecmp(line.c_str(), "CC:", 3) == 0) {
      if (ends_hard) line.pop_back();
      body.append(line.c_str(), static_cast<long>(line.size()));
      body.append("\r");
      paragraph_start = true;
    } else if (line.size() < short_line) {
      // With a limit of 60, a line of 59 characters ends here, while one of 60 is joined to the
      // next with a blank between them.
      body.append(line.c_str(), static_cast<long>(line.size()));
      end_line(body);
      paragraph_start = true;
    } else {
      body.append(line.c_str(), static_cast<long>(line.size()));
      if (cut && line.back() != ' ') body.append(" ");
      paragraph_start = false;
    }
  }
  return body;
}

std::optional<TextBlocks> run_outside_editor(bool check_unchanged, const std::string& area_tag) {
  const std::string path = editor_file_path();
  const std::string& editor = config().editor;
  // Must be taken before the editor starts, as it is what the later comparison is made against.
  const FileState before = file_state(path);
  // Only -1 counts as a failed start; after any other result the file is still read back.
  if (run_editor_program(editor, path, area_tag) == -1) {
    message_box("Error spawning editor (" + editor + ")!");
    return std::nullopt;
  }
  if (check_unchanged && file_state(path) == before) return std::nullopt;
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (!file) {
    message_box("Can't open input file!");
    return std::nullopt;
  }
  // On a screen of 80 columns the limit is 60. The lower bound of 0 keeps a negative difference
  // from becoming a huge size_t.
  TextBlocks body =
      read_back_paragraphs(file, static_cast<size_t>(std::max(screen_cols() - 20, 0)));
  std::fclose(file);
  std::remove(path.c_str());
  return body;
}

}  // namespace ketlo
