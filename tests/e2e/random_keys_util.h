// The random-key run: ket386 on a copy of the demo in a real terminal (tmux), fed keys drawn
// from the shipped key file of every screen, typed text, Esc storms and resizes, one at a time,
// each after the program has read the one before and gone idle. Every action goes to a key log
// first, so that a run that fails can be replayed from its log. When ket386 ends (a random
// Alt-X), it is started again; each end is checked: an exit code of the exit-code table, the
// terminal settings as before, the alternate screen left, no sanitizer report. Afterwards every
// demo base must still list cleanly with ketmsg.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e/tmux_util.h"
#include "temp_dir.h"

namespace ketlo::testing {

// One step of a run, as a line of the key log: "k NAMES" (tmux key names, e.g. "M-o" or an
// Esc storm "Escape Escape …"), "t TEXT" (literal text) or "r WIDTH HEIGHT" (a resize); a
// line "# …" is a note (the run writes one where ket386 was started again).
struct KeyAction {
  enum Kind : char { keys = 'k', text = 't', resize = 'r' };
  Kind kind = keys;
  std::string value;  // the names or the text
  int width = 0, height = 0;
};

std::string format_action(const KeyAction& action);
std::optional<KeyAction> parse_action(const std::string& line);
// Every action of a key log; an unreadable line ends the list.
std::vector<KeyAction> read_key_log(const std::string& path);

// The tmux names of the keys that a key file binds in any of its sections ("@o" becomes "M-o",
// "^cursorup" "C-Up", "#f6" "S-F6"), each once; printable keys come as text actions.
std::vector<KeyAction> bound_keys(const std::string& key_file);

// What /proc shows of the ket386 now running: its id, the bytes it has read, and whether it
// waits in poll (for a key or a timer).
struct ProcessView {
  pid_t pid = 0;
  long long read_bytes = -1;
  bool polling = false;
};

// The actions of one seed: the same seed gives the same actions on every machine.
class KeyDraw {
 public:
  KeyDraw(uint64_t seed, std::vector<KeyAction> bound);
  KeyAction next();

 private:
  uint64_t draw();
  uint64_t below(uint64_t n) { return draw() % n; }
  std::string word();

  uint64_t state_;
  std::vector<KeyAction> bound_;
};

// ket386 (the build's own, with or without the sanitizers) running in a loop on a copy of the
// demo. The copy's configuration sends printouts to /dev/null and the environment names
// /bin/true as the shell, so that the shell and printing commands run nothing of the user's;
// the demo names no outside editor, so the writing commands use the internal editor.
class KeyRun {
 public:
  KeyRun(const std::string& log_path, int width = 80, int height = 25);
  ~KeyRun();

  // Performs an action (after writing it to the log) and waits until ket386 has read it and
  // waits for the next key. False, with a finding, when it does not get there in time.
  bool act(const KeyAction& action);
  // Leaves ket386 (Esc, Alt-X and the confirmations), checks what every run of it left and
  // lists every demo base; the findings, empty when all was well.
  std::vector<std::string> finish();
  // The exit codes of the runs of ket386 so far, in order ("0 2 0").
  std::string exit_codes() const;

 private:
  bool settle(const KeyAction& action, const ProcessView& before);
  pid_t running_pid() const;
  bool ended() const;  // the loop around ket386 has ended
  std::string scratch(const std::string& name) const { return scratch_.file(name); }
  void add_finding(const std::string& what);

  TempDir demo_;
  TempDir scratch_;
  std::ofstream log_;
  int width_, height_;
  size_t acted_ = 0;
  std::vector<std::string> findings_;
  std::unique_ptr<TmuxSession> session_;
};

}  // namespace ketlo::testing
