#pragma once
// The kinds the class library's units share: alignment and anchors, the
// shift state and the mouse buttons, cursors, border styles, modal results
// and the state sets of controls and forms. They stand apart from
// Controls.h and Forms.h, as GraphicsInfo.h stands beside Graphics.h, so
// that a unit that only names one of them takes in neither.

#include <cstdint>

#include "platform/rtl/Sets.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/rtl/Types.h"

// Where a control sits in its parent, and which of its edges keep their
// distance to the parent's when the parent changes size.
enum TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TAnchorKind : uint8_t { akLeft, akTop, akRight, akBottom };
template <>
struct TSetTraits<TAnchorKind> {
  static constexpr int Count = 4;
};
using TAnchors = TSet<TAnchorKind>;
QM_ENUM_INFO(TAlign, "TAlign", {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"})
QM_ENUM_INFO(TAnchorKind, "TAnchorKind", {"akLeft", "akTop", "akRight", "akBottom"})
QM_SET_INFO(TAnchors, "TAnchors")

enum TShiftStateItem : uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
template <>
struct TSetTraits<TShiftStateItem> {
  static constexpr int Count = 7;
};
using TShiftState = TSet<TShiftStateItem>;

enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };

using TCursor = int16_t;
// The standard cursors; registered ones take positive numbers.
constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSize = -22,
                  crSizeNESW = -6, crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10,
                  crHourGlass = -11, crDrag = -12, crNoDrop = -13, crHSplit = -14, crVSplit = -15,
                  crMultiDrag = -16, crSQLWait = -17, crNo = -18, crAppStart = -19, crHelp = -20,
                  crHandPoint = -21, crSizeAll = -22;

// A window's frame: a form's, and the single line of an edit or a list.
enum TFormBorderStyle : uint8_t { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;
QM_ENUM_INFO(TFormBorderStyle, "TFormBorderStyle",
             {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"})

using TModalResult = Integer;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
                       mrNo = 7, mrClose = 8, mrHelp = 9, mrTryAgain = 10, mrContinue = 11, mrAll = 12,
                       mrNoToAll = 13, mrYesToAll = 14;

enum TControlStateItem : uint8_t {
  csLButtonDown,
  csClicked,
  csPalette,
  csReadingState,
  csAlignmentNeeded,
  csFocusing,
  csCreating,
  csPaintCopy,
  csCustomPaint,
  csDestroyingHandle,
  csDocking,
  csDesignerHide,
  csPanning,
  csRecreating,
  csAligning,
  csGlassPaint,
  csPrintClient,
};
template <>
struct TSetTraits<TControlStateItem> {
  static constexpr int Count = 17;
};
using TControlState = TSet<TControlStateItem>;

enum TFormStateItem : uint8_t { fsCreating, fsVisible, fsShowing, fsModal, fsCreatedMDIChild, fsActivated };
template <>
struct TSetTraits<TFormStateItem> {
  static constexpr int Count = 6;
};
using TFormState = TSet<TFormStateItem>;
