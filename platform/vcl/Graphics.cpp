/*
 * Translates colour values to and from text and resolves system colours to RGB, then holds the
 * class macros for the types of Graphics.h. One constant table serves both directions: a value is
 * looked up to get its name, and a name to get its value. Text conversion tries the table first
 * and falls back to a number, so a colour without a name still survives being written and read
 * back.
 */
#include "platform/vcl/Graphics.h"

#include <iterator>

#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "platform/win/Gdi.h"

namespace {

struct TIdentMapEntry {
  TColor Value;
  // Points at a string literal, which lives as long as the program, so nothing has to free it.
  const char16_t* Name;
};

// Named colours in the order ColorToIdent searches them: an alias such as
// clLtGray has no entry, so a colour always shows by its first name.
constexpr TIdentMapEntry Colors[] = {
    {clBlack, u"clBlack"},
    {clMaroon, u"clMaroon"},
    {clGreen, u"clGreen"},
    {clOlive, u"clOlive"},
    {clNavy, u"clNavy"},
    {clPurple, u"clPurple"},
    {clTeal, u"clTeal"},
    {clGray, u"clGray"},
    {clSilver, u"clSilver"},
    {clRed, u"clRed"},
    {clLime, u"clLime"},
    {clYellow, u"clYellow"},
    {clBlue, u"clBlue"},
    {clFuchsia, u"clFuchsia"},
    {clAqua, u"clAqua"},
    {clWhite, u"clWhite"},
    {clMoneyGreen, u"clMoneyGreen"},
    {clSkyBlue, u"clSkyBlue"},
    {clCream, u"clCream"},
    {clMedGray, u"clMedGray"},
    {clActiveBorder, u"clActiveBorder"},
    {clActiveCaption, u"clActiveCaption"},
    {clAppWorkSpace, u"clAppWorkSpace"},
    {clBackground, u"clBackground"},
    {clBtnFace, u"clBtnFace"},
    {clBtnHighlight, u"clBtnHighlight"},
    {clBtnShadow, u"clBtnShadow"},
    {clBtnText, u"clBtnText"},
    {clCaptionText, u"clCaptionText"},
    {clDefault, u"clDefault"},
    {clGradientActiveCaption, u"clGradientActiveCaption"},
    {clGradientInactiveCaption, u"clGradientInactiveCaption"},
    {clGrayText, u"clGrayText"},
    {clHighlight, u"clHighlight"},
    {clHighlightText, u"clHighlightText"},
    {clHotLight, u"clHotLight"},
    {clInactiveBorder, u"clInactiveBorder"},
    {clInactiveCaption, u"clInactiveCaption"},
    {clInactiveCaptionText, u"clInactiveCaptionText"},
    {clInfoBk, u"clInfoBk"},
    {clInfoText, u"clInfoText"},
    {clMenu, u"clMenu"},
    {clMenuBar, u"clMenuBar"},
    {clMenuHighlight, u"clMenuHighlight"},
    {clMenuText, u"clMenuText"},
    {clNone, u"clNone"},
    {clScrollBar, u"clScrollBar"},
    {cl3DDkShadow, u"cl3DDkShadow"},
    {cl3DLight, u"cl3DLight"},
    {clWindow, u"clWindow"},
    {clWindowFrame, u"clWindowFrame"},
    {clWindowText, u"clWindowText"},
};

}  // namespace

TColor ColorToRGB(TColor color) {
  // The top byte $FF of a system colour makes the signed value negative, and its low byte is the
  // index: clBtnFace, $FF00000F, asks for index 15. clNone and clDefault are positive and so pass
  // through.
  if (color < 0) return static_cast<TColor>(GetSysColor(color & 0xFF));
  return color;
}

bool ColorToIdent(Integer color, String& ident) {
  // Values are compared as stored, without resolving system colours: clWindow gives its own name
  // even while the system shows it as white. A second name for a listed value would have to stand
  // after the preferred one.
  for (const TIdentMapEntry& e : Colors)
    if (e.Value == color) {
      ident = e.Name;
      return true;
    }
  return false;
}

bool IdentToColor(const String& ident, Integer& color) {
  for (const TIdentMapEntry& e : Colors)
    if (SameText(ident, e.Name)) {
      color = e.Value;
      return true;
    }
  return false;
}

String ColorToString(TColor color) {
  String ident;
  if (ColorToIdent(color, ident)) return ident;
  // Padding to eight digits keeps the width constant: $123456 becomes "$00123456", which
  // StringToColor reads back through StrToInt.
  return u"$" + IntToHex(color, 8);
}

TColor StringToColor(const String& s) {
  Integer color = 0;
  // Names go first because StrToInt would raise on "clRed"; it sees only text that the table
  // doesn't hold.
  if (IdentToColor(s, color)) return color;
  // Hex texts may fill all 32 bits, so $FF000008 reads as the system colour.
  return StrToInt(s);
}

QM_CLASS_IMPL(EInvalidGraphic)
QM_CLASS_IMPL(EInvalidGraphicOperation)
QM_CLASS_IMPL(EOutOfResources)
QM_CLASS_IMPL(TGraphicsObject)
QM_CLASS_IMPL(TFont)
QM_CLASS_IMPL(TPen)
QM_CLASS_IMPL(TBrush)
QM_CLASS_IMPL(TCanvas)
QM_CLASS_IMPL(TGraphic)
QM_CLASS_IMPL(TBitmap)
QM_CLASS_IMPL(TIcon)
QM_CLASS_IMPL(TPicture)
