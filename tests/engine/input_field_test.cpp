// Typing into an input field: focus, UTF-8 editing, filtering by content type and limit, and the
// end of an edit.
#include "engine/input_field.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/button.hpp"
#include "engine/canvas.hpp"
#include "engine/game_object.hpp"
#include "engine/image.hpp"
#include "engine/input.hpp"
#include "engine/rect_transform.hpp"
#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"
#include "engine/testing/ui_pointer.hpp"
#include "engine/text.hpp"

namespace engine {
namespace {

using testing::TapOn;
using Texts = std::vector<std::string>;

// A name field with its text and placeholder, and a button elsewhere on the screen.
class InputFieldTest : public ::testing::Test {
 protected:
  // The Image objects give taps something to land on, and the two rectangles are kept apart so
  // that a tap on Ok is a press outside the field.
  InputFieldTest() {
    tw.host().SetScreen({1000, 2000, 420});
    GameObject* canvas = tw.Create("Canvas");
    canvas->AddComponent<Canvas>();

    GameObject* fieldObject = tw.Create("Name", canvas);
    Place(fieldObject, {100, 1000, 800, 100});
    fieldObject->AddComponent<Image>();
    field = fieldObject->AddComponent<InputField>();
    shown = MakeText(fieldObject, "Text");
    hint = MakeText(fieldObject, "Placeholder");
    hint->SetText("Enter a name...");
    field->SetTextComponent(shown);
    field->SetPlaceholder(hint);
    // Both handlers append to members of the fixture, so a test can compare the whole sequence of
    // events and not just the last one.
    field->onValueChanged.Add([this](const std::string& t) { changes.push_back(t); });
    field->onEndEdit.Add([this](const std::string& t) { ends.push_back(t); });

    GameObject* okObject = tw.Create("Ok", canvas);
    Place(okObject, {100, 100, 200, 100});
    okObject->AddComponent<Image>();
    ok = okObject->AddComponent<Button>();
  }

  // With both anchors on one point the size delta is the size itself, and a zero pivot makes the
  // anchored position the lowest corner. The field's {100, 1000, 800, 100} therefore covers x 100
  // to 900 and y 1000 to 1100.
  static void Place(GameObject* go, Rect r) {
    RectTransform& rt = RectTransform::Require(*go);
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({0, 0});
    rt.SetPivot({0, 0});
    rt.SetAnchoredPosition(r.min());
    rt.SetSizeDelta(r.size());
  }

  // Anchors from 0 to 1 with no size delta stretch the text over its whole parent, so a tap on the
  // text is also over the field.
  Text* MakeText(GameObject* parent, const char* name) {
    GameObject* go = tw.Create(name, parent);
    RectTransform& rt = RectTransform::Require(*go);
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({1, 1});
    rt.SetSizeDelta({0, 0});
    return go->AddComponent<Text>();
  }

  // The text is only queued here; the frame step delivers it, so a test can check the field right
  // after the call.
  void Type(std::string_view utf8) {
    tw.world().input().QueueText(utf8);
    tw.StepFrames(1);
  }

  // Down and up go into separate frames, which leaves the key released before the next Press of
  // the same key. Each call costs two frames.
  void Press(int key) {
    tw.world().input().QueueKeyDown(key);
    tw.StepFrames(1);
    tw.world().input().QueueKeyUp(key);
    tw.StepFrames(1);
  }

  testing::TestWorld tw;
  InputField* field;
  Text* shown;
  Text* hint;
  Button* ok;
  Texts changes, ends;
};

TEST_F(InputFieldTest, ATapFocusesTheFieldAndTypedTextIsAppendedAndShown) {
  // Without focus the typed text is dropped, not kept for later: the field still reads "Joé" alone
  // once it has been tapped and typed into.
  Type("ignored");
  EXPECT_EQ(field->text(), "");
  EXPECT_TRUE(hint->enabled());

  TapOn(tw, *field);
  ASSERT_TRUE(field->isFocused());
  Type("Jo");
  Type("é");
  EXPECT_EQ(field->text(), "Joé");
  // The caret counts characters: "Joé" is four bytes but three positions.
  EXPECT_EQ(field->caretPosition(), 3);
  EXPECT_EQ(shown->text(), "Joé");
  EXPECT_FALSE(hint->enabled());
  // "Jo" arrives in a single frame and still raises one change per character.
  EXPECT_EQ(changes, (Texts{"J", "Jo", "Joé"}));
  EXPECT_TRUE(ends.empty());
}

TEST_F(InputFieldTest, BackspaceTakesOutTheWholeCharacterBeforeTheCaret) {
  struct Case {
    const char* before;
    const char* after;
  };
  const Case cases[] = {
      {"ab", "a"},
      {"aé", "a"},          // two bytes
      {"a€", "a"},          // three bytes
      {"a\U0001F94A", "a"},  // four bytes: the boxing glove
      {"é", ""},
      {"", ""},
  };
  TapOn(tw, *field);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    field->SetText(c.before);
    // 1000 is past the end of every row's text and is cut back to it, so Backspace acts on the
    // last character. In the empty row it finds nothing to remove.
    field->SetCaretPosition(1000);
    Press(Keys::Backspace);
    EXPECT_EQ(field->text(), c.after);
  }
  // The last row leaves the field empty, which brings the placeholder back.
  EXPECT_TRUE(hint->enabled());
}

TEST_F(InputFieldTest, TheCaretMovesByCharactersAndDeleteTakesOutTheOneAfterIt) {
  TapOn(tw, *field);
  Type("aéb");
  // The caret goes from 3 to 1, between "a" and the two-byte "é". Delete then takes "é" and leaves
  // the caret in place, so the Backspace after it takes "a".
  Press(Keys::Left);
  Press(Keys::Left);
  EXPECT_EQ(field->caretPosition(), 1);
  Press(Keys::Delete);
  EXPECT_EQ(field->text(), "ab");
  Press(Keys::Backspace);
  EXPECT_EQ(field->text(), "b");
  EXPECT_EQ(field->caretPosition(), 0);
  // The caret is already at 0 and stays there, which puts the "€" before the "b".
  Press(Keys::Left);
  Type("€");
  EXPECT_EQ(field->text(), "€b");
  // The first Right reaches the end at 2 and the second has nowhere to go. Delete removes nothing
  // there, and "!" lands last.
  Press(Keys::Right);
  Press(Keys::Right);
  Press(Keys::Delete);
  Type("!");
  EXPECT_EQ(field->text(), "€b!");
}

TEST_F(InputFieldTest, ContentTypeAndCharacterLimitFilterWhatIsTyped) {
  using Type_ = InputField::ContentType;
  struct Case {
    const char* name;
    Type_ type;
    int limit;
    const char* typed;
    const char* expected;
    const char* shown;
  };
  // A limit of 0 means no limit. A rejected character is skipped and the rest goes on, so "-1.2.3"
  // loses only its second point. In the malformed row the literal is split before "b", because "b"
  // is a hex digit and would otherwise be read as part of the \xc3 escape.
  const Case cases[] = {
      {"a limit of 3", Type_::Standard, 3, "abcdef", "abc", "abc"},
      {"the limit counts characters, not bytes", Type_::Standard, 2, "é€\U0001F94A", "é€", "é€"},
      {"integers take digits only", Type_::IntegerNumber, 0, "1a2-3", "123", "123"},
      {"integers take a leading minus", Type_::IntegerNumber, 0, "-12", "-12", "-12"},
      {"decimals take one point", Type_::DecimalNumber, 0, "-1.2.3", "-1.23", "-1.23"},
      {"alphanumeric takes ASCII letters and digits", Type_::Alphanumeric, 0, "ab c!1é", "abc1", "abc1"},
      {"control characters are dropped", Type_::Standard, 0, "a\tb\x01\x7f\n", "ab", "ab"},
      {"malformed UTF-8 is dropped", Type_::Standard, 0, "a\xff\xc3" "b\xe2\x82", "ab", "ab"},
      {"a pin takes digits and shows asterisks", Type_::Pin, 0, "12ab3", "123", "***"},
  };
  TapOn(tw, *field);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied first, so that text from the row before does not count toward this row's limit.
    field->SetText("");
    field->SetContentType(c.type);
    field->SetCharacterLimit(c.limit);
    Type(c.typed);
    EXPECT_EQ(field->text(), c.expected);
    // Only the pin row shows something other than its text: text() keeps the digits while the
    // component gets one asterisk for each.
    EXPECT_EQ(shown->text(), c.shown);
  }
}

TEST_F(InputFieldTest, ReturnEndsTheEditAndRaisesOnEndEditOnce) {
  TapOn(tw, *field);
  Type("Rocky");
  Press(Keys::Return);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends, (Texts{"Rocky"}));

  // With the edit over, a second Return raises no event and typed text no longer arrives.
  Press(Keys::Return);
  Type("more");
  EXPECT_EQ(field->text(), "Rocky");
  EXPECT_EQ(ends.size(), 1u);
}

TEST_F(InputFieldTest, APressElsewhereEndsTheEditButOneOnTheFieldDoesNot) {
  TapOn(tw, *field);
  Type("Apollo");
  TapOn(tw, *shown);  // the field's own text, over the field
  EXPECT_TRUE(field->isFocused());
  EXPECT_TRUE(ends.empty());

  TapOn(tw, *ok);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends, (Texts{"Apollo"}));

  // A new edit in which nothing is typed still reports its end, hence the second "Apollo".
  TapOn(tw, *field);
  tw.Tap({500, 1800});  // nothing there
  EXPECT_EQ(ends, (Texts{"Apollo", "Apollo"}));
}

TEST_F(InputFieldTest, SetTextFiltersLikeTypingAndNotifiesOnlyWhenAsked) {
  // Set up before the calls below, so that it catches the error line of the refused limit.
  testing::LogCapture log(tw.world());
  field->SetContentType(InputField::ContentType::IntegerNumber);
  field->SetText("12x3");
  EXPECT_EQ(field->text(), "123");
  EXPECT_EQ(changes, (Texts{"123"}));
  field->SetTextWithoutNotify("45");
  EXPECT_EQ(field->text(), "45");
  EXPECT_EQ(shown->text(), "45");
  EXPECT_EQ(changes.size(), 1u);

  // A negative limit is reported and ends up as 0, which is no limit.
  field->SetCharacterLimit(-1);
  EXPECT_EQ(field->characterLimit(), 0);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "InputField 'Name': character limit must not be negative, got -1"));
  // Lowering the limit also trims text the field already holds: "45" becomes "4".
  field->SetCharacterLimit(1);
  EXPECT_EQ(field->text(), "4");
}

TEST_F(InputFieldTest, AFieldThatIsNotInteractableTakesNoFocus) {
  field->SetInteractable(false);
  TapOn(tw, *field);
  EXPECT_FALSE(field->isFocused());
  field->SetInteractable(true);
  TapOn(tw, *field);
  EXPECT_TRUE(field->isFocused());
  // Hidden mid-edit, it lets go without an end-of-edit event.
  field->gameObject().SetActive(false);
  EXPECT_FALSE(field->isFocused());
  EXPECT_TRUE(ends.empty());
}

}  // namespace
}  // namespace engine
