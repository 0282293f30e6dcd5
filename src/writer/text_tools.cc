/*
 * Hands a message body to outside programs through two files in the configuration directory and
 * takes their result back as the new body. run_text_tools chooses the programs from the message's
 * state flags and passes the body on from one run to the next. run_text_tool makes a single run:
 * set the closing lines aside, write the file, start the program, read the result, put the lines
 * back, delete both files. Each run uses the same two file names, so runs must follow one another.
 */
#include "writer/text_tools.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>

#include "config/config.h"
#include "message/wrap.h"
#include "outside/message_macros.h"
#include "outside/run_program.h"
#include "ui/boxes.h"

namespace ketlo {
namespace {

std::string config_file(const char* name) {
  return config().config_dir + "/" + name;
}

// The position of the line end before the tear line (or, without one, before the origin line)
// of the closing " * Origin: " line; none when the body has no origin line.
std::optional<size_t> tear_and_origin_start(const std::string& text) {
  // The last match counts, so an origin line quoted higher up stays in the body. In "Hi\r--- x\r *
  // Origin: y" the origin is at 8, the "\r" before it at 2, and the line between them begins with
  // "---", so the result is 2.
  const size_t origin = text.rfind("\r * Origin: ");
  if (origin == std::string::npos) return std::nullopt;
  // With the origin at 0 nothing stands before it, and origin - 1 would wrap round and search the
  // whole text.
  const size_t before = origin == 0 ? std::string::npos : text.rfind('\r', origin - 1);
  const size_t line = before == std::string::npos ? 0 : before + 1;
  if (text.compare(line, 3, "---") == 0 && before != std::string::npos) return before;
  return origin;
}

// Cuts the tear and origin lines off the body; what was cut, without its leading line end.
std::string set_aside_tear_and_origin(TextBlocks& body) {
  const std::string text = body.text();
  const std::optional<size_t> start = tear_and_origin_start(text);
  if (!start) return {};
  // Whatever stands below the origin line is cut off along with it.
  const std::string rest = text.substr(*start + 1);
  TextBlocks cut(4096, 2048, 32000);
  cut.append(text.c_str(), static_cast<long>(*start));
  body = std::move(cut);
  return rest;
}

// The cut dropped one "\r", which is added again here. An empty string means that nothing was cut.
void put_back(TextBlocks& body, const std::string& tear_and_origin) {
  if (tear_and_origin.empty()) return;
  body.append("\r");
  body.append(tear_and_origin.c_str(), static_cast<long>(tear_and_origin.size()));
}

struct Command {
  std::string program;
  std::string arguments;
};

// Blanks split the line and quotes mean nothing, so the program's path cannot hold a blank. "spell
// -x [file]" gives "spell" and "-x [file]"; a line break ends the arguments, and a blank line
// gives two empty strings.
Command split_command(const std::string& line) {
  const size_t start = line.find_first_not_of(" \t\r\n");
  if (start == std::string::npos) return {};
  const size_t end = line.find_first_of(" \t\r\n", start);
  Command c{line.substr(start, end - start), {}};
  if (end == std::string::npos) return c;
  const size_t args = line.find_first_not_of(" \t", end);
  if (args == std::string::npos) return c;
  c.arguments = line.substr(args, line.find_first_of("\r\n", args) - args);
  return c;
}

}  // namespace

int write_text_file(const TextBlocks& body, const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NOCTTY, 0666);
  std::FILE* file = fd >= 0 ? ::fdopen(fd, "w") : nullptr;
  if (!file) {
    // errno is copied before close can change it. When fdopen was what failed, the descriptor is
    // still open and no stream owns it.
    const int error = errno;
    if (fd >= 0) ::close(fd);
    message_box("Can't create " + path + " (errno " + std::to_string(error) + ")!");
    return -1;
  }
  for (const TxtBlock& block : body.blocks()) {
    if (block.text.empty()) continue;
    std::string copy = block.text;
    for (const TextLine& line : wrap_text(copy, 79, true, false))
      std::fprintf(file, "%s\n", line.text.c_str());
  }
  std::fclose(file);
  return 0;
}

std::string pick_result_file(const std::string& path, const std::string& new_path) {
  struct stat made {};
  if (::stat(new_path.c_str(), &made) != 0) return path;
  struct stat old {};
  if (::stat(path.c_str(), &old) != 0) return new_path;
  // Nanoseconds decide within the same second, and equal times go to new_path.
  const bool older =
      made.st_mtim.tv_sec < old.st_mtim.tv_sec ||
      (made.st_mtim.tv_sec == old.st_mtim.tv_sec && made.st_mtim.tv_nsec < old.st_mtim.tv_nsec);
  return older ? path : new_path;
}

TextBlocks run_text_tool(TextBlocks body, const AreaRecord& record, const MessageRecord& message,
                         const std::string& command_line, bool strip, bool raw) {
  const std::string path = config_file("ketlo.msg");
  const std::string new_path = config_file("ketlo.new");
  const std::string tear_and_origin = strip ? set_aside_tear_and_origin(body) : std::string();
  const int written = raw ? write_blocks(body, path) : write_text_file(body, path);
  // The body has already lost its closing lines here, so they must go back even though no program
  // has run.
  if (written != 0) {
    put_back(body, tear_and_origin);
    return body;
  }
  const Command command = split_command(command_line);
  const std::string arguments =
      expand_message_macros(command.arguments, record, nullptr, message, path.c_str(),
                            new_path.c_str(), MacroUse::command_line);
  run_program(command.program, arguments, false);
  // What the program did is judged by the files it leaves. A ketlo.new left from before is older
  // than the ketlo.msg just written and so is not picked. Without a readable result the body keeps
  // the text it had, and the closing lines still follow.
  if (std::optional<TextBlocks> result = blocks_from_file(pick_result_file(path, new_path)))
    body = std::move(*result);
  put_back(body, tear_and_origin);
  std::remove(path.c_str());
  std::remove(new_path.c_str());
  return body;
}

TextBlocks run_text_tools(TextBlocks body, const AreaRecord& record, const MessageRecord& message) {
  const Config& c = config();
  const uint8_t state = message.state;
  // The spell checker gets the body's own bytes, closing lines included; the other programs get
  // wrapped lines without them.
  if ((state & kStateSpellcheck) && !c.exe_spell.empty())
    body = run_text_tool(std::move(body), record, message, c.exe_spell, false, true);
  const bool sign = state & kStateSign;
  const bool encrypt = state & kStateEncrypt;
  // One run does both jobs, so the single steps below are skipped. When no such program is
  // configured, the body is encrypted first and the signature is then made over the encrypted
  // text. A flag whose program is not configured has no effect.
  if (sign && encrypt && !c.exe_cryptsign.empty())
    return run_text_tool(std::move(body), record, message, c.exe_cryptsign, true, false);
  if (encrypt && !c.exe_crypt.empty())
    body = run_text_tool(std::move(body), record, message, c.exe_crypt, true, false);
  if (sign && !c.exe_sign.empty())
    body = run_text_tool(std::move(body), record, message, c.exe_sign, true, false);
  return body;
}

}  // namespace ketlo
