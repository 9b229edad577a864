/*
 * Forwards reading, parsing and error reporting to SettingsReader, and keeps beside it a
 * process-wide table of objects built from documents. The Shared template looks there through
 * FindShared, builds outside the lock when nothing is found, and stores the result through
 * KeepShared.
 */
#include "game/content/content.hpp"

#include <map>
#include <mutex>

namespace content {

std::string Directory() { return Pylon::SettingsReader::ContentDirectory(); }

void Error(std::string_view file, std::string_view field, std::string_view problem) {
  Pylon::SettingsReader::Error(file, field, problem);
}

std::optional<nlohmann::json> Parse(std::string_view text, std::string_view name) {
  return Pylon::SettingsReader::ParseDocument(text, name);
}

std::optional<nlohmann::json> Load(std::string_view relativePath) { return Pylon::SettingsReader::LoadDocument(relativePath); }

std::shared_ptr<const nlohmann::json> Document(std::string_view relativePath) {
  return Pylon::SettingsReader::SharedDocument(relativePath);
}

namespace {

// What Shared built, by type and full path; locked, as Worlds on several threads load at once.
struct SharedStore {
  std::mutex mutex;
  // The type is part of the key because one file may be built into several types, and it is what
  // makes Shared's cast from void back to T valid.
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>> byKey;
};

SharedStore& Store() {
  static SharedStore store;
  return store;
}

std::pair<std::type_index, std::string> Key(std::type_index type, std::string_view relativePath) {
  return {type, Directory() + "/" + std::string(relativePath)};
}

}  // namespace

namespace detail {

std::shared_ptr<const void> FindShared(std::type_index type, std::string_view relativePath) {
  SharedStore& store = Store();
  // The key is built before locking, to hold the mutex only for the lookup.
  auto key = Key(type, relativePath);
  std::lock_guard lock(store.mutex);
  auto it = store.byKey.find(key);
  return it == store.byKey.end() ? nullptr : it->second;
}

std::shared_ptr<const void> KeepShared(std::type_index type, std::string_view relativePath,
                                       std::shared_ptr<const void> value) {
  SharedStore& store = Store();
  auto key = Key(type, relativePath);
  std::lock_guard lock(store.mutex);
  return store.byKey.emplace(std::move(key), std::move(value)).first->second;
}

}  // namespace detail

void ClearCache() {
  Pylon::SettingsReader::ClearDocumentCache();
  SharedStore& store = Store();
  std::lock_guard lock(store.mutex);
  // Drops only the table's references; an object still held by a caller lives on until that caller
  // lets go.
  store.byKey.clear();
}

}  // namespace content
