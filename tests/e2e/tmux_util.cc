/*
 * Each session is driven entirely through shell commands sent to a tmux server of its own, and its
 * results come back through files in a scratch directory. The constructor writes a small script
 * that runs the program between two recordings of the terminal settings; keys then go in, and the
 * waiting calls poll the screen or the status file. The demo helpers build on this: they send a
 * key, wait for the screen it should bring, and go on only once it is there. They also open the
 * copied message areas directly, to check what the program stored.
 */
#include "e2e/tmux_util.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "msgbase/msgbase.h"
#include "platform/process.h"

namespace ketlo::testing {

// A command that cannot be started gives an empty string, just like one that prints nothing; the
// exit status is dropped.
std::string run_output(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  pclose(pipe);
  return output;
}

namespace {

// A file that does not exist yet reads as empty, which wait_exit relies on while the program still
// runs.
std::string read_trimmed(const std::string& path) {
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

bool TmuxSession::available() {
  return run_through_shell("command -v tmux >/dev/null") == 0;
}

TmuxSession::TmuxSession(const std::string& command, const std::string& directory, int width,
                         int height)
    : scratch_("ketlo-tmux") {
  // The process id and the scratch directory's name keep servers apart, so the destructor's
  // kill-server ends this session only.
  name_ = "ketlo-e2e-" + std::to_string(getpid()) + "-" +
          std::filesystem::path(scratch_.path()).filename().string();
  const std::string script = scratch_.file("run.sh");
  {
    // The inner block closes the stream, so the script is complete on disk before tmux starts it.
    std::ofstream out(script);
    // The order matters: echo must directly follow the command to catch its $?, and the status
    // gets its final name only after stty.after is written. So once wait_exit sees a status, it is
    // whole and stty_after() can be read. The sleep keeps the pane open, so that capture still
    // works after the program has ended. If cd fails, no status appears and wait_exit returns -1.
    out << "stty -g > " << shell_quote(scratch_.file("stty.before")) << "\n"
        << "cd " << shell_quote(directory) << " || exit 99\n"
        << command << "\n"
        << "echo $? > " << shell_quote(scratch_.file("status.tmp")) << "\n"
        << "stty -g > " << shell_quote(scratch_.file("stty.after")) << "\n"
        << "mv " << shell_quote(scratch_.file("status.tmp")) << " "
        << shell_quote(scratch_.file("status")) << "\n"
        << "sleep 600\n";
  }
  run_through_shell("tmux -L " + shell_quote(name_) + " -f /dev/null new-session -d -s main -x " +
                    std::to_string(width) + " -y " + std::to_string(height) +
                    " \"env TERM=screen-256color sh " + script + "\"");
}

TmuxSession::~TmuxSession() {
  run_through_shell("tmux -L " + shell_quote(name_) + " kill-server >/dev/null 2>&1");
}

// The keys are left unquoted so that the shell splits them: "Down Enter" arrives as two key
// presses.
void TmuxSession::send_keys(const std::string& keys) {
  run_through_shell("tmux -L " + shell_quote(name_) + " send-keys -t main " + keys);
}

// With -l and the quotes, "Enter" is typed as five letters instead of pressing the key.
void TmuxSession::send_text(const std::string& text) {
  run_through_shell("tmux -L " + shell_quote(name_) + " send-keys -t main -l " + shell_quote(text));
}

void TmuxSession::paste(const std::string& text) {
  const std::string tmux = "tmux -L " + shell_quote(name_);
  run_through_shell(tmux + " set-buffer -b paste " + shell_quote(text) + " && " + tmux +
                    " paste-buffer -p -d -b paste -t main");
}

void TmuxSession::resize(int width, int height) {
  run_through_shell("tmux -L " + shell_quote(name_) + " resize-window -t main -x " +
                    std::to_string(width) + " -y " + std::to_string(height));
}

std::string TmuxSession::capture() const {
  return run_output("tmux -L " + shell_quote(name_) + " capture-pane -p -t main");
}

// Text already on the screen matches at once, so wait for something the previous screen lacks.
// Only the sleeps count towards the timeout: 1000 allows 21 looks, and 0 still allows one.
bool TmuxSession::wait_for(const std::string& text, int timeout_ms) const {
  for (int waited = 0; waited <= timeout_ms; waited += 50) {
    if (capture().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

int TmuxSession::wait_exit(int timeout_ms) const {
  for (int waited = 0; waited <= timeout_ms; waited += 50) {
    std::string status = read_trimmed(scratch_.file("status"));
    if (!status.empty()) return std::atoi(status.c_str());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return -1;
}

std::string TmuxSession::stty_before() const {
  return read_trimmed(scratch_.file("stty.before"));
}
std::string TmuxSession::stty_after() const {
  return read_trimmed(scratch_.file("stty.after"));
}

void DemoCopyTest::SetUp() {
  // The skip returns from SetUp, so nothing is copied without tmux.
  if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  std::filesystem::copy(std::string(KETLO_SOURCE_DIR) + "/examples/demo", dir_.path(),
                        std::filesystem::copy_options::recursive);
}

bool DemoCopyTest::wait_for_scanned_list(const TmuxSession& session) {
  // Each row has its own full timeout.
  for (const char* row : kAreaRows)
    if (!session.wait_for(row)) return false;
  return true;
}

std::string DemoCopyTest::area_list_after_checklist(TmuxSession& session) {
  session.send_keys("Enter");
  EXPECT_TRUE(session.wait_for("Area description:")) << session.capture();
  return session.capture();
}

namespace {

// A failed open is recorded as a test failure and also returned as null; otherwise the caller must
// close the area.
MsgArea* open_general(const TempDir& dir) {
  open_layer_with_locks(dir.path(), dir.file("hudson"));
  MsgArea* base =
      area_open(dir.file("squish/general"), kAreaOpenExisting, kAreaSquish | kAreaEchomail);
  EXPECT_NE(base, nullptr) << msgbase_error_text(msgbase_error());
  return base;
}

// Sends keys, then waits for the screen that should follow; false (with the screen) if not.
bool step(TmuxSession& session, const std::string& keys, const std::string& then) {
  session.send_keys(keys);
  const bool shown = session.wait_for(then);
  EXPECT_TRUE(shown) << then << "\n" << session.capture();
  return shown;
}

}  // namespace

MsgArea* open_demo_area(const TempDir& dir, const DemoArea& area) {
  // A Hudson path is a board number, so it must not be joined to the directory.
  const std::string path = area.type & kAreaHudson ? std::string(area.path) : dir.file(area.path);
  return area_open(path, kAreaOpenExisting, area.type);
}

// Zero can also mean that the area did not open.
uint32_t DemoCopyTest::general_count() {
  MsgArea* base = open_general(dir_);
  if (!base) return 0;
  const uint32_t count = base->num_msg;
  area_close(base);
  return count;
}

std::optional<StoredMessage> DemoCopyTest::general_last() {
  MsgArea* base = open_general(dir_);
  if (!base) return std::nullopt;
  std::optional<StoredMessage> last = load(base, base->high_msg);
  area_close(base);
  return last;
}

bool DemoCopyTest::reply_in_general(TmuxSession& session) {
  if (!wait_for_scanned_list(session)) return false;
  // The && chain stops at the first screen that fails to come, so no later keys reach the wrong
  // screen.
  return step(session, "Down Enter", "From :") && step(session, "M-r", "Attached files:") &&
         step(session, "Enter", "Give the subject of the message..") &&
         step(session, "Enter", "Press letter to toggle attributes");
}

int DemoCopyTest::leave_reader_and_ketlo(TmuxSession& session) {
  if (!step(session, "Escape", "Area description:")) return -1;
  session.send_keys("M-x");
  return session.wait_exit();
}

}  // namespace ketlo::testing
