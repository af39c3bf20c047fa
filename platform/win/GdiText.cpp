// Logical fonts, text metrics and extents, TextOut and ExtTextOut, and the
// list of installed families.
#include "platform/win/GdiText.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/win/internal/FontEngine.h"
#include "platform/win/GdiObjects.h"
#include "platform/win/internal/GdiTextLayout.h"
#include "platform/rtl/Strings.h"
#include "platform/win/LastError.h"

namespace gdi {

// Turns font handles and UTF-16 text into measured extents and blended glyph pixels on a DC's
// surface. A handle maps to a FontObj, which pairs the requested LOGFONTW with a FontInstance that
// DCFont acquires on first use, so measuring and drawing share one set of metrics. Drawing runs
// from TextOutW to ExtTextOutW, which builds code points and advances, then to PaintTextRun, which
// places the baseline and fills the background, and last to DrawGlyphRun, which writes the pixels.
// Text colours, alignment, character extra and current position live in the DC state. Advances are
// kept per code point while callers count UTF-16 units, so the pairing of surrogates must agree
// wherever text is walked.
struct FontObj : Object {
  FontObj() : Object(Kind::Font) {}
  LOGFONTW lf;
  FontInstance* inst = nullptr;
};

// The caller must already know that the object is a font, since the cast is unchecked. A null
// buffer asks for the size needed, and that test comes before the one on size, so a query may pass
// a size of 0.
int GetFontObject(Object* o, int size, void* buffer) {
  FontObj* f = static_cast<FontObj*>(o);
  int need = static_cast<int>(sizeof(LOGFONTW));
  if (!buffer) return need;
  if (size <= 0) return 0;
  // A short buffer gets the leading part of the structure, as documented for fonts.
  int n = std::min(size, need);
  std::memcpy(buffer, &f->lf, static_cast<size_t>(n));
  return n;
}

namespace {

// Copies at most LF_FACESIZE - 1 characters and zeroes the rest, so the name is terminated and
// holds no stale tail. A null face gives an empty name.
void SetFace(LOGFONTW& lf, const char16_t* face) {
  size_t i = 0;
  for (; face && face[i] && i + 1 < LF_FACESIZE; ++i) lf.lfFaceName[i] = face[i];
  for (; i < LF_FACESIZE; ++i) lf.lfFaceName[i] = 0;
}

// Heights follow the LOGFONT convention: a positive value is the cell height, a negative one the
// character height without internal leading. Register takes over the object, so the raw handle is
// all that stays here.
HFONT MakeStock(LONG height, LONG weight, const char16_t* face, BYTE pitch) {
  auto f = std::make_unique<FontObj>();
  f->stock = true;
  f->lf.lfHeight = height;
  f->lf.lfWeight = weight;
  f->lf.lfPitchAndFamily = pitch;
  SetFace(f->lf, face);
  return static_cast<HFONT>(Register(std::move(f)));
}

}  // namespace

HGDIOBJ StockFont(int index) {
  // Indexed directly by the GDI stock object number. Slots that the initialiser does not fill stay
  // null, so a number that is not a font, such as 15 (DEFAULT_PALETTE), yields null even though it
  // is in range.
  static HFONT fonts[18] = {};
  static std::once_flag once;
  // Creation waits for the first request, and call_once makes concurrent first callers wait until
  // the table is complete.
  std::call_once(once, [] {
    fonts[OEM_FIXED_FONT] = MakeStock(12, FW_NORMAL, u"Terminal", FIXED_PITCH | FF_MODERN);
    fonts[ANSI_FIXED_FONT] = MakeStock(12, FW_NORMAL, u"Courier", FIXED_PITCH | FF_MODERN);
    fonts[ANSI_VAR_FONT] = MakeStock(12, FW_NORMAL, u"MS Sans Serif", VARIABLE_PITCH | FF_SWISS);
    fonts[SYSTEM_FONT] = MakeStock(16, FW_BOLD, u"System", VARIABLE_PITCH | FF_SWISS);
    fonts[DEVICE_DEFAULT_FONT] = MakeStock(16, FW_BOLD, u"System", VARIABLE_PITCH | FF_SWISS);
    fonts[SYSTEM_FIXED_FONT] = MakeStock(16, FW_NORMAL, u"Fixedsys", FIXED_PITCH | FF_MODERN);
    fonts[DEFAULT_GUI_FONT] = MakeStock(-11, FW_NORMAL, u"MS Shell Dlg", VARIABLE_PITCH | FF_SWISS);
  });
  if (index < 0 || index >= 18) return nullptr;
  return fonts[index];
}

FontObj* GetFont(HGDIOBJ h) { return LookupAs<FontObj>(h, Kind::Font); }

// Resolves the DC's font, falling back to the system font when the selected handle no longer gives
// one. The pointer stored in *lf points into the FontObj, so it must not be used after that object
// is gone. Callers have to test the result for null.
FontInstance* DCFont(DCObj* d, const LOGFONTW** lf) {
  FontObj* f = GetFont(d->s.font);
  if (!f) f = GetFont(StockFont(SYSTEM_FONT));
  if (!f) return nullptr;
  // The instance is cached in the FontObj rather than in the DC, so DCs that select the same font
  // share it and the matching is done once.
  if (!f->inst) f->inst = AcquireFont(f->lf);
  if (lf) *lf = &f->lf;
  return f->inst;
}

// Decodes UTF-16 and, if asked, records in unitOf the index of the unit where each code point
// starts. Callers find the end of code point i from unitOf[i + 1], or from the text length for the
// last one.
std::u32string CodePoints(const Char* s, size_t n, std::vector<size_t>* unitOf) {
  std::u32string out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    char32_t c = s[i];
    size_t at = i;
    // Only a high surrogate directly followed by a low one is joined. A lone surrogate passes
    // through as its own value, so malformed text still gives one entry per stray unit.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      // For D83D DE00: 0x3D << 10 is 0xF400, the low part is 0x200, and 0x10000 + 0xF400 + 0x200
      // gives 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    out.push_back(c);
    if (unitOf) unitOf->push_back(at);
  }
  return out;
}

// Sums the advances with the DC's character extra; a null DC means no extra. The extra is added
// once per code point, so a surrogate pair gets it once, as in ExtTextOutW. If the two differed,
// measured and drawn widths would drift apart.
int TextWidth(DCObj* d, FontInstance* fi, const Char* s, size_t n) {
  int w = 0;
  int extra = d ? d->s.charExtra : 0;
  // The code points as CodePoints pairs them, without making a copy: texts
  // are measured by the million.
  for (size_t i = 0; i < n; ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    w += fi->Advance(c) + extra;
  }
  return w;
}

namespace {

// One 32-bit pixel covered by a glyph to `cov` (1..255) in `color`.
inline void BlendPixel(uint32_t& p, uint32_t color, unsigned cov) {
  // Full coverage stores the colour as it is, so the top byte ends at zero only if the caller
  // passes a colour with that byte clear. DrawGlyphRun masks it for this reason.
  if (cov >= 255) {
    p = color;
    return;
  }
  // Two channels at a time, coverage scaled to 0..256; the alpha byte
  // ends at zero as GDI leaves it.
  uint32_t a = cov + (cov >> 7), ia = 256 - a;
  // The weights a and ia add up to 256, so each channel's sum fits below the next channel and the
  // shift by 8 divides exactly by the total. White over black at coverage 128: a is 129, and 255 *
  // 129 >> 8 gives 128.
  uint32_t rb = (((color & 0xFF00FF) * a + (p & 0xFF00FF) * ia) >> 8) & 0xFF00FF;
  uint32_t g = (((color & 0x00FF00) * a + (p & 0x00FF00) * ia) >> 8) & 0x00FF00;
  p = rb | g;
}

// Blends one glyph's coverage into the surface at a device position for a
// text direction given in whole quarter turns (0..3) or as an angle.
struct GlyphPainter {
  DCObj* d;
  Surface* t;
  uint32_t color;
  const RECT* extraClip = nullptr;  // ETO_CLIPPED, surface coordinates
  // Takes any coordinates: the surface bounds and the optional rectangle are tested first, the
  // region lookup last. Rotated glyphs and the underline bars come through here pixel by pixel.
  void Blend(int x, int y, unsigned cov) {
    if (x < 0 || y < 0 || x >= t->width || y >= t->height || cov == 0) return;
    if (extraClip && (x < extraClip->left || x >= extraClip->right || y < extraClip->top || y >= extraClip->bottom))
      return;
    if (!d->Clip().Contains(x, y)) return;
    BlendIn(x, y, cov);
  }
  // A pixel known to be inside the surface and the clip.
  void BlendIn(int x, int y, unsigned cov) {
    if (!t->Is32()) {
      // Surfaces that are not 32-bit get no mixing: a pixel covered by at least half is set to the
      // full colour, a lesser one is left alone.
      if (cov >= 128) t->Put(x, y, color);
      return;
    }
    BlendPixel(t->Row32(y)[x], color, cov);
  }
};

}  // namespace

void DrawGlyphRun(DCObj* d, FontInstance* fi, const LOGFONTW& lf, POINT origin, const std::u32string& cps,
                  const std::vector<int>& advances, uint32_t color, const RECT* extraClip) {
  // The advances must match cps entry for entry, since both are indexed by the same i below.
  // Origin is the start of the baseline in surface pixels, not the top left of the text.
  Surface* t = d->Target();
  if (!t) return;
  GlyphPainter gp{d, t, color & 0xFFFFFF, extraClip};
  double ang = (lf.lfEscapement % 3600) * M_PI / 1800.0;
  if (d->s.layout & LAYOUT_RTL) ang = -ang;
  int quarter = -1;
  // Adding a full turn before the second remainder brings negative angles into 0..3599. For
  // example, -900 becomes 2700, which is quarter 3.
  int esc = ((lf.lfEscapement % 3600) + 3600) % 3600;
  if (esc % 900 == 0) quarter = esc / 900;
  double cs = std::cos(ang), sn = std::sin(ang);
  // (u, v): u along the baseline, v down from it; device = origin + R(u, v).
  auto map = [&](int u, int v, int& x, int& y) {
    // Quarter turns use whole-number steps, so glyphs are neither blurred nor left with holes by
    // rounding. The -1 appears where an axis is reversed: the pixel that covers u to u + 1 then
    // lies on the other side of the origin, so u = 0 at origin.y = 50 lands on row 49.
    switch (quarter) {
      case 0: x = origin.x + u, y = origin.y + v; return;
      case 1: x = origin.x + v, y = origin.y - u - 1; return;
      case 2: x = origin.x - u - 1, y = origin.y - v - 1; return;
      case 3: x = origin.x - v - 1, y = origin.y + u; return;
      default:
        x = origin.x + static_cast<int>(std::lround(u * cs + v * sn));
        y = origin.y + static_cast<int>(std::lround(-u * sn + v * cs));
    }
  };
  int pen = 0;
  // The common case skips the per-pixel mapping and region test of GlyphPainter::Blend. It must
  // give the same pixels as the general loop further down.
  if (quarter == 0 && t->Is32()) {
    // Horizontal text: whole glyph rows against the clip's spans.
    const Region& clip = d->Clip();
    for (size_t i = 0; i < cps.size(); ++i) {
      const GlyphBitmap& g = fi->Glyph(cps[i]);
      int gx0 = origin.x + pen + g.left, gy0 = origin.y - g.top;
      for (int gy = 0; gy < g.height; ++gy) {
        int y = gy0 + gy;
        if (y < 0 || y >= t->height) continue;
        if (extraClip && (y < extraClip->top || y >= extraClip->bottom)) continue;
        // A band holds the clip's horizontal spans for this row, as pairs of left and exclusive
        // right edges in xs. No band means that the row is fully clipped.
        const Band* b = clip.BandAt(y);
        if (!b) continue;
        const uint8_t* row = g.coverage.data() + static_cast<size_t>(gy) * g.width;
        int lo = gx0, hi = gx0 + g.width;
        if (extraClip) lo = std::max<int>(lo, extraClip->left), hi = std::min<int>(hi, extraClip->right);
        // The row's address once, not for every pixel of it.
        uint32_t* dst = t->Row32(y);
        const uint32_t ink = gp.color;
        for (size_t k = 0; k < b->xs.size(); k += 2) {
          // Starting no lower than gx0 and ending no higher than gx0 + g.width keeps x - gx0
          // inside the glyph's row. With a glyph on 10..18 and a span of 14..40, x runs from 14 to
          // 17 and reads coverage 4 to 7. The span edges alone keep x on the surface, so the clip
          // region has to lie within it.
          int a = std::max(lo, b->xs[k]), e = std::min(hi, b->xs[k + 1]);
          for (int x = a; x < e; ++x)
            if (unsigned c = row[x - gx0]) BlendPixel(dst[x], ink, c);
        }
      }
      pen += advances[i];
    }
    pen = 0;
    for (int a : advances) pen += a;
  }
  // The condition on quarter and depth skips this loop when the fast path has already drawn the
  // glyphs; without it they would be blended twice.
  for (size_t i = 0; i < cps.size() && !(quarter == 0 && t->Is32()); ++i) {
    const GlyphBitmap& g = fi->Glyph(cps[i]);
    for (int gy = 0; gy < g.height; ++gy) {
      const uint8_t* row = g.coverage.data() + static_cast<size_t>(gy) * g.width;
      // Rows above the baseline get a negative v, because g.top counts upwards from the baseline
      // to the bitmap's first row.
      int v = gy - g.top;
      for (int gx = 0; gx < g.width; ++gx) {
        if (!row[gx]) continue;
        int x, y;
        map(pen + g.left + gx, v, x, y);
        gp.Blend(x, y, row[gx]);
      }
    }
    pen += advances[i];
  }
  // Underline and strike-out run the width of the text; in the four
  // upright directions only the part along the surface is visited, so that
  // text running far off the surface costs nothing.
  int uLo = 0, uHi = pen;
  // Solves the mapping above for the u values that land on the surface. With origin.x = -1000, a
  // width of 200 and a pen of 5000, case 0 leaves u from 1000 to 1199. Other angles keep the whole
  // run and rely on Blend to reject what falls outside.
  switch (quarter) {
    case 0: uLo = std::max(uLo, -origin.x), uHi = std::min(uHi, t->width - origin.x); break;
    case 1: uLo = std::max(uLo, origin.y - t->height), uHi = std::min(uHi, origin.y); break;
    case 2: uLo = std::max(uLo, origin.x - t->width), uHi = std::min(uHi, origin.x); break;
    case 3: uLo = std::max(uLo, -origin.y), uHi = std::min(uHi, t->height - origin.y); break;
    default: break;
  }
  // Goes through Blend, so the bars obey the same clip as the glyphs. A pen of zero or less leaves
  // the range empty and draws nothing.
  auto bar = [&](int v0, int thick) {
    for (int v = v0; v < v0 + thick; ++v)
      for (int u = uLo; u < uHi; ++u) {
        int x, y;
        map(u, v, x, y);
        gp.Blend(x, y, 255);
      }
  };
  const FontMetrics& m = fi->Metrics();
  if (lf.lfUnderline) bar(m.underlinePos, m.underlineThickness);
  // v grows downwards, so the strike position, counted up from the baseline, is negated, while the
  // underline position is used as it is.
  if (lf.lfStrikeOut) bar(-m.strikePos, m.underlineThickness);
}

}  // namespace gdi

using namespace gdi;

HFONT CreateFontIndirectW(const LOGFONTW* lf) {
  if (!lf) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto f = std::make_unique<FontObj>();
  f->lf = *lf;
  // Forces a terminator, since a caller may fill all of lfFaceName. The structure is copied, so
  // the caller can reuse its own at once.
  f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
  return static_cast<HFONT>(Register(std::move(f)));
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCWSTR face) {
  LOGFONTW lf;
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  // The flags are compared with zero before narrowing, as a plain cast to BYTE would turn a true
  // value such as 256 into 0.
  lf.lfItalic = static_cast<BYTE>(italic != 0);
  lf.lfUnderline = static_cast<BYTE>(underline != 0);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  SetFace(lf, face);
  return CreateFontIndirectW(&lf);
}

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* tm) {
  DCObj* d = LookupDC(dc);
  // On failure the caller's structure is left untouched; it is cleared only once the font is
  // known.
  if (!d || !tm) return FALSE;
  const LOGFONTW* lf = nullptr;
  FontInstance* fi = DCFont(d, &lf);
  if (!fi) return FALSE;
  const FontMetrics& m = fi->Metrics();
  *tm = TEXTMETRICW{};
  tm->tmHeight = m.height;
  tm->tmAscent = m.ascent;
  tm->tmDescent = m.descent;
  tm->tmInternalLeading = m.internalLeading;
  tm->tmExternalLeading = m.externalLeading;
  tm->tmAveCharWidth = m.aveCharWidth;
  tm->tmMaxCharWidth = m.maxCharWidth;
  // A weight of 0 means "don't care" in a LOGFONT, so the normal weight is reported instead. The
  // style fields echo the request in lf, while the sizes come from the matched font.
  tm->tmWeight = lf->lfWeight ? lf->lfWeight : FW_NORMAL;
  tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFFFC;
  tm->tmDefaultChar = 0x1F;
  tm->tmBreakChar = 0x20;
  tm->tmItalic = lf->lfItalic ? 255 : 0;
  tm->tmUnderlined = lf->lfUnderline ? 255 : 0;
  tm->tmStruckOut = lf->lfStrikeOut ? 255 : 0;
  // The "fixed pitch" bit is set for variable-pitch fonts, as documented.
  tm->tmPitchAndFamily = static_cast<BYTE>(TMPF_TRUETYPE | TMPF_VECTOR | (m.fixedPitch ? 0 : TMPF_FIXED_PITCH) |
                                           (m.fixedPitch ? FF_MODERN : FF_SWISS));
  tm->tmCharSet = lf->lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : lf->lfCharSet;
  return TRUE;
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR s, int count, SIZE* size) {
  DCObj* d = LookupDC(dc);
  // A null string is accepted with a count of 0, which gives a width of 0 and still the full line
  // height.
  if (!d || !size || count < 0 || (count > 0 && !s)) return FALSE;
  FontInstance* fi = DCFont(d, nullptr);
  if (!fi) return FALSE;
  size->cx = TextWidth(d, fi, s, static_cast<size_t>(count));
  size->cy = fi->Metrics().height;
  return TRUE;
}

// Walks the whole string once, giving the running end position of each unit in dx, the number of
// units that fit in fit, and the full extent in size. Each of the three outputs may be null. A
// negative maxExtent means no limit.
BOOL GetTextExtentExPointW(HDC dc, LPCWSTR s, int count, int maxExtent, INT* fit, INT* dx, SIZE* size) {
  DCObj* d = LookupDC(dc);
  if (!d || count < 0 || (count > 0 && !s)) return FALSE;
  FontInstance* fi = DCFont(d, nullptr);
  if (!fi) return FALSE;
  std::vector<size_t> unitOf;
  std::u32string cps = CodePoints(s, static_cast<size_t>(count), &unitOf);
  int x = 0, n = 0;
  bool stop = false;
  for (size_t i = 0; i < cps.size(); ++i) {
    x += fi->Advance(cps[i]) + d->s.charExtra;
    size_t endUnit = i + 1 < cps.size() ? unitOf[i + 1] : static_cast<size_t>(count);
    // Both units of a surrogate pair get the position after the whole character, so dx needs room
    // for count entries, including those beyond the fitting part.
    for (size_t u = unitOf[i]; u < endUnit; ++u) {
      if (dx) dx[u] = x;
    }
    // Advances of 5, 5 and 5 with a limit of 12 give x = 5, 10, 15 and a fit of 2. Once a
    // character fails, stop stays set, so a later negative advance cannot bring the count back up.
    // Counting to endUnit keeps a pair from being split.
    if (!stop && (maxExtent < 0 || x <= maxExtent)) n = static_cast<int>(endUnit);
    else stop = true;
  }
  if (fit) *fit = maxExtent < 0 ? count : n;
  if (size) *size = SIZE{x, fi->Metrics().height};
  return TRUE;
}

namespace {

// The font of a DC for the character range [first, last] of GetCharWidth32
// and GetCharABCWidths; null when the DC, the range or the answer buffer is bad.
FontInstance* FontForRange(HDC dc, UINT first, UINT last, const void* out) {
  DCObj* d = LookupDC(dc);
  // The order test comes before the subtraction, which is unsigned and would wrap for a reversed
  // range.
  if (!d || !out || last < first || last - first > 0x10FFFF) return nullptr;
  return DCFont(d, nullptr);
}

}  // namespace

BOOL GetCharWidth32W(HDC dc, UINT first, UINT last, INT* widths) {
  FontInstance* fi = FontForRange(dc, first, last, widths);
  if (!fi) return FALSE;
  // The buffer needs last - first + 1 entries. Unlike the extent functions, this leaves out the
  // DC's character extra.
  for (UINT c = first; c <= last; ++c) widths[c - first] = fi->Advance(c);
  return TRUE;
}

BOOL GetCharABCWidthsW(HDC dc, UINT first, UINT last, ABC* abc) {
  FontInstance* fi = FontForRange(dc, first, last, abc);
  if (!fi) return FALSE;
  for (UINT c = first; c <= last; ++c) {
    const GlyphBitmap& g = fi->Glyph(c);
    ABC& a = abc[c - first];
    if (g.width == 0) {
      // A blank glyph: all of it is the advance.
      a.abcA = 0;
      // abcB is unsigned, so a negative advance is raised to 0 rather than wrapping to a huge
      // width.
      a.abcB = static_cast<UINT>(std::max(g.advance, 0));
      a.abcC = 0;
    } else {
      a.abcA = g.abcA;
      a.abcB = static_cast<UINT>(g.width);
      a.abcC = g.abcC;
    }
  }
  return TRUE;
}

// Reports the family of the matched font, which may differ from the face that was requested. The
// size query counts the terminator but the copy's result does not: for "Courier" a null buffer
// returns 8 and a large one 7. With a count of 4, three characters and the terminator are written.
int GetTextFaceW(HDC dc, int count, LPWSTR face) {
  DCObj* d = LookupDC(dc);
  if (!d) return 0;
  FontInstance* fi = DCFont(d, nullptr);
  if (!fi) return 0;
  const String& f = fi->Family();
  if (!face) return static_cast<int>(f.size()) + 1;
  if (count <= 0) return 0;
  int n = std::min<int>(static_cast<int>(f.size()), count - 1);
  std::copy_n(f.begin(), n, face);
  face[n] = 0;
  return n;
}

UINT SetTextAlign(HDC dc, UINT align) {
  DCObj* d = LookupDC(dc);
  if (!d) return GDI_ERROR;
  return std::exchange(d->s.textAlign, align);
}
UINT GetTextAlign(HDC dc) {
  DCObj* d = LookupDC(dc);
  return d ? d->s.textAlign : GDI_ERROR;
}
int SetTextCharacterExtra(HDC dc, int extra) {
  DCObj* d = LookupDC(dc);
  // Zero and negative values are legitimate extras, so failure is signalled by the lowest int
  // instead.
  if (!d) return static_cast<int>(0x80000000);
  return std::exchange(d->s.charExtra, extra);
}
int GetTextCharacterExtra(HDC dc) {
  DCObj* d = LookupDC(dc);
  return d ? d->s.charExtra : static_cast<int>(0x80000000);
}

namespace gdi {

void PaintTextRun(DCObj* d, FontInstance* fi, const LOGFONTW& lf, int x, int y, UINT align, RunBackground background,
                  const std::u32string& cps, std::vector<int>& adv, const RECT* clip) {
  Surface* t = d->Target();
  if (!t) return;
  const FontMetrics& m = fi->Metrics();
  // The pen's place along the baseline stays inside the coordinate space
  // (as device points do), so that advances given by the caller, however
  // large, cannot overflow it.
  constexpr long long kMaxPen = 1LL << 27;
  // Rewrites adv in place so that each running sum stays in range, which lets DrawGlyphRun add
  // them up in an int. An advance of 200000000 from pen 0 is cut to 134217728, and a following 10
  // becomes 0.
  long long pen = 0;
  for (int& a : adv) {
    long long next = std::clamp(pen + a, -kMaxPen, kMaxPen);
    a = static_cast<int>(next - pen);
    pen = next;
  }
  int width = static_cast<int>(pen);
  // The current position replaces the caller's x and y before anything is placed, and the new
  // position below is computed from it.
  if (align & TA_UPDATECP) {
    x = d->s.curPos.x;
    y = d->s.curPos.y;
  }
  // Horizontal alignment along the baseline, vertical across it.
  int du = 0;
  // TA_CENTER contains the TA_RIGHT bit, so the masked value has to be compared as a whole;
  // testing for TA_RIGHT alone would also match centred text.
  UINT h = align & (TA_CENTER | TA_RIGHT);
  bool rtl = (d->s.layout & LAYOUT_RTL) != 0;
  if (h == TA_CENTER) du = -width / 2;
  else if (h == TA_RIGHT) du = -width;
  // In a mirrored DC left and right trade places: right-aligned text starts at the reference point
  // and left-aligned text ends there. Centring is symmetric and keeps its offset.
  if (rtl) du = h == TA_CENTER ? du : (h == TA_RIGHT ? 0 : -width);
  int dv = 0;
  // TA_BASELINE contains the TA_BOTTOM bit, so it is tested in full and first. For right-aligned,
  // top-aligned text of width 40 and ascent 12 at surface point (100, 20), du is -40 and dv is 12,
  // and the baseline starts at (60, 32).
  if ((align & TA_BASELINE) == TA_BASELINE) dv = 0;
  else if (align & TA_BOTTOM) dv = -m.descent;
  else dv = m.ascent;
  POINT ref = d->ToSurface(x, y);
  if (rtl) ref.x += 1;
  double ang = (lf.lfEscapement % 3600) * M_PI / 1800.0;
  double cs = std::cos(ang), sn = std::sin(ang);
  // The baseline's start on the surface.
  POINT origin{ref.x + static_cast<LONG>(std::lround(du * cs + dv * sn)),
               ref.y + static_cast<LONG>(std::lround(-du * sn + dv * cs))};
  if (lf.lfEscapement % 3600 == 0) origin = POINT{ref.x + du, ref.y + dv};
  // The cells are filled before the glyphs, which would otherwise be painted over. A caller that
  // has already filled the opaque rectangle passes None.
  if (background == RunBackground::Cells && d->s.bkMode == OPAQUE && width > 0) {
    // The character cells get the background colour.
    std::vector<Region::PointF> box;
    auto at = [&](int u, int v) {
      return Region::PointF{origin.x + u * cs + v * sn, origin.y - u * sn + v * cs};
    };
    // The box runs from the ascent above the baseline to the descent below it and turns with the
    // text, so it is filled as a polygon rather than a rectangle.
    box = {at(0, -m.ascent), at(width, -m.ascent), at(width, m.descent), at(0, m.descent)};
    BrushPaint bp;
    bp.none = false;
    bp.color = DevicePixel(t, ToPixel(Resolve(d->s.bkColor)));
    auto rows = RowWindow(d, 0);
    Region cell = Region::FromPolygonsF({box}, WINDING, rows.first, rows.second);
    if (clip) cell = Region::Combine(cell, Region::FromRect(*clip), RGN_AND);
    FillRegionSurface(d, cell, bp, R2_COPYPEN);
  }
  uint32_t color = DevicePixel(t, ToPixel(Resolve(d->s.textColor)));
  DrawGlyphRun(d, fi, lf, origin, cps, adv, color, clip);
  if (align & TA_UPDATECP) {
    // Left-aligned text moves the position forward by the width, right-aligned text moves it back,
    // and centred text leaves it. The sum is made in 64 bits and clamped, since x may already be
    // near the end of the int range.
    long long moved = static_cast<long long>(x) + (h == TA_RIGHT ? -width : h == TA_CENTER ? 0 : width);
    d->s.curPos.x = static_cast<LONG>(std::clamp<long long>(moved, INT32_MIN, INT32_MAX));
  }
}

}  // namespace gdi

BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rc, LPCWSTR s, UINT count, const INT* dx) {
  DCObj* d = LookupDC(dc);
  // The limit on count bounds the memory taken by the code points, unit indices and advances built
  // below.
  if (!d || (count > 0 && !s) || count > (1u << 24)) return FALSE;
  const LOGFONTW* lf = nullptr;
  FontInstance* fi = DCFont(d, &lf);
  if (!fi) return FALSE;
  Surface* t = d->Target();
  if (!t) return FALSE;
  std::vector<size_t> unitOf;
  std::u32string cps = CodePoints(s, count, &unitOf);
  std::vector<int> adv(cps.size());
  for (size_t i = 0; i < cps.size(); ++i) {
    long long a = 0;
    if (dx) {
      // Per-character advances are given per UTF-16 unit; a surrogate pair
      // takes both of its entries.
      size_t endUnit = i + 1 < cps.size() ? unitOf[i + 1] : count;
      // For D83D DE00 followed by "A" with dx of 5, 6 and 7, the advances become 11 and 7. With
      // ETO_PDY the array holds x, y pairs, so the entries read are 0, 2 and 4. The sum is 64-bit
      // so that two large entries cannot overflow.
      for (size_t u = unitOf[i]; u < endUnit; ++u) a += dx[(options & ETO_PDY) ? 2 * u : u];
    } else {
      a = static_cast<long long>(fi->Advance(cps[i])) + d->s.charExtra;
    }
    // Past the int range the pen stops at the edge of the coordinate space anyway.
    adv[i] = static_cast<int>(std::clamp<long long>(a, INT32_MIN, INT32_MAX));
  }
  // ETO_OPAQUE without a rectangle has nothing to fill.
  const bool opaqueRect = rc && (options & ETO_OPAQUE);
  // Painted even for an empty string, so a call with a count of 0 serves to fill a rectangle with
  // the background colour.
  if (opaqueRect) {
    RECT r = d->ToSurface(*rc);
    BrushPaint bp;
    bp.none = false;
    bp.color = DevicePixel(t, ToPixel(Resolve(d->s.bkColor)));
    FillRegionSurface(d, Region::FromRect(r), bp, R2_COPYPEN);
  }
  RECT clipRect{};
  // Converted to surface coordinates because GlyphPainter compares it with device pixels.
  if (rc && (options & ETO_CLIPPED)) clipRect = d->ToSurface(*rc);
  // The opaque rectangle already holds the character cells' background.
  PaintTextRun(d, fi, *lf, x, y, d->s.textAlign, opaqueRect ? RunBackground::None : RunBackground::Cells, cps, adv,
               rc && (options & ETO_CLIPPED) ? &clipRect : nullptr);
  return TRUE;
}

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR s, int count) {
  // Tested before the cast, which would turn a negative count into a huge unsigned one.
  if (count < 0) return FALSE;
  return ExtTextOutW(dc, x, y, 0, nullptr, s, static_cast<UINT>(count), nullptr);
}

int EnumFontFamiliesExW(HDC dc, LOGFONTW* filter, FONTENUMPROCW proc, LPARAM data, DWORD) {
  if (!LookupDC(dc) || !filter || !proc) return 0;
  // The search stops at the end of the array, so a face name that fills all LF_FACESIZE characters
  // is read without a terminator.
  String want(filter->lfFaceName, std::find(filter->lfFaceName, filter->lfFaceName + LF_FACESIZE, u'\0'));
  int last = 0;
  String prev;
  for (const FamilyInfo& f : InstalledFamilies()) {
    // Without a face: one call per family; with one: a call per style of it.
    if (want.empty() && f.family == prev) continue;
    if (!want.empty() && !SameText(f.family, want)) continue;  // face names ignore case
    prev = f.family;
    ENUMLOGFONTEXW elf;
    LOGFONTW& lf = elf.elfLogFont;
    lf.lfHeight = 16;
    // Weight and slant are read from the style's name: "Bold Oblique" gives FW_BOLD and italic,
    // while a style with none of these words counts as normal and upright.
    lf.lfWeight = f.style.find(u"Bold") != String::npos ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = f.style.find(u"Oblique") != String::npos || f.style.find(u"Italic") != String::npos;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfOutPrecision = OUT_TT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = static_cast<BYTE>((f.fixedPitch ? FIXED_PITCH | FF_MODERN : VARIABLE_PITCH | FF_SWISS));
    SetFace(lf, f.family.c_str());
    size_t n = std::min<size_t>(f.style.size(), LF_FACESIZE - 1);
    std::copy_n(f.style.begin(), n, elf.elfStyle);
    NEWTEXTMETRICW tm;
    tm.tmHeight = 16;
    tm.tmWeight = lf.lfWeight;
    tm.tmPitchAndFamily = static_cast<BYTE>(TMPF_TRUETYPE | TMPF_VECTOR | (f.fixedPitch ? 0 : TMPF_FIXED_PITCH));
    // The structures are locals of this pass through the loop, so the callback must copy what it
    // wants to keep. A return of 0 ends the enumeration; the last value returned is passed on, or
    // 0 if nothing matched.
    last = proc(&elf.elfLogFont, &tm, TRUETYPE_FONTTYPE, data);
    if (last == 0) break;
  }
  return last;
}
