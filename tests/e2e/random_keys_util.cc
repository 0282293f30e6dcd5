#include "e2e/random_keys_util.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <thread>

#include "platform/key_decoder.h"
#include "platform/process.h"

namespace ketlo::testing {
namespace {

using Clock = std::chrono::steady_clock;

// How long one action may take before the run counts as hung (a slow sanitizer build scanning
// the demo at start-up needs a few seconds).
constexpr auto kSettleLimit = std::chrono::seconds(30);

// The key file's names of keys and tmux's names for them.
constexpr std::pair<const char*, const char*> kKeyNames[] = {
    {"cursorup", "Up"}, {"cursordown", "Down"}, {"cursorleft", "Left"}, {"cursorright", "Right"},
    {"home", "Home"},   {"end", "End"},         {"pageup", "PageUp"},   {"pagedown", "PageDown"},
    {"ins", "IC"},      {"del", "DC"},          {"esc", "Escape"},      {"backspace", "BSpace"},
    {"tab", "Tab"},     {"enter", "Enter"},     {"space", "Space"},     {"greyminus", "KP-"},
};

// The tmux name of a key-file key ("@o", "^cursorup", "#f6", "f1"), empty when it has none.
std::string tmux_name(const std::string& key) {
  std::string prefix;
  std::string name = key;
  if (name.size() > 1 && (name[0] == '@' || name[0] == '^' || name[0] == '#')) {
    prefix = name[0] == '@' ? "M-" : name[0] == '^' ? "C-" : "S-";
    name.erase(0, 1);
  }
  if (name.size() == 1) return prefix + name;
  if (name == "tab" && prefix == "S-") return "BTab";
  for (const auto& [own, tmux] : kKeyNames)
    if (name == own) return prefix + tmux;
  if (name.size() <= 3 && (name[0] == 'f' || name[0] == 'F') && std::isdigit(name[1]))
    return prefix + "F" + name.substr(1);
  return "";
}

// A /proc file of a process that may end while it is read: read(2) then fails with ESRCH,
// which a stream reports by throwing, so the bytes are read directly and a failure reads as
// what has arrived (empty: the process is gone).
std::string read_text(const std::string& path) {
  std::string text;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buffer[4096];
  for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, got);
  ::close(fd);
  return text;
}

ProcessView look_at(pid_t pid) {
  ProcessView view;
  view.pid = pid;
  const std::string stat = read_text("/proc/" + std::to_string(pid) + "/stat");
  const size_t close = stat.rfind(')');
  if (close == std::string::npos || close + 2 >= stat.size()) return view;
  // Waiting for a key means sleeping in poll; where the kernel does not say where a process
  // sleeps, any sleep has to do.
  const std::string where = read_text("/proc/" + std::to_string(pid) + "/wchan");
  view.polling = stat[close + 2] == 'S' &&
                 (where.find("poll") != std::string::npos || where.empty() || where == "0");
  std::istringstream io(read_text("/proc/" + std::to_string(pid) + "/io"));
  for (std::string field; io >> field;) {
    if (field == "rchar:") io >> view.read_bytes;
  }
  return view;
}

// The terminal has the size asked for, is in ket386's raw mode and holds no typed byte that
// it has not read.
bool terminal_ready(const std::string& tty, int width, int height) {
  const int fd = ::open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  int pending = -1;
  struct termios modes {};
  struct winsize size {};
  const bool ready = ::ioctl(fd, FIONREAD, &pending) == 0 && pending == 0 &&
                     ::tcgetattr(fd, &modes) == 0 && !(modes.c_lflag & ICANON) &&
                     ::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col == width &&
                     size.ws_row == height;
  ::close(fd);
  return ready;
}

std::string trimmed(std::string text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  return text;
}

// The demo's bases as ketmsg names them (the Hudson boards with --hudson).
constexpr const char* kDemoBases[] = {
    "msg:msg/netmail", "squish:squish/general",    "jam:jam/retro",
    "msg:msg/notes",   "--hudson hudson hudson:1", "--hudson hudson hudson:2"};

// The keys that end ket386 from any screen: leave windows and the editor (confirming the
// questions), then Alt-X.
constexpr const char* kEndingKeys[] = {"Escape", "y", "Escape", "y", "M-x", "y", "Enter"};

}  // namespace

std::string format_action(const KeyAction& action) {
  if (action.kind == KeyAction::resize)
    return "r " + std::to_string(action.width) + " " + std::to_string(action.height);
  return std::string(1, action.kind) + " " + action.value;
}

std::optional<KeyAction> parse_action(const std::string& line) {
  if (line.size() < 3 || line[1] != ' ') return std::nullopt;
  KeyAction action;
  action.kind = static_cast<KeyAction::Kind>(line[0]);
  action.value = line.substr(2);
  if (action.kind == KeyAction::resize) {
    std::istringstream in(action.value);
    if (!(in >> action.width >> action.height) || action.width <= 0 || action.height <= 0)
      return std::nullopt;
    action.value.clear();
    return action;
  }
  if (action.kind != KeyAction::keys && action.kind != KeyAction::text) return std::nullopt;
  return action;
}

std::vector<KeyAction> read_key_log(const std::string& path) {
  std::vector<KeyAction> actions;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with('#')) continue;
    std::optional<KeyAction> action = parse_action(line);
    if (!action) break;
    actions.push_back(*action);
  }
  return actions;
}

std::vector<KeyAction> bound_keys(const std::string& key_file) {
  std::vector<KeyAction> keys;
  std::ifstream in(key_file);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string key;
    if (!(words >> key) || key[0] == ';' || key[0] == '[' || key.rfind("menu", 0) == 0) continue;
    const std::string name = tmux_name(key);
    if (name.empty()) continue;
    KeyAction action;
    action.kind = name.size() == 1 ? KeyAction::text : KeyAction::keys;
    action.value = name;
    bool known = false;
    for (const KeyAction& seen : keys) known = known || seen.value == action.value;
    if (!known) keys.push_back(action);
  }
  return keys;
}

KeyDraw::KeyDraw(uint64_t seed, std::vector<KeyAction> bound)
    : state_(seed), bound_(std::move(bound)) {}

// splitmix64: small, and the same numbers everywhere (the standard distributions are not).
uint64_t KeyDraw::draw() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::string KeyDraw::word() {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string text;
  const uint64_t length = 1 + below(12);
  for (uint64_t i = 0; i < length; ++i) text += kLetters[below(sizeof kLetters - 1)];
  return text;
}

KeyAction KeyDraw::next() {
  static constexpr char kTyped[] = "abcdefghijklmnopqrstuvwxyz0123456789 .,!?-yyynnn*";
  static constexpr const char* kEditing[] = {"Enter", "Escape", "Tab", "BSpace", "Space",
                                             "Enter", "Escape", "Up",  "Down",   "Enter"};
  KeyAction action;
  const uint64_t roll = below(1000);
  if (roll < 560) return bound_[below(bound_.size())];
  if (roll < 760) {
    action.kind = KeyAction::text;
    action.value = std::string(1, kTyped[below(sizeof kTyped - 1)]);
  } else if (roll < 880) {
    action.value = kEditing[below(std::size(kEditing))];
  } else if (roll < 940) {
    action.kind = KeyAction::text;
    action.value = word();
  } else if (roll < 970) {
    // An Esc storm: a burst faster than the key decoder's wait, so that pairs of them also
    // arrive as Alt-Esc.
    action.value = "Escape";
    for (uint64_t n = 2 + below(20); n > 0; --n) action.value += " Escape";
  } else {
    // Mostly sizes a terminal has; now and then one too small for any window.
    action.kind = KeyAction::resize;
    const bool tiny = roll >= 994;
    action.width = static_cast<int>(tiny ? 4 + below(36) : 40 + below(161));
    action.height = static_cast<int>(tiny ? 2 + below(10) : 12 + below(49));
  }
  return action;
}

KeyRun::KeyRun(const std::string& log_path, int width, int height)
    : log_(log_path), width_(width), height_(height) {
  std::filesystem::copy(std::string(KETLO_SOURCE_DIR) + "/examples/demo", demo_.path(),
                        std::filesystem::copy_options::recursive);
  std::ofstream(demo_.file("ketlo.cfg"), std::ios::app)
      << "\n; The random-key run: printouts go nowhere.\nPRINTER /dev/null\n";
  const std::string s = scratch_.path();
  const std::string sanitizer = "log_path=" + s + "/sanitizer:exitcode=223";
  std::ostringstream script;
  script << "export SHELL=/bin/true ASAN_OPTIONS=" << shell_quote(sanitizer + ":detect_leaks=1")
         << " UBSAN_OPTIONS=" << shell_quote(sanitizer + ":print_stacktrace=1:halt_on_error=1")
         << "\n"
         << "tty > " << s << "/tty\n"
         << "while [ ! -e " << s << "/stop ]; do\n"
         << "  stty -g > " << s << "/stty.start\n"
         << "  sh -c 'echo $$ > " << s << "/pid.new && mv " << s << "/pid.new " << s
         << "/pid && exec \"$0\"' " << shell_quote(std::string(KETLO_BINARY_DIR) + "/ket386")
         << " 2>> " << s << "/stderr\n"
         << "  status=$?\n"
         << "  alt=$(tmux display -p '#{alternate_on}')\n"
         << "  if [ \"$(stty -g)\" = \"$(cat " << s << "/stty.start)\" ]; then tty=kept; else "
         << "tty=changed; stty \"$(cat " << s << "/stty.start)\"; fi\n"
         << "  echo \"$status $alt $tty\" >> " << s << "/exits\n"
         << "done\n"
         << "touch " << s << "/ended";
  session_ = std::make_unique<TmuxSession>(script.str(), demo_.path(), width, height);
  // Keys typed during the start-up scan are dropped: the first one waits for its end.
  KeyAction start;
  start.kind = KeyAction::resize;
  start.width = width;
  start.height = height;
  settle(start, ProcessView{});
}

KeyRun::~KeyRun() = default;

void KeyRun::add_finding(const std::string& what) {
  findings_.push_back(what + " (after action " + std::to_string(acted_) + ")\n" +
                      session_->capture());
}

bool KeyRun::ended() const {
  return std::filesystem::exists(scratch("ended"));
}

pid_t KeyRun::running_pid() const {
  return static_cast<pid_t>(std::atoi(read_text(scratch("pid")).c_str()));
}

std::string KeyRun::exit_codes() const {
  std::ifstream in(scratch("exits"));
  std::string codes;
  for (std::string status, rest; in >> status && std::getline(in, rest);)
    codes += (codes.empty() ? "" : " ") + status;
  return codes;
}

bool KeyRun::act(const KeyAction& action) {
  log_ << format_action(action) << '\n' << std::flush;
  ++acted_;
  const ProcessView before = look_at(running_pid());
  if (action.kind == KeyAction::resize) {
    width_ = action.width;
    height_ = action.height;
    session_->resize(width_, height_);
  } else if (action.kind == KeyAction::text) {
    session_->send_text(action.value);
  } else {
    session_->send_keys(action.value);
  }
  const bool settled = settle(action, before);
  // Where one ket386 ended, so that the run of a failure can be cut out of the log.
  if (running_pid() != before.pid) log_ << "# ket386 started again\n" << std::flush;
  if (std::getenv("KETLO_RANDOM_TRACE"))
    std::printf("---- %zu: %s\n%s", acted_, format_action(action).c_str(),
                session_->capture().c_str());
  return settled;
}

// Settled: ket386 has read the input (its read count moved, or it ended and a new one runs),
// none is left unread, the terminal has the size asked for and is in ket386's raw mode, and
// ket386 waits in poll, for a while in a row. After a trailing Esc that while is longer than the
// key decoder's wait, so that the next key does not join the Esc as Alt; after a resize it
// covers the signal's way to the program.
bool KeyRun::settle(const KeyAction& action, const ProcessView& before) {
  const bool needs_read = action.kind != KeyAction::resize;
  const bool after_escape = action.kind == KeyAction::keys && action.value.size() >= 6 &&
                            action.value.compare(action.value.size() - 6, 6, "Escape") == 0;
  const auto quiet = std::chrono::milliseconds(after_escape ? 3 * kEscapeTimeoutMs
                                               : needs_read ? 10
                                                            : 40);
  const auto deadline = Clock::now() + kSettleLimit;
  bool got_input = !needs_read;
  auto idle_since = Clock::time_point::max();
  while (Clock::now() < deadline) {
    if (ended()) return true;  // the last Alt-X
    const ProcessView now = look_at(running_pid());
    got_input = got_input || now.pid != before.pid || now.read_bytes > before.read_bytes;
    const bool idle = got_input && now.polling && now.read_bytes >= 0 &&
                      terminal_ready(trimmed(read_text(scratch("tty"))), width_, height_);
    // A new ket386 drops what is typed during its start-up scan, which polls for keys between
    // areas: it has to wait longer before it counts as ready.
    const auto wanted = now.pid == before.pid ? quiet : std::chrono::milliseconds(250);
    if (!idle) {
      idle_since = Clock::time_point::max();
    } else if (idle_since == Clock::time_point::max()) {
      idle_since = Clock::now();
    } else if (Clock::now() - idle_since >= wanted) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  add_finding("ket386 did not wait for the next key within 30 s of \"" + format_action(action) +
              "\"");
  return false;
}

std::vector<std::string> KeyRun::finish() {
  std::ofstream(scratch("stop")).put('\n');
  bool responding = true;
  for (int round = 0; responding && round < 12 && !ended(); ++round) {
    for (const char* key : kEndingKeys) {
      if (ended()) break;
      KeyAction action;
      action.value = key;
      responding = act(action);
      if (!responding) break;
    }
  }
  if (session_->wait_exit(5000) < 0) {
    add_finding("ket386 did not end with Esc and Alt-X");
    ::kill(running_pid(), SIGKILL);
  }
  std::ifstream exits(scratch("exits"));
  for (std::string line; std::getline(exits, line);) {
    std::istringstream fields(line);
    int status = -1, alternate = -1;
    std::string terminal;
    fields >> status >> alternate >> terminal;
    // A sound end gives the bits of the areas written in (0 … 0x1F); 254 (a fatal end) or a
    // signal is a fault.
    if (status < 0 || status > 0x1F)
      findings_.push_back("ket386 ended with " + std::to_string(status) + " (" + line + ")");
    if (alternate != 0) findings_.push_back("the alternate screen was left on (" + line + ")");
    if (terminal != "kept") findings_.push_back("the terminal settings changed (" + line + ")");
  }
  // The crash rescue ends with the exit code of the mail written, and says so here.
  if (const std::string said = read_text(scratch("stderr"));
      said.find("Ketlo ended on signal") != std::string::npos)
    findings_.push_back("ket386 ended on a signal:\n" + said);
  for (const auto& entry : std::filesystem::directory_iterator(scratch_.path()))
    if (entry.path().filename().string().rfind("sanitizer", 0) == 0)
      findings_.push_back("sanitizer report:\n" + read_text(entry.path().string()));
  for (const char* base : kDemoBases) {
    // What ketmsg says on standard error, and its exit status when it is not 0.
    const std::string errors =
        run_output("cd " + shell_quote(demo_.path()) + " && " +
                   shell_quote(std::string(KETLO_BINARY_DIR) + "/ketmsg") + " list " + base +
                   " 2>&1 >/dev/null || echo \"exit status $?\"");
    if (!errors.empty()) findings_.push_back(std::string("ketmsg list ") + base + ": " + errors);
  }
  return findings_;
}

}  // namespace ketlo::testing
