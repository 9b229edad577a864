#include "engine/prefs.hpp"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "base/bit_cast.hpp"
#include "base/json_parse.hpp"
#include "engine/log.hpp"

namespace engine {

namespace {

using json = nlohmann::json;
// The same types as PrefsStore's private aliases.
using Value = std::variant<int, float, std::string>;
using Values = std::map<std::string, Value, std::less<>>;

thread_local PrefsStore* t_current = nullptr;
thread_local bool t_reported_missing = false;

// What one file on disk holds.
struct FileState {
  enum Kind { Missing, Bad, Good } kind = Missing;
  std::string reason;  // why a Bad file cannot be used
  Values values;
};

// One entry of "values", or empty with the reason it is skipped.
std::optional<Value> ParseEntry(const json& entry, std::string& reason) {
  auto type = entry.is_object() ? entry.find("type") : entry.end();
  auto value = entry.is_object() ? entry.find("value") : entry.end();
  if (!entry.is_object() || type == entry.end() || !type->is_string() || value == entry.end()) {
    reason = "not an object with a type and a value";
    return std::nullopt;
  }
  const std::string& name = type->get_ref<const std::string&>();
  if (name == "int") {
    if (!value->is_number_integer()) {
      reason = "int value is not an integer";
    } else if (value->is_number_unsigned() ? value->get<std::uint64_t>() > INT_MAX
                                           : (value->get<std::int64_t>() < INT_MIN ||
                                              value->get<std::int64_t>() > INT_MAX)) {
      reason = "int value out of range";
    } else {
      return Value(static_cast<int>(value->get<std::int64_t>()));
    }
  } else if (name == "float") {
    // Converting a double outside the float range is undefined, so it is refused first.
    double number = value->is_number() ? value->get<double>() : 0.0;
    if (!value->is_number()) {
      reason = "float value is not a number";
    } else if (!std::isfinite(number) || std::fabs(number) > FLT_MAX) {
      reason = "float value out of range";
    } else {
      return Value(static_cast<float>(number));
    }
  } else if (name == "string") {
    if (value->is_string()) return Value(value->get<std::string>());
    reason = "string value is not a string";
  } else {
    reason = fmt::format("unknown type \"{}\"", name);
  }
  return std::nullopt;
}

FileState ReadState(FileSystem& fs, const std::string& path) {
  FileState state;
  std::optional<std::string> text = fs.ReadFile(path);
  auto bad = [&](std::string reason) {
    state.kind = FileState::Bad;
    state.reason = std::move(reason);
    return state;
  };
  if (!text) return fs.Exists(path) ? bad("cannot be read") : state;
  base::JsonParseResult parsed = base::ParseJson(*text);
  if (!parsed.value) return bad(parsed.error);
  const json& doc = *parsed.value;
  if (!doc.is_object()) return bad("not a JSON object");
  auto version = doc.find("version");
  if (version == doc.end() || !version->is_number_integer() || *version != 1) {
    return bad("not version 1");
  }
  auto values = doc.find("values");
  if (values == doc.end() || !values->is_object()) return bad("no \"values\" object");
  for (const auto& [key, entry] : values->items()) {
    std::string reason;
    if (auto value = ParseEntry(entry, reason)) {
      state.values.emplace(key, std::move(*value));
    } else {
      Log::Error(fmt::format("Prefs: {} skips key \"{}\" ({})", path, key, reason));
    }
  }
  state.kind = FileState::Good;
  return state;
}

// True when a store is current; otherwise says so, once until a store is set again.
bool HasStore() {
  if (t_current) return true;
  if (!t_reported_missing) Log::Error("Prefs used without a World");
  t_reported_missing = true;
  return false;
}

template <typename T>
const T* Find(const Values& values, std::string_view key) {
  auto it = values.find(key);
  return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

}  // namespace

PrefsStore::PrefsStore(FileSystem& fs, std::string directory) : fs_(fs), directory_(std::move(directory)) {
  std::string prefix = directory_;
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  main_path_ = prefix + "prefs.json";
  tmp_path_ = main_path_ + ".tmp";
  backup_path_ = main_path_ + ".bak";
}

void PrefsStore::Load() {
  values_.clear();
  dirty_ = false;
  main_valid_ = false;
  blocked_ = false;
  FileState main = ReadState(fs_, main_path_);
  if (main.kind == FileState::Good) {
    values_ = std::move(main.values);
    main_valid_ = true;
    return;
  }
  FileState backup = ReadState(fs_, backup_path_);
  if (main.kind == FileState::Missing) {
    if (backup.kind == FileState::Good) {
      // A save stopped between its steps, or someone removed the file by hand.
      Log::Warning(fmt::format("Prefs: {} is missing; using the backup", main_path_));
      values_ = std::move(backup.values);
    } else if (backup.kind == FileState::Bad) {
      Log::Error(fmt::format("Prefs: {} is missing and the backup is unreadable ({}); starting empty",
                             main_path_, backup.reason));
      MoveBackupAside();
    }
    return;
  }
  if (backup.kind == FileState::Good) {
    Log::Error(fmt::format("Prefs: {} is unreadable ({}); using the backup", main_path_, main.reason));
    values_ = std::move(backup.values);
    // The next save would replace the broken file, so it goes aside now, while it still exists.
    MoveMainAside();
    return;
  }
  std::string why = backup.kind == FileState::Missing ? std::string("there is no backup")
                                                  : fmt::format("so is the backup ({})", backup.reason);
  Log::Error(fmt::format("Prefs: {} is unreadable ({}) and {}; starting empty", main_path_, main.reason, why));
  MoveMainAside();
  if (backup.kind == FileState::Bad) MoveBackupAside();
}

void PrefsStore::MoveBackupAside() {
  std::string target = MoveAside(backup_path_);
  if (!target.empty()) Log::Error(fmt::format("Prefs: could not move {} aside to {}", backup_path_, target));
}

std::string PrefsStore::MoveAside(const std::string& path) {
  std::string target = path + ".broken";
  for (int i = 1; fs_.Exists(target); ++i) target = fmt::format("{}.broken.{}", path, i);
  if (fs_.Rename(path, target)) {
    Log::Warning(fmt::format("Prefs: kept the broken file as {}", target));
    return {};
  }
  return target;
}

void PrefsStore::MoveMainAside() {
  std::string target = MoveAside(main_path_);
  if (target.empty()) return;
  // Whatever cannot be moved from there (a mount point, a folder we may not change) would be
  // destroyed or refuse every save; one line now says what that costs, instead of lines later.
  Log::Error(fmt::format("Prefs: could not move {} aside to {}; progress will not be kept", main_path_, target));
  blocked_ = true;
}

int PrefsStore::GetInt(std::string_view key, int def) const {
  const int* value = Find<int>(values_, key);
  return value ? *value : def;
}

float PrefsStore::GetFloat(std::string_view key, float def) const {
  const float* value = Find<float>(values_, key);
  return value ? *value : def;
}

std::string PrefsStore::GetString(std::string_view key, std::string def) const {
  const std::string* value = Find<std::string>(values_, key);
  return value ? *value : def;
}

void PrefsStore::Put(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    // Floats compare by bits, so 0 and -0 count as a change and NaN never reaches here.
    const float* old_float = std::get_if<float>(&it->second);
    const float* new_float = std::get_if<float>(&value);
    bool same = old_float && new_float ? base::BitCast<std::uint32_t>(*old_float) ==
                                             base::BitCast<std::uint32_t>(*new_float)
                                       : it->second == value;
    if (same) return;
    it->second = std::move(value);
  } else {
    values_.emplace(std::string(key), std::move(value));
  }
  dirty_ = true;
}

void PrefsStore::SetInt(std::string_view key, int value) { Put(key, value); }

void PrefsStore::SetFloat(std::string_view key, float value) {
  // JSON has no NaN or infinity; storing one would lose the key at the next load.
  if (!std::isfinite(value)) {
    Log::Error(fmt::format("Prefs: SetFloat(\"{}\") refused a non-finite value", key));
    return;
  }
  Put(key, value);
}

void PrefsStore::SetString(std::string_view key, std::string value) { Put(key, std::move(value)); }

bool PrefsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PrefsStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

void PrefsStore::DeleteAll() {
  if (values_.empty()) return;
  values_.clear();
  dirty_ = true;
}

bool PrefsStore::Save() {
  // Load already said once that progress cannot be kept; a line per frame would add nothing.
  if (blocked_) return false;
  json values = json::object();
  for (const auto& [key, value] : values_) {
    if (const int* i = std::get_if<int>(&value)) {
      values[key] = {{"type", "int"}, {"value", *i}};
    } else if (const float* f = std::get_if<float>(&value)) {
      // A float widened to double prints as the shortest text that reads back to the same bits.
      values[key] = {{"type", "float"}, {"value", static_cast<double>(*f)}};
    } else {
      values[key] = {{"type", "string"}, {"value", std::get<std::string>(value)}};
    }
  }
  // Bytes that are not UTF-8 become U+FFFD instead of failing the whole save.
  std::string text = json{{"version", 1}, {"values", std::move(values)}}.dump(-1, ' ', false,
                                                                                json::error_handler_t::replace);
  const char* failed = nullptr;
  // errno is cleared before each step, so a reason is only given where the step itself set one.
  int cause = 0;
  auto fails = [&](const char* step, auto&& done) {
    errno = 0;
    if (done()) return false;
    failed = step;
    cause = errno;
    return true;
  };
  if (fails("creating the folder", [&] { return fs_.CreateDirectories(directory_); }) ||
      fails("writing the temp file", [&] { return fs_.WriteFile(tmp_path_, text); }) ||
      fails("syncing the temp file", [&] { return fs_.Sync(tmp_path_); }) ||
      fails("keeping the backup",
            [&] { return !(main_valid_ && fs_.Exists(main_path_)) || fs_.CopyFile(main_path_, backup_path_); }) ||
      fails("replacing the file", [&] { return fs_.Rename(tmp_path_, main_path_); })) {
    // The progress of this save is not on disk: the player has to hear of it.
    if (!save_problem_) {
      save_problem_ = cause != 0 ? fmt::format("{} failed: {}", failed, std::strerror(cause))
                                 : fmt::format("{} failed", failed);
      problem_reported_ = false;
    }
  } else {
    // The new state is in place; a failed directory sync only risks it not surviving a power cut.
    dirty_ = false;
    main_valid_ = true;
    save_problem_.reset();
    if (!fs_.SyncDirectory(directory_.empty() ? "." : directory_)) failed = "syncing the folder";
  }
  if (failed && !failing_) Log::Error(fmt::format("Prefs: could not save {} ({} failed)", main_path_, failed));
  failing_ = failed != nullptr;
  return !failing_;
}

std::optional<std::string> PrefsStore::TakeSaveProblem() {
  if (!save_problem_ || problem_reported_) return std::nullopt;
  problem_reported_ = true;
  return save_problem_;
}

bool PrefsStore::FlushIfDirty() { return !dirty_ || Save(); }

PrefsStore* PrefsStore::Current() { return t_current; }

void PrefsStore::SetCurrent(PrefsStore* store) {
  t_current = store;
  if (store) t_reported_missing = false;
}

// Each facade call answers the neutral value when no store is current.
int Prefs::GetInt(std::string_view key, int def) { return HasStore() ? t_current->GetInt(key, def) : def; }
float Prefs::GetFloat(std::string_view key, float def) { return HasStore() ? t_current->GetFloat(key, def) : def; }
std::string Prefs::GetString(std::string_view key, std::string def) {
  return HasStore() ? t_current->GetString(key, std::move(def)) : def;
}
bool Prefs::HasKey(std::string_view key) { return HasStore() && t_current->HasKey(key); }
bool Prefs::Save() { return HasStore() && t_current->Save(); }
void Prefs::SetInt(std::string_view key, int value) {
  if (HasStore()) t_current->SetInt(key, value);
}
void Prefs::SetFloat(std::string_view key, float value) {
  if (HasStore()) t_current->SetFloat(key, value);
}
void Prefs::SetString(std::string_view key, std::string value) {
  if (HasStore()) t_current->SetString(key, std::move(value));
}
void Prefs::DeleteKey(std::string_view key) {
  if (HasStore()) t_current->DeleteKey(key);
}
void Prefs::DeleteAll() {
  if (HasStore()) t_current->DeleteAll();
}

std::string PrefsStore::Describe() const {
  std::string out;
  for (const auto& [key, value] : values_) {
    out += key;
    if (const int* i = std::get_if<int>(&value)) {
      out += "=i" + std::to_string(*i);
    } else if (const float* f = std::get_if<float>(&value)) {
      uint32_t bits = 0;
      std::memcpy(&bits, f, sizeof bits);
      out += "=f" + std::to_string(bits);
    } else {
      out += "=s" + std::get<std::string>(value);
    }
    out += '\n';
  }
  return out;
}

}  // namespace engine
