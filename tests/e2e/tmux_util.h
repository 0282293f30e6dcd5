// Runs a program in a real terminal (a detached tmux session) for the end-to-end tests: keys
// go in with send-keys, the screen comes out with capture-pane.
#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "layer_util.h"
#include "temp_dir.h"

namespace ketlo::testing {

// What a shell command writes to its standard output.
std::string run_output(const std::string& command);

class TmuxSession {
 public:
  // Starts `command` through sh in `directory` on a width x height terminal. The command's
  // exit status lands in status_file(); the terminal settings before and after it in
  // stty_before() / stty_after(), so that tests can prove the terminal was restored.
  TmuxSession(const std::string& command, const std::string& directory, int width = 80,
              int height = 25);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  static bool available();

  // tmux key names or literal text ("Enter", "Escape", "Down", "C-c", …).
  void send_keys(const std::string& keys);
  void send_text(const std::string& text);
  // Pastes the text as the terminal pastes a selection: bracketed when the program asked for
  // it (line ends in the text arrive as carriage returns).
  void paste(const std::string& text);
  // Gives the terminal a new size, as dragging the window's corner does.
  void resize(int width, int height);
  // The visible screen as text lines.
  std::string capture() const;
  // Waits until the screen shows `text`; false after timeout_ms.
  bool wait_for(const std::string& text, int timeout_ms = 10000) const;
  // Waits for the program to end; its exit status, or -1 after timeout_ms.
  int wait_exit(int timeout_ms = 10000) const;

  std::string stty_before() const;
  std::string stty_after() const;

 private:
  TempDir scratch_;  // the script, the exit status and the terminal settings
  std::string name_;
};

// One of the demo's areas as the tests find it on the screen and on disk.
struct DemoArea {
  const char* tag;
  int row;           // Down presses from the first area of the area list (and of the picker)
  const char* path;  // below the demo directory, or the Hudson board number
  uint16_t type;
};

// Opens a demo area of the copy in dir (the layer opened with open_layer_with_locks); null
// when it does not open.
MsgArea* open_demo_area(const TempDir& dir, const DemoArea& area);

// A test on a copy of the demo in a temporary directory (dir_); skipped without tmux.
class DemoCopyTest : public ::testing::Test {
 public:
  // Waits until the start-up scan has counted the demo's areas: keys typed while it runs are
  // read and dropped, so a test sends its first keys after this. True when it got there.
  static bool wait_for_scanned_list(const TmuxSession& session);

 protected:
  void SetUp() override;

  // The demo's rows of the area list once the start-up scan has counted (tag, new messages,
  // last read); the two Hudson boards come last.
  static constexpr const char* kAreaRows[] = {
      "NETMAIL              *    5      1", "FIDO.GENERAL         *    8      0",
      "RETRO.COMP           *    6      0", "SYSOP.NOTES          *    2      0",
      "BBS.CHAT             *    5      0", "LOCAL.MAIL           *    3      0"};
  static constexpr size_t kHudsonRows = 2;
  // Leaves the check list that -p holds and returns the area list.
  static std::string area_list_after_checklist(TmuxSession& session);

  // FIDO.GENERAL, the demo's Squish echo area the reply tests write into, read through the
  // layer (opened with the locks): its number of messages, and its last message.
  uint32_t general_count();
  std::optional<StoredMessage> general_last();
  // From the start: waits for the counted list, opens FIDO.GENERAL and starts a reply, taking
  // the recipient, the subject and the attributes as the header screen prepares them. True
  // when every screen came; the editor (inside or outside) runs next.
  static bool reply_in_general(TmuxSession& session);
  // Back from the reader to the area list, and out of Ketlo; the exit code.
  static int leave_reader_and_ketlo(TmuxSession& session);

  TempDir dir_;
};

}  // namespace ketlo::testing
