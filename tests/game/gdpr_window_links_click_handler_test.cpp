// The consent dialog's link handler: a click on each link opens its address through the host, a
// click beside the links or on an unknown link opens nothing; the addresses come from the settings
// file, and a bad one is refused with an error line.
#include "game/services/gdpr_window_links_click_handler.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/canvas.hpp"
#include "engine/rect_transform.hpp"
#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "engine/text.hpp"

namespace {

using engine::LogLevel;
using engine::testing::LogCapture;
using engine::testing::TestWorld;

// The dialog's text on a 1000 x 1000 screen, 600 x 200 pixels at (200, 400), with the handler.
class LinksClickHandlerTest : public ::testing::Test {
 protected:
  LinksClickHandlerTest() {
    tw.host().SetScreen({1000, 1000, 420});
    engine::GameObject* canvas = tw.Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* go = tw.Create("Text", canvas);
    auto& rect = engine::RectTransform::Require(*go);
    // With both anchors and the pivot at zero, the anchored position is the rectangle's lower left
    // corner. The text therefore spans x 200 to 800 and y 400 to 600, and the fixed tap points in
    // the tests rely on these edges.
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({0, 0});
    rect.SetPivot({0, 0});
    rect.SetAnchoredPosition({200, 400});
    rect.SetSizeDelta({600, 200});
    text = go->AddComponent<engine::Text>();
    text->SetFontSize(24);
    text->SetText("See <link=\"our_apps\">our apps</link>, read <link=\"we\">our privacy policy</link>\n"
                  "and the list of <link=\"partners\">our partners</link> or <link=\"press\">our press kit</link>");
    // The handler gets no text assigned here; the first test checks that it found the one on its
    // own object.
    handler = go->AddComponent<GDPRWindowLinksClickHandler>();
    tw.StepFrames(1);
  }

  // The middle of link `id` as laid out now.
  glm::vec2 PointIn(const std::string& id) const {
    // LinkBoxes fills the vector with laid-out rectangles, and box.link is an index into links().
    // The first box with the wanted id is taken, so the point lies inside a box even if a link has
    // several.
    std::vector<engine::TextLinkBox> boxes;
    text->LinkBoxes(boxes);
    for (const engine::TextLinkBox& box : boxes) {
      if (text->links()[box.link].id == id) return box.rect.center();
    }
    // An ASSERT cannot be used in a function that returns a value, so the failure is recorded and
    // the caller goes on with a placeholder point.
    ADD_FAILURE() << "no box for " << id;
    return {};
  }

  // The world must be declared before the log, which is constructed from it and has to be
  // destroyed first. Both exist before the constructor body runs, so lines logged during the setup
  // are captured too.
  TestWorld tw;
  LogCapture log{tw.world()};
  engine::Text* text = nullptr;
  GDPRWindowLinksClickHandler* handler = nullptr;
};

TEST_F(LinksClickHandlerTest, EachLinkOpensItsAddressAndNothingElseOpensAnything) {
  // Expected addresses are loaded from the same settings, so changing an address in the file does
  // not break this test.
  const GdprLinksSettings shipped = GdprLinksSettings::Load();
  EXPECT_EQ(handler->_textWithLinks.Get(), text) << "the text on its own object";
  EXPECT_EQ(handler->WeLink, shipped.WeLink) << "addresses from the settings file";
  struct Case {
    const char* where;
    glm::vec2 point;
    std::vector<std::string> opened;
  };
  // The last two points are measured from the rectangle: (205, 590) is 5 pixels in from the left
  // edge and 10 below the top, (790, 410) is 10 pixels in from the lower right corner.
  const Case cases[] = {
      {"our_apps", PointIn("our_apps"), {shipped.OurAppsAndroidLink}},
      {"we", PointIn("we"), {shipped.WeLink}},
      {"partners", PointIn("partners"), {shipped.PartnersLink}},
      {"a link the handler does not know", PointIn("press"), {}},
      {"the first word, before any link", {205, 590}, {}},
      {"the text's empty corner", {790, 410}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    // The host's list grows over all cases, so each case compares just the part added after this
    // count.
    const std::size_t before = tw.host().openedURLs().size();
    tw.Tap(c.point);
    const std::vector<std::string> opened(tw.host().openedURLs().begin() + long(before), tw.host().openedURLs().end());
    EXPECT_EQ(opened, c.opened);
  }
  for (const std::string& url : tw.host().openedURLs()) EXPECT_NE(url, shipped.OurAppsIOSLink);
  EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 0);
}

TEST_F(LinksClickHandlerTest, AddressesTheBuilderGaveAreKeptAndAnEmptyOneOpensNothingWithAWarning) {
  engine::GameObject* go = tw.Create("Other", &text->gameObject());
  GDPRWindowLinksClickHandler* own = nullptr;
  tw.world().Build([&] {
    own = go->AddComponent<GDPRWindowLinksClickHandler>();
    own->_textWithLinks = text;
    // WeLink is set and PartnersLink is left empty, which shows that the settings fill in missing
    // addresses field by field.
    own->WeLink = "https://example.org/privacy";
  });
  EXPECT_EQ(own->WeLink, "https://example.org/privacy");
  EXPECT_NE(own->PartnersLink, "");
  // Clearing the field after the handler has started works because the address is read at the
  // click.
  handler->PartnersLink.clear();
  tw.Tap(PointIn("partners"));
  EXPECT_TRUE(tw.host().openedURLs().empty());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "GDPRWindowLinksClickHandler: no address for the link \"partners\""));
}

TEST(GdprLinksSettingsTest, TheShippedFileHasEveryAddressAndBadValuesAreRefusedByName) {
  TestWorld tw;
  LogCapture log{tw.world()};
  const GdprLinksSettings shipped = GdprLinksSettings::Load();
  // rfind with position 0 can match at the very start alone, so it is a test for the prefix.
  for (const std::string* address : {&shipped.OurAppsAndroidLink, &shipped.OurAppsIOSLink, &shipped.WeLink,
                                     &shipped.PartnersLink}) {
    EXPECT_EQ(address->rfind("https://", 0), 0u) << *address;
  }
  EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 0);

  // One document covers four outcomes: an accepted market address, a number instead of a text, a
  // scheme that is not allowed, and an https prefix with nothing after it.
  const std::optional<GdprLinksSettings> parsed = GdprLinksSettings::Parse(
      R"json({"OurAppsAndroidLink": "market://details?id=com.example", "WeLink": 5,
          "PartnersLink": "javascript:alert(1)", "OurAppsIOSLink": "https://"})json",
      "settings/consent_links.json");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->OurAppsAndroidLink, "market://details?id=com.example");
  EXPECT_EQ(parsed->WeLink, "");
  EXPECT_EQ(parsed->PartnersLink, "");
  EXPECT_EQ(parsed->OurAppsIOSLink, "");
  // The whole list is compared, so an extra line fails as well. The order is that in which the
  // fields are checked, not their order in the document.
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "[error] Content 'settings/consent_links.json': WeLink: must be a text",
                             "[error] Content 'settings/consent_links.json': OurAppsIOSLink: is not an http, https "
                             "or market address",
                             "[error] Content 'settings/consent_links.json': PartnersLink: is not an http, https or "
                             "market address",
                         }));
  // A bad field leaves an empty address in a usable result; a document that is not an object gives
  // no result at all.
  EXPECT_FALSE(GdprLinksSettings::Parse("[1]", "settings/consent_links.json").has_value());
}

}  // namespace
