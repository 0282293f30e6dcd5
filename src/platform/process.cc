/*
 * Runs a child program and waits for it, and prepares command text for that. Both run functions
 * end in spawn_and_wait, which blocks until the child ends and folds its wait status into one int.
 * They differ in the argument list and in whether PATH is searched.
 */
#include "platform/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace ketlo {
namespace {

int spawn_and_wait(const std::vector<std::string>& argv, bool search_path) {
  if (argv.empty()) return -1;
  std::vector<char*> args;
  // The pointers borrow argv's strings, so argv must stay unchanged until the spawn call returns.
  for (const std::string& word : argv) args.push_back(const_cast<char*>(word.c_str()));
  args.push_back(nullptr);
  // The program ignores the break and job-control signals; its children must not inherit
  // that, or Ctrl-C would not stop a command in a shell started from here.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int signal : {SIGINT, SIGQUIT, SIGTSTP, SIGTTOU, SIGTTIN}) sigaddset(&defaults, signal);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  int rc = search_path ? posix_spawnp(&pid, args[0], nullptr, &attributes, args.data(), environ)
                       : posix_spawn(&pid, args[0], nullptr, &attributes, args.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (rc != 0) return -1;
  int status = 0;
  // A signal handled here can interrupt the wait; it is repeated so that the child is still reaped
  // and its status is not lost.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) {
    // posix_spawn reports a missing program as exit code 127 from the child.
    return WEXITSTATUS(status);
  }
  // A child ended by SIGKILL (9) gives 137, the way shells report it.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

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
