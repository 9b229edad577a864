/*
 * Loads and checks the consent dialog's link addresses, then opens the one the player clicks.
 * Parse reads the JSON fields through the kFields table and empties any address with an unaccepted
 * scheme. Awake copies the loaded addresses into the handler's empty fields, and OnPointerClick
 * goes from pointer position to link identifier to address.
 */
#include "game/services/gdpr_window_links_click_handler.hpp"

#include <array>
#include <utility>
#include <variant>

#include "engine/application.hpp"
#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "framework/core/settings_reader.hpp"

namespace {

constexpr std::string_view kSettingsFile = "settings/consent_links.json";

using Rule = Pylon::SettingsReader::FieldRule<GdprLinksSettings>;
// Parse uses this table twice, to read the fields and then to check them, so a new address needs a
// row here to be loaded at all.
constexpr std::array kFields = {
    Rule::Text("OurAppsAndroidLink", &GdprLinksSettings::OurAppsAndroidLink),
    Rule::Text("OurAppsIOSLink", &GdprLinksSettings::OurAppsIOSLink),
    Rule::Text("WeLink", &GdprLinksSettings::WeLink),
    Rule::Text("PartnersLink", &GdprLinksSettings::PartnersLink),
};

// The schemes the host opens; anything else would only be refused when the player taps.
bool Openable(std::string_view address) {
  // The length must exceed the scheme's, so a bare scheme with nothing after it is refused.
  for (std::string_view scheme : {"https://", "http://", "market://"}) {
    if (address.size() > scheme.size() && address.substr(0, scheme.size()) == scheme) return true;
  }
  return false;
}

}  // namespace

GdprLinksSettings GdprLinksSettings::Load() {
  return Pylon::SettingsReader::Load<GdprLinksSettings>("GdprLinksSettings", kSettingsFile);
}

std::optional<GdprLinksSettings> GdprLinksSettings::Parse(std::string_view json, std::string_view fileName) {
  std::optional<GdprLinksSettings> settings = Pylon::SettingsReader::ParseFields(json, fileName, kFields);
  if (!settings) return std::nullopt;
  for (const Rule& rule : kFields) {
    // std::get throws if the rule's member is not a string field, so this loop needs every row of
    // kFields to be a text rule.
    std::string& address = settings.value().*std::get<std::string GdprLinksSettings::*>(rule.member);
    if (!address.empty() && !Openable(address)) {
      Pylon::SettingsReader::Error(fileName, rule.key, "is not an http, https or market address");
      // Only the faulty address is dropped; the other fields keep their values and the settings
      // are still returned.
      address.clear();
    }
  }
  return settings;
}

void GDPRWindowLinksClickHandler::Awake() {
  if (!_textWithLinks) _textWithLinks = gameObject().GetComponent<engine::Text>();
  // With all four addresses given by the scene, the settings file is not read.
  if (!OurAppsAndroidLink.empty() && !WeLink.empty() && !PartnersLink.empty() && !OurAppsIOSLink.empty()) return;
  const GdprLinksSettings settings = GdprLinksSettings::Load();
  // The pairs hold pointers, so the assignment below writes to the handler's own fields. Addresses
  // that are already set win over the file's.
  for (auto [mine, given] : {std::pair{&OurAppsAndroidLink, &settings.OurAppsAndroidLink},
                             std::pair{&WeLink, &settings.WeLink}, std::pair{&PartnersLink, &settings.PartnersLink},
                             std::pair{&OurAppsIOSLink, &settings.OurAppsIOSLink}}) {
    if (mine->empty()) *mine = *given;
  }
}

// Null means the identifier is unknown, while a pointer to an empty string means a known link
// without an address. OnPointerClick ignores the first silently and logs a warning for the second.
const std::string* GDPRWindowLinksClickHandler::AddressFor(std::string_view id) const {
  if (id == "our_apps") return &OurAppsAndroidLink;
  if (id == "we") return &WeLink;
  if (id == "partners") return &PartnersLink;
  return nullptr;
}

void GDPRWindowLinksClickHandler::OnPointerClick(const engine::PointerEventData& eventData) {
  const engine::Text* text = _textWithLinks.Get();
  if (!text) return;
  const std::optional<std::string> id = text->LinkAt(eventData.position, eventData.pressEventCamera);
  if (!id) return;
  const std::string* address = AddressFor(*id);
  if (!address) return;
  if (address->empty()) {
    engine::Log::Warning("GDPRWindowLinksClickHandler: no address for the link \"" + *id + "\"", this);
    return;
  }
  engine::Application::OpenURL(*address);
}
