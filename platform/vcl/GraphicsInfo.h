#pragma once
// The type information of the graphics unit's value types, apart from
// Graphics.h so that code that only draws does not take in the reflection
// model: TColor has its own over its integer storage, so that published
// colour properties read and write "clBtnFace" in form files.

#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Graphics.h"

namespace alias {
struct TColor : TTypeAlias<int32_t> {};
QM_ALIAS_INFO(TColor, "TColor")
}  // namespace alias

// Font styles as a form file names them: "Style = [fsBold, fsItalic]".
QM_ENUM_INFO(TFontStyle, "TFontStyle", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"})
QM_SET_INFO(TFontStyles, "TFontStyles")
