// LibraryChatter: keeps the notes of the libraries under the game out of the player's terminal.
// The window and sound libraries speak for themselves on standard error — Wayland's "XDG_RUNTIME_DIR
// is invalid or not set" when a headless session has no runtime folder, ALSA's and OpenAL's lines
// when there is no sound card, EGL's warnings — and read as if the game had failed. Where a library
// reads its verbosity from the environment, the variable is set before the library starts, unless
// the user set it already; where it takes a handler (SDL's log, ALSA's error handler, the Firebase
// stand-in's callback), its lines go to the run log, labelled with the library's name: in the log
// file always, on the terminal with --verbose, and never as the game's errors. With --verbose the
// environment is left as it is, except that OpenAL is asked to report its warnings.
//
// The desktop runner prepares the environment before SDL or OpenAL start, and keeps one
// LibraryChatter alive for the run; the window runner adds a WindowLibraryChatter for SDL's and
// ALSA's handlers (app/window_library_chatter.hpp), so a headless run never loads those libraries.
#pragma once

#include <functional>
#include <string>
#include <vector>

class RunLog;

class LibraryChatter {
 public:
  struct Variable {
    std::string name, value;
    bool operator==(const Variable&) const = default;
  };
  // What to set, given how the environment reads now (`lookup` answers getenv's way) and a maker
  // of a private runtime folder (called only when one is needed; empty: none could be made).
  static std::vector<Variable> Environment(bool verbose, const std::function<const char*(const char*)>& lookup,
                                           const std::function<std::string()>& makeRuntimeFolder);
  // Sets Environment(verbose, getenv, a folder of this user under the temporary one).
  static void PrepareEnvironment(bool verbose);

  // Hooks the Firebase stand-in's callback to `log` until destroyed.
  explicit LibraryChatter(RunLog& log);
  ~LibraryChatter();
  LibraryChatter(const LibraryChatter&) = delete;
  LibraryChatter& operator=(const LibraryChatter&) = delete;
};
