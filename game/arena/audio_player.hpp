// AudioPlayer: the sound player of the main scene. It plays named effects from its list — flat on
// its own source (playSFX: results, the bell, buttons, upgrades) or placed in the ring on a voice
// object of its own, reused once the sound is over (playSFXAtPosition: hits, blocks, jumps,
// rate-limited per item) — and the crowd music, which starts when the player is created if sound
// is on at that moment. Game code calls it through Singleton<AudioPlayer>::Instance(); the scene
// builder fills AudioList from LoadAudioList() and wires `musicSource`, and puts an AudioSource on
// the player's own object.
#pragma once

#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio_source.hpp"
#include "engine/event.hpp"
#include "engine/ref.hpp"
#include "engine/transform.hpp"
#include "game/arena/audio_item.hpp"
#include "game/core/singleton.hpp"

class AudioPlayer : public Singleton<AudioPlayer> {
 public:
  std::vector<AudioItem> AudioList;
  engine::Ref<engine::AudioSource> source;       // effects; taken from the own object at creation
  engine::Ref<engine::AudioSource> musicSource;  // the crowd loop
  float musicVolume = 1.0f;  // 0..1
  float sfxVolume = 1.0f;    // 0..1

  static constexpr float kPositionalMinDistance = 4.0f;  // world units of full volume
  static constexpr float kMusicOnVolume = 0.1f;          // music volume after sound is switched on

  // Takes the own AudioSource as `source` (adding one when the object has none, as on a player
  // made by Instance()) and starts the music "Crowd" when sound is on.
  void Awake() override;
  // Follows the settings' SoundChangeAction from here on, once the scene's settings exist.
  void Start() override;

  // Plays the first clip of every item named `name` on `musicSource`, when sound is on.
  void PlayMusic(std::string_view name);
  // Plays one clip (picked at random) of every item named `name` once on `source`, when sound is
  // on. No rate limit applies.
  void playSFX(std::string_view name);
  // Plays `name` at `worldPosition` under the root of the sound player's hierarchy.
  void playSFXAtPosition(std::string_view name, glm::vec3 worldPosition);
  // Plays `name` at `worldPosition` (world units) on a voice object under `parent` (null: the
  // scene root), fully 3D. An item played less than its minTimeBetweenCall game seconds ago ends
  // the whole call. A non-looping sound's object is switched off after its clip's length in game
  // seconds and plays the item's next sound under the same parent; a new one is made only while
  // all of the item's voices are busy.
  void playSFXAtPosition(std::string_view name, glm::vec3 worldPosition, engine::Transform* parent);
  // Follows the sound switch: music volume 0.1 when on, 0 when off; the effects under way (the
  // flat source and the positional sounds still alive) fall silent or are heard again at once.
  // Never starts music that did not start at creation.
  void SoundSettingChange();

  // True when the game should make sound: the settings' Sound (off while an ad plays), or the
  // player's "Sound" preference (1, the default) in a World without settings.
  static bool SoundOn();

  // The sound list of `file` under content/. The document reads
  //   {"sounds": [{"name": "Bell", "volume": 0.9, "loop": false, "minTimeBetweenCall": 0,
  //                "clips": [{"name": "bell_1", "synthesis": {...}}, {"name": "bell_2", "length": 1.2}]}]}
  // name is required; volume (default 1), loop (false) and minTimeBetweenCall (0, seconds) are
  // optional; clips needs at least one entry. A clip is either synthesised,
  //   "synthesis": {"waveform": "sine"|"square"|"triangle"|"sawtooth"|"noise", "frequency": Hz,
  //                 "endFrequency": Hz (0 holds frequency), "duration": s, "volume": 0..1,
  //                 "envelope": {"attack": s, "decay": s, "sustain": 0..1, "release": s}}
  // (every recipe field optional, defaulting as engine::AudioSynthesis does), or timing only,
  // "length": s. Items and clips that do not read are left out with an error line naming the file
  // and field; a missing or broken file gives an empty list.
  static std::vector<AudioItem> LoadAudioList(std::string_view file = "sounds.json");
  // As LoadAudioList, from a parsed document; `file` names it in error lines.
  static std::vector<AudioItem> ParseAudioList(const nlohmann::json& doc, std::string_view file);

 private:
  // One of the item's clips at even odds; null for an item without clips.
  static std::shared_ptr<engine::AudioClip> PickClip(const AudioItem& item);

  // A positional sound's object, busy while active.
  struct Voice {
    engine::Ref<engine::AudioSource> source;
    std::string item;                  // the item it plays, also the object's name
    const engine::Transform* parent;   // what it was made under, compared only
  };
  std::vector<Voice> _voices;  // positional sounds made so far
  engine::ScopedConnection _soundChange;
};
