/*
 * Builds a move record from a JSON object by laying its fields over the struct's defaults, then
 * checking the result. A record comes back in every case, so problems show in the log and not in
 * the return value.
 */
#include "game/match/damage_object.hpp"

#include <nlohmann/json.hpp>

#include "game/content/content.hpp"

DamageObject DamageObject::FromJson(const nlohmann::json& json, std::string_view file, std::string_view where) {
  DamageObject d;
  if (!json.is_object()) {
    content::Error(file, where, "is not an object");
    return d;
  }
  // The fallback passed for each field is the value d already holds, which keeps the defaults in
  // the struct alone.
  d.animTrigger = content::Field<std::string>(json, "animTrigger", d.animTrigger, file, where);
  d.damage = content::Field<float>(json, "damage", d.damage, file, where);
  d.duration = content::Field<float>(json, "duration", d.duration, file, where);
  d.knockDown = content::Field<bool>(json, "knockDown", d.knockDown, file, where);
  d.backForce = content::Field<float>(json, "backForce", d.backForce, file, where);
  d.knockDownForce = content::Field<float>(json, "knockDownForce", d.knockDownForce, file, where);
  d.slowMotionEffect = content::Field<bool>(json, "slowMotionEffect", d.slowMotionEffect, file, where);
  d.hitFx = content::Field<std::string>(json, "hitFx", d.hitFx, file, where);
  d.soundFx = content::Field<std::string>(json, "soundFx", d.soundFx, file, where);
  // Optional: moves written before the sparks sat on the glove have none.
  if (json.contains("striker")) d.striker = content::Field<std::string>(json, "striker", d.striker, file, where);

  const std::string at(where);
  if (d.animTrigger.empty()) content::Error(file, at + ".animTrigger", "is missing; the move would never play");
  // Zero is accepted; a negative such as -0.5 is reported and raised to 0.
  if (d.duration < 0) {
    content::Error(file, at + ".duration", "is negative");
    d.duration = 0;
  }
  // Reported but not corrected, unlike the duration. Moves that do not knock down may keep the
  // default force of 0.
  if (d.knockDown && d.knockDownForce <= 0) {
    content::Error(file, at + ".knockDownForce", "must be above 0 for a knock-down move");
  }
  return d;
}
