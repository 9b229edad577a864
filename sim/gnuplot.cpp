/*
 * Runs gnuplot as a child process, waits for it and reports the outcome as true or as an error
 * text. RunGnuplot first lists what the child does to its folder and streams, then starts it, and
 * on a failed run adds the end of the log through LogTail. GnuplotQuote stands apart from this and
 * serves code that writes scripts.
 */
#include "sim/gnuplot.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "base/posix_files.hpp"

extern char** environ;

namespace sim {

namespace {

// The last few lines of gnuplot's log, where it says what went wrong.
std::string LogTail(const std::string& path) {
  const auto log = base::PosixFiles::ReadFile(path);
  if (!log || log->empty()) return {};
  std::string text = *log;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  // Steps back one newline at a time, at most six lines. For "a\nb" start goes 3, 1, 0 and the
  // whole text is returned.
  std::size_t start = text.size();
  for (int lines = 0; lines < 6 && start > 0; ++lines) {
    const std::size_t nl = text.rfind('\n', start - 1);
    start = nl == std::string::npos ? 0 : nl;
    if (nl == std::string::npos) break;
  }
  return text.substr(start == 0 ? 0 : start + 1);
}

}  // namespace

std::string GnuplotQuote(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) {
    // A quote is doubled, so it's becomes 'it''s'.
    if (c == '\'') {
      quoted += "''";
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      quoted += ' ';
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

bool RunGnuplot(const std::string& workDir, const std::string& script, const std::string& logFile,
                std::string* error) {
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) {
    if (error) *error = "could not prepare to start gnuplot";
    return false;
  }
  // The child changes into workDir first, so the relative names below (and in the script) are
  // taken from there.
  posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Errors join the log through descriptor 1, so this must follow the open above.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);

  // The argument vector takes non-const pointers, hence the local copies.
  std::string program = "gnuplot";
  std::string argument = script;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns the error number itself; errno is not consulted here.
  const int spawned = posix_spawnp(&pid, "gnuplot", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    if (error) {
      *error = spawned == ENOENT
                   ? "gnuplot is not installed (not found on PATH), so the plots were not drawn; install the "
                     "Debian package gnuplot-nox"
                   : std::string("could not start gnuplot: ") + std::strerror(spawned);
    }
    return false;
  }

  int status = 0;
  // A signal may interrupt the wait, and then it is simply repeated.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      if (error) *error = std::string("could not wait for gnuplot: ") + std::strerror(errno);
      return false;
    }
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  if (error) {
    // The parent has not changed folder, so it needs workDir in front of the name.
    const std::string logPath = workDir + "/" + logFile;
    std::string why = WIFEXITED(status) ? "gnuplot failed with exit code " + std::to_string(WEXITSTATUS(status))
                                        : "gnuplot was stopped by signal " + std::to_string(WTERMSIG(status));
    // A missing folder makes the child's chdir fail, which shows as exit code 127 and an empty log.
    const std::string tail = LogTail(logPath);
    *error = why + " (" + logPath + ")" + (tail.empty() ? "" : ": " + tail);
  }
  return false;
}

}  // namespace sim
