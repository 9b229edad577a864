/*
 * Lays out controller JSON by hand, since the library's own dump offers neither this key order nor
 * this mix of long and broken lines. Text walks the sections in a fixed order and hands each item
 * to Inline, which recurses through nested objects and arrays without a line break. Items with
 * "bones" are split further, one line per bone. Sections come from a fixed list, so a new
 * top-level key needs an entry in kSections to reach the text.
 */
#include "tools/animation_authoring/controller_format.hpp"

#include <algorithm>
#include <iterator>
#include <ostream>
#include <sstream>
#include <vector>

using nlohmann::json;

namespace {

// Object keys in reading order (names and sources before details); others follow alphabetically.
int KeyRank(const std::string& key) {
  // The position in this list is the rank, so moving an entry reorders that key in every object of
  // the output.
  static const char* const kOrder[] = {"name",       "type",          "default",     "from",       "to",
                                       "clip",       "loop",          "conditions",  "mode",       "parameter",
                                       "threshold",  "hasExitTime",   "exitTime",    "duration",   "canTransitionToSelf",
                                       "length",     "interpolation", "events",      "time",       "functionName",
                                       "path",       "position",      "quaternion",  "x",          "y",
                                       "z",          "w"};
  // The comparison is by text, since one side is a std::string. A key that is not listed gets the
  // end position, 27, and so sorts after all listed ones.
  const auto* it = std::find(std::begin(kOrder), std::end(kOrder), key);
  return int(it - std::begin(kOrder));
}

std::vector<std::string> OrderedKeys(const json& object) {
  std::vector<std::string> keys;
  for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
  // The library iterates object keys alphabetically and the sort is stable, which keeps unlisted
  // keys in that order. An event thus reads time, functionName, floatParameter, stringParameter.
  std::stable_sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) { return KeyRank(a) < KeyRank(b); });
  return keys;
}

// `value` on one line, object keys in reading order.
void Inline(std::ostream& out, const json& value) {
  if (value.is_object()) {
    out << "{";
    bool first = true;
    for (const std::string& key : OrderedKeys(value)) {
      // Dumping the key as JSON adds the quotes and any escapes it needs.
      out << (first ? "" : ", ") << json(key).dump() << ": ";
      first = false;
      Inline(out, value[key]);
    }
    out << "}";
  } else if (value.is_array()) {
    out << "[";
    for (std::size_t i = 0; i < value.size(); ++i) {
      out << (i ? ", " : "");
      Inline(out, value[i]);
    }
    out << "]";
  } else {
    out << value.dump();
  }
}

}  // namespace

std::string ControllerFormat::Text(const json& controller) {
  std::ostringstream out;
  out << "{\n";
  // The small lists first, the long clips last.
  static const char* const kSections[] = {"parameters", "defaultState", "states", "transitions", "clips"};
  bool firstKey = true;
  for (const char* key : kSections) {
    if (!controller.contains(key)) continue;
    const json& section = controller[key];
    out << (firstKey ? "" : ",\n") << "  " << json(key).dump() << ": ";
    firstKey = false;
    // "defaultState" is a plain string and stays on the line of its key.
    if (!section.is_array()) {
      Inline(out, section);
      continue;
    }
    out << "[";
    bool firstItem = true;
    for (const json& item : section) {
      out << (firstItem ? "\n" : ",\n") << "    ";
      firstItem = false;
      if (!item.is_object() || !item.contains("bones")) {
        Inline(out, item);
        continue;
      }
      // A clip: its fields on one line, then one line per bone.
      out << "{";
      for (const std::string& field : OrderedKeys(item)) {
        // Held back so the bones can close the object. Because they always follow, each field
        // before them may end in a comma without checking whether it is the last.
        if (field == "bones") continue;
        out << json(field).dump() << ": ";
        Inline(out, item[field]);
        out << ", ";
      }
      out << "\"bones\": [";
      const json& bones = item["bones"];
      for (std::size_t b = 0; b < bones.size(); ++b) {
        out << (b ? ",\n      " : "\n      ");
        Inline(out, bones[b]);
      }
      out << "\n    ]}";
    }
    out << "\n  ]";
  }
  out << "\n}\n";
  return out.str();
}
