/*
 * Edits one line of UTF-8 text in text_, with caret_ counted in code points and turned into byte
 * offsets only where the string is cut or extended. Text comes in by two paths: ProcessKeyboard
 * decodes the typed bytes and hands single code points to Insert, while the setters rebuild the
 * whole string in Assign. Both paths filter through Accepts, and a change ends in ChangedBy, which
 * updates the display before it raises onValueChanged. A handler of that event may end the edit,
 * so ProcessKeyboard tests focused_ again as it goes on.
 */
#include "engine/input_field.hpp"

#include <algorithm>
#include <cmath>

#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/rect_transform.hpp"
#include "engine/ui_system.hpp"
#include "engine/world.hpp"

namespace engine {

namespace {

// The UTF-8 sequence starting at s[i]: its length in bytes, with its code point in `cp`; 0 when it
// is malformed (a stray continuation byte, a cut-off or overlong sequence, a surrogate).
std::size_t Decode(std::string_view s, std::size_t i, char32_t& cp) {
  const auto lead = static_cast<unsigned char>(s[i]);
  std::size_t length;
  char32_t smallest;
  if (lead < 0x80) {
    cp = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, cp = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, cp = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, cp = lead & 0x07, smallest = 0x10000;
  } else {
    return 0;
  }
  if (i + length > s.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto byte = static_cast<unsigned char>(s[i + k]);
    if ((byte & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte & 0x3F);
  }
  // The bounds check works on the finished value: bytes C0 AF give 0x2F, below the 0x80 a two-byte
  // sequence must reach, so this overlong form is refused.
  if (cp < smallest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Code points in well-formed UTF-8.
int CodePoints(std::string_view s) {
  return int(std::count_if(s.begin(), s.end(), [](char c) { return !IsContinuation(c); }));
}

// The byte offset of code point `index` in well-formed UTF-8 (its size for the end).
std::size_t ByteOffset(std::string_view s, int index) {
  std::size_t i = 0;
  for (int seen = 0; i < s.size(); ++i) {
    // The short circuit keeps `seen` from counting continuation bytes. In "aé" (3 bytes) index 1
    // gives offset 1, and index 2 runs off the end and gives 3.
    if (!IsContinuation(s[i]) && seen++ == index) return i;
  }
  return s.size();
}

// C0 and C1 controls and DEL: never part of a one-line field's text.
bool IsControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); }

bool IsDigit(char32_t cp) { return cp >= '0' && cp <= '9'; }

// Whether `type` lets `cp` in at `offset` (bytes) of `text`.
bool Accepts(InputField::ContentType type, std::string_view text, std::size_t offset, char32_t cp) {
  using Type = InputField::ContentType;
  // Nothing may go in front of a leading minus sign.
  const bool beforeMinus = offset == 0 && !text.empty() && text.front() == '-';
  switch (type) {
    case Type::Standard:
    case Type::Password: return true;
    case Type::Pin: return IsDigit(cp);
    case Type::IntegerNumber:
      if (IsDigit(cp)) return !beforeMinus;
      return cp == '-' && offset == 0 && !beforeMinus;
    case Type::DecimalNumber:
      if (IsDigit(cp)) return !beforeMinus;
      // The whole text is searched, so a second point is refused on either side of the first.
      if (cp == '.') return !beforeMinus && text.find('.') == std::string_view::npos;
      return cp == '-' && offset == 0 && !beforeMinus;
    case Type::Alphanumeric:
      return IsDigit(cp) || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
  }
  return false;
}

bool IsMasked(InputField::ContentType type) {
  return type == InputField::ContentType::Password || type == InputField::ContentType::Pin;
}

}  // namespace

InputField::InputField() : ui_(&UISystem::Of(world())), rect_(&RectTransform::Require(gameObject())) {}

InputField::~InputField() = default;

// ---- settings ------------------------------------------------------------------------------

void InputField::SetText(std::string_view text) {
  if (Assign(text)) ChangedBy(true);
}

void InputField::SetTextWithoutNotify(std::string_view text) {
  if (Assign(text)) ChangedBy(false);
}

void InputField::SetTextComponent(Text* text) {
  textComponent_ = text;
  if (text) text->SetSupportRichText(false);  // typed text is shown as typed
  RefreshDisplay();
}

void InputField::SetPlaceholder(Text* text) {
  placeholder_ = text;
  RefreshDisplay();
}

void InputField::SetCharacterLimit(int limit) {
  if (limit < 0) {
    Log::Error("InputField '" + name() + "': character limit must not be negative, got " + std::to_string(limit), this);
    return;
  }
  characterLimit_ = limit;
  // Filtering the present text again makes a lower limit cut it from the end: "hello" under a
  // limit of 3 becomes "hel".
  if (Assign(std::string(text_))) ChangedBy(true);
}

void InputField::SetContentType(ContentType type) {
  contentType_ = type;
  if (Assign(std::string(text_))) ChangedBy(true);
  // Masking depends on the type, so the display must be redrawn even when the filter left the text
  // alone, as when Standard becomes Password.
  RefreshDisplay();
}

bool InputField::IsInteractable() const { return interactable_ && rect_->Resolve().interactable; }

void InputField::SetCaretPosition(int position) { caret_ = std::clamp(position, 0, CodePoints(text_)); }

bool InputField::caretVisible() const {
  if (!focused_) return false;
  // A rate of zero or less means a steady caret and also keeps the division below from a zero
  // divisor. At the default 0.85 a blink lasts about 1.18 s, with the caret on for the first 0.59
  // s after focusing.
  if (!(caretBlinkRate_ > 0)) return true;
  const double period = 1.0 / caretBlinkRate_;
  return std::fmod(world().time().unscaledTime - focusTime_, period) < period * 0.5;
}

// ---- focus ---------------------------------------------------------------------------------

void InputField::ActivateInputField() {
  if (focused_ || !isActiveAndEnabled() || !IsInteractable()) return;
  ui_->Focus(this);
  focused_ = true;
  caret_ = CodePoints(text_);
  focusTime_ = world().time().unscaledTime;
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the calls below, so a nested call from an onEndEdit handler returns at the test
  // above and the event is raised once per edit.
  focused_ = false;
  ui_->Unfocus(this);
  onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(const PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  ActivateInputField();
}

void InputField::OnEnable() { RefreshDisplay(); }

void InputField::OnDisable() {
  // A field that goes away mid-edit just lets go: nothing reacts to an edit ending on a
  // disappearing screen.
  if (!focused_) return;
  focused_ = false;
  ui_->Unfocus(this);
}

// ---- editing -------------------------------------------------------------------------------

void InputField::ProcessKeyboard(const InputState& input) {
  const std::string& typed = input.text();
  // Focus is tested before each code point because ChangedBy runs handlers; if one ends the edit,
  // the rest of the typed text is dropped.
  for (std::size_t i = 0; i < typed.size() && focused_;) {
    char32_t cp = 0;
    const std::size_t length = Decode(typed, i, cp);
    if (length == 0) {
      ++i;  // a malformed byte: skip it alone, so what follows it still gets in
      continue;
    }
    if (!IsControl(cp) && Insert(std::string_view(typed).substr(i, length), cp)) ChangedBy(true);
    i += length;
  }
  if (!focused_) return;

  if (input.keyDown(Keys::Backspace) && caret_ > 0) {
    const std::size_t from = ByteOffset(text_, caret_ - 1);
    // Erases the bytes between two code point offsets. With "aé" and the caret at 2 they are 1 and
    // 3, so both bytes of the é go.
    text_.erase(from, ByteOffset(text_, caret_) - from);
    // The caret steps back before the handlers run, so they never see it past the end of the
    // shortened text.
    --caret_;
    ChangedBy(true);
  }
  // The Backspace handler may have ended the edit or replaced the text, so both focus and length
  // are read afresh. The caret stays put, as the text closes up from its right.
  if (focused_ && input.keyDown(Keys::Delete) && caret_ < CodePoints(text_)) {
    const std::size_t from = ByteOffset(text_, caret_);
    text_.erase(from, ByteOffset(text_, caret_ + 1) - from);
    ChangedBy(true);
  }
  if (input.keyDown(Keys::Left)) caret_ = std::max(0, caret_ - 1);
  if (input.keyDown(Keys::Right)) caret_ = std::min(CodePoints(text_), caret_ + 1);
  // Handled last, so typing and deletions of the same frame are already in the text that onEndEdit
  // receives.
  if (focused_ && input.keyDown(Keys::Return)) DeactivateInputField();
}

bool InputField::Insert(std::string_view utf8, char32_t codePoint) {
  if (characterLimit_ > 0 && CodePoints(text_) >= characterLimit_) return false;
  const std::size_t offset = ByteOffset(text_, caret_);
  if (!Accepts(contentType_, text_, offset, codePoint)) return false;
  text_.insert(offset, utf8);
  ++caret_;
  return true;
}

bool InputField::Assign(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  int count = 0;
  bool malformed = false;
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const std::size_t length = Decode(text, i, cp);
    if (length == 0) {
      malformed = true;
      ++i;
      continue;
    }
    // Each code point is judged as if typed at the end of what was kept so far, not by its place
    // in the input. For IntegerNumber, "12-3" becomes "123", since the minus no longer stands at
    // offset 0.
    if (!IsControl(cp) && (characterLimit_ == 0 || count < characterLimit_) &&
        Accepts(contentType_, kept, kept.size(), cp)) {
      kept.append(text.substr(i, length));
      ++count;
    }
    i += length;
  }
  if (malformed) Log::Warning("InputField '" + name() + "': dropped malformed UTF-8 from the text", this);
  // Compares the filtered result, so input that differs only in refused characters counts as no
  // change and raises no event.
  if (kept == text_) return false;
  text_ = std::move(kept);
  // The caret is only pulled back when the new text is too short for it; otherwise it keeps its
  // position.
  caret_ = std::min(caret_, count);
  return true;
}

void InputField::ChangedBy(bool notify) {
  // The display comes first, so handlers find it matching text_ even if they set the text again.
  RefreshDisplay();
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::RefreshDisplay() {
  if (Text* shown = textComponent_.Get()) {
    // One asterisk per code point, not per byte, keeps the mask as long as the caret's range.
    shown->SetText(IsMasked(contentType_) ? std::string(std::size_t(CodePoints(text_)), '*') : text_);
  }
  if (Text* hint = placeholder_.Get()) hint->SetEnabled(text_.empty());
}

}  // namespace engine
