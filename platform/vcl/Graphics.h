#pragma once
// The graphics unit's value types: colours and font styles. Colours are
// 32-bit values: $00BBGGRR for an RGB colour, $FF0000nn for system colour
// nn (resolved through GetSysColor when drawn), and two markers, clNone
// (draw nothing) and clDefault (keep the current or default colour).

#include <cstdint>

#include "platform/rtl/Sets.h"
#include "platform/rtl/Types.h"

using TColor = int32_t;

inline constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);

constexpr TColor SystemColor(int index) { return static_cast<TColor>(0xFF000000u | static_cast<uint32_t>(index)); }

// System colours, by their COLOR_ index.
inline constexpr TColor clScrollBar = SystemColor(0), clBackground = SystemColor(1),
                        clActiveCaption = SystemColor(2), clInactiveCaption = SystemColor(3),
                        clMenu = SystemColor(4), clWindow = SystemColor(5), clWindowFrame = SystemColor(6),
                        clMenuText = SystemColor(7), clWindowText = SystemColor(8),
                        clCaptionText = SystemColor(9), clActiveBorder = SystemColor(10),
                        clInactiveBorder = SystemColor(11), clAppWorkSpace = SystemColor(12),
                        clHighlight = SystemColor(13), clHighlightText = SystemColor(14),
                        clBtnFace = SystemColor(15), clBtnShadow = SystemColor(16),
                        clGrayText = SystemColor(17), clBtnText = SystemColor(18),
                        clInactiveCaptionText = SystemColor(19), clBtnHighlight = SystemColor(20),
                        cl3DDkShadow = SystemColor(21), cl3DLight = SystemColor(22),
                        clInfoText = SystemColor(23), clInfoBk = SystemColor(24),
                        clHotLight = SystemColor(26), clGradientActiveCaption = SystemColor(27),
                        clGradientInactiveCaption = SystemColor(28), clMenuHighlight = SystemColor(29),
                        clMenuBar = SystemColor(30);

// The sixteen palette colours and their aliases.
inline constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                        clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                        clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                        clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF;
inline constexpr TColor clLtGray = clSilver, clDkGray = clGray;
inline constexpr TColor clMoneyGreen = 0xC0DCC0, clSkyBlue = 0xF0CAA6, clCream = 0xF0FBFF, clMedGray = 0xA4A0A0;

inline constexpr TColor clNone = 0x1FFFFFFF, clDefault = 0x20000000;

// An RGB colour as it is; a system colour as the system's current value of
// it. clNone and clDefault are no system colours and stay as they are.
TColor ColorToRGB(TColor color);

// The identifier of a named colour ("clRed", "clBtnFace", "clNone"); False
// (and `ident` untouched) for a colour without a name.
bool ColorToIdent(Integer color, String& ident);
// The colour of an identifier, without regard to case; False (and `color`
// untouched) for an unknown one.
bool IdentToColor(const String& ident, Integer& color);
// The identifier, else "$" and eight upper-case hexadecimal digits.
String ColorToString(TColor color);
// An identifier, or a number in decimal or $-hexadecimal (up to 32 bits);
// anything else raises EConvertError "'<text>' is not a valid integer value".
TColor StringToColor(const String& s);

enum TFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
template <>
struct TSetTraits<TFontStyle> {
  static constexpr int Count = 4;
};
using TFontStyles = TSet<TFontStyle>;
