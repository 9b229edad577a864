/*
 * Reads the looks of fighters, spectators, referee and arenas from a JSON document. Parse sends
 * each list through ReadList, which calls ReadLook or ReadEnvironment per entry, and checks the
 * portraits last. Bad values are reported under a path such as "botLooks[2].skin" and replaced by
 * defaults, so the result is always usable: each list holds at least one entry, and entries keep
 * the positions they have in the file. Colours are written in sRGB and stored linear. Shared and
 * Load both end in Parse and differ in who owns the result.
 */
#include "game/arena/fighter_looks.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>

#include "game/content/content.hpp"

namespace {

using nlohmann::json;

// The standard sRGB decoding for a channel in 0..1: a straight line near black, a power curve
// above it. Hex 80 is 128/255 = 0.502 and becomes about 0.216.
float SrgbToLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Looks the text up in a table of names. The match is exact, so "Bald" is reported as unknown
// where "bald" is meant; an empty text takes the fallback without an error line.
template <class E, std::size_t N>
E ParseName(const json& object, std::string_view key, const std::array<std::pair<const char*, E>, N>& names,
            E fallback, std::string_view file, const std::string& where) {
  const std::string text = content::Field<std::string>(object, key, "", file, where);
  if (text.empty()) return fallback;
  for (const auto& [name, value] : names) {
    if (text == name) return value;
  }
  content::Error(file, where + "." + std::string(key), "unknown value \"" + text + "\"");
  return fallback;
}

// The size in the type must equal the number of entries. A larger one would add pairs with a null
// name, and ParseName's comparison of a string with null is undefined. A new style needs its row
// here before a file can name it.
constexpr std::array<std::pair<const char*, HairStyle>, 6> kHairStyles{{{"bald", HairStyle::Bald},
                                                                       {"buzz", HairStyle::Buzz},
                                                                       {"short", HairStyle::Short},
                                                                       {"mohawk", HairStyle::Mohawk},
                                                                       {"afro", HairStyle::Afro},
                                                                       {"ponytail", HairStyle::Ponytail}}};
constexpr std::array<std::pair<const char*, Outfit>, 3> kOutfits{
    {{"boxer", Outfit::Boxer}, {"referee", Outfit::Referee}, {"casual", Outfit::Casual}}};

glm::vec4 Color(const json& object, std::string_view key, glm::vec4 fallback, std::string_view file,
                const std::string& where) {
  if (!object.is_object()) return fallback;
  auto it = object.find(key);
  // An explicit null counts as not given and keeps the fallback without an error line.
  if (it == object.end() || it->is_null()) return fallback;
  return FighterLooks::ParseColor(*it, fallback, file, where + "." + std::string(key));
}

std::vector<glm::vec4> Colors(const json& object, std::string_view key, std::string_view file,
                              const std::string& where) {
  std::vector<glm::vec4> out;
  auto it = object.find(key);
  if (it == object.end()) return out;
  const std::string field = where + "." + std::string(key);
  if (!it->is_array()) {
    content::Error(file, field, "must be a list of colours");
    return out;
  }
  for (std::size_t i = 0; i < it->size(); ++i) {
    // A bad entry becomes mid grey instead of being dropped, so the count stays that of the file:
    // three ropes with one misspelt colour still pass the test for three.
    out.push_back(FighterLooks::ParseColor((*it)[i], glm::vec4(0.5f, 0.5f, 0.5f, 1.0f), file,
                                           field + "[" + std::to_string(i) + "]"));
  }
  return out;
}

FighterLook ReadLook(const json& j, std::string_view file, const std::string& where) {
  FighterLook look;
  if (!j.is_object()) {
    content::Error(file, where, "must be an object");
    return look;
  }
  // An unnamed entry is called by its place in the document, for example "storeFighters[0]".
  look.name = content::Field<std::string>(j, "name", where, file, where);
  look.outfit = ParseName(j, "outfit", kOutfits, Outfit::Boxer, file, where);
  look.skin = Color(j, "skin", look.skin, file, where);
  look.hair = Color(j, "hair", look.hair, file, where);
  look.hairStyle = ParseName(j, "hairStyle", kHairStyles, HairStyle::Short, file, where);
  look.beard = content::Field<bool>(j, "beard", false, file, where);
  look.trunks = Color(j, "trunks", look.trunks, file, where);
  look.trunksTrim = Color(j, "trunksTrim", look.trunksTrim, file, where);
  look.gloves = Color(j, "gloves", look.gloves, file, where);
  look.shoes = Color(j, "shoes", look.shoes, file, where);
  look.shirt = Color(j, "shirt", look.shirt, file, where);
  const float bulk = content::Field<float>(j, "bulk", 1.0f, file, where);
  look.bulk = std::clamp(bulk, 0.8f, 1.25f);
  // The clamp returns either the number read or a limit, so the exact comparison tells whether it
  // was changed: 1.5 is stored as 1.25 and reported, 0.8 passes.
  if (bulk != look.bulk) content::Error(file, where + ".bulk", "must lie between 0.8 and 1.25");
  // An empty portrait is not reported here because spectators and the referee come through this
  // reader too; RequirePortraits checks the lists that need one.
  look.portrait = content::Field<std::string>(j, "portrait", "", file, where);
  look.unlockByVideo = content::Field<bool>(j, "unlockByVideo", false, file, where);
  return look;
}

ArenaEnvironment ReadEnvironment(const json& j, std::string_view file, const std::string& where) {
  ArenaEnvironment env;
  if (!j.is_object()) {
    content::Error(file, where, "must be an object");
  } else {
    env.name = content::Field<std::string>(j, "name", where, file, where);
    env.floor = Color(j, "floor", env.floor, file, where);
    env.apron = Color(j, "apron", env.apron, file, where);
    // Colours gives an empty list for an absent key too, so without this test a file that leaves
    // the ropes out would be reported for a wrong count.
    if (j.contains("ropes")) {
      std::vector<glm::vec4> ropes = Colors(j, "ropes", file, where);
      // The ring is built with three ropes whatever the file says.
      if (ropes.size() == 3) {
        env.ropes = std::move(ropes);
      } else {
        content::Error(file, where + ".ropes", "must hold three colours");
      }
    }
    env.posts = Color(j, "posts", env.posts, file, where);
    env.pads = Color(j, "pads", env.pads, file, where);
    if (auto light = j.find("light"); light != j.end()) {
      const std::string at = where + ".light";
      env.lightColor = Color(*light, "color", env.lightColor, file, at);
      env.lightIntensity = content::Field<float>(*light, "intensity", env.lightIntensity, file, at);
      auto rotation = content::Field<std::vector<float>>(*light, "rotation", {}, file, at);
      // The rotation is taken whole or not at all: two angles are reported and the default stays,
      // while an absent or empty list keeps it silently.
      if (rotation.size() == 3) {
        env.lightRotation = {rotation[0], rotation[1], rotation[2]};
      } else if (!rotation.empty()) {
        content::Error(file, at + ".rotation", "must hold three angles");
      }
    }
    env.ambient = Color(j, "ambient", env.ambient, file, where);
    // Unlike the ropes, the crowd may have any number of colours; only an empty result keeps the
    // default ones.
    if (std::vector<glm::vec4> crowd = Colors(j, "crowd", file, where); !crowd.empty()) env.crowd = std::move(crowd);
    env.background = Color(j, "background", env.background, file, where);
  }
  return env;
}

template <class T, class Reader>
std::vector<T> ReadList(const json& document, std::string_view key, std::string_view file, Reader read) {
  std::vector<T> out;
  // A document that did not load has been reported already; only a present one is checked here.
  auto it = document.is_object() ? document.find(key) : document.end();
  const bool isList = document.is_object() && it != document.end() && it->is_array();
  // A missing key is reported just like one of the wrong type; each list is required.
  if (document.is_object() && !isList) content::Error(file, key, "must be a list");
  if (isList) {
    for (std::size_t i = 0; i < it->size(); ++i) {
      // Each element gives one entry, a broken one an entry of defaults, so index i here is index
      // i in the document. RequirePortraits relies on that.
      out.push_back(read((*it)[i], file, std::string(key) + "[" + std::to_string(i) + "]"));
    }
  }
  if (out.empty()) {
    if (isList) content::Error(file, key, "is empty");
    // A default entry stands in, so that whoever picks from the list finds an element 0.
    out.push_back(T{});
  }
  return out;
}

// The store and the health bars show each fighter's portrait; one without would show a blank.
void RequirePortraits(const json& document, std::string_view key, const std::vector<FighterLook>& looks,
                      std::string_view file) {
  auto it = document.is_object() ? document.find(key) : document.end();
  if (it == document.end() || !it->is_array()) return;  // reported already
  // Both bounds matter. For an empty list in the file, `looks` still holds the default entry
  // ReadList added, and the second bound keeps that one from being reported as lacking a portrait.
  for (std::size_t i = 0; i < looks.size() && i < it->size(); ++i) {
    if (looks[i].portrait.empty()) content::Error(file, std::string(key) + "[" + std::to_string(i) + "].portrait", "is missing");
  }
}

}  // namespace

glm::vec4 FighterLooks::ParseColor(const json& value, glm::vec4 fallback, std::string_view file,
                                   std::string_view field) {
  if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    // '#' with six or eight digits.
    if ((text.size() == 7 || text.size() == 9) && text[0] == '#') {
      // Alpha starts at 1, so the six-digit form is opaque.
      float channel[4] = {0, 0, 0, 1};
      bool ok = true;
      // `i` stands just before a pair of digits, and i / 2 is its channel. "#ff8000" gives i = 0,
      // 2, 4 for red, green and blue; with nine characters i = 6 adds alpha. A bad digit still
      // writes its channel, but `ok` then discards the whole colour.
      for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        const int hi = HexDigit(text[i + 1]);
        const int lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) ok = false;
        channel[i / 2] = float(hi * 16 + lo) / 255.0f;
      }
      if (ok) {
        // Alpha is coverage, not light: it stays as written.
        return {SrgbToLinear(channel[0]), SrgbToLinear(channel[1]), SrgbToLinear(channel[2]), channel[3]};
      }
    }
  }
  // Reached by every failure alike: not a string, wrong length, no '#', or a digit that is not
  // hexadecimal.
  content::Error(file, field, "must be a colour written \"#rrggbb\" or \"#rrggbbaa\"");
  return fallback;
}

FighterLooks FighterLooks::Parse(const json& document, std::string_view file) {
  FighterLooks looks;
  looks.storeFighters = ReadList<FighterLook>(document, "storeFighters", file, ReadLook);
  looks.botLooks = ReadList<FighterLook>(document, "botLooks", file, ReadLook);
  looks.environments = ReadList<ArenaEnvironment>(document, "environments", file, ReadEnvironment);
  looks.spectators = ReadList<FighterLook>(document, "spectators", file, ReadLook);
  if (document.is_object() && document.contains("referee")) {
    looks.referee = ReadLook(document["referee"], file, "referee");
  } else {
    if (document.is_object()) content::Error(file, "referee", "is missing");
    // A document that is not an object also comes here, without an error line, and still gets a
    // referee dressed as one.
    looks.referee.outfit = Outfit::Referee;
  }
  // Runs after the lists are read, since it compares the finished looks with the raw document
  // index by index.
  RequirePortraits(document, "storeFighters", looks.storeFighters, file);
  RequirePortraits(document, "botLooks", looks.botLooks, file);
  return looks;
}

std::shared_ptr<const FighterLooks> FighterLooks::Shared(std::string_view relativePath) {
  if (std::shared_ptr<const FighterLooks> looks = content::Shared<FighterLooks>(
          relativePath, [](const json& document, std::string_view file) {
            return std::make_shared<const FighterLooks>(Parse(document, file));
          })) {
    return looks;
  }
  // When no shared set is to be had, a null document is parsed instead. The checks for missing
  // keys skip a document that is not an object, so this adds no error lines and yields one default
  // entry per list. Callers thus never get null, but each such call builds a new set.
  return std::make_shared<const FighterLooks>(Parse(json(), relativePath));
}

FighterLooks FighterLooks::Load(std::string_view relativePath) {
  // Copies the whole set, so the caller may change it without touching the shared one. The
  // temporary pointer lives until the copy is made.
  return *Shared(relativePath);
}
