#pragma once
// What DrawText shares with the text functions: the DC's font instance,
// widths, code points and the glyph painter. Internal to the graphics layer.

#include <string>
#include <vector>

#include "platform/win/GdiObjects.h"
#include "platform/win/GdiText.h"

namespace gdi {

class FontInstance;

// The font instance of the DC's selected font (the system font when none).
FontInstance* DCFont(DCObj* d, const LOGFONTW** lf);
// UTF-16 to code points; unitOf gets the first unit of each code point.
std::u32string CodePoints(const Char* s, size_t n, std::vector<size_t>* unitOf);
// The advance of a string with the DC's character extra.
int TextWidth(DCObj* d, FontInstance* fi, const Char* s, size_t n);
// Whether a run of text fills its character cells with the background
// colour in the OPAQUE background mode.
enum class RunBackground { None, Cells };
// Paints code points from a logical point as ExtTextOut does after its
// opaque rectangle: the character cells, the glyphs and the current
// position's move, for a text alignment given. `adv` holds each code
// point's advance and is changed to the pen's steps (kept inside the
// coordinate space); `clip` is an extra clip in surface coordinates or null.
void PaintTextRun(DCObj* d, FontInstance* fi, const LOGFONTW& lf, int x, int y, UINT align, RunBackground background,
                  const std::u32string& cps, std::vector<int>& adv, const RECT* clip);
// Paints glyphs from a baseline origin (surface coordinates) in the font's direction.
void DrawGlyphRun(DCObj* d, FontInstance* fi, const LOGFONTW& lf, POINT origin, const std::u32string& cps,
                  const std::vector<int>& advances, uint32_t color, const RECT* extraClip);

}  // namespace gdi
