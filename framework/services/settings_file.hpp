// SettingsFile: where the authored content lives and how a settings asset under it is read. The
// framework's settings (analytics, game services, remote-parameter deployment values) and the
// game's content loader all find the folder here, so one environment variable moves them all.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Pylon {

class SettingsFile {
 public:
  // The content folder: $RINGSIDE_CONTENT when set, else the source tree's content/.
  static std::string ContentDirectory();
  // The text of `relativePath` under the content folder, or nothing with the error line
  // "<owner>: could not read <path>; using the built-in <what>".
  static std::optional<std::string> Read(std::string_view owner, std::string_view relativePath,
                                         std::string_view what = "settings");
};

}  // namespace Pylon
