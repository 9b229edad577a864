// FighterLooks: the authored looks of everyone in the ring and around it, read from
// content/looks.json — the store fighters (in store order, each with its portrait sprite), the bot
// looks, the referee, the crowd's outfits and the arena environments (ring colours, the key light,
// crowd colours, the backdrop). The scene builder loads it once per scene and hands single looks to
// FighterModel::Build and the environments to the ring it dresses.
//
// Colours are written as sRGB hex ("#d9a27a", "#ffffff80") the way artists pick them and are kept
// here as linear RGBA, which is what MeshRenderer and Light take. Bad or missing content never
// stops the game: each problem gets one error line naming file and field, the entry falls back to
// a neutral value, and every list holds at least one entry so callers may index it.
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json_fwd.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The haircut FighterModel builds on the head.
enum class HairStyle { Bald, Buzz, Short, Mohawk, Afro, Ponytail };

// What the body wears: boxers are bare-chested in trunks and gloves; the referee and the crowd
// wear a shirt, long trousers and no gloves.
enum class Outfit { Boxer, Referee, Casual };

// One person's look. Colours are linear RGBA, 0 to 1.
struct FighterLook {
  std::string name;
  glm::vec4 skin{0.6f, 0.42f, 0.3f, 1.0f};
  glm::vec4 hair{0.05f, 0.04f, 0.03f, 1.0f};
  HairStyle hairStyle = HairStyle::Short;
  bool beard = false;
  glm::vec4 trunks{0.6f, 0.05f, 0.05f, 1.0f};      // trunks, or the trousers of a shirted outfit
  glm::vec4 trunksTrim{0.9f, 0.9f, 0.9f, 1.0f};    // waistband and side stripe
  glm::vec4 gloves{0.7f, 0.03f, 0.03f, 1.0f};
  glm::vec4 shoes{0.05f, 0.05f, 0.05f, 1.0f};
  glm::vec4 shirt{0.9f, 0.9f, 0.9f, 1.0f};         // only worn by the Referee and Casual outfits
  Outfit outfit = Outfit::Boxer;
  float bulk = 1.0f;      // girth of torso and limbs, 0.8 (lean) to 1.25 (heavy); bones keep their length
  std::string portrait;   // sprite name of the head portrait; empty for the referee and the crowd
  bool unlockByVideo = false;  // a store fighter the player unlocks by watching a rewarded video, not buys
};

// One dressing of the arena.
struct ArenaEnvironment {
  std::string name;
  glm::vec4 floor{0.8f, 0.8f, 0.8f, 1.0f};    // ring canvas
  glm::vec4 apron{0.2f, 0.2f, 0.25f, 1.0f};   // skirt and edge of the ring platform
  std::vector<glm::vec4> ropes{{0.8f, 0.05f, 0.05f, 1.0f}, {0.9f, 0.9f, 0.9f, 1.0f}, {0.05f, 0.1f, 0.7f, 1.0f}};  // top rope first; always three
  glm::vec4 posts{0.7f, 0.7f, 0.7f, 1.0f};
  glm::vec4 pads{0.6f, 0.1f, 0.1f, 1.0f};     // turnbuckle covers
  glm::vec4 lightColor{1.0f, 1.0f, 1.0f, 1.0f};  // the directional key light
  float lightIntensity = 1.0f;                   // multiplier on lightColor
  glm::vec3 lightRotation{50.0f, -30.0f, 0.0f};  // Euler degrees of the key light's object
  glm::vec4 ambient{0.3f, 0.3f, 0.3f, 1.0f};
  std::vector<glm::vec4> crowd{{0.4f, 0.4f, 0.45f, 1.0f}};  // shirt colours the spectators pick from; never empty
  glm::vec4 background{0.05f, 0.05f, 0.08f, 1.0f};  // camera clear colour behind the stands
};

class FighterLooks {
 public:
  // Reads `relativePath` under the content folder; a missing or broken file logs and yields one
  // neutral entry per list.
  static FighterLooks Load(std::string_view relativePath = "looks.json");
  // The looks of `relativePath`, read once per process and shared (content::Shared); a file with a
  // bad field is read again, and reported, at every call, as Load does.
  static std::shared_ptr<const FighterLooks> Shared(std::string_view relativePath = "looks.json");
  // Reads an already parsed document; `file` names it in error lines.
  static FighterLooks Parse(const nlohmann::json& document, std::string_view file);

  // "#rrggbb" or "#rrggbbaa" (sRGB) as linear RGBA; anything else logs and answers `fallback`.
  static glm::vec4 ParseColor(const nlohmann::json& value, glm::vec4 fallback, std::string_view file,
                              std::string_view field);

  std::vector<FighterLook> storeFighters;    // store order; index = "SelectedCharacter"
  std::vector<FighterLook> botLooks;         // one per bot character of the level table
  std::vector<ArenaEnvironment> environments;
  FighterLook referee;
  std::vector<FighterLook> spectators;       // crowd outfits; shirts are recoloured from the environment
};
