// PrefsStore: the player's progress as typed values (int, float, string) under text keys, kept in
// one JSON file `prefs.json` in the data folder. The World owns one, loads it at start, calls
// FlushIfDirty at the end of every frame and Save on pause and quit; game code reaches it through
// the static Prefs facade.
//
// The file reads {"version":1,"values":{"Coin":{"type":"int","value":10},
// "Sound":{"type":"float","value":0.5},"LastOfferTimeString":{"type":"string","value":"..."}}}.
// Floats are written as JSON numbers that read back to the very same float; ints as integers.
//
// A save never leaves the player without a complete state on disk: it writes prefs.json.tmp and
// syncs it, copies the current prefs.json to prefs.json.bak, renames the temp file over prefs.json
// and syncs the directory. Load falls back to the backup when the main file is missing or broken,
// and a file that cannot be used is moved aside as prefs.json.broken before anything could
// overwrite it, never deleted. When prefs.json cannot be moved aside, one error line says progress
// will not be kept and no save is tried this run.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/file_system.hpp"

namespace engine {

class PrefsStore {
 public:
  // Keeps its file in `directory` (created on the first save), written through `fs`.
  PrefsStore(FileSystem& fs, std::string directory);

  // Replaces every value by the saved state; errors are logged, never thrown. Call it before the
  // first Save: only a file this store has loaded or written is kept as the backup.
  void Load();

  // The stored value, or `def` when the key is missing or holds another type.
  int GetInt(std::string_view key, int def = 0) const;
  float GetFloat(std::string_view key, float def = 0.0f) const;
  std::string GetString(std::string_view key, std::string def = "") const;
  // Store a value under key, replacing any value of any type. Non-finite floats are refused.
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string value);
  // True when key holds a value of any type.
  bool HasKey(std::string_view key) const;
  // Forget one key, or every key.
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Every key with its value, in key order, as one text (floats by their bits): equal texts mean
  // equal contents. For a replay's state digest.
  std::string Describe() const;

  // Writes the file now; false (and an error line) when a step failed.
  bool Save();
  // Writes the file when a value changed since the last successful write; false when that failed.
  bool FlushIfDirty();
  // True when values changed since the last load or successful write.
  bool dirty() const { return dirty_; }

  // True from a save that left the progress off the disk until a save puts it there again.
  bool saveFailing() const { return save_problem_.has_value(); }
  // Why progress cannot be saved (e.g. "writing the temp file failed: Permission denied"), handed
  // out once per streak of failing saves so the player is told once, not every frame; empty when
  // saving works or this streak was already reported. The store keeps trying at every save.
  std::optional<std::string> TakeSaveProblem();

  // The store the Prefs facade reaches on this thread; set by the current World. Setting a store
  // re-arms the one-time "used without a World" line.
  static PrefsStore* Current();
  static void SetCurrent(PrefsStore* store);

 private:
  using Value = std::variant<int, float, std::string>;
  using Values = std::map<std::string, Value, std::less<>>;

  void Put(std::string_view key, Value value);
  // Renames a broken file to `<path>.broken` (or `.broken.1`, ...) so it is never lost. Empty
  // when it did, else the name it could not be moved to.
  std::string MoveAside(const std::string& path);
  // MoveAside for prefs.json; when it fails, saves are off for this run, said once.
  void MoveMainAside();
  // MoveAside for the backup, with an error line when it fails.
  void MoveBackupAside();

  FileSystem& fs_;
  std::string directory_, main_path_, tmp_path_, backup_path_;
  Values values_;
  bool dirty_ = false;
  // True when prefs.json is known to hold a complete state, so it may become the backup. After a
  // load from the backup it is not, and copying it would overwrite the only good state.
  bool main_valid_ = false;
  // A failing disk logs once per run of failures, not once per frame.
  bool failing_ = false;
  // True when prefs.json is broken and could not be moved aside: a save would destroy it (or,
  // for a directory, fail every time), so none is tried.
  bool blocked_ = false;
  // Why the progress is not on disk, from the first failed save of a streak until one succeeds;
  // whether the player was told of this streak.
  std::optional<std::string> save_problem_;
  bool problem_reported_ = false;
};

// The static facade over PrefsStore::Current(). Without a current store it logs
// "Prefs used without a World" and answers neutral values.
class Prefs {
 public:
  // Each forwards to the PrefsStore function of the same name on the current store.
  static int GetInt(std::string_view key, int def = 0);
  static void SetInt(std::string_view key, int value);
  static float GetFloat(std::string_view key, float def = 0.0f);
  static void SetFloat(std::string_view key, float value);
  static std::string GetString(std::string_view key, std::string def = "");
  static void SetString(std::string_view key, std::string value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  static bool Save();
};

}  // namespace engine
