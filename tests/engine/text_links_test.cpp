// Link tags in UI texts: what a string shows and which links it has, well-formed or not; and the
// hit test, on the engine's approximate layout (no renderer here) and on a layout a renderer
// published.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/canvas.hpp"
#include "engine/input_field.hpp"
#include "engine/rect_transform.hpp"
#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "engine/text.hpp"
#include "engine/text_links.hpp"

namespace {

using engine::LogLevel;
using engine::TextLink;
using engine::testing::LogCapture;
using engine::testing::TestWorld;

TEST(TextLinkTagsTest, WellFormedTagsAreTakenOutAndAnythingMalformedStaysPlainText) {
  // Malformed rows leave `shown` and `links` empty because the loop doesn't read them: for those
  // it expects the input back unchanged and no links at all.
  struct Case {
    const char* name;
    std::string input;
    std::string shown;
    std::vector<TextLink> links;
    bool malformed;
  };
  // A link is its identifier and a half-open range in the shown text, not in the input. "Read "
  // takes 5 bytes and "our privacy policy" 18, giving 5 to 23; the 18 bytes between the links put
  // the second at 41 to 53. An empty span has equal ends, as in 5 to 5 after "Apps!".
  const Case cases[] = {
      {"no tags", "Level 1", "Level 1", {}, false},
      {"other angle brackets are text", "a < b <i>c</i> <linked>", "a < b <i>c</i> <linked>", {}, false},
      {"two links",
       "Read <link=\"we\">our privacy policy</link> and the lists of <link=\"partners\">our partners</link>",
       "Read our privacy policy and the lists of our partners",
       {{"we", 5, 23}, {"partners", 41, 53}},
       false},
      {"single quotes, any case, an empty span", "<LINK='our_apps'>Apps</Link>!<link=\"x\"></link>", "Apps!",
       {{"our_apps", 0, 4}, {"x", 5, 5}}, false},
      {"never closed", "Read <link=\"we\">this", "", {}, true},
      {"nested", "<link=\"a\">x<link=\"b\">y</link></link>", "", {}, true},
      {"a closing tag with nothing open", "x</link>", "", {}, true},
      {"no quotes", "<link=we>x</link>", "", {}, true},
      {"quotes that do not match", "<link=\"we'>x</link>", "", {}, true},
      {"an empty identifier", "<link=\"\">x</link>", "", {}, true},
      {"no end to the tag", "see <link=\"we\"", "", {}, true},
      {"more after the identifier", "<link=\"we\" target>x</link>", "", {}, true},
      {"an identifier cut short by a bracket", "<link=\"w<e\">x</link>", "", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const engine::ParsedLinkText parsed = engine::ParseLinkTags(c.input);
    if (c.malformed) {
      EXPECT_EQ(parsed.shown, c.input);
      EXPECT_TRUE(parsed.links.empty());
      EXPECT_FALSE(parsed.tagged);
      EXPECT_NE(parsed.error, "");
    } else {
      EXPECT_EQ(parsed.shown, c.shown);
      EXPECT_EQ(parsed.links, c.links);
      // `tagged` is set only when links were found, so brackets that are merely text leave it
      // false.
      EXPECT_EQ(parsed.tagged, !c.links.empty());
      EXPECT_EQ(parsed.error, "");
    }
  }
}

// A text on a 1000 x 1000 screen at canvas scale 1, its rectangle 400 x 200 pixels at (100, 300).
class TextLinksTest : public ::testing::Test {
 protected:
  TextLinksTest() {
    tw.host().SetScreen({1000, 1000, 420});
    engine::GameObject* canvas = tw.Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* go = tw.Create("Consent text", canvas);
    rect = &engine::RectTransform::Require(*go);
    // With both anchors and the pivot at the lower left corner, the anchored position is that
    // corner in pixels: the text covers x 100 to 500 and y 300 to 500, y growing upwards.
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({0, 0});
    rect->SetPivot({0, 0});
    rect->SetAnchoredPosition({100, 300});
    rect->SetSizeDelta({400, 200});
    text = go->AddComponent<engine::Text>();
    text->SetFontSize(20);
  }

  TestWorld tw;
  // Built from `tw`, so it has to be declared after it; it also records before any test sets a
  // text.
  LogCapture log{tw.world()};
  engine::RectTransform* rect = nullptr;
  engine::Text* text = nullptr;
};

TEST_F(TextLinksTest, TheTagsAreParsedOnceAndAMalformedStringIsShownAsItIsWithOneErrorLine) {
  text->SetText("Level 1");
  EXPECT_EQ(text->displayText(), "Level 1");
  EXPECT_TRUE(text->links().empty());
  text->SetText("Read <link=\"we\">this</link>");
  EXPECT_EQ(text->text(), "Read <link=\"we\">this</link>");
  EXPECT_EQ(text->displayText(), "Read this");
  ASSERT_EQ(text->links().size(), 1u);
  EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 0);

  // Setting the same malformed string every frame, as a game's update might, must not repeat the
  // error; the log check at the end expects a single line.
  for (int frame = 0; frame < 3; ++frame) text->SetText("Read <link=\"we\">this");
  EXPECT_EQ(text->displayText(), "Read <link=\"we\">this");
  EXPECT_TRUE(text->links().empty());
  EXPECT_FALSE(text->LinkAt({110, 490}).has_value());
  // Byte 20 is the length of the string: 5 for "Read ", 11 for the tag and 4 for "this". An
  // unclosed link is noticed only at the end.
  EXPECT_EQ(log.lines(), std::vector<std::string>{"[error] Text 'Consent text': malformed link tag at byte 20 (a link "
                                                  "that is never closed); shown as plain text"});
}

TEST_F(TextLinksTest, WithoutRichTextTheTagsAreShownAsTypedAndAnInputFieldsTextIsSo) {
  // While rich text is off the tags aren't parsed, so the malformed one in the next string reports
  // nothing until the switch is turned back on.
  text->SetSupportRichText(false);
  text->SetText("<link=\"we\">x</link> <link=");
  EXPECT_EQ(text->displayText(), text->text());
  EXPECT_TRUE(text->links().empty());
  // The switch alone has to read the current string again; no new SetText is made.
  text->SetSupportRichText(true);
  EXPECT_EQ(log.CountAtLeast(LogLevel::Error), 1) << "read as tags again, and malformed";
  text->SetText("<link=\"we\">x</link>");
  EXPECT_EQ(text->displayText(), "x");
  engine::GameObject* field = tw.Create("Field");
  // Attaching the text to an input field turns rich text off, so what a user types is shown
  // literally and cannot become a link.
  field->AddComponent<engine::InputField>()->SetTextComponent(text);
  EXPECT_FALSE(text->supportRichText());
  EXPECT_EQ(text->displayText(), text->text());
}

TEST_F(TextLinksTest, TheApproximateLayoutFindsEachLinkOnItsLineAndNothingBesideIt) {
  // Line 1 "Terms" (top line: y 480..500 for a 20 px font), line 2 the first link from the left
  // edge, line 3 plain, line 4 the second link after a word.
  text->SetText("Terms\n<link=\"we\">privacy policy</link>\nand the\nlists of <link=\"partners\">partners</link>");
  const float line = 20 * 1.164f;
  const auto lineY = [&](int n) { return 500 - line * (float(n) - 0.5f); };
  EXPECT_EQ(text->LinkAt({110, lineY(2)}), "we");
  EXPECT_EQ(text->LinkAt({200, lineY(2)}), "we");  // "privacy policy" is about 140 px wide
  EXPECT_EQ(text->LinkAt({200, lineY(4)}), "partners");  // "lists of " is about 80 px wide
  EXPECT_FALSE(text->LinkAt({110, lineY(1)}).has_value()) << "a line without links";
  EXPECT_FALSE(text->LinkAt({110, lineY(3)}).has_value());
  // Only 20 px into the line, while the link starts about 80 px in, near x 180.
  EXPECT_FALSE(text->LinkAt({120, lineY(4)}).has_value()) << "the words before the link";
  // The link ends near x 240, so the empty rest of its line must not count as part of it.
  EXPECT_FALSE(text->LinkAt({400, lineY(2)}).has_value()) << "past the link's end";
  EXPECT_FALSE(text->LinkAt({110, 250}).has_value()) << "outside the text";
}

TEST_F(TextLinksTest, ALinkThatWrapsIsHitOnEveryLineItSpans) {
  // Narrows the rectangle from 400 to 160 px, which forces the link text onto a second line.
  rect->SetSizeDelta({160, 200});
  text->SetText("See <link=\"we\">our privacy policy here</link>");
  std::vector<engine::TextLinkBox> boxes;
  text->LinkBoxes(boxes);
  // An assertion rather than an expectation, because boxes[1] is read further down.
  ASSERT_GE(boxes.size(), 2u);
  for (const engine::TextLinkBox& box : boxes) {
    // `link` is an index into the text's links, so the boxes of a wrapped link share one index,
    // here 0.
    EXPECT_EQ(box.link, 0u);
    EXPECT_EQ(text->LinkAt(box.rect.center()), "we");
  }
  EXPECT_LT(boxes[1].rect.y, boxes[0].rect.y) << "the second line is below the first";
}

TEST_F(TextLinksTest, APublishedLayoutDecidesWhileTheTextAndItsSizeStayAndFollowsTheRectangle) {
  text->SetText("<link=\"we\">A</link> <link=\"partners\">B</link>");
  // Where a renderer drew them: deliberately far from where the approximation puts them.
  text->PublishLinkLayout({100, 300, 400, 200}, 1.0f,
                          {{0, {400, 300, 50, 30}}, {1, {450, 300, 50, 30}}, {0, {100, 400, 20, 20}}});
  EXPECT_EQ(text->LinkAt({420, 310}), "we");
  EXPECT_EQ(text->LinkAt({470, 310}), "partners");
  EXPECT_EQ(text->LinkAt({105, 405}), "we") << "a second box of the same link";
  EXPECT_FALSE(text->LinkAt({105, 490}).has_value()) << "where the approximation would put A";

  // The rectangle shifts by (-100, -300), so the first box moves from (400, 300) to (300, 0): the
  // point (320, 10) now hits it and the old one misses.
  rect->SetAnchoredPosition({0, 0});  // moved, same size: the drawn boxes move with it
  EXPECT_EQ(text->LinkAt({320, 10}), "we");
  EXPECT_FALSE(text->LinkAt({420, 310}).has_value());

  rect->SetSizeDelta({300, 200});  // a new size lays the text out anew
  EXPECT_FALSE(text->LinkAt({320, 10}).has_value());
  // With the size changed, the approximate layout answers again and puts "A" at the top left
  // corner of the rectangle.
  EXPECT_EQ(text->LinkAt({5, 190}), "we");
  // Restoring the size brings the published boxes back, so a mismatch only sets them aside and
  // doesn't discard them.
  rect->SetSizeDelta({400, 200});
  EXPECT_EQ(text->LinkAt({320, 10}), "we");
  text->SetFontSize(30);  // so does a new font size
  EXPECT_FALSE(text->LinkAt({320, 10}).has_value());
}

TEST_F(TextLinksTest, AHiddenTextHasNoLinksToHit) {
  text->SetText("<link=\"we\">privacy</link>");
  // Proves that the point hits the link while the text is visible; otherwise the miss after hiding
  // would mean nothing.
  ASSERT_EQ(text->LinkAt({110, 490}), "we");
  text->gameObject().SetActive(false);
  EXPECT_FALSE(text->LinkAt({110, 490}).has_value());
}

}  // namespace
