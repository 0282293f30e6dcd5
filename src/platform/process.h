// Starting child programs: through the user's shell ($SHELL -c, else /bin/sh) or directly
// (the words of a command line, no shell). The caller saves and restores the screen.
#pragma once
#include <signal.h>
#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

namespace ketlo {

// The user's shell: $SHELL, or /bin/sh when it is not set.
std::string user_shell();

// Runs command through the shell; the child's exit code, or -1 when it could not be started
// (128 + signal number when a signal ended it).
int run_through_shell(const std::string& command);

// Runs argv[0] found on PATH with the arguments, without a shell; exit code as above.
int run_direct(const std::vector<std::string>& argv);

// A child started with a pipe for its standard input: what is written to `input` is what it
// reads.
struct InputPipe {
  std::FILE* input = nullptr;
  pid_t pid = -1;
  struct sigaction old_sigpipe {};
};

// Starts argv (argv[0] found on PATH with search_path) reading from a pipe; pid -1 and no
// stream when it could not be started. While the pipe is open SIGPIPE is ignored, so that a
// child that ends early makes the writes fail rather than end this program.
InputPipe start_with_input(const std::vector<std::string>& argv, bool search_path);

// Closes the pipe and waits for the child: its exit code as run_through_shell gives it, or -1
// when the pipe could not be flushed or the child never started.
int finish_input(InputPipe& child);

// Splits a command line into words at blanks; double quotes group words and are removed.
std::vector<std::string> split_command_words(const std::string& command);

// The text as one shell word that the shell passes on unchanged: in single quotes, with each
// single quote written as '\''.
std::string shell_quote(const std::string& text);

}  // namespace ketlo
