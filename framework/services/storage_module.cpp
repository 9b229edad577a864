/*
 * Keeps a typed key-value save behind static calls and decides when it reaches the disk.
 * Initialize makes the single instance, and Open gives it a file layer and a save file; until then
 * Ready turns the static calls away with a logged error. Stores change the save file object, and
 * Update calls Sync once a change has waited long enough, while losing focus, pausing and quitting
 * call it at once. The cloud flag and the list of keys to synchronise are entries in the same
 * save.
 */
#include "framework/services/storage_module.hpp"

#include <algorithm>

#include "engine/file_system.hpp"
#include "engine/world.hpp"

namespace Pylon {

namespace {

constexpr std::string_view kNotInitialized =
    "StorageModule is not initialized, make sure you initialize it before calling to it's functions!";

// The save file writes through the World's file layer, so tests on memory files can cut its power.
class EngineFileIo final : public savefile::FileIo {
 public:
  // Holds a reference and owns nothing, so the file system must outlive this object.
  explicit EngineFileIo(engine::FileSystem& fs) : fs_(fs) {}
  std::optional<std::string> ReadFile(const std::string& path) override { return fs_.ReadFile(path); }
  bool WriteFile(const std::string& path, std::string_view data) override { return fs_.WriteFile(path, data); }
  bool Sync(const std::string& path) override { return fs_.Sync(path); }
  bool Rename(const std::string& from, const std::string& to) override { return fs_.Rename(from, to); }
  bool CopyFile(const std::string& from, const std::string& to) override { return fs_.CopyFile(from, to); }
  bool Exists(const std::string& path) override { return fs_.Exists(path); }
  bool SyncDirectory(const std::string& dir) override { return fs_.SyncDirectory(dir); }
  bool CreateDirectories(const std::string& dir) override { return fs_.CreateDirectories(dir); }

 private:
  engine::FileSystem& fs_;
};

}  // namespace

StorageModule* StorageModule::Ready(std::string_view operation) {
  StorageModule* module = HasInstance() ? Instance() : nullptr;
  if (module && module->_isInitialized) return module;
  engine::Log::Error(fmt::format("{}: {}", operation, kNotInitialized));
  return nullptr;
}

void StorageModule::Initialize() {
  // Creating the instance can run Init, which calls back into Initialize and opens the file before
  // this call goes on. The flag is therefore tested after creation, so the file is not opened
  // twice.
  if (!HasInstance()) CreateInstance(true);
  StorageModule* module = HasInstance() ? Instance() : nullptr;
  if (module && !module->_isInitialized) module->Open();
}

bool StorageModule::IsInitialized() {
  StorageModule* module = HasInstance() ? Instance() : nullptr;
  return module && module->_isInitialized;
}

void StorageModule::Init() {
  if (!_isInitialized) Initialize();
}

void StorageModule::Open() {
  engine::World& world = engine::World::Require();
  engine::FileSystem* fs = world.settings().fileSystem;
  _io = std::make_unique<EngineFileIo>(fs ? *fs : engine::FileSystem::Disk());
  savefile::SaveFile::Settings settings;
  settings.folder = world.dataPath();
  // The save file gets a bare pointer, so _io must outlive _file. It is made first here and
  // declared first in the class, which means it is destroyed after _file.
  settings.io = _io.get();
  settings.onError = [](std::string line) { engine::Log::Error(line); };
  settings.onWarning = [](std::string line) { engine::Log::Warning(line); };
  _file = std::make_unique<savefile::SaveFile>(std::move(settings));
  _isInitialized = true;
  // A flag left by an earlier run is kept, so a stored false still marks the save as out of step
  // after a restart.
  if (!_file->KeyExists(CloudSynced)) _file->Save(CloudSynced, true);
}

bool StorageModule::HasKey(std::string_view key) {
  StorageModule* module = Ready("StorageModule->HasKey");
  return module && module->_file->KeyExists(key);
}

void StorageModule::SetSynchronizableKey(std::string_view key) {
  StorageModule* module = Ready("StorageModule->SetSynchronizableKey");
  if (!module) return;
  std::vector<std::string> keys;
  if (module->_file->KeyExists(SyncHashSet)) {
    keys = module->Read<std::vector<std::string>>(SyncHashSet, {});
    // A key already listed ends the call here, leaving the list and the cloud flag alone. With "a"
    // stored, adding "b" saves "a", "b" and clears the flag; adding "a" again does nothing.
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) return;
  }
  keys.emplace_back(key);
  module->_file->Save(SyncHashSet, keys);
  SetSyncedToCloud(false);
}

bool StorageModule::HasSynchronizableKey(std::string_view key) {
  StorageModule* module = Ready("StorageModule->HasSynchronizableKey");
  if (!module || !module->_file->KeyExists(SyncHashSet)) return false;
  std::vector<std::string> keys = module->Read<std::vector<std::string>>(SyncHashSet, {});
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

std::optional<std::vector<std::string>> StorageModule::GetSynchronizableHashSet() {
  StorageModule* module = Ready("GetSynchronizableHashSet");
  if (!module || !module->_file->KeyExists(SyncHashSet)) return std::nullopt;
  return module->Read<std::vector<std::string>>(SyncHashSet, {});
}

// Saves the list as given, duplicates included. Unlike SetSynchronizableKey, it neither clears the
// cloud flag nor asks for a synchronisation.
void StorageModule::SetSynchronizableHashSet(const std::vector<std::string>& newSet) {
  if (StorageModule* module = Ready("SetSynchronizableHashSet")) module->_file->Save(SyncHashSet, newSet);
}

std::optional<std::vector<std::uint8_t>> StorageModule::ReadSaveAsBytes() {
  StorageModule* module = Ready("StorageModule->ReadSaveAsBytes");
  if (!module) return std::nullopt;
  return module->_file->ReadAllBytes();
}

// The flag and the key list are part of the content, so the incoming bytes bring their own and no
// cloud request is made here.
void StorageModule::WriteBytesToSave(const std::vector<std::uint8_t>& data) {
  if (StorageModule* module = Ready("StorageModule->WriteBytesToSave")) module->_file->WriteAllBytes(data);
}

bool StorageModule::SyncedToCloud() { return GetValue<bool>(CloudSynced, false); }

void StorageModule::SetSyncedToCloud(bool value) {
  // The flag is stored before the request runs, so a handler that reads it sees false.
  SetValue(CloudSynced, value);
  if (!value) {
    CloudSync& sync = engine::World::Require().Statics<CloudSync>();
    if (sync.request) sync.request(false);
  }
}

void StorageModule::SetCloudSyncRequest(std::function<void(bool force)> request) {
  // The handler is kept in the World's statics rather than in the instance, so it can be set
  // before Initialize. A later call replaces it.
  engine::World::Require().Statics<CloudSync>().request = std::move(request);
}

bool StorageModule::Sync() {
  // Whatever way the file goes out, the changes it carries no longer wait for the timed write.
  _changedSince = -1.0;
  return !_file || _file->WriteOut();
}

void StorageModule::Update() {
  if (!_file || !_file->dirty()) {
    _changedSince = -1.0;
    return;
  }
  // Real time, not game time: a paused match (time scale 0) must not hold the save back.
  const double now = engine::World::Require().time().realtime;
  // The wait starts at the first Update that sees a change, and later changes do not restart it,
  // so steady changes cannot put the write off. Seen at 10.0 s and followed by another change at
  // 10.4 s, both are written by the first Update at or after 11.0 s.
  if (_changedSince < 0) {
    _changedSince = now;
    return;
  }
  // A failed write keeps the changes pending; Sync restarts the wait, so retries come a second
  // apart rather than every frame.
  if (now - _changedSince >= kWriteDelaySeconds) Sync();
}

void StorageModule::OnApplicationFocus(bool focused) {
  if (!focused) Sync();
}

void StorageModule::OnApplicationPause(bool paused) {
  if (paused) Sync();
}

void StorageModule::OnApplicationQuit() {
  // Write first, while the instance still has its file, then let the singleton base handle the
  // quit.
  Sync();
  MonoSingleton<StorageModule>::OnApplicationQuit();
}

}  // namespace Pylon
