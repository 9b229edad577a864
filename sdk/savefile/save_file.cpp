/*
 * Keeps typed JSON entries in memory and writes them to one file, with a backup of the previous
 * content. The constructor builds the paths and calls Open, which tries the main file, then the
 * backup, then starts empty. Edits change only entries_ and set dirty_; the main file is replaced
 * when WriteOut runs. Parse checks everything that comes in, from either file or from
 * WriteAllBytes. mainValid_ and blocked_ carry what Open found to WriteOut, so that a broken file
 * neither replaces the backup nor gets overwritten.
 */
#include "sdk/savefile/save_file.hpp"

#include "base/json_parse.hpp"
#include "sdk/savefile/posix_file_io.hpp"

namespace savefile {

namespace {
using json = nlohmann::json;
// Written by Serialize and the one version Parse accepts, so raising it makes existing files count
// as broken unless Parse learns to read both.
constexpr int kVersion = 1;
}  // namespace

// io_ is set from settings_, not from the moved-from parameter, so settings_ must stay declared
// before io_.
SaveFile::SaveFile(Settings settings)
    : settings_(std::move(settings)), io_(settings_.io ? *settings_.io : PosixFileIo::Shared()) {
  std::string prefix = settings_.folder;
  // "saves" and "saves/" give the same path; an empty folder adds no slash, which would point at
  // the root.
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  path_ = prefix + settings_.name + std::string(kExtension);
  tmpPath_ = path_ + ".tmp";
  backupPath_ = path_ + ".bak";
  Open();
}

void SaveFile::Error(const std::string& line) const {
  if (settings_.onError) settings_.onError(line);
}

void SaveFile::Warning(const std::string& line) const {
  if (settings_.onWarning) settings_.onWarning(line);
}

// All or nothing: one malformed entry rejects the whole text, so a caller never gets part of a
// store.
SaveFile::Parsed SaveFile::Parse(std::string_view text) {
  Parsed parsed;
  auto bad = [&](std::string reason) {
    parsed.kind = Parsed::Bad;
    parsed.reason = std::move(reason);
    return parsed;
  };
  base::JsonParseResult read = base::ParseJson(text);
  if (read.problem == base::JsonParseResult::Problem::TooDeep) return bad(read.error);
  if (!read.value) return bad("not valid JSON");
  const json& doc = *read.value;
  if (!doc.is_object()) return bad("not a JSON object");
  auto version = doc.find("version");
  // The type is tested first, so 1.0 is rejected although it equals 1.
  if (version == doc.end() || !version->is_number_integer() || *version != kVersion) return bad("not version 1");
  auto entries = doc.find("entries");
  if (entries == doc.end() || !entries->is_object()) return bad("no \"entries\" object");
  for (auto& [key, entry] : entries->items()) {
    auto type = entry.is_object() ? entry.find("type") : entry.end();
    if (!entry.is_object() || type == entry.end() || !type->is_string() || !entry.contains("value")) {
      return bad(fmt::format("key \"{}\" has no type and value", key));
    }
    // Types this build does not know are kept as they are, so a round trip loses nothing.
    parsed.entries.emplace(key, Entry{type->get<std::string>(), entry.at("value")});
  }
  parsed.kind = Parsed::Good;
  return parsed;
}

// A file that exists but cannot be read is Bad rather than Missing, so Open moves it aside instead
// of treating it as absent.
SaveFile::Parsed SaveFile::ReadFile(const std::string& path) {
  std::optional<std::string> text = io_.ReadFile(path);
  if (!text) {
    Parsed parsed;
    if (io_.Exists(path)) {
      parsed.kind = Parsed::Bad;
      parsed.reason = "cannot be read";
    }
    return parsed;
  }
  return Parse(*text);
}

void SaveFile::Open() {
  Parsed main = ReadFile(path_);
  if (main.kind == Parsed::Good) {
    entries_ = std::move(main.entries);
    // Allows WriteOut to copy the main file over the backup. Besides this path, only a finished
    // write-out sets it.
    mainValid_ = true;
    return;
  }
  Parsed backup = ReadFile(backupPath_);
  if (main.kind == Parsed::Missing) {
    if (backup.kind == Parsed::Good) {
      // A write-out stopped between its steps, or someone removed the file by hand.
      Warning(fmt::format("savefile: {} is missing; using the backup {}", path_, backupPath_));
      entries_ = std::move(backup.entries);
      // Marks the store as changed so the next WriteOut recreates the main file from the backup's
      // content.
      dirty_ = true;
    } else if (backup.kind == Parsed::Bad) {
      Error(fmt::format("savefile: {} is missing and the backup does not parse ({}); starting a fresh store",
                        path_, backup.reason));
      MoveAside(backupPath_);
    }
    return;
  }
  // The broken file goes aside first, so the next write-out cannot overwrite the only copy of it.
  if (!MoveAside(path_)) blocked_ = true;
  if (backup.kind == Parsed::Good) {
    Error(fmt::format("savefile: {} does not parse ({}); using the backup {}", path_, main.reason, backupPath_));
    entries_ = std::move(backup.entries);
    dirty_ = true;
    return;
  }
  Error(fmt::format("savefile: {} does not parse ({}); starting a fresh store", path_, main.reason));
  if (backup.kind == Parsed::Bad) MoveAside(backupPath_);
}

bool SaveFile::MoveAside(const std::string& path) {
  // Takes the first free name, so earlier broken files are kept: ".broken", then ".broken.1", then
  // ".broken.2".
  std::string target = path + ".broken";
  for (int i = 1; io_.Exists(target); ++i) target = fmt::format("{}.broken.{}", path, i);
  // The copy is a fallback for a failed rename. It leaves the original in place, but that one may
  // then be overwritten since its content is kept.
  if (io_.Rename(path, target) || io_.CopyFile(path, target)) {
    Warning(fmt::format("savefile: kept the broken file as {}", target));
    return true;
  }
  Error(fmt::format("savefile: could not move {} aside to {}", path, target));
  return false;
}

std::vector<std::string> SaveFile::GetKeys() const {
  std::vector<std::string> keys;
  keys.reserve(entries_.size());
  for (const auto& [key, entry] : entries_) keys.push_back(key);
  return keys;
}

bool SaveFile::DeleteKey(std::string_view key) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return false;
  entries_.erase(it);
  dirty_ = true;
  return true;
}

std::string SaveFile::TypeOf(std::string_view key) const {
  auto it = entries_.find(key);
  return it == entries_.end() ? std::string() : it->second.type;
}

std::string SaveFile::Serialize() const {
  json entries = json::object();
  // nlohmann turns a list of pairs that each start with a string into an object, so this yields
  // {"type": ..., "value": ...} and not an array.
  for (const auto& [key, entry] : entries_) entries[key] = {{"type", entry.type}, {"value", entry.value}};
  // Bytes that are not UTF-8 become U+FFFD instead of failing the whole write-out.
  return json{{"version", kVersion}, {"entries", std::move(entries)}}.dump(-1, ' ', false,
                                                                           json::error_handler_t::replace);
}

// Gives the content in memory, including changes not yet written out, not the bytes on disk.
std::vector<std::uint8_t> SaveFile::ReadAllBytes() const {
  std::string text = Serialize();
  return {text.begin(), text.end()};
}

// Replaces all entries rather than merging them, and reaches the disk only with the next WriteOut.
bool SaveFile::WriteAllBytes(const std::vector<std::uint8_t>& bytes) {
  Parsed parsed = Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (parsed.kind != Parsed::Good) {
    Error(fmt::format("savefile: the bytes given for {} do not parse ({}); the content is unchanged", path_,
                      parsed.kind == Parsed::Missing ? std::string("empty") : parsed.reason));
    return false;
  }
  entries_ = std::move(parsed.entries);
  dirty_ = true;
  return true;
}

bool SaveFile::WriteOut() {
  if (!dirty_) return true;
  if (blocked_) {
    Error(fmt::format("savefile: not writing {}: the broken file there could not be kept aside", path_));
    return false;
  }
  std::string text = Serialize();
  // The chain stops at the first failed step and names it. Until the rename succeeds dirty_ stays
  // set, so a later call tries again.
  const char* failed = nullptr;
  if (!io_.CreateDirectories(settings_.folder)) {
    failed = "creating the folder";
  } else if (!io_.WriteFile(tmpPath_, text)) {
    failed = "writing the temp file";
  } else if (!io_.Sync(tmpPath_)) {
    failed = "syncing the temp file";
  } else if (mainValid_ && io_.Exists(path_) && !io_.CopyFile(path_, backupPath_)) {
    failed = "keeping the backup";
  } else if (!io_.Rename(tmpPath_, path_)) {
    failed = "replacing the file";
  } else {
    // The new content is in place; a failed folder sync only risks it not surviving a power cut.
    dirty_ = false;
    mainValid_ = true;
    // An empty folder setting means the current directory, which has to be named "." to be synced.
    if (!io_.SyncDirectory(settings_.folder.empty() ? "." : settings_.folder)) failed = "syncing the folder";
  }
  if (failed) Error(fmt::format("savefile: could not write {} ({} failed)", path_, failed));
  return failed == nullptr;
}

}  // namespace savefile
