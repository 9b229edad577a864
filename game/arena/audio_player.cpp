/*
 * Reads the sound list from JSON and plays its items by name in three ways: music on one source,
 * flat effects on another, and placed sounds on reusable voices. ParseAudioList passes clips to
 * ParseClip and drops whatever fails, so a parsed item has a name and at least one clip. A voice
 * counts as busy while its object is active; PutAwayAfter switches it off, which lets a later
 * playSFXAtPosition take it again. Playing asks SoundOn first, while SoundSettingChange adjusts
 * sources that already exist.
 */
#include "game/arena/audio_player.hpp"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/game_object.hpp"
#include "engine/prefs.hpp"
#include "engine/random.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "game/content/content.hpp"
#include "game/services/setting_manager.hpp"

namespace {

// Puts a finished positional sound away for the next play of its item. Not owned by any
// component: the sound's parent may be switched off before the clip ends, and the object must be
// put away all the same.
engine::Routine PutAwayAfter(engine::Ref<engine::GameObject> object, float seconds) {
  co_await engine::WaitSeconds{seconds};
  // The object may have been destroyed during the wait, so the ref is resolved only now.
  if (engine::GameObject* go = object.Get()) go->SetActive(false);
}

std::optional<engine::Waveform> ParseWaveform(std::string_view text) {
  if (text == "sine") return engine::Waveform::Sine;
  if (text == "square") return engine::Waveform::Square;
  if (text == "triangle") return engine::Waveform::Triangle;
  if (text == "sawtooth") return engine::Waveform::Sawtooth;
  if (text == "noise") return engine::Waveform::Noise;
  return std::nullopt;
}

// One clip of an item, or null with an error line.
std::shared_ptr<engine::AudioClip> ParseClip(const nlohmann::json& json, std::string_view file,
                                             const std::string& where) {
  if (!json.is_object()) {
    content::Error(file, where, "is not an object");
    return nullptr;
  }
  std::string name = content::Field<std::string>(json, "name", "", file, where);
  if (name.empty()) {
    content::Error(file, where + ".name", "is missing");
    return nullptr;
  }
  // A recipe takes precedence over "length" when both are present, and a recipe that fails drops
  // the clip instead of falling back to the length.
  if (auto it = json.find("synthesis"); it != json.end()) {
    const std::string at = where + ".synthesis";
    if (!it->is_object()) {
      content::Error(file, at, "is not an object");
      return nullptr;
    }
    engine::AudioSynthesis recipe;
    // A missing waveform means sine, but an unknown name is refused, so a misspelling does not
    // quietly turn into a sine tone.
    std::string waveform = content::Field<std::string>(*it, "waveform", "sine", file, at);
    std::optional<engine::Waveform> wave = ParseWaveform(waveform);
    if (!wave) {
      content::Error(file, at + ".waveform", "unknown waveform \"" + waveform + "\"");
      return nullptr;
    }
    recipe.waveform = *wave;
    // The recipe's own defaults are passed as fallbacks, so a field left out keeps the value
    // AudioSynthesis gave it.
    recipe.frequency = content::Field<float>(*it, "frequency", recipe.frequency, file, at);
    recipe.endFrequency = content::Field<float>(*it, "endFrequency", recipe.endFrequency, file, at);
    recipe.duration = content::Field<float>(*it, "duration", recipe.duration, file, at);
    recipe.volume = content::Field<float>(*it, "volume", recipe.volume, file, at);
    if (auto env = it->find("envelope"); env != it->end()) {
      const std::string envAt = at + ".envelope";
      recipe.envelope.attack = content::Field<float>(*env, "attack", recipe.envelope.attack, file, envAt);
      recipe.envelope.decay = content::Field<float>(*env, "decay", recipe.envelope.decay, file, envAt);
      recipe.envelope.sustain = content::Field<float>(*env, "sustain", recipe.envelope.sustain, file, envAt);
      recipe.envelope.release = content::Field<float>(*env, "release", recipe.envelope.release, file, envAt);
    }
    // Written as a negated test so that NaN is refused along with zero and negative durations.
    if (!(recipe.duration > 0)) {
      content::Error(file, at + ".duration", "must be more than 0 seconds");
      return nullptr;
    }
    return engine::AudioClip::Synthesize(std::move(name), recipe);
  }
  if (json.contains("length")) {
    // The fallback of -1 cannot pass the check below, so it is never taken for a real length.
    float length = content::Field<float>(json, "length", -1.0f, file, where);
    if (!(length > 0)) {
      content::Error(file, where + ".length", "must be more than 0 seconds");
      return nullptr;
    }
    return engine::AudioClip::Create(std::move(name), length);
  }
  content::Error(file, where, "needs a \"synthesis\" recipe or a \"length\"");
  return nullptr;
}

}  // namespace

void AudioPlayer::Awake() {
  engine::AudioSource* own = GetComponent<engine::AudioSource>();
  if (!own) {
    own = gameObject().AddComponent<engine::AudioSource>();
    own->playOnAwake = false;
  }
  source = own;
  // This is heard only if AudioList and musicSource are already filled when Awake runs; otherwise
  // PlayMusic returns or finds no item, and nothing here tries again.
  PlayMusic("Crowd");
}

void AudioPlayer::Start() {
  if (SettingManager* settings = SettingManager::Existing()) {
    // The callback captures this, so the connection is kept in a member that goes away with the
    // player. Without settings there is no subscription.
    _soundChange = settings->SoundChangeAction.Connect([this] { SoundSettingChange(); });
  }
}

bool AudioPlayer::SoundOn() { return SettingManager::SoundOn(); }

std::shared_ptr<engine::AudioClip> AudioPlayer::PickClip(const AudioItem& item) {
  if (item.clip.empty()) return nullptr;
  // The upper end is excluded, so three clips give index 0 to 2. The empty case has to return
  // earlier because it has no valid index.
  return item.clip[std::size_t(engine::PresentationRandom::Get().Range(0, int(item.clip.size())))];
}

void AudioPlayer::PlayMusic(std::string_view name) {
  if (!SoundOn()) return;
  engine::AudioSource* music = musicSource.Get();
  if (!music) return;
  for (const AudioItem& item : AudioList) {
    // The loop does not stop at a match: when several items share the name, each one replaces the
    // clip on the single source and the last is what plays.
    if (item.name != name || item.clip.empty()) continue;
    music->clip = item.clip.front();
    music->volume = item.volume * musicVolume;
    music->loop = item.loop;
    music->Play();
  }
}

void AudioPlayer::playSFX(std::string_view name) {
  if (!SoundOn()) return;
  engine::AudioSource* sfx = source.Get();
  if (!sfx) return;
  for (const AudioItem& item : AudioList) {
    // Items sharing the name all sound together, as each match fires its own shot.
    if (item.name != name) continue;
    std::shared_ptr<engine::AudioClip> clip = PickClip(item);
    if (!clip) continue;
    // The volume goes on before the shot, so each effect is heard at its own item's volume
    // rather than the one played before it.
    sfx->volume = item.volume * sfxVolume;
    sfx->loop = item.loop;
    sfx->PlayOneShot(clip);
  }
}

void AudioPlayer::playSFXAtPosition(std::string_view name, glm::vec3 worldPosition) {
  if (!SoundOn()) return;
  // The root of this hierarchy is passed as parent, so these voices are matched for reuse under
  // that root.
  playSFXAtPosition(name, worldPosition, transform().root());
}

void AudioPlayer::playSFXAtPosition(std::string_view name, glm::vec3 worldPosition, engine::Transform* parent) {
  // Checked here too: with sound off no caller should be heard, whichever form it uses.
  if (!SoundOn()) return;
  const float now = engine::Time::time();
  for (AudioItem& item : AudioList) {
    if (item.name != name) continue;
    // With a gap of 0.2 and a last play at 10.0, a call at 10.15 ends here and one at 10.25 goes
    // on. The flag matters early in a game: at time 0.1 the initial lastTimePlayed of 0 would
    // otherwise hold back a first play.
    if (item.playedAtPosition && now - item.lastTimePlayed < item.minTimeBetweenCall) return;
    std::shared_ptr<engine::AudioClip> clip = PickClip(item);
    if (!clip) continue;
    // The time is stamped only once a clip is in hand, so an item without clips does not start its
    // waiting period.
    item.lastTimePlayed = now;
    item.playedAtPosition = true;

    // A voice of this item put away under the same parent plays it again; a new one is made
    // only when all are busy, so a fight soon stops making and destroying objects for its sounds.
    engine::AudioSource* voice = nullptr;
    for (Voice& v : _voices) {
      engine::AudioSource* source = v.source.Get();
      // The parent must match because a reused voice is not moved to another one; it would be
      // switched off or destroyed with the wrong object.
      if (source && !source->gameObject().activeSelf() && v.item == item.name && v.parent == parent) {
        voice = source;
        break;
      }
    }
    engine::GameObject* go = nullptr;
    if (voice) {
      go = &voice->gameObject();
      go->SetActive(true);
    } else {
      go = engine::GameObject::Create(item.name, parent ? &parent->gameObject() : nullptr);
      voice = go->AddComponent<engine::AudioSource>();
      // Playback has to wait for the explicit Play below, after position, clip and volume are set.
      voice->playOnAwake = false;
      // Voices whose parent went drop out here, so the list stays as long as the voices alive.
      std::erase_if(_voices, [](const Voice& v) { return !v.source; });
      _voices.push_back(Voice{voice, item.name, parent});
    }
    // From here on new and reused voices are treated alike. A reused one still carries the clip,
    // volume and place of its previous play, so all of them are set again before Play.
    go->transform().SetPosition(worldPosition);
    voice->clip = clip;
    voice->spatialBlend = 1.0f;
    voice->minDistance = kPositionalMinDistance;
    voice->volume = item.volume * sfxVolume;
    if (engine::AudioSource* sfx = source.Get()) voice->outputAudioMixerGroup = sfx->outputAudioMixerGroup;
    voice->loop = item.loop;
    // A voice may have been muted by SoundSettingChange while it was put away. Sound is known to
    // be on here, so the mute is cleared.
    voice->mute = false;
    voice->Play();
    // A looping item gets no routine, so its voice stays active and counts as busy until something
    // else switches it off.
    if (!item.loop) engine::World::Require().StartRoutine(PutAwayAfter(go, clip->length()));
  }
}

void AudioPlayer::SoundSettingChange() {
  const bool on = SoundOn();
  // Music is silenced by volume, not stopped, so it carries on where it is when sound returns. The
  // level then is the constant, not the item's: music begun at 0.5 comes back at 0.1.
  if (engine::AudioSource* music = musicSource.Get()) music->volume = on ? kMusicOnVolume : 0.0f;
  if (engine::AudioSource* sfx = source.Get()) sfx->mute = !on;
  // Voices that are put away are included, not just those playing.
  for (const Voice& voice : _voices) {
    if (engine::AudioSource* v = voice.source.Get()) v->mute = !on;
  }
}

std::vector<AudioItem> AudioPlayer::LoadAudioList(std::string_view file) {
  std::shared_ptr<const nlohmann::json> doc = content::Document(file);
  if (!doc) return {};
  return ParseAudioList(*doc, file);
}

std::vector<AudioItem> AudioPlayer::ParseAudioList(const nlohmann::json& doc, std::string_view file) {
  std::vector<AudioItem> items;
  auto sounds = doc.is_object() ? doc.find("sounds") : doc.end();
  if (!doc.is_object() || sounds == doc.end() || !sounds->is_array()) {
    content::Error(file, "sounds", "is missing or not a list");
    return items;
  }
  for (std::size_t i = 0; i < sounds->size(); ++i) {
    const nlohmann::json& entry = (*sounds)[i];
    const std::string where = "sounds[" + std::to_string(i) + "]";
    if (!entry.is_object()) {
      content::Error(file, where, "is not an object");
      continue;
    }
    AudioItem item;
    item.name = content::Field<std::string>(entry, "name", "", file, where);
    if (item.name.empty()) {
      content::Error(file, where + ".name", "is missing");
      continue;
    }
    // Once the name is known, error lines use it in place of the index: "sounds[3]" becomes
    // "sounds[Bell]", and its first clip "sounds[Bell].clips[0]".
    const std::string at = "sounds[" + item.name + "]";
    item.volume = content::Field<float>(entry, "volume", item.volume, file, at);
    item.loop = content::Field<bool>(entry, "loop", item.loop, file, at);
    item.minTimeBetweenCall = content::Field<float>(entry, "minTimeBetweenCall", item.minTimeBetweenCall, file, at);
    auto clips = entry.find("clips");
    if (clips != entry.end() && clips->is_array()) {
      for (std::size_t c = 0; c < clips->size(); ++c) {
        // A refused clip is skipped and its neighbours are kept, so an item with one good clip out
        // of three still loads with that one.
        if (auto clip = ParseClip((*clips)[c], file, at + ".clips[" + std::to_string(c) + "]")) {
          item.clip.push_back(std::move(clip));
        }
      }
    }
    // A missing list, a value that is not a list, an empty list and a list whose clips were all
    // refused end up here alike. Dropping the item keeps front() in PlayMusic and the draw in
    // PickClip supplied with a clip.
    if (item.clip.empty()) {
      content::Error(file, at + ".clips", "needs at least one clip");
      continue;
    }
    items.push_back(std::move(item));
  }
  return items;
}
