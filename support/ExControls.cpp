/*
 * Turns the CM_ messages of a windowless control into calls of virtual methods. WndProc unpacks
 * the parameters and calls the matching method, whose body here packs them again and hands them to
 * TGraphicControl::WndProc through DefaultProcessing. An override that calls its base therefore
 * keeps the library's handling, and one that does not drops it. Where an event is fired next to
 * the default processing, FLife tells whether the control still exists after the first of the two.
 */
#include "support/ExControls.h"

#include "platform/vcl/Forms.h"

namespace support {

TAuxExGraphicControl::TAuxExGraphicControl(TComponent* owner) : TGraphicControl(owner) {}

// Names the base class in the call because this class's WndProc would dispatch to the same method
// again without end. The result starts at 0, so a message nobody answers gives 0, which the bool
// methods turn into false.
LRESULT TAuxExGraphicControl::DefaultProcessing(UINT msg, WPARAM wParam, LPARAM lParam) {
  TMessage m{msg, wParam, lParam, 0};
  TGraphicControl::WndProc(m);
  return m.Result;
}

// The cases that answer a question write the method's answer to message.Result; the plain
// notifications leave it as it came. Methods receive only the unpacked arguments, and the rest of
// the message is rebuilt as 0.
void TAuxExGraphicControl::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CM_DIALOGCHAR:
      message.Result = HandleDialogChar(static_cast<Word>(message.WParam), KeyDataToShiftState(message.LParam));
      return;
    case CM_FOCUSCHANGED:
      NotifyFocusChanged(reinterpret_cast<TWinControl*>(message.LParam));
      return;
    case CM_PARENTFONTCHANGED:
      NotifyParentFontChanged();
      return;
    case CM_PARENTCOLORCHANGED:
      NotifyParentColorChanged();
      return;
    case CM_HITTEST:
      // The point's coordinates are 16-bit signed, as the message packs them.
      message.Result = HandleHitTest(static_cast<int16_t>(message.LParam & 0xFFFF),
                                     static_cast<int16_t>((message.LParam >> 16) & 0xFFFF));
      return;
    case CM_VISIBLECHANGED:
      NotifyVisibleChanged();
      return;
    case CM_ENABLEDCHANGED:
      NotifyEnabledChanged();
      return;
    case CM_COLORCHANGED:
      NotifyColorChanged();
      return;
    case CM_FONTCHANGED:
      NotifyFontChanged();
      return;
    case CM_TEXTCHANGED:
      NotifyTextChanged();
      return;
    case CM_MOUSEENTER:
      HandleMouseEnter(reinterpret_cast<TControl*>(message.LParam));
      return;
    case CM_MOUSELEAVE:
      HandleMouseLeave(reinterpret_cast<TControl*>(message.LParam));
      return;
    case CM_PARENTSHOWHINTCHANGED:
      NotifyParentShowHintChanged();
      return;
    case CM_HINTSHOW:
      message.Result = HandleHintShow(*reinterpret_cast<THintInfo*>(message.LParam));
      return;
    case CM_AUXDESIGNQUERY: {
      void* found = nullptr;
      message.Result = GetInterface(IID_AuxDesignQuery, &found) ? 1 : 0;
      return;
    }
    default:
      TGraphicControl::WndProc(message);
  }
}

void TAuxExGraphicControl::NotifyTextChanged() { DefaultProcessing(CM_TEXTCHANGED, 0, 0); }

// Builds key data again from the shift state, with Alt in bit 29, Ctrl in bit 28 and Shift in bit
// 27: Alt with Shift gives 0x28000000. Other parts of the original key data, such as the repeat
// count, are not carried over.
bool TAuxExGraphicControl::HandleDialogChar(Word key, TShiftState shift) {
  LPARAM keyData = 0;
  if (shift.Contains(ssAlt)) keyData |= 0x20000000;
  if (shift.Contains(ssCtrl)) keyData |= 0x10000000;
  if (shift.Contains(ssShift)) keyData |= 0x08000000;
  return DefaultProcessing(CM_DIALOGCHAR, key, keyData) != 0;
}

// Packs x into the low word and y into the high word. The step through uint16_t keeps the sign
// bits of a negative x out of y: x = -1 and y = 2 give 0x0002FFFF, which WndProc would unpack to
// the same pair.
bool TAuxExGraphicControl::HandleHitTest(Integer x, Integer y) {
  const LPARAM point = static_cast<LPARAM>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                                           static_cast<uint16_t>(x));
  return DefaultProcessing(CM_HITTEST, 0, point) != 0;
}

void TAuxExGraphicControl::NotifyFocusChanged(TWinControl* control) {
  DefaultProcessing(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(control));
}
void TAuxExGraphicControl::NotifyVisibleChanged() { DefaultProcessing(CM_VISIBLECHANGED, 0, 0); }
void TAuxExGraphicControl::NotifyEnabledChanged() { DefaultProcessing(CM_ENABLEDCHANGED, 0, 0); }
void TAuxExGraphicControl::NotifyColorChanged() { DefaultProcessing(CM_COLORCHANGED, 0, 0); }
void TAuxExGraphicControl::NotifyFontChanged() { DefaultProcessing(CM_FONTCHANGED, 0, 0); }
void TAuxExGraphicControl::NotifyParentFontChanged() { DefaultProcessing(CM_PARENTFONTCHANGED, 0, 0); }
void TAuxExGraphicControl::NotifyParentShowHintChanged() { DefaultProcessing(CM_PARENTSHOWHINTCHANGED, 0, 0); }

// The watch is taken before the default processing, and the flag is tested before
// OnParentColorChanged, because reading that member of a destroyed control would already be an
// error.
void TAuxExGraphicControl::NotifyParentColorChanged() {
  const auto alive = FLife.Watch();
  DefaultProcessing(CM_PARENTCOLORCHANGED, 0, 0);
  if (*alive && OnParentColorChanged) OnParentColorChanged(this);
}

// clNone takes the application's hint colour, clDefault asks the parent, and another value is used
// as it is. The library's processing comes last, so it sees the chosen colour and window class.
bool TAuxExGraphicControl::HandleHintShow(THintInfo& hintInfo) {
  if (FHintColor == clNone) {
    hintInfo.HintColor = Application()->HintColor();
  } else if (FHintColor == clDefault) {
    if (Parent()) {
      // The parent fills in a copy, so only its colour is taken over and its other changes do not
      // reach this control's hint. Without a parent the colour stays as it came in.
      THintInfo copy = hintInfo;
      Parent()->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&copy));
      hintInfo.HintColor = copy.HintColor;
    }
  } else {
    hintInfo.HintColor = FHintColor;
  }
  if (FHintWindowClass) hintInfo.HintWindowClass = FHintWindowClass;
  return DefaultProcessing(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&hintInfo)) != 0;
}

void TAuxExGraphicControl::HandleMouseEnter(TControl* control) {
  FMouseOver = true;
  // The handler may free the control.
  const auto alive = FLife.Watch();
  if (OnMouseEnter) OnMouseEnter(this);
  if (*alive) DefaultProcessing(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(control));
}

// The order is the reverse of HandleMouseEnter: default processing first, then the event. In both,
// the flag is set beforehand, so a handler that reads MouseOver gets the new state.
void TAuxExGraphicControl::HandleMouseLeave(TControl* control) {
  FMouseOver = false;
  const auto alive = FLife.Watch();
  DefaultProcessing(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(control));
  if (*alive && OnMouseLeave) OnMouseLeave(this);
}

}  // namespace support

QM_CLASS_IMPL(support::TAuxExGraphicControl)
