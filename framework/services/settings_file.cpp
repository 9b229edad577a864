#include "framework/services/settings_file.hpp"

#include <cstdlib>

#include "engine/file_system.hpp"
#include "engine/log.hpp"

namespace Pylon {

std::string SettingsFile::ContentDirectory() {
  if (const char* dir = std::getenv("RINGSIDE_CONTENT"); dir && *dir) return dir;
#ifdef RINGSIDE_CONTENT_DIR
  return RINGSIDE_CONTENT_DIR;
#else
  return "content";
#endif
}

std::optional<std::string> SettingsFile::Read(std::string_view owner, std::string_view relativePath,
                                              std::string_view what) {
  const std::string path = ContentDirectory() + "/" + std::string(relativePath);
  std::optional<std::string> text = engine::FileSystem::Disk().ReadFile(path);
  if (!text) {
    engine::Log::Error(std::string(owner) + ": could not read " + path + "; using the built-in " + std::string(what));
  }
  return text;
}

}  // namespace Pylon
