// DataFolder: a data folder's starting contents, as a replay keeps them. Capture reads its regular
// files (never the lock file, the run log, the event journal or links; subfolders are not part of
// a game's state) up to a size cap. Restore writes them back into a fresh folder, and since a
// replay file is outside input, it takes plain names only: no path separators, no "." or "..",
// nothing over a link.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "replay/replay_file.hpp"

namespace replay {

// The regular files of `folder`, sorted by name; none (with `error`) when it cannot be read or
// holds more than kMaxDataBytes.
std::optional<std::vector<DataFile>> CaptureDataFolder(const std::string& folder, std::string& error);

// True for a name Restore accepts.
bool IsPlainFileName(const std::string& name);

// Writes `files` into `folder` (which exists and is empty); false with `error` when a name is not
// a plain file name, a file exists already or a write fails.
bool RestoreDataFolder(const std::vector<DataFile>& files, const std::string& folder, std::string& error);

}  // namespace replay
