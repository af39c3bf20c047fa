#pragma once
// The reader of the cell markup's tags, shared by the renderer and the
// stripper so that both take the same spans for tags. A tag is recognised
// from at most its first 13 characters, and a value is read only for a
// recognised value tag, so a text of many "<" costs linear time.

#include <cstddef>

#include "platform/rtl/Strings.h"

namespace ui_detail {

enum class TMarkupTag : uint8_t {
  None,
  Bold, EndBold, Italic, EndItalic, Underline, EndUnderline, Break,
  FontSize, EndFontSize, FontFamily, EndFontFamily, FontColor, EndFontColor, Colour, EndColour,
};

struct TMarkupTagRead {
  TMarkupTag Tag = TMarkupTag::None;
  // Where reading goes on: after the ">", or the end of the text.
  size_t Next = 0;
  // A value tag's value, its letters A to Z upper-cased.
  String Value;
};

// The tag that the "<" at `pos` opens; Tag None when it opens none, and
// the "<" is then an ordinary character.
TMarkupTagRead ReadMarkupTag(StringView text, size_t pos);

}  // namespace ui_detail
