/*
 * Finds content under one folder and hands it out as text or parsed JSON; a failure gives a log
 * line and an empty answer, so callers can fall back to built-in values. SharedDocument looks in a
 * process-wide cache first and reads and parses on a miss; LoadDocument copies its answer.
 * Settings text goes from Read through ParseObject, ReadFlag and ReadText without touching that
 * cache.
 */
#include "framework/core/settings_reader.hpp"

#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include "base/json_parse.hpp"
#include "engine/file_system.hpp"
#include "engine/log.hpp"

namespace Pylon {

// The variable is looked up on every call and wins over the compiled-in folder; set but empty
// counts as unset.
std::string SettingsReader::ContentDirectory() {
  if (const char* dir = std::getenv("RINGSIDE_CONTENT"); dir && *dir) return dir;
#ifdef RINGSIDE_CONTENT_DIR
  return RINGSIDE_CONTENT_DIR;
#else
  return "content";
#endif
}

std::optional<std::string> SettingsReader::Read(std::string_view owner, std::string_view relativePath,
                                                std::string_view what) {
  const std::string path = ContentDirectory() + "/" + std::string(relativePath);
  std::optional<std::string> text = engine::FileSystem::Disk().ReadFile(path);
  if (!text) {
    engine::Log::Error(std::string(owner) + ": could not read " + path + "; using the built-in " + std::string(what));
  }
  return text;
}

namespace {

// The documents parsed so far, by full path. Worlds on several threads load scenes at once, so it
// is locked; a file is parsed outside the lock, and when two threads parse one file at the same
// time the first to finish is kept and both answer it.
struct DocumentCache {
  std::mutex mutex;
  std::unordered_map<std::string, std::shared_ptr<const nlohmann::json>> byPath;
};

DocumentCache& Documents() {
  static DocumentCache cache;
  return cache;
}

}  // namespace

std::optional<nlohmann::json> SettingsReader::LoadDocument(std::string_view relativePath) {
  std::shared_ptr<const nlohmann::json> document = SharedDocument(relativePath);
  if (!document) return std::nullopt;
  return *document;
}

std::shared_ptr<const nlohmann::json> SettingsReader::SharedDocument(std::string_view relativePath) {
  // The full path is the cache key, and ForgetDocument has to build it the same way to find the
  // entry: folder content and levels/a.json give content/levels/a.json.
  const std::string path = ContentDirectory() + "/" + std::string(relativePath);
  DocumentCache& cache = Documents();
  {
    // The block ends the lock before the disk is touched; on a hit the pointer is copied while the
    // lock is still held.
    std::lock_guard lock(cache.mutex);
    if (auto it = cache.byPath.find(path); it != cache.byPath.end()) return it->second;
  }
  std::optional<std::string> text = engine::FileSystem::Disk().ReadFile(path);
  if (!text) {
    engine::Log::Error("Content '" + std::string(relativePath) + "' could not be read from " + path);
    return nullptr;
  }
  std::optional<nlohmann::json> parsed = ParseDocument(*text, relativePath);
  if (!parsed) return nullptr;
  auto document = std::make_shared<const nlohmann::json>(std::move(*parsed));
  std::lock_guard lock(cache.mutex);
  // emplace leaves an existing entry alone and points to it, so the thread that finishes second
  // drops its own document.
  return cache.byPath.emplace(path, std::move(document)).first->second;
}

void SettingsReader::ForgetDocument(std::string_view relativePath) {
  const std::string path = ContentDirectory() + "/" + std::string(relativePath);
  DocumentCache& cache = Documents();
  std::lock_guard lock(cache.mutex);
  cache.byPath.erase(path);
}

void SettingsReader::ClearDocumentCache() {
  DocumentCache& cache = Documents();
  std::lock_guard lock(cache.mutex);
  cache.byPath.clear();
}

std::optional<nlohmann::json> SettingsReader::ParseDocument(std::string_view text, std::string_view name) {
  base::JsonParseResult parsed = base::ParseJson(text);
  if (parsed.problem == base::JsonParseResult::Problem::TooDeep) {
    engine::Log::Error("Content '" + std::string(name) + "' is " + parsed.error);
    return std::nullopt;
  }
  if (!parsed.value) {
    engine::Log::Error("Content '" + std::string(name) + "' is not valid JSON");
    return std::nullopt;
  }
  // A plain return does not move from a member; without std::move the whole tree would be copied.
  return std::move(parsed.value);
}

namespace {
// One count per thread, so a loader can compare it before and after its own reading: 3 then 5
// means two bad fields, whatever other threads report. Only Error raises it; an unreadable or
// unparsable file does not.
thread_local std::uint64_t t_errorsReported = 0;
}  // namespace

std::uint64_t SettingsReader::ErrorsReported() { return t_errorsReported; }

void SettingsReader::Error(std::string_view file, std::string_view field, std::string_view problem) {
  ++t_errorsReported;
  engine::Log::Error("Content '" + std::string(file) + "': " + std::string(field) + ": " + std::string(problem));
}

std::optional<nlohmann::json> SettingsReader::ParseObject(std::string_view json, std::string_view fileName) {
  std::optional<nlohmann::json> doc = base::ParseJson(json).value;
  if (!doc || !doc->is_object()) {
    engine::Log::Error("Content '" + std::string(fileName) + "' is not a JSON object");
    return std::nullopt;
  }
  return doc;
}

void SettingsReader::ReadFlag(const nlohmann::json& doc, std::string_view file, std::string_view key, bool& into) {
  auto it = doc.find(key);
  // Leaving early keeps the caller's value, which is how a built-in one survives.
  if (it == doc.end() || it->is_null()) return;
  if (!it->is_boolean()) return Error(file, key, "must be true or false");
  into = it->get<bool>();
}

void SettingsReader::ReadText(const nlohmann::json& doc, std::string_view file, std::string_view key, bool nonEmpty,
                              std::string& into) {
  auto it = doc.find(key);
  if (it == doc.end() || it->is_null()) return;
  if (nonEmpty) {
    // The kind is tested first because get_ref throws on a value that is not a string. Without
    // nonEmpty an empty text is accepted and replaces the built-in one.
    if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
      return Error(file, key, "must be a text that is not empty");
    }
  } else if (!it->is_string()) {
    return Error(file, key, "must be a text");
  }
  into = it->get<std::string>();
}

}  // namespace Pylon
