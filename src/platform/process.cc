#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace ketlo {
namespace {

// Starts argv; with input >= 0 the child reads that descriptor as its standard input. The
// child's pid, or -1.
pid_t spawn(const std::vector<std::string>& argv, bool search_path, int input) {
  if (argv.empty()) return -1;
  std::vector<char*> args;
  for (const std::string& word : argv) args.push_back(const_cast<char*>(word.c_str()));
  args.push_back(nullptr);
  // The program ignores the break and job-control signals; its children must not inherit
  // that, or Ctrl-C would not stop a command in a shell started from here.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int signal : {SIGINT, SIGQUIT, SIGTSTP, SIGTTOU, SIGTTIN, SIGPIPE})
    sigaddset(&defaults, signal);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (input >= 0) posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  pid_t pid = 0;
  int rc = search_path ? posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ)
                       : posix_spawn(&pid, args[0], &actions, &attributes, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return rc == 0 ? pid : -1;
}

// The exit code of the child as run_through_shell gives it.
int wait_for(pid_t pid) {
  if (pid < 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) {
    // posix_spawn reports a missing program as exit code 127 from the child.
    return WEXITSTATUS(status);
  }
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

int spawn_and_wait(const std::vector<std::string>& argv, bool search_path) {
  return wait_for(spawn(argv, search_path, -1));
}

}  // namespace

InputPipe start_with_input(const std::vector<std::string>& argv, bool search_path) {
  InputPipe child;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return child;
  child.pid = spawn(argv, search_path, ends[0]);
  ::close(ends[0]);
  if (child.pid < 0 || !(child.input = ::fdopen(ends[1], "w"))) {
    ::close(ends[1]);
    if (child.pid >= 0) wait_for(child.pid);
    return {};
  }
  // A child that ends before it has read everything must not end this program: writes to
  // the pipe fail with EPIPE instead, and finish_input reports the failure.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &child.old_sigpipe);
  return child;
}

int finish_input(InputPipe& child) {
  if (child.pid < 0) return -1;
  const bool closed = std::fclose(child.input) == 0;
  const int code = wait_for(child.pid);
  ::sigaction(SIGPIPE, &child.old_sigpipe, nullptr);
  child = {};
  return closed ? code : -1;
}

std::string user_shell() {
  const char* shell = std::getenv("SHELL");
  return shell && *shell ? shell : "/bin/sh";
}

int run_through_shell(const std::string& command) {
  return spawn_and_wait({user_shell(), "-c", command}, false);
}

int run_direct(const std::vector<std::string>& argv) {
  return spawn_and_wait(argv, true);
}

std::vector<std::string> split_command_words(const std::string& command) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  bool quoted = false;
  for (char c : command) {
    if (c == '"') {
      quoted = !quoted;
      // A quote alone opens a word, so "" yields an empty argument; a "b c"d gives the two words a
      // and b cd.
      in_word = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  // The last word has no blank after it; an unclosed quote simply runs to the end of the text.
  if (in_word) words.push_back(word);
  return words;
}

// Nothing can be escaped inside single quotes, so each one closes the string, adds an escaped
// quote and reopens it: it's becomes 'it'\''s'.
std::string shell_quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

}  // namespace ketlo
