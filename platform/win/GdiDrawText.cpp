// DrawText and DrawTextEx: prefixes, tabs, line breaks, word wrapping,
// ellipses, alignment and the measuring of it all.
#include <algorithm>

#include "platform/win/internal/FontEngine.h"
#include "platform/win/internal/GdiTextLayout.h"

using namespace gdi;

namespace {

struct Line {
  String text;
  std::vector<int> underlined;  // indices into text
  bool ellipsized = false;
};

bool IsFullWidth(Char c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6);
}

class Layout {
 public:
  Layout(DCObj* d, FontInstance* fi, UINT fmt, int tabWidth) : d(d), fi(fi), fmt(fmt), tabWidth(tabWidth) {}

  // Advances of each unit of a line, tabs expanded from the line's start.
  std::vector<int> Advances(const String& t) const {
    std::vector<int> adv(t.size(), 0);
    std::vector<size_t> unitOf;
    std::u32string cps = CodePoints(t.data(), t.size(), &unitOf);
    int x = 0;
    for (size_t i = 0; i < cps.size(); ++i) {
      int a;
      char32_t c = cps[i];
      if (c == u'\t') {
        a = (fmt & DT_EXPANDTABS) && tabWidth > 0 ? tabWidth - (x % tabWidth) : 0;
      } else if (c == u'\r' || c == u'\n') {
        a = 0;
      } else {
        a = fi->Advance(c) + d->s.charExtra;
      }
      adv[unitOf[i]] = a;
      x += a;
    }
    return adv;
  }
  // Walks the code points a line is drawn with (tabs and line ends as
  // spaces, which have no ink), calling each(code point, advance) with the
  // tabs expanded from the line's start; answers the line's width.
  template <class F>
  long long Walk(const String& t, F&& each) const {
    long long x = 0;
    for (size_t i = 0; i < t.size(); ++i) {
      char32_t c = t[i];
      if (c >= 0xD800 && c < 0xDC00 && i + 1 < t.size() && t[i + 1] >= 0xDC00 && t[i + 1] < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (t[i + 1] - 0xDC00);
        ++i;
      }
      int a;
      if (c == u'\t') {
        a = (fmt & DT_EXPANDTABS) && tabWidth > 0 ? tabWidth - static_cast<int>(x % tabWidth) : 0;
        c = u' ';
      } else if (c == u'\r' || c == u'\n') {
        a = 0;
        c = u' ';
      } else {
        a = fi->Advance(c) + d->s.charExtra;
      }
      each(c, a);
      x += a;
    }
    return x;
  }
  // The code points and advances of a line into the caller's vectors, so
  // that one pair serves every line; answers the line's width.
  long long Run(const String& t, std::u32string& cps, std::vector<int>& adv) const {
    cps.clear();
    adv.clear();
    return Walk(t, [&](char32_t c, int a) {
      cps.push_back(c);
      adv.push_back(a);
    });
  }
  int Width(const String& t) const { return static_cast<int>(Walk(t, [](char32_t, int) {})); }
  // The width of every start of t: [n] is the width of its first n units,
  // as Walk measures that start alone (a start that ends inside a pair of
  // surrogates ends in a lone one, measured as such).
  std::vector<long long> StartWidths(const String& t) const {
    std::vector<long long> w(t.size() + 1, 0);
    size_t i = 0;
    Walk(t, [&](char32_t c, int a) {
      const long long x = w[i];
      if (c >= 0x10000) {
        w[i + 1] = x + fi->Advance(t[i]) + d->s.charExtra;
        ++i;
      }
      w[i + 1] = x + a;
      ++i;
    });
    return w;
  }

  // The largest n in [0, max] for which fits(n) holds (0 when none does);
  // widths grow with n, so a binary search finds it.
  template <class F>
  static size_t Longest(size_t max, F&& fits) {
    size_t lo = 0, hi = max;
    while (lo < hi) {
      size_t mid = lo + (hi - lo + 1) / 2;
      if (fits(mid)) lo = mid;
      else hi = mid - 1;
    }
    return lo;
  }

  // A cut of t before unit k, moved back so that it does not split a
  // surrogate pair.
  static size_t WholeCharacters(const String& t, size_t k) {
    return k > 0 && k < t.size() && t[k] >= 0xDC00 && t[k] < 0xE000 ? k - 1 : k;
  }

  // Shortens a line that is wider than `avail` as the ellipsis flags ask.
  // An end ellipsis marks only where the text ends (`last`): a line before
  // it that runs past the edge is cut off there without one. A line that
  // the text goes on after, out of sight (`more`), takes the end ellipsis
  // however wide it is.
  void Ellipsize(Line& l, int avail, bool last, bool more = false) const {
    more = more && (fmt & DT_END_ELLIPSIS);
    if (!more && Width(l.text) <= avail) return;
    static const String kDots = u"...";
    String t = l.text;
    // The underlined letters follow the text: moved along with what stays,
    // dropped (-1) with what is cut out.
    std::vector<int> under = l.underlined;
    auto cut = [&](size_t from, size_t to, size_t dots) {
      for (int& i : under) {
        if (i < static_cast<int>(from)) continue;
        i = i < static_cast<int>(to) ? -1 : i - static_cast<int>(to) + static_cast<int>(from + dots);
      }
    };
    if (fmt & DT_PATH_ELLIPSIS) {
      size_t sep = t.find_last_of(u"\\/");
      if (sep == String::npos) {
        // No separator to keep the last part after: the dots go in the
        // middle, as much of the start and the end kept as fits.
        const size_t size = t.size();
        size_t n = Longest(size / 2, [&](size_t k) { return Width(t.substr(0, k) + kDots + t.substr(size - k)) <= avail; });
        size_t head = WholeCharacters(t, n);
        size_t tail = size - n;
        if (tail > 0 && tail < size && t[tail] >= 0xDC00 && t[tail] < 0xE000) ++tail;  // whole pairs at the end too
        t = t.substr(0, head) + kDots + t.substr(tail);
        cut(head, tail, kDots.size());
        l.ellipsized = true;
      } else if (sep > 0) {
        String head = t.substr(0, sep), tail = t.substr(sep);
        // As much of the start of the path as fits before the last part.
        size_t k = Longest(head.size(), [&](size_t n) { return Width(head.substr(0, n) + kDots + tail) <= avail; });
        size_t kept = WholeCharacters(head, k);
        t = head.substr(0, kept) + kDots + tail;
        cut(kept, sep, kDots.size());
        l.ellipsized = true;
      }
    }
    if (((fmt & DT_WORD_ELLIPSIS) || ((fmt & DT_END_ELLIPSIS) && last) || more) && (more || Width(t) > avail)) {
      // Keep the whole of a path ellipsis' dots if they are there, cut the end.
      // Each start's width from one walk; the dots' advances do not depend
      // on where they stand.
      const std::vector<long long> starts = StartWidths(t);
      const long long dots = Width(kDots);
      size_t k = Longest(t.size(), [&](size_t n) { return static_cast<int>(starts[n] + dots) <= avail; });
      size_t kept = WholeCharacters(t, k);
      cut(kept, t.size(), kDots.size());
      t = t.substr(0, kept) + kDots;
      l.ellipsized = true;
    }
    if (!l.ellipsized) return;
    l.text = t;
    under.erase(std::remove(under.begin(), under.end(), -1), under.end());
    l.underlined = std::move(under);
  }

  DCObj* d;
  FontInstance* fi;
  UINT fmt;
  int tabWidth;
};

// "&x" underlines x, "&&" is an ampersand.
void StripPrefixes(const String& in, UINT fmt, String& out, std::vector<int>& under) {
  if (fmt & DT_NOPREFIX) {
    out = in;
    return;
  }
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == u'&' && i + 1 < in.size()) {
      ++i;
      if (in[i] != u'&') under.push_back(static_cast<int>(out.size()));
      out += in[i];
    } else if (in[i] != u'&') {
      out += in[i];
    }
  }
}

// The wrapped line [from, to) of a paragraph: trailing spaces dropped (they
// hang past the edge), the underlined indices of that stretch counted from
// its start.
Line WrappedLine(const String& para, const std::vector<int>& underlined, size_t from, size_t to) {
  Line l{para.substr(from, to - from), {}};
  while (!l.text.empty() && l.text.back() == u' ') l.text.pop_back();
  // An underlined space among the dropped ones goes with them.
  const int end = static_cast<int>(from + l.text.size());
  for (int k : underlined)
    if (k >= static_cast<int>(from) && k < end) l.underlined.push_back(k - static_cast<int>(from));
  return l;
}

std::vector<Line> BreakLines(const Layout& lay, const String& text, UINT fmt, int avail) {
  std::vector<Line> lines;
  // An empty text has no line at all: its height is 0, as callers that add
  // a space to measure an empty caption expect.
  if (text.empty()) return lines;
  if ((fmt & DT_SINGLELINE) && ((fmt & DT_NOPREFIX) || text.find(u'&') == String::npos)) {
    // One line as it is: the common case of a caption or a cell.
    lines.push_back(Line{text, {}});
    return lines;
  }
  std::vector<std::pair<String, std::vector<int>>> paras;
  String vis;
  std::vector<int> under;
  StripPrefixes(text, fmt, vis, under);
  if (fmt & DT_SINGLELINE) {
    paras.emplace_back(vis, under);
  } else {
    size_t start = 0;
    std::vector<int> cur;
    size_t ui = 0;
    for (size_t i = 0; i <= vis.size(); ++i) {
      bool end = i == vis.size();
      if (!end && vis[i] != u'\r' && vis[i] != u'\n') continue;
      String p = vis.substr(start, i - start);
      cur.clear();
      while (ui < under.size() && under[ui] < static_cast<int>(i)) {
        if (under[ui] >= static_cast<int>(start)) cur.push_back(under[ui] - static_cast<int>(start));
        ++ui;
      }
      paras.emplace_back(p, cur);
      if (end) break;
      if (vis[i] == u'\r' && i + 1 < vis.size() && vis[i + 1] == u'\n') ++i;
      start = i + 1;
    }
  }
  bool wrap = (fmt & DT_WORDBREAK) && !(fmt & DT_SINGLELINE);
  for (auto& [p, u] : paras) {
    if (!wrap) {
      lines.push_back(Line{p, u});
      continue;
    }
    std::vector<int> adv = lay.Advances(p);
    // Tabs step from the start of the line they end up on, as they are drawn.
    const bool tabs = (fmt & DT_EXPANDTABS) && p.find(u'\t') != String::npos;
    size_t ls = 0;
    while (true) {
      if (tabs && ls > 0) {
        std::vector<int> rest = lay.Advances(p.substr(ls));
        std::copy(rest.begin(), rest.end(), adv.begin() + static_cast<std::ptrdiff_t>(ls));
      }
      // The longest run from ls that fits, broken after spaces (or between
      // full-width characters).
      int w = 0;
      size_t i = ls, lastBreak = String::npos;
      bool overflow = false;
      for (; i < p.size(); ++i) {
        if (p[i] == u' ') {
          lastBreak = i;
        } else if (i > ls && !(fmt & DT_NOFULLWIDTHCHARBREAK) && (IsFullWidth(p[i]) || IsFullWidth(p[i - 1]))) {
          lastBreak = i;
        }
        if (p[i] != u' ' && w + adv[i] > avail && i > ls) {
          overflow = true;
          break;
        }
        w += adv[i];
      }
      if (!overflow) {
        lines.push_back(WrappedLine(p, u, ls, p.size()));
        break;
      }
      size_t cut;
      if (lastBreak != String::npos && lastBreak > ls) {
        cut = lastBreak;
      } else if (fmt & DT_EDITCONTROL) {
        cut = i;  // a word wider than the line breaks where it must
      } else {
        // A word wider than the line stays whole and runs past the edge.
        size_t j = i;
        while (j < p.size() && p[j] != u' ') ++j;
        cut = j;
      }
      lines.push_back(WrappedLine(p, u, ls, cut));
      ls = cut;
      while (ls < p.size() && p[ls] == u' ') ++ls;
      if (ls >= p.size()) break;
    }
  }
  return lines;
}

// Rectangle arithmetic is done wide: a rectangle may reach from far left
// to MaxInt (callers measure into (0, 0, width, MaxInt)), and its width or
// a place derived from it is pinned to the int range.
int Pin(long long v) { return static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

int DrawTextExW(HDC dc, LPWSTR s, int count, LPRECT rc, UINT fmt, DRAWTEXTPARAMS* dtp) {
  DCObj* d = LookupDC(dc);
  if (!d || !rc || (count != 0 && !s) || count < -1) return 0;
  if (dtp && dtp->cbSize != sizeof(DRAWTEXTPARAMS)) return 0;
  const LOGFONTW* lf = nullptr;
  FontInstance* fi = DCFont(d, &lf);
  if (!fi) return 0;
  const FontMetrics& m = fi->Metrics();
  size_t len = count == -1 ? std::char_traits<Char>::length(s) : static_cast<size_t>(count);
  int tabChars = 8;
  if (fmt & DT_TABSTOP) {
    tabChars = static_cast<int>((fmt >> 8) & 0xFF);
    fmt &= ~0xFF00u;
  }
  if (dtp && dtp->iTabLength > 0) tabChars = dtp->iTabLength;
  int lm = dtp ? dtp->iLeftMargin : 0, rm = dtp ? dtp->iRightMargin : 0;
  Layout lay(d, fi, fmt, tabChars * m.aveCharWidth);
  int avail = Pin(static_cast<long long>(rc->right) - rc->left - lm - rm);
  int lineH = m.height + ((fmt & DT_EXTERNALLEADING) ? m.externalLeading : 0);
  String text(s ? s : u"", len);
  std::vector<Line> lines = BreakLines(lay, text, fmt, avail);
  // An edit control does not show a last line that is only partly visible;
  // when lines go unseen that way, the end of the text does not fit, and the
  // last line shown takes the end ellipsis. Measuring grows the rectangle
  // to all of them.
  size_t shown = lines.size();
  if ((fmt & DT_EDITCONTROL) && !(fmt & DT_CALCRECT))
    while (shown > 1 && static_cast<long long>(rc->top) + static_cast<long long>(shown) * lineH > rc->bottom)
      --shown;
  if (fmt & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS))
    for (size_t i = 0; i < lines.size(); ++i)
      lay.Ellipsize(lines[i], avail, i + 1 == lines.size(), i + 1 == shown && shown < lines.size());
  if ((fmt & DT_MODIFYSTRING) && (fmt & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) && s &&
      lines.size() == 1 && lines[0].ellipsized) {
    // The caller's buffer holds the string and room for four more characters.
    const String& t = lines[0].text;
    size_t n = std::min(t.size(), len + 3);
    std::copy_n(t.begin(), n, s);
    s[n] = 0;
  }
  if (dtp) dtp->uiLengthDrawn = static_cast<UINT>(len);
  int total = lineH * static_cast<int>(lines.size());
  long long y0 = rc->top;
  if (fmt & DT_SINGLELINE) {
    if (fmt & DT_VCENTER) y0 = rc->top + (static_cast<long long>(rc->bottom) - rc->top - lineH) / 2;
    else if (fmt & DT_BOTTOM) y0 = static_cast<long long>(rc->bottom) - lineH;
  }
  int answer = (fmt & DT_SINGLELINE) && (fmt & (DT_VCENTER | DT_BOTTOM)) ? Pin(y0 - rc->top + total) : total;
  if (fmt & DT_CALCRECT) {
    int maxW = 0;
    for (const Line& l : lines) maxW = std::max(maxW, lay.Width(l.text));
    rc->right = Pin(static_cast<long long>(rc->left) + maxW + lm + rm);
    rc->bottom = Pin(static_cast<long long>(rc->top) + total);
    // Measuring positions nothing: the answer is the height.
    return total;
  }
  const bool clip = !(fmt & DT_NOCLIP);
  bool underlines = false;
  if (!(fmt & DT_HIDEPREFIX))
    for (size_t i = 0; i < shown; ++i) underlines = underlines || !lines[i].underlined.empty();
  // The text keeps to the rectangle through a clip of its own run, as the
  // DC's clip combined with the rectangle would (the device's bounds when
  // the DC has no clip); only the underlines, filled as rectangles, need
  // the DC's clip changed and put back.
  const bool dcClip = clip && underlines;
  DCStateSaver saved(dc, dcClip);
  if (dcClip) IntersectClipRect(dc, rc->left, rc->top, rc->right, rc->bottom);
  RECT runClip{};
  if (clip && !dcClip) {
    runClip = d->ToSurface(*rc);
    if (!d->s.clip) {
      const SIZE e = d->Extent();
      runClip.left = std::max<LONG>(runClip.left, d->origin.x + std::min<LONG>(0, e.cx));
      runClip.top = std::max<LONG>(runClip.top, d->origin.y + std::min<LONG>(0, e.cy));
      runClip.right = std::min<LONG>(runClip.right, d->origin.x + std::max<LONG>(0, e.cx));
      runClip.bottom = std::min<LONG>(runClip.bottom, d->origin.y + std::max<LONG>(0, e.cy));
    }
  }
  const RECT* textClip = clip && !dcClip ? &runClip : nullptr;
  HBRUSH under = nullptr;
  std::u32string cps;
  std::vector<int> adv;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    if (i >= shown) break;
    long long y = y0 + static_cast<long long>(i) * lineH;
    const long long w = lay.Run(l.text, cps, adv);
    long long x = static_cast<long long>(rc->left) + lm;
    if (fmt & DT_CENTER) x += (static_cast<long long>(avail) - w) / 2;
    else if (fmt & DT_RIGHT) x += static_cast<long long>(avail) - w;
    // Longer runs are refused by ExtTextOut, and so left undrawn here too.
    if (!(fmt & DT_PREFIXONLY) && l.text.size() <= (1u << 24))
      PaintTextRun(d, fi, *lf, Pin(x), Pin(y), TA_LEFT | TA_TOP, RunBackground::Cells, cps, adv, textClip);
    if (!(fmt & DT_HIDEPREFIX) && !l.underlined.empty()) {
      if (!under) under = CreateSolidBrush(d->s.textColor);
      const std::vector<int> unitAdv = lay.Advances(l.text);
      for (int k : l.underlined) {
        long long ux = x;
        for (int j = 0; j < k; ++j) ux += unitAdv[j];
        long long uy = y + m.ascent + m.underlinePos;
        RECT ur{Pin(ux), Pin(uy), Pin(ux + unitAdv[k]), Pin(uy + m.underlineThickness)};
        FillRect(dc, &ur, under);
      }
    }
  }
  if (under) DeleteObject(under);
  return answer;
}

int DrawTextW(HDC dc, LPCWSTR s, int count, LPRECT rc, UINT fmt) {
  // DT_MODIFYSTRING writes into the caller's buffer, which the caller then
  // promises is writable, as documented.
  return DrawTextExW(dc, const_cast<LPWSTR>(s), count, rc, fmt, nullptr);
}
