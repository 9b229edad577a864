// SaveFile: a typed key-value save file. Each key keeps a value and its type; values change in
// memory only and reach the disk when the owner calls WriteOut (the framework's storage module does
// so about a second after a change, and on focus loss, pause and quit). Writing out is atomic: a temp file is written and flushed, the
// previous file is kept as a backup, and the temp file is renamed over the old one. A file that
// does not parse is reported, moved aside as "<name>.broken" and replaced by the backup or by a
// fresh store; it is never silently overwritten as the only copy.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "sdk/savefile/file_io.hpp"
#include "sdk/savefile/value_codec.hpp"

namespace savefile {

// How a typed read went.
enum class LoadStatus {
  Ok,           // the key holds a value of the type asked for
  Missing,      // no such key; the fallback is answered
  FormatError,  // the key holds another type (or a value that cannot be read as it)
};

template <class T>
struct LoadResult {
  LoadStatus status = LoadStatus::Missing;
  T value{};
  std::string error;  // why, for FormatError
};

class SaveFile {
 public:
  // The file extension of every save file, dot included.
  static constexpr std::string_view kExtension = ".save";

  struct Settings {
    std::string folder;                            // where the file lives; created on write-out
    std::string name = "LocalSave";                // the file is folder/name + kExtension
    FileIo* io = nullptr;                          // null: the real disk
    std::function<void(std::string)> onError;      // lines about lost or unwritable data
    std::function<void(std::string)> onWarning;    // lines about data recovered from the backup
  };

  // Opens the file and loads what it holds (a missing file is an empty store).
  explicit SaveFile(Settings settings);

  // folder/name + kExtension.
  const std::string& path() const { return path_; }

  // Whether the store holds the key.
  bool KeyExists(std::string_view key) const { return entries_.find(key) != entries_.end(); }
  // The keys held, sorted.
  std::vector<std::string> GetKeys() const;
  // Removes a key; false when it was not there.
  bool DeleteKey(std::string_view key);
  // The type name stored with the key, empty when absent.
  std::string TypeOf(std::string_view key) const;

  // Stores value under key, replacing any earlier value of any type. Memory only until WriteOut.
  template <Storable T>
  void Save(std::string_view key, const T& value) {
    Entry entry{std::string(ValueCodec<T>::kTypeName), ValueCodec<T>::Encode(value)};
    auto it = entries_.find(key);
    if (it == entries_.end()) {
      entries_.emplace(std::string(key), std::move(entry));
    } else {
      it->second = std::move(entry);
    }
    dirty_ = true;
  }

  // The value under key read as T; fallback when the key is missing or holds another type.
  template <Storable T>
  LoadResult<T> Load(std::string_view key, T fallback) const {
    LoadResult<T> result;
    result.value = std::move(fallback);
    auto it = entries_.find(key);
    if (it == entries_.end()) return result;
    if (it->second.type != ValueCodec<T>::kTypeName) {
      result.status = LoadStatus::FormatError;
      result.error = fmt::format("key \"{}\" holds a {}, not a {}", key, it->second.type, ValueCodec<T>::kTypeName);
      return result;
    }
    T value{};
    if (!ValueCodec<T>::Decode(it->second.value, value)) {
      result.status = LoadStatus::FormatError;
      result.error = fmt::format("key \"{}\" holds a {} that cannot be read", key, it->second.type);
      return result;
    }
    result.status = LoadStatus::Ok;
    result.value = std::move(value);
    return result;
  }

  // The whole content as bytes, in the same form as the file.
  std::vector<std::uint8_t> ReadAllBytes() const;
  // Replaces the whole content by bytes from ReadAllBytes. Bytes that do not parse are reported and
  // change nothing (answer false). Memory only until WriteOut.
  bool WriteAllBytes(const std::vector<std::uint8_t>& bytes);

  // Writes the content to disk if it changed since the last write-out; false (reported) on failure,
  // in which case the content stays pending and the file on disk is the previous one.
  bool WriteOut();
  // True when there are changes not yet written out.
  bool dirty() const { return dirty_; }

 private:
  struct Entry {
    std::string type;
    nlohmann::json value;
  };
  using Entries = std::map<std::string, Entry, std::less<>>;
  struct Parsed {
    enum Kind { Missing, Bad, Good } kind = Missing;
    std::string reason;
    Entries entries;
  };

  static Parsed Parse(std::string_view text);
  Parsed ReadFile(const std::string& path);
  std::string Serialize() const;
  void Open();
  // Renames a broken file to "<path>.broken" (numbered when taken); false if it could not be kept.
  bool MoveAside(const std::string& path);
  void Error(const std::string& line) const;
  void Warning(const std::string& line) const;

  Settings settings_;
  FileIo& io_;
  std::string path_, tmpPath_, backupPath_;
  Entries entries_;
  bool dirty_ = false;
  bool mainValid_ = false;  // the file on disk holds good content, worth keeping as the backup
  bool blocked_ = false;    // a broken file could not be moved aside: writing would destroy it
};

}  // namespace savefile
