/*
 * Turns a tuning document into labelled text entries, overlays them with texts from the preference
 * store, and finds them again by label. An entry stays text throughout; conversion happens at each
 * read, so a bad text shows up as the reader's default and not as a load failure. The registered
 * store lives in the World's statics, so Awake must have run before a static lookup can find it.
 * Problems in the document are reported, and the faulty field keeps its default.
 */
#include "game/debug/zorv_debugger.hpp"

#include <charconv>

#include "base/number_text.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/ref.hpp"
#include "engine/world.hpp"
#include "game/content/content.hpp"

namespace {

// Kept per World through Statics, so two Worlds do not share a registered store.
struct Registered {
  engine::Ref<ZorvDebugger> instance;
};

using content::Trim;

// Drops a leading '+'; false for "+-1", which no number reads as.
bool DropPlus(std::string_view& text) {
  if (text.empty() || text.front() != '+') return true;
  text.remove_prefix(1);
  return text.empty() || text.front() != '-';
}

// Accepts a name in exact upper case or the enum's number, so 3 and "LIST" give the same type.
std::optional<ValueType> TypeFromJson(const nlohmann::json& value) {
  if (value.is_string()) {
    const std::string& name = value.get_ref<const std::string&>();
    if (name == "INT") return ValueType::INT;
    if (name == "FLOAT") return ValueType::FLOAT;
    if (name == "STRING") return ValueType::STRING;
    if (name == "LIST") return ValueType::LIST;
  } else if (value.is_number_integer()) {
    int64_t number = value.get<int64_t>();
    if (number >= 0 && number <= 3) return static_cast<ValueType>(number);
  }
  return std::nullopt;
}

}  // namespace

ZorvDebugger* ZorvDebugger::Instance() {
  engine::World* world = engine::World::Current();
  return world ? world->Statics<Registered>().instance.Get() : nullptr;
}

// The pointer refers into `values`, so it holds only until that vector is changed.
const DebugValue* ZorvDebugger::Find(std::string_view label) const {
  for (const DebugValue& entry : values) {
    if (entry.label == label) return &entry;
  }
  return nullptr;
}

void ZorvDebugger::Awake() {
  // A second live store stays as it is and does not take over; a reloaded scene's new store
  // replaces the destroyed one.
  Registered& registered = engine::World::Require().Statics<Registered>();
  if (!registered.instance) registered.instance = this;

  for (std::size_t i = 0; i < values.size(); ++i) {
    std::string key = "ZorvDebugger_" + std::to_string(i);
    // An entry without a stored key keeps its authored text. A stored text is not checked here; if
    // it does not convert, the reader gets its default.
    if (engine::Prefs::HasKey(key)) values[i].value = engine::Prefs::GetString(key, values[i].value);
  }
}

void ZorvDebugger::OnDestroy() {
  Registered& registered = engine::World::Require().Statics<Registered>();
  // A second store that never registered must not clear the entry of the first one when it goes.
  if (registered.instance.Get() == this) registered.instance.Reset();
}

void ZorvDebugger::WarnNoStore(std::string_view label) {
  engine::Log::Warning("ZorvDebugger: no tuning values in this scene; \"" + std::string(label) +
                       "\" reads as its default");
}

bool ZorvDebugger::ParseInt(std::string_view text, int64_t& out) {
  text = Trim(text);
  if (!DropPlus(text) || text.empty()) return false;
  // The whole text has to be consumed: " +12 " is trimmed and stripped to "12" and reads as 12,
  // while "12a" stops early and fails. A number beyond int64_t fails through `error`.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

bool ZorvDebugger::ParseFloat(std::string_view text, double& out) {
  text = Trim(text);
  if (!DropPlus(text) || text.empty()) return false;
  auto [end, error] = base::FromChars(text.data(), text.data() + text.size(), out);
  // Infinity and NaN are refused even when they parse, so callers get finite numbers.
  return error == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

// Each list item yields exactly one entry, even a faulty one, because the preference keys count
// positions.
std::vector<DebugValue> ZorvDebugger::ValuesFromJson(const nlohmann::json& doc, std::string_view file) {
  std::vector<DebugValue> entries;
  auto list = doc.is_object() ? doc.find("values") : doc.end();
  if (!doc.is_object() || list == doc.end() || !list->is_array()) {
    content::Error(file, "values", "must be a list of tuning values");
    return entries;
  }
  for (std::size_t i = 0; i < list->size(); ++i) {
    const nlohmann::json& item = (*list)[i];
    std::string where = "values[" + std::to_string(i) + "]";
    DebugValue entry;
    entry.label = content::Field<std::string>(item, "label", "", file, where);
    if (entry.label.empty()) {
      // Kept so the positions of the later entries, and so their stored keys, do not shift.
      content::Error(file, where + ".label", "is missing; no label can read this entry");
    }
    if (item.is_object() && item.contains("type")) {
      std::optional<ValueType> type = TypeFromJson(item["type"]);
      if (type) {
        entry.valueType = *type;
      } else {
        content::Error(file, where + ".type", "must be INT, FLOAT, STRING or LIST");
      }
    }
    if (item.is_object() && item.contains("value")) {
      const nlohmann::json& value = item["value"];
      if (value.is_string()) {
        entry.value = value.get<std::string>();
      } else if (value.is_number()) {
        // The number is kept in its JSON spelling: 1 becomes "1", but 1.0 becomes "1.0", which a
        // read as int turns into 0.
        entry.value = value.dump();
      } else {
        content::Error(file, where + ".value", "must be a text or a number");
      }
    }
    if (item.is_object() && item.contains("options")) {
      const nlohmann::json& options = item["options"];
      if (options.is_array()) {
        for (const nlohmann::json& option : options) {
          if (option.is_string()) {
            entry.options.push_back(option.get<std::string>());
          } else {
            content::Error(file, where + ".options", "must hold texts only");
          }
        }
      } else {
        content::Error(file, where + ".options", "must be a list of texts");
      }
    }
    if (entry.valueType == ValueType::LIST) {
      int64_t chosen = -1;
      // With two options "0" and "1" pass and "2" is reported. The entry is kept either way.
      if (!ParseInt(entry.value, chosen) || chosen < 0 || static_cast<std::size_t>(chosen) >= entry.options.size()) {
        content::Error(file, where + ".value", "must be the index of one of its options");
      }
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::vector<DebugValue> ZorvDebugger::LoadValues(std::string_view relativePath) {
  std::shared_ptr<const nlohmann::json> doc = content::Document(relativePath);
  if (!doc) return {};
  return ValuesFromJson(*doc, relativePath);
}
