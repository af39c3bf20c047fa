#pragma once
// Glyphs and metrics from FreeType, font files found through fontconfig.
// Internal to the graphics layer: no FreeType or fontconfig type appears
// here. Hinting and rendering settings are fixed (the TrueType interpreter
// version, light-free normal hinting, grey or one-bit rendering) so that
// the same font file gives the same numbers everywhere.

#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/win/GdiText.h"

namespace gdi {

struct GlyphBitmap {
  int left = 0;     // from the pen position to the first column
  int top = 0;      // from the baseline up to the first row
  int width = 0, height = 0;
  int advance = 0;  // whole pixels
  int abcA = 0, abcC = 0;
  std::vector<uint8_t> coverage;  // width * height, 0..255
};

struct FontMetrics {
  int ascent = 0, descent = 0, height = 0;
  int internalLeading = 0, externalLeading = 0;
  int aveCharWidth = 0, maxCharWidth = 0;
  int em = 0;
  int underlinePos = 0;        // rows below the baseline
  int underlineThickness = 1;
  int strikePos = 0;           // rows above the baseline
  bool fixedPitch = false;
};

class FontFace;

// One face at one size and style: the unit the glyph cache works in.
class FontInstance {
 public:
  FontInstance(std::shared_ptr<FontFace> face, int em, int xEm, bool mono, bool synthBold, bool synthItalic);
  ~FontInstance();
  const FontMetrics& Metrics() const { return FMetrics; }
  // The glyph of a code point (the face's missing-glyph box when it has none).
  const GlyphBitmap& Glyph(char32_t c);
  int Advance(char32_t c) { return Glyph(c).advance; }
  const String& Family() const;

 private:
  std::shared_ptr<FontFace> FFace;
  int FEm, FXEm;
  bool FMono, FBold, FItalic;
  FontMetrics FMetrics;
  std::mutex FLock;
  // Latin-1 glyphs are read without the lock once made (published with release order).
  std::atomic<GlyphBitmap*> FLow[256] = {};
  std::vector<std::unique_ptr<GlyphBitmap>> FOwned;
  std::unordered_map<char32_t, std::unique_ptr<GlyphBitmap>> FHigh;
  // The faces that glyphs this face lacks were linked in from.
  std::vector<std::shared_ptr<FontFace>> FFallbacks;
  GlyphBitmap Render(char32_t c);
};

// The em in pixels that a logical font's height asks for, for a face of
// unitsPerEm design units whose cell (ascent and descent) is cellUnits.
int EmForHeight(long height, int unitsPerEm, long cellUnits);
// The instance a logical font maps to; instances are cached and live as long
// as the process.
FontInstance* AcquireFont(const LOGFONTW& lf);
// The installed family a face name maps to ("DejaVu Sans" for unknown names).
String MapFaceName(const String& face);

struct FamilyInfo {
  String family;
  String style;
  bool fixedPitch = false;
};
std::vector<FamilyInfo> InstalledFamilies();

}  // namespace gdi
