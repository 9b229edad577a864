// GDPRWindowLinksClickHandler: makes the links of the consent dialog's text clickable. It sits on
// the dialog's text, which carries link tags with the identifiers "our_apps", "we" and "partners";
// a click finds the link under the pointer (Text::LinkAt, with the press's camera) and opens its
// address through the host: "our_apps" the maker's other apps on Android, "we" the maker's privacy
// policy, "partners" the list of its partners. A click beside the links, or on a link with another
// identifier, does nothing. OurAppsIOSLink is kept for an iOS build; nothing opens it here.
//
// The addresses are content: GdprLinksSettings reads them from content/settings/consent_links.json
// when the handler wakes, for every address the dialog's builder left empty.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/component.hpp"
#include "engine/pointer_event_data.hpp"
#include "engine/ref.hpp"
#include "engine/text.hpp"

// The consent dialog's link addresses. A missing file keeps them all empty (a click then opens
// nothing), with the reader's error line; a field that is not text, or not an http, https or
// market address, stays empty with an error line naming the file and the field.
struct GdprLinksSettings {
  std::string OurAppsAndroidLink;
  std::string OurAppsIOSLink;
  std::string WeLink;
  std::string PartnersLink;

  // The settings in the content folder.
  static GdprLinksSettings Load();
  // The settings from the JSON text of `fileName`; nothing, with an error line, when it is not a
  // JSON object.
  static std::optional<GdprLinksSettings> Parse(std::string_view json, std::string_view fileName);
};

class GDPRWindowLinksClickHandler : public engine::Component, public engine::PointerClickHandler {
 public:
  // Scene settings. The text with the link tags; the Text on this object when left empty.
  engine::Ref<engine::Text> _textWithLinks;
  std::string OurAppsAndroidLink;
  std::string WeLink;
  std::string PartnersLink;
  std::string OurAppsIOSLink;

  // Takes the text on this object when none was given, and fills the empty addresses from the
  // settings file.
  void Awake() override;
  // Opens the address of the link under the pointer, if there is one and it is known.
  void OnPointerClick(const engine::PointerEventData& eventData) override;

  // The address opened for a link identifier; nothing for identifiers without one.
  const std::string* AddressFor(std::string_view id) const;
};
