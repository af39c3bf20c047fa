// FreeType and fontconfig behind the font engine.
#include "platform/win/internal/FontEngine.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "platform/rtl/CodePages.h"

namespace gdi {

namespace {

FT_Library Library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) return static_cast<FT_Library>(nullptr);
    // A fixed interpreter, whatever the environment asks for, so that
    // hinted metrics do not change from machine to machine.
    FT_UInt version = TT_INTERPRETER_VERSION_40;
    FT_Property_Set(l, "truetype", "interpreter-version", &version);
    return l;
  }();
  return lib;
}

// Fontconfig keeps its configuration for the life of the process; handing it
// back at exit keeps leak checkers quiet about memory that is not lost.
void StartFontconfig() {
  static bool started = [] {
    FcInit();
    std::atexit([] { FcFini(); });
    return true;
  }();
  (void)started;
}

std::mutex& EngineLock() {
  static std::mutex m;
  return m;
}

String Lower(String s) {
  for (Char& c : s)
    if (c >= u'A' && c <= u'Z') c = static_cast<Char>(c - u'A' + u'a');
  return s;
}

}  // namespace

class FontFace {
 public:
  FT_Face face = nullptr;
  String family;
  bool hasBold = false, hasItalic = false;  // of the file itself
  ~FontFace() {
    if (face) FT_Done_Face(face);
  }
};

namespace {

// The installed family names, lower-cased, for exact lookups.
const std::map<String, String>& Families() {
  static const std::map<String, String> fams = [] {
    StartFontconfig();
    std::map<String, String> m;
    FcPattern* pat = FcPatternCreate();
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fs = FcFontList(nullptr, pat, os);
    if (fs) {
      for (int i = 0; i < fs->nfont; ++i) {
        FcChar8* fam = nullptr;
        for (int k = 0; FcPatternGetString(fs->fonts[i], FC_FAMILY, k, &fam) == FcResultMatch; ++k) {
          String f = UTF8ToString(reinterpret_cast<const char*>(fam));
          m.emplace(Lower(f), f);
        }
      }
      FcFontSetDestroy(fs);
    }
    FcObjectSetDestroy(os);
    FcPatternDestroy(pat);
    return m;
  }();
  return fams;
}

// The file of fontconfig's best match for `pat`, which it frees, when
// `accepts` takes the match: fontconfig always answers something, and a face
// it falls back to is no answer for the one asked.
template <class Accept>
std::string MatchedFile(FcPattern* pat, Accept accepts) {
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res;
  FcPattern* m = FcFontMatch(nullptr, pat, &res);
  std::string file;
  if (m) {
    FcChar8* f = nullptr;
    if (FcPatternGetString(m, FC_FILE, 0, &f) == FcResultMatch && accepts(m)) file = reinterpret_cast<const char*>(f);
    FcPatternDestroy(m);
  }
  FcPatternDestroy(pat);
  return file;
}

std::string FindFile(const String& family, bool bold, bool italic) {
  StartFontconfig();
  std::string fam = UTF8Encode(family);
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(fam.c_str()));
  FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_OBLIQUE : FC_SLANT_ROMAN);
  FcPatternAddInteger(pat, FC_WIDTH, FC_WIDTH_NORMAL);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  std::string file = MatchedFile(pat, [&family](FcPattern* m) {
    FcChar8* got = nullptr;
    return FcPatternGetString(m, FC_FAMILY, 0, &got) == FcResultMatch &&
           Lower(UTF8ToString(reinterpret_cast<const char*>(got))) == Lower(family);
  });
  if (file.empty()) {
    // The files Debian's fonts-dejavu-core puts in place, should fontconfig
    // answer some other family for a DejaVu name.
    std::string base = "/usr/share/fonts/truetype/dejavu/";
    if (Lower(family) == u"dejavu sans mono")
      file = base + (bold ? (italic ? "DejaVuSansMono-BoldOblique.ttf" : "DejaVuSansMono-Bold.ttf")
                          : (italic ? "DejaVuSansMono-Oblique.ttf" : "DejaVuSansMono.ttf"));
    else
      file = base + (bold ? (italic ? "DejaVuSans-BoldOblique.ttf" : "DejaVuSans-Bold.ttf")
                          : (italic ? "DejaVuSans-Oblique.ttf" : "DejaVuSans.ttf"));
  }
  return file;
}

std::shared_ptr<FontFace> OpenFace(const String& family, bool bold, bool italic) {
  // Fontconfig's configuration is read once, so its answer for a family
  // and style never changes; asking it costs more than drawing a line of
  // text, and a canvas makes a new font handle each time its font is set.
  static std::map<std::tuple<String, bool, bool>, std::shared_ptr<FontFace>> chosen;
  const auto key = std::make_tuple(family, bold, italic);
  if (auto known = chosen.find(key); known != chosen.end()) return known->second;
  static std::map<std::string, std::shared_ptr<FontFace>> faces;
  std::string file = FindFile(family, bold, italic);
  if (auto it = faces.find(file); it != faces.end()) {
    chosen.emplace(key, it->second);
    return it->second;
  }
  auto f = std::make_shared<FontFace>();
  if (!Library() || FT_New_Face(Library(), file.c_str(), 0, &f->face) != 0) {
    f->face = nullptr;
    return nullptr;
  }
  FT_Select_Charmap(f->face, FT_ENCODING_UNICODE);
  f->family = f->face->family_name ? UTF8ToString(f->face->family_name) : family;
  f->hasBold = (f->face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
  f->hasItalic = (f->face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  faces.emplace(file, f);
  chosen.emplace(key, f);
  return f;
}

// The face fontconfig picks for a character the asked-for face lacks, as
// font linking does on Windows: a wide East Asian glyph then takes its own
// width instead of the missing-glyph box. Nil when no installed face has it.
std::shared_ptr<FontFace> FallbackFace(char32_t c) {
  static std::map<std::string, std::shared_ptr<FontFace>> faces;
  StartFontconfig();
  FcPattern* pat = FcPatternCreate();
  FcCharSet* cs = FcCharSetCreate();
  FcCharSetAddChar(cs, static_cast<FcChar32>(c));
  FcPatternAddCharSet(pat, FC_CHARSET, cs);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  const std::string file = MatchedFile(pat, [c](FcPattern* m) {
    FcCharSet* has = nullptr;
    return FcPatternGetCharSet(m, FC_CHARSET, 0, &has) == FcResultMatch &&
           FcCharSetHasChar(has, static_cast<FcChar32>(c));
  });
  FcCharSetDestroy(cs);
  if (file.empty()) return nullptr;
  auto it = faces.find(file);
  if (it != faces.end()) return it->second;
  auto face = std::make_shared<FontFace>();
  if (!Library() || FT_New_Face(Library(), file.c_str(), 0, &face->face) != 0) {
    face->face = nullptr;
    return nullptr;
  }
  FT_Select_Charmap(face->face, FT_ENCODING_UNICODE);
  faces.emplace(file, face);
  return face;
}

int Scale(long v, int em, int upem) {
  return static_cast<int>(std::floor(static_cast<double>(v) * em / upem + 0.5));
}

}  // namespace

String MapFaceName(const String& face) {
  String l = Lower(face);
  static const char16_t* kSans[] = {u"tahoma", u"segoe ui", u"ms sans serif", u"arial", u"ms shell dlg",
                                    u"ms shell dlg 2", u"system", u"microsoft sans serif", u"verdana", u""};
  static const char16_t* kMono[] = {u"courier new", u"consolas", u"courier", u"fixedsys", u"terminal",
                                    u"lucida console"};
  for (const char16_t* s : kMono)
    if (l == s) return u"DejaVu Sans Mono";
  for (const char16_t* s : kSans)
    if (l == s) return u"DejaVu Sans";
  auto it = Families().find(l);
  if (it != Families().end()) return it->second;
  return u"DejaVu Sans";
}

std::vector<FamilyInfo> InstalledFamilies() {
  StartFontconfig();
  std::vector<FamilyInfo> out;
  FcPattern* pat = FcPatternCreate();
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_SPACING, nullptr);
  FcFontSet* fs = FcFontList(nullptr, pat, os);
  if (fs) {
    for (int i = 0; i < fs->nfont; ++i) {
      FcChar8* fam = nullptr;
      FcChar8* style = nullptr;
      int spacing = 0;
      if (FcPatternGetString(fs->fonts[i], FC_FAMILY, 0, &fam) != FcResultMatch) continue;
      FamilyInfo fi;
      fi.family = UTF8ToString(reinterpret_cast<const char*>(fam));
      if (FcPatternGetString(fs->fonts[i], FC_STYLE, 0, &style) == FcResultMatch)
        fi.style = UTF8ToString(reinterpret_cast<const char*>(style));
      fi.fixedPitch = FcPatternGetInteger(fs->fonts[i], FC_SPACING, 0, &spacing) == FcResultMatch &&
                      spacing == FC_MONO;
      out.push_back(fi);
    }
    FcFontSetDestroy(fs);
  }
  FcObjectSetDestroy(os);
  FcPatternDestroy(pat);
  std::sort(out.begin(), out.end(), [](const FamilyInfo& a, const FamilyInfo& b) {
    return a.family != b.family ? a.family < b.family : a.style < b.style;
  });
  return out;
}

FontInstance::FontInstance(std::shared_ptr<FontFace> face, int em, int xEm, bool mono, bool synthBold,
                           bool synthItalic)
    : FFace(std::move(face)), FEm(em), FXEm(xEm), FMono(mono), FBold(synthBold), FItalic(synthItalic) {
  FT_Face f = FFace->face;
  int upem = f->units_per_EM ? f->units_per_EM : 2048;
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
  const TT_HoriHeader* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(f, FT_SFNT_HHEA));
  long winAsc = os2 ? os2->usWinAscent : f->ascender;
  long winDesc = os2 ? os2->usWinDescent : -f->descender;
  FontMetrics& m = FMetrics;
  m.em = em;
  m.ascent = Scale(winAsc, em, upem);
  m.descent = Scale(winDesc, em, upem);
  m.height = m.ascent + m.descent;
  m.internalLeading = m.height - em;
  if (hhea) {
    long gap = hhea->Line_Gap - ((winAsc + winDesc) - (hhea->Ascender - hhea->Descender));
    m.externalLeading = std::max(0, Scale(gap, em, upem));
  }
  m.aveCharWidth = os2 ? static_cast<int>(std::floor(os2->xAvgCharWidth * static_cast<double>(xEm) / upem + 0.5)) : em / 2;
  // The widest advance, as Windows reports it, not the glyph box: a face
  // with any wider glyph than its usual cell counts as proportional.
  m.maxCharWidth = hhea ? Scale(hhea->advance_Width_Max, xEm, upem) : Scale(f->bbox.xMax - f->bbox.xMin, xEm, upem);
  m.underlinePos = std::max(1, Scale(-f->underline_position, em, upem));
  m.underlineThickness = std::max(1, Scale(f->underline_thickness, em, upem));
  m.strikePos = os2 ? Scale(os2->yStrikeoutPosition, em, upem) : m.ascent / 3;
  m.fixedPitch = FT_IS_FIXED_WIDTH(f);
  if (FBold) m.maxCharWidth += 1;
}

FontInstance::~FontInstance() = default;

const String& FontInstance::Family() const { return FFace->family; }

GlyphBitmap FontInstance::Render(char32_t c) {
  GlyphBitmap g;
  FT_Face f = FFace->face;
  FT_Set_Pixel_Sizes(f, static_cast<FT_UInt>(FXEm), static_cast<FT_UInt>(FEm));
  FT_Int32 load = FT_LOAD_DEFAULT | (FMono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
  FT_UInt index = FT_Get_Char_Index(f, c);
  if (index == 0 && c >= 0x80) {
    // Linked in from another face, at the same size.
    if (std::shared_ptr<FontFace> other = FallbackFace(c)) {
      if (FT_UInt i = FT_Get_Char_Index(other->face, c)) {
        if (std::find(FFallbacks.begin(), FFallbacks.end(), other) == FFallbacks.end()) FFallbacks.push_back(other);
        f = other->face;
        index = i;
        FT_Set_Pixel_Sizes(f, static_cast<FT_UInt>(FXEm), static_cast<FT_UInt>(FEm));
      }
    }
  }
  if (FT_Load_Glyph(f, index, load) != 0) return g;
  FT_GlyphSlot slot = f->glyph;
  if (FItalic) FT_GlyphSlot_Oblique(slot);
  if (FBold) FT_GlyphSlot_Embolden(slot);
  g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  if (FT_Render_Glyph(slot, FMono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) return g;
  const FT_Bitmap& b = slot->bitmap;
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.width = static_cast<int>(b.width);
  g.height = static_cast<int>(b.rows);
  g.coverage.resize(static_cast<size_t>(g.width) * g.height);
  for (int y = 0; y < g.height; ++y) {
    const uint8_t* row = b.buffer + static_cast<ptrdiff_t>(y) * b.pitch;
    for (int x = 0; x < g.width; ++x) {
      uint8_t v = b.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0) : row[x];
      g.coverage[static_cast<size_t>(y) * g.width + x] = v;
    }
  }
  g.abcA = g.width ? g.left : 0;
  g.abcC = g.width ? g.advance - g.left - g.width : 0;
  return g;
}

const GlyphBitmap& FontInstance::Glyph(char32_t c) {
  if (c < 256) {
    if (GlyphBitmap* ready = FLow[c].load(std::memory_order_acquire)) return *ready;
    std::lock_guard<std::mutex> g(EngineLock());
    if (GlyphBitmap* ready = FLow[c].load(std::memory_order_relaxed)) return *ready;
    FOwned.push_back(std::make_unique<GlyphBitmap>(Render(c)));
    FLow[c].store(FOwned.back().get(), std::memory_order_release);
    return *FOwned.back();
  }
  std::lock_guard<std::mutex> g(EngineLock());
  auto it = FHigh.find(c);
  if (it != FHigh.end()) return *it->second;
  auto p = std::make_unique<GlyphBitmap>(Render(c));
  GlyphBitmap& ref = *p;
  FHigh.emplace(c, std::move(p));
  return ref;
}

int EmForHeight(long height, int unitsPerEm, long cellUnits) {
  // A damaged face may report no cell at all; its em box is the best
  // guess then, and keeps the division below finite.
  if (cellUnits <= 0) cellUnits = unitsPerEm;
  const double perCell = static_cast<double>(unitsPerEm) / static_cast<double>(cellUnits);
  // Negative: the character height (the em); positive: the cell height; 0
  // asks for the default cell of 16 pixels.
  long em;
  if (height < 0) em = height < -2000 ? 2000 : -height;
  else if (height > 0) em = std::lround(static_cast<double>(std::min<long>(height, 2000)) * perCell);
  else em = std::lround(16.0 * perCell);
  return static_cast<int>(std::clamp<long>(em, 1, 2000L * 65535));
}

namespace {

// What of a logical font picks its instance.
struct FontRequest {
  String face;
  long height, width;
  bool bold, italic, mono, fixedPitch;
  bool operator<(const FontRequest& o) const {
    return std::tie(face, height, width, bold, italic, mono, fixedPitch) <
           std::tie(o.face, o.height, o.width, o.bold, o.italic, o.mono, o.fixedPitch);
  }
};

}  // namespace

FontInstance* AcquireFont(const LOGFONTW& lf) {
  String face(lf.lfFaceName, std::find(lf.lfFaceName, lf.lfFaceName + LF_FACESIZE, u'\0'));
  bool bold = lf.lfWeight >= FW_SEMIBOLD;
  bool italic = lf.lfItalic != 0;
  bool mono = lf.lfQuality == NONANTIALIASED_QUALITY;
  // Canvases make a new handle for the same font over and over: a request
  // seen before goes straight to its instance.
  static std::map<FontRequest, FontInstance*> answered;
  FontRequest request{face, lf.lfHeight, lf.lfWidth, bold, italic, mono, (lf.lfPitchAndFamily & 0x0F) == FIXED_PITCH};
  {
    std::lock_guard<std::mutex> g(EngineLock());
    if (auto known = answered.find(request); known != answered.end()) return known->second;
  }
  String family = MapFaceName(face);
  std::lock_guard<std::mutex> g(EngineLock());
  std::shared_ptr<FontFace> ff = OpenFace(family, bold, italic);
  if (!ff) ff = OpenFace(u"DejaVu Sans", bold, italic);
  if (!ff) return nullptr;
  // The Windows mapper weighs a fixed pitch above the name: a proportional
  // face asked for with FIXED_PITCH becomes the fixed-pitch face.
  if ((lf.lfPitchAndFamily & 0x0F) == FIXED_PITCH && !FT_IS_FIXED_WIDTH(ff->face))
    if (std::shared_ptr<FontFace> fixed = OpenFace(u"DejaVu Sans Mono", bold, italic)) ff = fixed;
  FT_Face f = ff->face;
  int upem = f->units_per_EM ? f->units_per_EM : 2048;
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
  long cell = os2 ? os2->usWinAscent + os2->usWinDescent : f->ascender - f->descender;
  const int em = EmForHeight(lf.lfHeight, upem, cell);
  int xEm = em;
  if (lf.lfWidth > 0 && os2 && os2->xAvgCharWidth > 0) {
    // The width is the average character width asked for.
    xEm = static_cast<int>(std::floor(std::min<long>(lf.lfWidth, 2000) * static_cast<double>(upem) / os2->xAvgCharWidth + 0.5));
    xEm = std::max(xEm, 1);
  }
  bool synthBold = bold && !ff->hasBold;
  bool synthItalic = italic && !ff->hasItalic;
  struct Key {
    FontFace* f;
    int em, xEm;
    bool mono, b, i;
    bool operator<(const Key& o) const {
      return std::tie(f, em, xEm, mono, b, i) < std::tie(o.f, o.em, o.xEm, o.mono, o.b, o.i);
    }
  };
  static std::map<Key, std::unique_ptr<FontInstance>> cache;
  Key k{ff.get(), em, xEm, mono, synthBold, synthItalic};
  auto it = cache.find(k);
  if (it == cache.end())
    it = cache.emplace(k, std::make_unique<FontInstance>(ff, em, xEm, mono, synthBold, synthItalic)).first;
  answered.emplace(std::move(request), it->second.get());
  return it->second.get();
}

}  // namespace gdi
