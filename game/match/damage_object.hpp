// DamageObject: one concrete move of a fighter — the animation trigger that plays it, its damage,
// how long the duel waits before asking for the next move, the push-back and knock-down forces,
// whether it is a finisher, the names of its pooled hit effect and hit sound, and the bone that
// lands it (where the spark goes). CharacterMove
// keeps its punch and kick chains, jump kick and ground moves as these records, read from the
// fighters' move content through FromJson.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

struct DamageObject {
  std::string animTrigger;        // animation trigger; a move without one is never played
  float damage = 0;               // base damage, health points
  float duration = 1;             // seconds from the start of the move to asking for the next
  bool knockDown = false;         // the move can knock the opponent down
  float backForce = 0;            // push-back of a hit or block; 0 or less: no push
  float knockDownForce = 0;       // sign of the knock-down flight; above 0 for a knock-down move
  bool slowMotionEffect = false;  // a finisher: slow motion on knock-down, may leave the foe down
  std::string hitFx;              // pooled hit effect
  std::string soundFx;            // hit sound
  std::string striker;            // the bone that lands the blow ("Glove.R", "Foot.L"); empty:
                                  // the effect shows at a fixed height over the target instead

  // The move described by `json`; bad fields are logged naming `file` and `where` and keep their
  // defaults. A move without a trigger, or a knock-down move without a positive knock-down force,
  // is reported, since it would stall a turn or leave the fighter rising for ever.
  static DamageObject FromJson(const nlohmann::json& json, std::string_view file, std::string_view where);
};
