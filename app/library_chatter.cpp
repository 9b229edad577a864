#include "app/library_chatter.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/run_log.hpp"
#include "sdk/firebase/app.hpp"

namespace {

// A runtime folder only this user can enter, as the XDG rules ask of it: the same one on every run,
// so runs leave one folder behind, not one each.
std::string PrivateRuntimeFolder() {
  std::error_code error;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path(error) / ("ringside-runtime-" + std::to_string(::getuid()));
  if (error) return {};
  ::mkdir(folder.c_str(), 0700);
  struct stat info {};
  // Someone else's folder of that name, or one others may enter, is not ours to use.
  if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() ||
      (info.st_mode & 0077) != 0) {
    return {};
  }
  return folder.string();
}

}  // namespace

std::vector<LibraryChatter::Variable> LibraryChatter::Environment(
    bool verbose, const std::function<const char*(const char*)>& lookup,
    const std::function<std::string()>& makeRuntimeFolder) {
  std::vector<Variable> set;
  auto unset = [&](const char* name) { return lookup(name) == nullptr; };
  if (verbose) {
    // OpenAL's warnings: which device it tried, and why it fell back.
    if (unset("ALSOFT_LOGLEVEL")) set.push_back({"ALSOFT_LOGLEVEL", "2"});
    return set;
  }
  if (unset("ALSOFT_LOGLEVEL")) set.push_back({"ALSOFT_LOGLEVEL", "0"});
  // EGL warns about every driver it probes and skips; a real failure still reaches us as an error.
  if (unset("EGL_LOG_LEVEL")) set.push_back({"EGL_LOG_LEVEL", "fatal"});
  // Wayland's client complains on standard error when a session has no runtime folder.
  if (unset("XDG_RUNTIME_DIR")) {
    if (std::string folder = makeRuntimeFolder(); !folder.empty()) set.push_back({"XDG_RUNTIME_DIR", folder});
  }
  return set;
}

void LibraryChatter::PrepareEnvironment(bool verbose) {
  for (const Variable& v : Environment(verbose, [](const char* name) { return std::getenv(name); }, PrivateRuntimeFolder)) {
    setenv(v.name.c_str(), v.value.c_str(), 0);
  }
}

LibraryChatter::LibraryChatter(RunLog& log) {
  firebase::SetLogCallback([&log](firebase::LogLevel level, const std::string& message) {
    switch (level) {
      case firebase::kLogLevelError: log.WriteLibraryLine("firebase error", message, true); break;
      case firebase::kLogLevelWarning: log.WriteLibraryLine("firebase warning", message); break;
      default: log.WriteLibraryLine("firebase info", message); break;
    }
  });
}

LibraryChatter::~LibraryChatter() { firebase::SetLogCallback(nullptr); }
