// StorageModule: the framework's own typed key-value save file, "LocalSave" in the data folder. It
// keeps consent answers, the first-open time and flag, and the session and day records apart from
// the game's progress (which is in the preference store). Everything goes through static calls that
// find the single instance; each call made before Initialize logs a fixed error line and answers a
// neutral value. Values change in memory and reach the disk about a second of real time after a
// change (several changes in that second make one write, so a killed game loses at most that
// second) and when the application loses focus, pauses or quits. Start-up calls Initialize early;
// services read and write from then on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "engine/log.hpp"
#include "framework/core/mono_singleton.hpp"
#include "sdk/savefile/save_file.hpp"

namespace Pylon {

class StorageModule : public MonoSingleton<StorageModule> {
 public:
  // The list of keys marked for cloud synchronisation.
  static constexpr const char* SyncHashSet = "SyncHashSet";
  // Whether the save is in step with the cloud copy.
  static constexpr const char* CloudSynced = "SyncedToCloud";

  // Makes the instance if there is none (kept across scene loads) and opens the save file once;
  // a first run stores "SyncedToCloud" = true. Calling it again does nothing.
  static void Initialize();
  // True when an instance exists and has opened the file.
  static bool IsInitialized();

  // Whether the file holds the key.
  static bool HasKey(std::string_view key);

  // The value stored under key; defaultValue when absent, the zero value (logged) when the key
  // holds another type.
  template <savefile::Storable T>
  static T GetValue(std::string_view key, T defaultValue) {
    StorageModule* module = Ready("StorageModule->GetValue<T>");
    if (!module) return defaultValue;
    return module->Read<T>(key, std::move(defaultValue));
  }
  // The same with the type's zero value (false, 0, the earliest date, empty) as the default.
  template <savefile::Storable T>
  static T GetValue(std::string_view key) {
    return GetValue<T>(key, T{});
  }
  // Stores value under key, replacing an earlier value of any type; on disk at the next write-out
  // (about a second later at most).
  template <savefile::Storable T>
  static void SetValue(std::string_view key, const T& value) {
    if (StorageModule* module = Ready("StorageModule->SetValue")) module->_file->Save(key, value);
  }
  // Text literals are stored as text.
  static void SetValue(std::string_view key, const char* value) { SetValue(key, std::string(value)); }

  // Adds the key to the synchronisation list; the first time, also marks the save out of step
  // with the cloud.
  static void SetSynchronizableKey(std::string_view key);
  // Whether the list exists and holds the key.
  static bool HasSynchronizableKey(std::string_view key);
  // The stored list, or nothing if no list was ever stored.
  static std::optional<std::vector<std::string>> GetSynchronizableHashSet();
  // Stores the given list as the synchronisation list.
  static void SetSynchronizableHashSet(const std::vector<std::string>& newSet);

  // The whole save content as bytes, or nothing before initialisation.
  static std::optional<std::vector<std::uint8_t>> ReadSaveAsBytes();
  // Replaces the whole save content by bytes from ReadSaveAsBytes (bytes that do not parse are
  // logged and change nothing); on disk at the next write-out.
  static void WriteBytesToSave(const std::vector<std::uint8_t>& data);

  // The stored "SyncedToCloud" flag, false if absent.
  static bool SyncedToCloud();
  // Stores the flag; false also asks the game services to synchronise to the cloud, unforced.
  static void SetSyncedToCloud(bool value);
  // Who answers the cloud synchronisation request (the game services provider, wired at start-up);
  // the argument is the "force" flag. Without one the request is dropped.
  static void SetCloudSyncRequest(std::function<void(bool force)> request);

  // Writes the file out now if anything changed; false when writing failed (logged).
  bool Sync();

  // Real seconds a change waits for others to join it before the file is written.
  static constexpr double kWriteDelaySeconds = 1.0;

  // Writes pending changes once they have waited kWriteDelaySeconds of real time.
  void Update() override;
  // Write-out when the application loses focus, pauses and quits.
  void OnApplicationFocus(bool focused) override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 protected:
  // Opens the file as soon as the singleton base records this instance.
  void Init() override;

 private:
  struct CloudSync {
    std::function<void(bool)> request;
  };

  // The initialised instance, or null after logging "<operation>: StorageModule is not initialized...".
  static StorageModule* Ready(std::string_view operation);
  // Opens the save file in the World's data folder.
  void Open();

  template <class T>
  T Read(std::string_view key, T defaultValue) {
    if (!_file->KeyExists(key)) return defaultValue;
    savefile::LoadResult<T> loaded = _file->Load<T>(key, std::move(defaultValue));
    if (loaded.status == savefile::LoadStatus::FormatError) {
      engine::Log::Error(
          fmt::format("Storage value {} is not a {} type", key, savefile::ValueCodec<T>::kTypeName));
      engine::Log::Error(loaded.error);
      return T{};
    }
    return std::move(loaded.value);
  }

  std::unique_ptr<savefile::FileIo> _io;
  std::unique_ptr<savefile::SaveFile> _file;
  bool _isInitialized = false;
  // Real time at which the first change not yet on disk was seen; negative when none waits.
  double _changedSince = -1.0;
};

}  // namespace Pylon
