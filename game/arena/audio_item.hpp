// AudioItem: one named sound of the sound player's list — its alternative recordings, volume,
// looping and how often it may be placed in the world. A plain record; AudioPlayer owns the list,
// loaded from content/sounds.json by AudioPlayer::LoadAudioList.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio_clip.hpp"

struct AudioItem {
  std::string name;                  // what game code plays it by ("Bell", "PunchHit2")
  float volume = 1.0f;               // 0..1, multiplied by the player's music or effect volume
  float minTimeBetweenCall = 0.0f;   // game seconds between two positional plays
  bool loop = false;
  std::vector<std::shared_ptr<engine::AudioClip>> clip;  // alternatives; effects pick one at random,
                                                         // music takes the first
  float lastTimePlayed = 0.0f;       // game seconds of the last positional play (runtime)
  bool playedAtPosition = false;     // a positional play happened; until then none is held back
};
