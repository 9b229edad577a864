/*
 * Records a run so that it can be played again, and plays such a recording. On the recording side
 * BeginRecording captures the data folder, StartRecording adds seed, device model and options and
 * attaches the tap, and FinishRecording writes the file and detaches it; they must run in that
 * order. On the replay side RunReplayCommand turns the file back into options and a temporary data
 * folder, then hands over to PlayHeadless or the window function. RecordedOptions and
 * OptionsFromRecording are two halves of one format, so a key changed in one must change in the
 * other.
 */
#include "app/replay_command.hpp"

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "base/folder_lock.hpp"
#include "base/posix_files.hpp"
#include "engine/headless_host.hpp"
#include "engine/log.hpp"
#include "engine/world.hpp"
#include "app/library_chatter.hpp"
#include "app/run_log.hpp"
#include "app/run_parts.hpp"
#include "app/video_viewer.hpp"
#include "replay/data_folder.hpp"
#include "replay/player.hpp"
#include "replay/recorder.hpp"
#include "sdk/executor.hpp"

namespace runner {

namespace {

using nlohmann::json;

// Keeps a double as the 16 hex digits of its bit pattern, so it comes back exactly, with no
// decimal rounding: 1.0 becomes "3ff0000000000000". The buffer holds those digits and the
// terminating null.
std::string Bits(double value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(std::bit_cast<uint64_t>(value)));
  return text;
}

// Reads back what Bits wrote. Insisting on exactly 16 lowercase hex digits first means stoull can
// neither throw nor overflow, nor accept a sign, a space or an "0x" prefix. `out` is untouched on
// failure.
bool FromBits(const json& j, const char* key, double& out) {
  if (!j.contains(key) || !j[key].is_string()) return false;
  const std::string text = j[key];
  if (text.size() != 16 || text.find_first_not_of("0123456789abcdef") != std::string::npos) return false;
  out = std::bit_cast<double>(static_cast<uint64_t>(std::stoull(text, nullptr, 16)));
  return true;
}

// Copies a field only when it is present with the JSON type that T calls for, so get() never meets
// a mismatched type. A T that is neither bool nor integral is taken to be a string; doubles go
// through FromBits instead.
template <class T>
bool Take(const json& j, const char* key, T& out) {
  if (!j.contains(key)) return false;
  const json& v = j[key];
  // Tested before the integral case because bool counts as integral too, and would otherwise be
  // refused for not being a number.
  if constexpr (std::is_same_v<T, bool>) {
    if (!v.is_boolean()) return false;
  } else if constexpr (std::is_integral_v<T>) {
    if (!v.is_number_integer()) return false;
  } else {
    if (!v.is_string()) return false;
  }
  out = v.get<T>();
  return true;
}

// mkdtemp replaces the six X's in place with a unique suffix and creates the folder, so `pattern`
// ends up as its real path. Empty means it could not be made.
std::string FreshFolder(const char* prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

// Removes the replay's temporary folder when the replay ends, however it ends.
struct TemporaryFolder {
  std::string path;
  ~TemporaryFolder() {
    std::error_code code;
    // The error_code overload reports failure without throwing, which matters inside a destructor.
    // An empty path means FreshFolder made nothing.
    if (!path.empty()) std::filesystem::remove_all(path, code);
  }
};

// Returns the refusal exit code so that a caller can report and leave in one statement.
int Refuse(const std::string& file, const std::string& why) {
  std::fprintf(stderr, "ringside replay: %s: %s\n", file.c_str(), why.c_str());
  return kReplayRefusedExitCode;
}

// Builds the World on the player, which itself wraps a headless host, and drives it through
// PlayReplay. The host gets its data path and the first recorded frame's screen before the World
// is made on it.
int PlayHeadless(const replay::Replay& recording, const DesktopOptions& options, bool verify, RunLog& log) {
  engine::HeadlessHost host(parts::kFixedStep);
  host.SetDataPath(options.dataPath);
  if (!recording.frames.empty()) host.SetScreen(recording.frames.front().screen);
  replay::Player player(recording, host, verify, video::Perform);
  engine::World world(player, parts::WorldSettings(options, options.dataPath, log));
  world.SetSessionTap(&player);
  // The services' answers wait in this executor until PlayReplay runs them, timed by the World's
  // own clock rather than the machine's. It has to be in the launch options before LoadGame reads
  // them.
  auto answers = std::make_shared<sdk::ManualExecutor>([&world] { return world.time().realtime; });
  DesktopOptions run = options;
  run.launch.executor = answers;
  parts::LoadGame(world, run);
  const int result = PlayReplay(player, world, *answers, verify);
  // The executor is shared and may outlive this function, while its clock refers to the local
  // `world`; the clock and the tap are therefore taken away before the World is destroyed.
  world.SetSessionTap(nullptr);
  answers->SetClock(nullptr);
  engine::World::ClearCurrent();
  return result;
}

}  // namespace

// Keeps the options that shape play; the seed travels separately through SetStart. Fractional
// values go through Bits so that the replay computes with identical numbers.
json RecordedOptions(const DesktopOptions& options) {
  const Pylon::LaunchOptions& l = options.launch;
  const gma::NetworkSettings& ad = l.adNetwork;
  json addresses = json::array();
  for (const std::string& a : l.allowedAddresses) addresses.push_back(a);
  json recorded = {
      {"width", options.width},
      {"height", options.height},
      {"development", options.development},
      {"attackType", options.attackType},
      {"autoplay", options.autoplay.on},
      {"launch",
       {{"fetchOutcome", l.fetchOutcome},
        {"fetchDelayMs", l.fetchDelayMs},
        {"networkMode", l.networkMode},
        {"allowedAddresses", addresses},
        {"signIn", l.signIn},
        {"firebaseAvailable", l.firebaseAvailable},
        {"minimumLoadingScreenSeconds", Bits(l.minimumLoadingScreenSeconds)},
        {"consentDialog", l.consentDialog},
        {"consentZone", l.consentZone},
        {"adNetwork",
         {{"fillRate", Bits(ad.fillRate)},
          {"loadLatencyMs", ad.loadLatencyMs},
          {"videoSeconds", Bits(ad.videoSeconds)},
          {"failToShowChance", Bits(ad.failToShowChance)},
          {"expirySeconds", Bits(ad.expirySeconds)},
          {"skipVideo", ad.skipVideo},
          {"hostDrawsVideo", ad.hostDrawsVideo},
          {"seed", ad.seed}}}}}};
  // A remote values file outside the data folder is part of what the run started from.
  if (!l.remoteConfigFile.empty()) {
    // An unreadable file is recorded as empty text. The key is still there, so the replay also
    // starts with a remote values file, an empty one.
    std::optional<std::string> text = base::PosixFiles::ReadFile(l.remoteConfigFile);
    recorded["remoteConfig"] = text.value_or("");
  }
  return recorded;
}

// On failure `options` may already be partly filled, so the caller must discard it. The optional
// "remoteConfig" is checked by RunReplayCommand, not here.
bool OptionsFromRecording(const json& recorded, DesktopOptions& options, std::string& error) {
  // Set up front so that each early return below carries it; cleared on success.
  error = "the file is damaged (its options are malformed)";
  if (!recorded.contains("launch") || !recorded["launch"].is_object()) return false;
  const json& l = recorded["launch"];
  if (!l.contains("adNetwork") || !l["adNetwork"].is_object()) return false;
  const json& ad = l["adNetwork"];
  Pylon::LaunchOptions& o = options.launch;
  gma::NetworkSettings& n = o.adNetwork;
  double loading = 0;
  if (!Take(recorded, "width", options.width) || !Take(recorded, "height", options.height) ||
      !Take(recorded, "development", options.development) || !Take(recorded, "attackType", options.attackType) ||
      !Take(recorded, "autoplay", options.autoplay.on) || !Take(l, "fetchOutcome", o.fetchOutcome) ||
      !Take(l, "fetchDelayMs", o.fetchDelayMs) || !Take(l, "networkMode", o.networkMode) ||
      !Take(l, "signIn", o.signIn) || !Take(l, "firebaseAvailable", o.firebaseAvailable) ||
      !FromBits(l, "minimumLoadingScreenSeconds", loading) || !Take(l, "consentDialog", o.consentDialog) ||
      !Take(l, "consentZone", o.consentZone) || !FromBits(ad, "fillRate", n.fillRate) ||
      !Take(ad, "loadLatencyMs", n.loadLatencyMs) || !FromBits(ad, "videoSeconds", n.videoSeconds) ||
      !FromBits(ad, "failToShowChance", n.failToShowChance) || !FromBits(ad, "expirySeconds", n.expirySeconds) ||
      !Take(ad, "skipVideo", n.skipVideo) || !Take(ad, "hostDrawsVideo", n.hostDrawsVideo) ||
      !Take(ad, "seed", n.seed) || !l.contains("allowedAddresses") || !l["allowedAddresses"].is_array())
    return false;
  // A float widened to double for recording narrows back to the same value.
  o.minimumLoadingScreenSeconds = static_cast<float>(loading);
  // The right types can still hold unusable numbers. An attack type of -1 is valid: it is what a
  // run has when --attack-type was not given.
  if (options.attackType < -1 || options.attackType > 2 || options.width <= 0 || options.height <= 0) return false;
  for (const json& a : l["allowedAddresses"]) {
    if (!a.is_string()) return false;
    o.allowedAddresses.insert(a.get<std::string>());
  }
  // A replay never reaches past this machine: a real-mode network check plays as the simulated one.
  if (o.networkMode == "real") o.networkMode = "simulated-online";
  o.allowedAddresses.clear();
  error.clear();
  return true;
}

// The recorder starts with the folder's files only; StartRecording supplies the rest.
std::unique_ptr<replay::Recorder> BeginRecording(const std::string& dataPath, std::string& error) {
  std::optional<std::vector<replay::DataFile>> files = replay::CaptureDataFolder(dataPath, error);
  if (!files) return nullptr;
  replay::Replay start;
  start.data = std::move(*files);
  return std::make_unique<replay::Recorder>(std::move(start));
}

// True with a null `recorder` means no recording was asked for, so callers check the result for
// failure and the pointer for whether to record.
bool BeginRecordingIfAsked(const DesktopOptions& options, const std::string& dataPath,
                           std::unique_ptr<replay::Recorder>& recorder) {
  if (options.record.empty()) return true;
  std::string error;
  recorder = BeginRecording(dataPath, error);
  if (!recorder) std::fprintf(stderr, "ringside: --record: %s\n", error.c_str());
  return recorder != nullptr;
}

// The World is given the recorder's address, so the recorder must stay alive until FinishRecording
// detaches it.
void StartRecording(replay::Recorder& recorder, engine::World& world, const DesktopOptions& run) {
  recorder.SetStart(run.seed, world.host().deviceModel(), RecordedOptions(run));
  world.SetSessionTap(&recorder);
}

bool FinishRecording(replay::Recorder& recorder, engine::World& world, const std::string& path) {
  std::string error;
  const bool written = recorder.Finish(world, path, error);
  // Detached whether or not the file was written, so the World keeps no pointer to a recorder that
  // may go away first.
  world.SetSessionTap(nullptr);
  if (!written) {
    std::fprintf(stderr, "ringside: --record: %s\n", error.c_str());
    return false;
  }
  engine::Log::Info("Replay written to " + path + " (" + std::to_string(recorder.replay().frames.size()) + " frames)");
  return true;
}

int PlayReplay(replay::Player& player, engine::World& world, sdk::ManualExecutor& answers, bool verify,
               const std::function<bool()>& running) {
  while (!player.done()) {
    // Asked before each frame, so a closed window stops the replay between frames, never halfway
    // through one.
    if (running && !running()) {
      std::printf("replay stopped at frame %lld: the window was closed\n",
                  static_cast<long long>(player.framesPlayed()));
      return kReplayPartedExitCode;
    }
    // The order is fixed: the player prepares for the answers, the waiting answers run, the player
    // prepares the frame, and only then does the World step. Moving RunAll after Step would
    // deliver answers a frame late.
    player.BeforeAnswers(world);
    answers.RunAll();
    player.BeforeFrame(world);
    world.Step();
  }
  player.Finish(world);
  // Checked after Finish, and without --verify too, so a parting found by either kind of replay
  // gives exit code 1.
  if (const auto& parted = player.divergence()) {
    std::string fields;
    for (const std::string& f : parted->fields) fields += (fields.empty() ? "" : ", ") + f;
    // A ready-made explanation wins; otherwise the field names are joined, so "a" and "b" print as
    // "a, b differ".
    std::printf("replay parted from the recording at frame %lld: %s\n", static_cast<long long>(parted->frame),
                parted->what.empty() ? (fields + " differ").c_str() : parted->what.c_str());
    return kReplayPartedExitCode;
  }
  if (verify) {
    std::printf("replay verified: %lld frames, %d checkpoints\n", static_cast<long long>(player.framesPlayed()),
                player.checkpointsChecked());
  } else {
    std::printf("replay played: %lld frames\n", static_cast<long long>(player.framesPlayed()));
  }
  return 0;
}

int RunReplayCommand(const ReplayOptions& options, WindowReplayRun window) {
  std::string error;
  std::optional<replay::Replay> recording = replay::ReadFile(options.file, error);
  if (!recording) return Refuse(options.file, error);
  DesktopOptions run;
  run.seed = recording->seed;
  if (!OptionsFromRecording(recording->options, run, error)) return Refuse(options.file, error);
  // Zero asks a run to pick its own seed, so it can't reproduce a recorded one.
  if (run.seed == 0) return Refuse(options.file, "the file is damaged (it has no seed)");
  // Declared before the log and the lock so that it is destroyed after them: the log file inside
  // is closed before the folder is removed.
  TemporaryFolder folder{FreshFolder("ringside-replay")};
  if (folder.path.empty()) return Refuse(options.file, "no temporary folder could be made to play it in");
  const std::string data = folder.path + "/data";
  // `error` is empty after the options were read, so if creating the folder fails the general
  // message is used.
  if (!base::PosixFiles::CreateDirectories(data) || !replay::RestoreDataFolder(recording->data, data, error))
    return Refuse(options.file, error.empty() ? "cannot fill its data folder" : error);
  if (recording->options.contains("remoteConfig")) {
    if (!recording->options["remoteConfig"].is_string())
      return Refuse(options.file, "the file is damaged (remote values)");
    run.launch.remoteConfigFile = folder.path + "/remote_config_override.json";
    if (!base::PosixFiles::WriteFile(run.launch.remoteConfigFile,
                                     recording->options["remoteConfig"].get<std::string>()))
      return Refuse(options.file, "cannot write its remote values");
  }
  run.dataPath = data;
  run.verbose = options.verbose;
  run.headless = !options.window;

  RunLog log(options.verbose);
  FallbackLog fallback(log);
  // The Firebase stand-in's notes go to the log, as in the run that was recorded.
  LibraryChatter chatter(log);
  base::FolderLock lock;
  lock.Acquire(data);
  log.OpenFile(data);
  // Any revision of the same build identity plays it; another revision is worth a note.
  if (!recording->revision.empty() && recording->revision != replay::SourceRevision()) {
    engine::Log::Info("Replay " + options.file + " was recorded at source revision " + recording->revision +
                      (replay::SourceRevision().empty() ? std::string() : "; this is " + replay::SourceRevision()));
  }
  if (options.window) {
    if (!window) return Refuse(options.file, "this build cannot open a window");
    // Points into `recording`, which stays alive until the window function returns.
    WindowReplay windowRun{&*recording, run, options.verify};
    return window(windowRun, log);
  }
  return PlayHeadless(*recording, run, options.verify, log);
}

}  // namespace runner
