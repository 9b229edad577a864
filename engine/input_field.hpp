// InputField: a one-line text entry. A click focuses it; while focused it takes the text typed
// each frame and the editing keys (Backspace, Delete, Left, Right) from the World's input, and
// Return or a press anywhere else ends the edit. It shows its text in textComponent, and the
// placeholder while the text is empty. The World's UISystem sends it the click and the keyboard,
// in the Input phase.
//
// Text is UTF-8 and edited by whole code points: the caret position and characterLimit count
// code points, Backspace takes out the whole character before the caret. Control characters and
// malformed UTF-8 in typed text are dropped; the content type filters the rest.
#pragma once

#include <cstdint>
#include <string>

#include "engine/component.hpp"
#include "engine/event.hpp"
#include "engine/pointer_event_data.hpp"
#include "engine/ref.hpp"
#include "engine/text.hpp"

namespace engine {

class InputState;
class RectTransform;
class UISystem;

class InputField final : public Component, public PointerClickHandler {
 public:
  // What may be typed: anything; digits with an optional leading minus; digits, a leading minus
  // and one decimal point; ASCII letters and digits; anything, shown as asterisks; digits, shown
  // as asterisks.
  enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Password, Pin };

  // Made by AddComponent; adds a RectTransform to the object when it has none.
  InputField();
  ~InputField() override;

  // Raised with the new text after every change (typing, deleting, SetText).
  Event<void(const std::string&), InputField> onValueChanged;
  // Raised with the text when an edit ends: Return, a press elsewhere, DeactivateInputField.
  Event<void(const std::string&), InputField> onEndEdit;

  // The text, UTF-8.
  const std::string& text() const { return text_; }
  // Replaces the text, keeping what the content type and character limit allow; raises
  // onValueChanged when it changed.
  void SetText(std::string_view text);
  // The same, without raising onValueChanged.
  void SetTextWithoutNotify(std::string_view text);
  // The Text the field shows its text in, or null.
  Text* textComponent() const { return textComponent_.Get(); }
  void SetTextComponent(Text* text);
  // The Text shown while the text is empty, or null.
  Text* placeholder() const { return placeholder_.Get(); }
  void SetPlaceholder(Text* text);
  // Most code points the text may hold; 0 is no limit. Negative values are refused with an error.
  int characterLimit() const { return characterLimit_; }
  void SetCharacterLimit(int limit);
  // What may be typed.
  ContentType contentType() const { return contentType_; }
  // Changing the type filters the text already there.
  void SetContentType(ContentType type);
  // The field's own switch; see IsInteractable for what counts.
  bool interactable() const { return interactable_; }
  void SetInteractable(bool value) { interactable_ = value; }
  // Interactable itself, and no canvas group above forbids it.
  bool IsInteractable() const;

  // Taking keyboard entry.
  bool isFocused() const { return focused_; }
  // The caret, in code points from the start (0 to the text's length).
  int caretPosition() const { return caret_; }
  void SetCaretPosition(int position);
  // Blinks per second of the caret.
  float caretBlinkRate() const { return caretBlinkRate_; }
  void SetCaretBlinkRate(float rate) { caretBlinkRate_ = rate; }
  // Whether the blinking caret is on now: focused, and in the first half of a blink.
  bool caretVisible() const;
  // Focuses the field, caret at the end; refused on a field that is not interactable.
  void ActivateInputField();
  // Ends the edit and raises onEndEdit, when focused.
  void DeactivateInputField();
  // The field's rectangle.
  RectTransform& rectTransform() const { return *rect_; }

  // A click focuses the field.
  void OnPointerClick(const PointerEventData& eventData) override;
  // Lifecycle: shows the text when enabled; lets go of the focus, without onEndEdit, when disabled.
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class UISystem;

  // Applies this frame's typed text and editing keys.
  void ProcessKeyboard(const InputState& input);
  // Inserts one code point (its UTF-8 bytes) at the caret when the type and limit allow it.
  bool Insert(std::string_view utf8, char32_t codePoint);
  // Keeps what the type and limit allow of `text` into text_; true when text_ changed.
  bool Assign(std::string_view text);
  void ChangedBy(bool notify);
  void RefreshDisplay();

  UISystem* ui_;
  RectTransform* rect_;
  std::string text_;
  Ref<Text> textComponent_;
  Ref<Text> placeholder_;
  int characterLimit_ = 0;
  ContentType contentType_ = ContentType::Standard;
  bool interactable_ = true;
  bool focused_ = false;
  int caret_ = 0;
  float caretBlinkRate_ = 0.85f;
  double focusTime_ = 0;  // unscaled seconds
};

}  // namespace engine
