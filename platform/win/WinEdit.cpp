// The edit control ("EDIT"): text with a caret and a selection, typing,
// keyboard and mouse selection, the clipboard, a one-step undo that undoes
// itself, a context menu of its own, single-line scrolling and multi-line
// wrapping, and painting in the classic look from the colours the parent
// hands out through WM_CTLCOLOR*.
//
// The control keeps its own text (WM_SETTEXT/WM_GETTEXT never reach
// DefWindowProc) and lays it out again after each change: the layer is about
// behaving as documented, not about speed. Every notification to the parent
// may destroy the control, so nothing touches the state after one without
// asking IsWindow first.
#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Clipboard.h"
#include "platform/win/GlobalMemory.h"
#include "platform/win/Locale.h"
#include "platform/win/WinEdit.h"
#include "platform/win/WinMenu.h"
#include "platform/win/internal/Windows.h"

namespace {

struct TEditLine {
  int start = 0, length = 0;  // the length leaves out the line break
};

struct TEditUndo {
  bool can = false;
  int pos = 0;
  String removed, inserted;
};

struct TEditState {
  HWND hwnd = nullptr;
  String text;
  int anchor = 0, caret = 0;  // the selection runs between them; the caret is its moving end
  int limit = INT_MAX;
  bool modified = false;
  bool focused = false;
  bool dragging = false;
  bool typing = false;  // characters typed one after another make one undo step
  HFONT font = nullptr;
  int leftMargin = 1, rightMargin = 1;
  RECT rect{};  // the formatting rectangle
  bool rectSet = false;
  int xOffset = 0, topLine = 0;
  int desiredX = -1;  // where up and down keep the caret
  int lineHeight = 16;
  std::vector<TEditLine> lines;
  TEditUndo undo;
  String cue;
  bool cueWhenFocused = false;
  WCHAR passwordChar = u'*';
};

constexpr int kStateIndex = 0;

TEditState* StateOf(HWND h) { return reinterpret_cast<TEditState*>(GetWindowLongPtr(h, kStateIndex)); }

DWORD StyleOf(const TEditState& e) { return static_cast<DWORD>(GetWindowLongPtr(e.hwnd, GWL_STYLE)); }
bool Multi(const TEditState& e) { return (StyleOf(e) & ES_MULTILINE) != 0; }
bool ReadOnly(const TEditState& e) { return (StyleOf(e) & ES_READONLY) != 0; }
bool Password(const TEditState& e) { return !Multi(e) && (StyleOf(e) & ES_PASSWORD) && e.passwordChar; }
bool Wraps(const TEditState& e) {
  DWORD s = StyleOf(e);
  return (s & ES_MULTILINE) && !(s & ES_AUTOHSCROLL) && !(s & WS_HSCROLL);
}

// What the user enters, in the case the control's style asks for.
String Cased(const TEditState& e, String s) {
  DWORD style = StyleOf(e);
  if (style & ES_UPPERCASE)
    CharUpperBuff(s.data(), static_cast<DWORD>(s.size()));
  else if (style & ES_LOWERCASE)
    CharLowerBuff(s.data(), static_cast<DWORD>(s.size()));
  return s;
}

int SelMin(const TEditState& e) { return std::min(e.anchor, e.caret); }
int SelMax(const TEditState& e) { return std::max(e.anchor, e.caret); }
int Len(const TEditState& e) { return static_cast<int>(e.text.size()); }

// A DC of the control with its font selected, for measuring.
class TMeasureDC {
 public:
  explicit TMeasureDC(const TEditState& e) : FWnd(e.hwnd), FDC(GetDC(e.hwnd)) {
    FOld = SelectObject(FDC, e.font ? e.font : GetStockObject(SYSTEM_FONT));
  }
  ~TMeasureDC() {
    SelectObject(FDC, FOld);
    ReleaseDC(FWnd, FDC);
  }
  TMeasureDC(const TMeasureDC&) = delete;
  TMeasureDC& operator=(const TMeasureDC&) = delete;
  HDC DC() const { return FDC; }

 private:
  HWND FWnd;
  HDC FDC;
  HGDIOBJ FOld;
};

// What a run of the text looks like on screen: itself, or the password
// character as often.
String Shown(const TEditState& e, int from, int count) {
  if (Password(e)) return String(static_cast<size_t>(std::max(count, 0)), e.passwordChar);
  return e.text.substr(static_cast<size_t>(from), static_cast<size_t>(std::max(count, 0)));
}

int Width(const TEditState& e, HDC dc, int from, int count) {
  if (count <= 0) return 0;
  String s = Shown(e, from, count);
  SIZE sz{};
  GetTextExtentPoint32(dc, s.c_str(), static_cast<int>(s.size()), &sz);
  return sz.cx;
}

RECT DefaultRect(const TEditState& e) {
  RECT rc{};
  GetClientRect(e.hwnd, &rc);
  rc.left += e.leftMargin;
  rc.right = std::max(rc.left, rc.right - e.rightMargin);
  if (!Multi(e)) {
    // A single line sits at the top, as the classic control draws it.
    rc.bottom = std::max(rc.bottom, rc.top + e.lineHeight);
  }
  return rc;
}

// Lines at each "\r\n" and, where the control wraps, after the last blank
// that fits (or inside a word too long for a line).
std::vector<TEditLine> LayoutLines(const TEditState& e, HDC dc) {
  std::vector<TEditLine> out;
  const String& t = e.text;
  int n = Len(e);
  bool multi = Multi(e), wrap = Wraps(e);
  int width = std::max<int>(1, e.rect.right - e.rect.left);
  int start = 0;
  while (true) {
    int end = start;
    if (multi)
      while (end < n && !(t[static_cast<size_t>(end)] == u'\r' && end + 1 < n && t[static_cast<size_t>(end) + 1] == u'\n'))
        ++end;
    else
      end = n;
    int pos = start;
    while (wrap && end - pos > 0 && Width(e, dc, pos, end - pos) > width) {
      int fit = 0;
      SIZE sz{};
      String s = Shown(e, pos, end - pos);
      GetTextExtentExPoint(dc, s.c_str(), static_cast<int>(s.size()), width, &fit, nullptr, &sz);
      fit = std::max(fit, 1);
      int brk = pos + fit;
      for (int i = pos + fit; i > pos; --i)
        if (t[static_cast<size_t>(i) - 1] == u' ' || t[static_cast<size_t>(i) - 1] == u'\t') {
          brk = i;
          break;
        }
      // Blanks after the break stay on the line they end.
      while (brk < end && t[static_cast<size_t>(brk)] == u' ') ++brk;
      out.push_back({pos, brk - pos});
      pos = brk;
    }
    out.push_back({pos, end - pos});
    if (end >= n) break;
    start = end + 2;
  }
  return out;
}

int LineOf(const TEditState& e, int pos) {
  int line = 0;
  for (int i = 0; i < static_cast<int>(e.lines.size()); ++i)
    if (e.lines[static_cast<size_t>(i)].start <= pos) line = i;
  return line;
}

int VisibleLines(const TEditState& e) { return std::max(1, (e.rect.bottom - e.rect.top) / e.lineHeight); }

// How far the lines may scroll: down until the last one is at the bottom.
int MaxTopLine(const TEditState& e) { return std::max(0, static_cast<int>(e.lines.size()) - VisibleLines(e)); }

int AlignOffset(const TEditState& e, HDC dc, const TEditLine& l) {
  DWORD s = StyleOf(e);
  int room = (e.rect.right - e.rect.left) - Width(e, dc, l.start, l.length);
  if (room <= 0) return 0;
  if (s & ES_RIGHT) return room;
  if (s & ES_CENTER) return room / 2;
  return 0;
}

POINT PointOf(const TEditState& e, HDC dc, int pos) {
  int line = LineOf(e, pos);
  const TEditLine& l = e.lines[static_cast<size_t>(line)];
  int x = e.rect.left - e.xOffset + AlignOffset(e, dc, l) + Width(e, dc, l.start, std::min(pos, l.start + l.length) - l.start);
  return POINT{x, e.rect.top + (line - e.topLine) * e.lineHeight};
}

// The character boundary nearest to a client point.
int PosAt(const TEditState& e, HDC dc, int x, int y) {
  int line = e.topLine + (y < e.rect.top ? -1 : (y - e.rect.top) / e.lineHeight);
  line = std::clamp(line, 0, static_cast<int>(e.lines.size()) - 1);
  const TEditLine& l = e.lines[static_cast<size_t>(line)];
  int left = e.rect.left - e.xOffset + AlignOffset(e, dc, l);
  int best = l.start, bestDist = INT_MAX;
  for (int i = 0; i <= l.length; ++i) {
    int d = std::abs(left + Width(e, dc, l.start, i) - x);
    if (d < bestDist) {
      bestDist = d;
      best = l.start + i;
    }
  }
  return best;
}

int WidestLine(const TEditState& e, HDC dc) {
  int widest = 0;
  for (const TEditLine& l : e.lines) widest = std::max(widest, Width(e, dc, l.start, l.length));
  return widest;
}

// A multi-line control's own scroll bars show where its text stands: lines
// down, pixels across. They are part of its style, so they stay, disabled,
// while everything fits.
void UpdateScrollBars(TEditState& e) {
  DWORD s = StyleOf(e);
  if (!(s & ES_MULTILINE)) return;
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  if (s & WS_VSCROLL) {
    si.nMin = 0;
    si.nMax = static_cast<int>(e.lines.size()) - 1;
    si.nPage = static_cast<UINT>(VisibleLines(e));
    si.nPos = e.topLine;
    SetScrollInfo(e.hwnd, SB_VERT, &si, TRUE);
  }
  if (s & WS_HSCROLL) {
    TMeasureDC m(e);
    si.nMin = 0;
    si.nMax = WidestLine(e, m.DC());  // and a pixel for the caret after the last character
    si.nPage = static_cast<UINT>(std::max<int>(0, e.rect.right - e.rect.left));
    si.nPos = e.xOffset;
    SetScrollInfo(e.hwnd, SB_HORZ, &si, TRUE);
  }
}

void UpdateCaret(TEditState& e) {
  if (!e.focused) return;
  TMeasureDC m(e);
  POINT p = PointOf(e, m.DC(), e.caret);
  SetCaretPos(p.x, p.y);
}

void ScrollToCaret(TEditState& e) {
  TMeasureDC m(e);
  int line = LineOf(e, e.caret);
  if (Multi(e)) {
    if (line < e.topLine) e.topLine = line;
    if (line >= e.topLine + VisibleLines(e)) e.topLine = line - VisibleLines(e) + 1;
  }
  if (!Wraps(e)) {
    const TEditLine& l = e.lines[static_cast<size_t>(line)];
    int x = AlignOffset(e, m.DC(), l) + Width(e, m.DC(), l.start, e.caret - l.start);
    int width = e.rect.right - e.rect.left;
    if (x < e.xOffset) e.xOffset = std::max(0, x - width / 4);
    if (x > e.xOffset + width) e.xOffset = x - width + width / 4;
  } else {
    e.xOffset = 0;
  }
  UpdateCaret(e);
  UpdateScrollBars(e);
}

void Relayout(TEditState& e) {
  if (!e.rectSet) e.rect = DefaultRect(e);
  TMeasureDC m(e);
  TEXTMETRICW tm{};
  GetTextMetrics(m.DC(), &tm);
  e.lineHeight = std::max<int>(1, tm.tmHeight);
  if (!e.rectSet && !Multi(e)) e.rect.bottom = std::max<int>(e.rect.bottom, e.rect.top + e.lineHeight);
  e.lines = LayoutLines(e, m.DC());
  int last = static_cast<int>(e.lines.size()) - 1;
  e.topLine = std::clamp(e.topLine, 0, std::max(0, last));
  UpdateScrollBars(e);
}

void Redraw(const TEditState& e) { InvalidateRect(e.hwnd, nullptr, TRUE); }

// WM_COMMAND to the parent; false when the control did not survive it.
bool Notify(HWND h, WORD code) {
  HWND parent = GetParent(h);
  if (parent) SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetWindowLongPtr(h, GWLP_ID)), code),
                          reinterpret_cast<LPARAM>(h));
  return IsWindow(h) && StateOf(h);
}

bool NotifyChanged(HWND h) { return Notify(h, EN_UPDATE) && Notify(h, EN_CHANGE); }

// Whether the text, as laid out, stays inside a control that may not scroll.
bool Fits(TEditState& e) {
  DWORD s = StyleOf(e);
  if (!(s & ES_MULTILINE)) {
    if (s & ES_AUTOHSCROLL) return true;
    TMeasureDC m(e);
    return Width(e, m.DC(), 0, Len(e)) <= e.rect.right - e.rect.left;
  }
  if (s & (ES_AUTOVSCROLL | WS_VSCROLL)) return true;
  return static_cast<int>(e.lines.size()) <= VisibleLines(e);
}

enum class TChangeKind { Programmatic, Typed, Edited };

// Replaces [from, to) with `ins`, cut to the limit; answers whether the
// text changed. EN_MAXTEXT tells the parent what did not fit.
bool Replace(HWND h, int from, int to, String ins, bool canUndo, TChangeKind kind) {
  TEditState* e = StateOf(h);
  int removed = to - from;
  long long room = static_cast<long long>(e->limit) - (Len(*e) - removed);
  bool cut = false;
  if (room < static_cast<long long>(ins.size())) {
    ins.resize(static_cast<size_t>(std::max<long long>(0, room)));
    cut = true;
  }
  if (ins.empty() && removed == 0) {
    if (cut) {
      if (kind == TChangeKind::Typed) MessageBeep(MB_OK);
      Notify(h, EN_MAXTEXT);
    }
    return false;
  }
  TEditState before = *e;
  e->text.replace(static_cast<size_t>(from), static_cast<size_t>(removed), ins);
  Relayout(*e);
  if (!Fits(*e)) {
    *e = std::move(before);
    if (kind == TChangeKind::Typed) MessageBeep(MB_OK);
    Notify(h, EN_MAXTEXT);
    return false;
  }
  if (!canUndo) {
    // The record of the last edit no longer fits the text: undoing it now
    // would cut the wrong characters.
    e->undo = TEditUndo{};
  } else {
    bool extend = kind == TChangeKind::Typed && e->typing && e->undo.can && removed == 0 &&
                  e->undo.pos + static_cast<int>(e->undo.inserted.size()) == from;
    if (extend) {
      e->undo.inserted += ins;
    } else {
      e->undo.can = true;
      e->undo.pos = from;
      e->undo.removed = before.text.substr(static_cast<size_t>(from), static_cast<size_t>(removed));
      e->undo.inserted = ins;
    }
  }
  e->typing = kind == TChangeKind::Typed;
  e->anchor = e->caret = from + static_cast<int>(ins.size());
  e->modified = true;
  e->desiredX = -1;
  ScrollToCaret(*e);
  Redraw(*e);
  if (cut && !Notify(h, EN_MAXTEXT)) return true;
  NotifyChanged(h);
  return true;
}

bool ReplaceSelection(HWND h, const String& ins, bool canUndo, TChangeKind kind) {
  TEditState* e = StateOf(h);
  return Replace(h, SelMin(*e), SelMax(*e), ins, canUndo, kind);
}

void MoveCaret(TEditState& e, int pos, bool extend) {
  pos = std::clamp(pos, 0, Len(e));
  e.caret = pos;
  if (!extend) e.anchor = pos;
  e.typing = false;
  ScrollToCaret(e);
  Redraw(e);
}

bool IsWordChar(Char c) { return c != u' ' && c != u'\t' && c != u'\r' && c != u'\n'; }

// A line break counts as one step.
int PrevPos(const TEditState& e, int pos) {
  if (pos <= 0) return 0;
  if (pos >= 2 && e.text[static_cast<size_t>(pos) - 1] == u'\n' && e.text[static_cast<size_t>(pos) - 2] == u'\r')
    return pos - 2;
  return pos - 1;
}
int NextPos(const TEditState& e, int pos) {
  int n = Len(e);
  if (pos >= n) return n;
  if (pos + 1 < n && e.text[static_cast<size_t>(pos)] == u'\r' && e.text[static_cast<size_t>(pos) + 1] == u'\n')
    return pos + 2;
  return pos + 1;
}

// Word moves stop at the start of each word, as the control's word-break
// rule does: blanks after a word belong to it.
int PrevWord(const TEditState& e, int pos) {
  while (pos > 0 && !IsWordChar(e.text[static_cast<size_t>(pos) - 1])) pos = PrevPos(e, pos);
  while (pos > 0 && IsWordChar(e.text[static_cast<size_t>(pos) - 1])) --pos;
  return pos;
}
int NextWord(const TEditState& e, int pos) {
  int n = Len(e);
  if (pos < n && !IsWordChar(e.text[static_cast<size_t>(pos)]) && e.text[static_cast<size_t>(pos)] != u' ' &&
      e.text[static_cast<size_t>(pos)] != u'\t')
    return NextPos(e, pos);
  while (pos < n && IsWordChar(e.text[static_cast<size_t>(pos)])) ++pos;
  while (pos < n && (e.text[static_cast<size_t>(pos)] == u' ' || e.text[static_cast<size_t>(pos)] == u'\t')) ++pos;
  return pos;
}

// ---------------------------------------------------------------------------
// Scrolling by the scroll bars and the wheel: the view moves, the caret
// and the selection stay where they are.

void ScrollTo(TEditState& e, int top, int x) {
  top = std::clamp(top, 0, MaxTopLine(e));
  {
    TMeasureDC m(e);
    x = std::clamp(x, 0, std::max(0, WidestLine(e, m.DC()) + 1 - (e.rect.right - e.rect.left)));
  }
  if (Wraps(e)) x = 0;
  if (top == e.topLine && x == e.xOffset) return;
  e.topLine = top;
  e.xOffset = x;
  UpdateCaret(e);
  UpdateScrollBars(e);
  Redraw(e);
}

// Where a scroll bar's code leads from `pos`, a line or a page at a time.
int ScrollCodeTarget(WORD code, int pos, int line, int page, int thumb) {
  switch (code) {
    case SB_LINEUP: return pos - line;
    case SB_LINEDOWN: return pos + line;
    case SB_PAGEUP: return pos - page;
    case SB_PAGEDOWN: return pos + page;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: return thumb;
    case SB_TOP: return 0;
    case SB_BOTTOM: return INT_MAX;
    default: return pos;
  }
}

void VScroll(TEditState& e, WPARAM wp) {
  if (!Multi(e)) return;
  ScrollTo(e, ScrollCodeTarget(LOWORD(wp), e.topLine, 1, VisibleLines(e), HIWORD(wp)), e.xOffset);
}

void HScroll(TEditState& e, WPARAM wp) {
  if (!Multi(e)) return;
  int step = 8;
  {
    TMeasureDC m(e);
    TEXTMETRICW tm{};
    GetTextMetrics(m.DC(), &tm);
    step = std::max<int>(1, tm.tmAveCharWidth);
  }
  int page = std::max(step, static_cast<int>(e.rect.right - e.rect.left));
  ScrollTo(e, e.topLine, ScrollCodeTarget(LOWORD(wp), e.xOffset, step, page, HIWORD(wp)));
}

void Wheel(TEditState& e, WPARAM wp) {
  UINT lines = 3;
  SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  int notches = GET_WHEEL_DELTA_WPARAM(wp) / WHEEL_DELTA;
  // Turned away from the user, the wheel shows the lines above.
  ScrollTo(e, e.topLine - notches * static_cast<int>(lines), e.xOffset);
}

// ---------------------------------------------------------------------------
// The clipboard

void CopyToClipboard(HWND h) {
  TEditState* e = StateOf(h);
  if (SelMin(*e) == SelMax(*e) || Password(*e)) return;
  String s = e->text.substr(static_cast<size_t>(SelMin(*e)), static_cast<size_t>(SelMax(*e) - SelMin(*e)));
  if (!OpenClipboard(h)) return;
  EmptyClipboard();
  if (HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, (s.size() + 1) * sizeof(Char))) {
    auto* p = static_cast<Char*>(GlobalLock(mem));
    std::memcpy(p, s.c_str(), (s.size() + 1) * sizeof(Char));
    GlobalUnlock(mem);
    SetClipboardData(CF_UNICODETEXT, mem);
  }
  CloseClipboard();
}

String ClipboardText(HWND h) {
  String s;
  if (!OpenClipboard(h)) return s;
  if (HANDLE mem = GetClipboardData(CF_UNICODETEXT)) {
    if (auto* p = static_cast<const Char*>(GlobalLock(mem))) {
      size_t max = GlobalSize(mem) / sizeof(Char);
      size_t n = 0;
      while (n < max && p[n]) ++n;
      s.assign(p, n);
      GlobalUnlock(mem);
    }
  }
  CloseClipboard();
  return s;
}

void Paste(HWND h) {
  TEditState* e = StateOf(h);
  if (ReadOnly(*e)) return;
  String s = ClipboardText(h);
  // A single line takes what comes before the first line break.
  if (!Multi(*e)) s = s.substr(0, std::min(s.find(u'\r'), s.find(u'\n')));
  if (!s.empty()) ReplaceSelection(h, Cased(*e, s), true, TChangeKind::Edited);
}

void Clear(HWND h) {
  TEditState* e = StateOf(h);
  if (ReadOnly(*e) || SelMin(*e) == SelMax(*e)) return;
  ReplaceSelection(h, String(), true, TChangeKind::Edited);
}

void Cut(HWND h) {
  TEditState* e = StateOf(h);
  if (ReadOnly(*e) || Password(*e)) return;
  CopyToClipboard(h);
  Clear(h);
}

bool Undo(HWND h) {
  TEditState* e = StateOf(h);
  if (!e->undo.can || ReadOnly(*e)) return false;
  TEditUndo u = e->undo;
  int pos = u.pos;
  e->text.replace(static_cast<size_t>(pos), u.inserted.size(), u.removed);
  // Undoing again puts back what this step took away.
  e->undo = TEditUndo{true, pos, u.inserted, u.removed};
  e->typing = false;
  e->modified = true;
  Relayout(*e);
  e->anchor = pos;
  e->caret = pos + static_cast<int>(u.removed.size());
  ScrollToCaret(*e);
  Redraw(*e);
  NotifyChanged(h);
  return true;
}

// ---------------------------------------------------------------------------
// Keys and characters

bool Held(int vk) { return GetKeyState(vk) < 0; }

void KeyDown(HWND h, WPARAM vk) {
  TEditState* e = StateOf(h);
  bool shift = Held(VK_SHIFT), ctrl = Held(VK_CONTROL);
  bool multi = Multi(*e);
  bool sel = e->anchor != e->caret;
  auto vertical = [&](int lines) {
    if (!multi) {
      MoveCaret(*e, lines < 0 ? PrevPos(*e, e->caret) : NextPos(*e, e->caret), shift);
      return;
    }
    TMeasureDC m(*e);
    POINT p = PointOf(*e, m.DC(), e->caret);
    int x = e->desiredX >= 0 ? e->desiredX : p.x;
    int line = std::clamp(LineOf(*e, e->caret) + lines, 0, static_cast<int>(e->lines.size()) - 1);
    int pos = PosAt(*e, m.DC(), x, e->rect.top + (line - e->topLine) * e->lineHeight);
    MoveCaret(*e, pos, shift);
    e->desiredX = x;
  };
  const TEditLine& line = e->lines[static_cast<size_t>(LineOf(*e, e->caret))];
  switch (vk) {
    case VK_LEFT:
      e->desiredX = -1;
      if (!shift && sel && !ctrl)
        MoveCaret(*e, SelMin(*e), false);
      else
        MoveCaret(*e, ctrl ? PrevWord(*e, e->caret) : PrevPos(*e, e->caret), shift);
      break;
    case VK_RIGHT:
      e->desiredX = -1;
      if (!shift && sel && !ctrl)
        MoveCaret(*e, SelMax(*e), false);
      else
        MoveCaret(*e, ctrl ? NextWord(*e, e->caret) : NextPos(*e, e->caret), shift);
      break;
    case VK_HOME:
      e->desiredX = -1;
      MoveCaret(*e, ctrl ? 0 : line.start, shift);
      break;
    case VK_END:
      e->desiredX = -1;
      MoveCaret(*e, ctrl ? Len(*e) : line.start + line.length, shift);
      break;
    case VK_UP: vertical(-1); break;
    case VK_DOWN: vertical(1); break;
    case VK_PRIOR: vertical(-VisibleLines(*e)); break;
    case VK_NEXT: vertical(VisibleLines(*e)); break;
    case VK_DELETE:
      if (shift) {
        Cut(h);
      } else if (!ReadOnly(*e)) {
        if (sel)
          Clear(h);
        else if (e->caret < Len(*e))
          Replace(h, e->caret, NextPos(*e, e->caret), String(), true, TChangeKind::Edited);
      }
      break;
    case VK_INSERT:
      if (ctrl)
        CopyToClipboard(h);
      else if (shift)
        Paste(h);
      break;
    default: break;
  }
}

void Char_(HWND h, WPARAM wp) {
  TEditState* e = StateOf(h);
  auto ch = static_cast<Char>(wp);
  switch (ch) {
    case 1:  // Ctrl+A
      e->anchor = 0;
      MoveCaret(*e, Len(*e), true);
      return;
    case 3: CopyToClipboard(h); return;
    case 0x16: Paste(h); return;
    case 0x18: Cut(h); return;
    case 0x1A: Undo(h); return;
    case 8:
      if (ReadOnly(*e)) return;
      if (e->anchor != e->caret)
        Clear(h);
      else if (e->caret > 0)
        Replace(h, PrevPos(*e, e->caret), e->caret, String(), true, TChangeKind::Edited);
      return;
    default: break;
  }
  bool multi = Multi(*e);
  String ins;
  // Ctrl+Enter (a line feed) breaks the line too: it is how a line break
  // gets into a control that leaves Enter to the dialog's default button.
  if ((ch == u'\r' || ch == u'\n') && multi)
    ins = u"\r\n";
  else if (ch == u'\t' && multi)
    ins = u"\t";
  else if (ch >= 32 && ch != 127)
    ins = String(1, ch);
  else
    return;
  if (ReadOnly(*e) || ((StyleOf(*e) & ES_NUMBER) && !(ch >= u'0' && ch <= u'9'))) {
    MessageBeep(MB_OK);
    return;
  }
  ReplaceSelection(h, Cased(*e, ins), true, TChangeKind::Typed);
}

// ---------------------------------------------------------------------------
// The context menu

// The items' command numbers are the messages they send, so that a window
// that subclasses the control sees the same WM_CUT or WM_PASTE as from the
// keys; Select All is EM_SETSEL over the whole text. The control owns the
// menu while it is tracked, so WM_INITMENUPOPUP tells a subclass which menu
// is about to show.
void ContextMenu(HWND h, LPARAM lp) {
  // As a click does, the menu's request takes the focus, so that the caret
  // and the selection the commands work on show.
  if (GetFocus() != h) {
    SetFocus(h);
    if (!IsWindow(h)) return;
  }
  TEditState* e = StateOf(h);
  if (!e) return;
  POINT at{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  if (at.x == -1 && at.y == -1) {
    // From the keyboard: at the caret while it is inside the client area,
    // else at the client origin.
    RECT client{};
    GetClientRect(h, &client);
    at = POINT{0, 0};
    if (e->focused) {
      TMeasureDC m(*e);
      POINT c = PointOf(*e, m.DC(), e->caret);
      if (c.x >= client.left && c.x < client.right && c.y >= client.top && c.y < client.bottom) at = c;
    }
    ClientToScreen(h, &at);
  }
  const bool readOnly = ReadOnly(*e), selected = SelMin(*e) != SelMax(*e);
  const bool all = SelMin(*e) == 0 && SelMax(*e) == Len(*e);
  auto state = [](bool on) { return MF_STRING | (on ? MF_ENABLED : MF_GRAYED); };
  HMENU menu = CreatePopupMenu();
  if (!menu) return;
  TScopeExit destroy([&] { DestroyMenu(menu); });
  AppendMenu(menu, state(e->undo.can && !readOnly), WM_UNDO, u"&Undo");
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  // A password is neither cut nor copied: both items are grayed.
  AppendMenu(menu, state(selected && !readOnly && !Password(*e)), WM_CUT, u"Cu&t");
  AppendMenu(menu, state(selected && !Password(*e)), WM_COPY, u"&Copy");
  AppendMenu(menu, state(!readOnly && IsClipboardFormatAvailable(CF_UNICODETEXT)), WM_PASTE, u"&Paste");
  AppendMenu(menu, state(selected && !readOnly), WM_CLEAR, u"&Delete");
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(menu, state(Len(*e) > 0 && !all), EM_SETSEL, u"Select &All");
  const auto cmd = static_cast<UINT>(
      TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x, at.y, 0, h, nullptr));
  // The menu loop runs messages: the control may be gone now.
  if (cmd == 0 || !IsWindow(h)) return;
  if (cmd == EM_SETSEL)
    SendMessage(h, EM_SETSEL, 0, -1);
  else
    SendMessage(h, cmd, 0, 0);
}

// ---------------------------------------------------------------------------
// Painting

void PaintRun(const TEditState& e, HDC dc, int x, int y, int from, int count, bool selected, COLORREF text) {
  if (count <= 0) return;
  String s = Shown(e, from, count);
  if (selected) {
    SIZE sz{};
    GetTextExtentPoint32(dc, s.c_str(), static_cast<int>(s.size()), &sz);
    RECT rc{x, y, x + sz.cx, y + e.lineHeight};
    SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    ExtTextOutW(dc, x, y, ETO_OPAQUE, &rc, s.c_str(), static_cast<UINT>(s.size()), nullptr);
  } else {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, text);
    TextOutW(dc, x, y, s.c_str(), static_cast<int>(s.size()));
  }
}

void Paint(HWND h) {
  TEditState* e = StateOf(h);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  HGDIOBJ oldFont = SelectObject(dc, e->font ? e->font : GetStockObject(SYSTEM_FONT));
  bool enabled = IsWindowEnabled(h);
  // Read-only and disabled controls take the static colours, as on Windows.
  UINT ctl = (ReadOnly(*e) || !enabled) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
  HWND parent = GetParent(h);
  auto brush = reinterpret_cast<HBRUSH>(parent ? SendMessage(parent, ctl, reinterpret_cast<WPARAM>(dc),
                                                             reinterpret_cast<LPARAM>(h))
                                               : DefWindowProc(h, ctl, reinterpret_cast<WPARAM>(dc),
                                                               reinterpret_cast<LPARAM>(h)));
  if (!IsWindow(h) || !(e = StateOf(h))) return;
  RECT client;
  GetClientRect(h, &client);
  FillRect(dc, &client, brush ? brush : GetSysColorBrush(COLOR_WINDOW));
  COLORREF text = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  IntersectClipRect(dc, e->rect.left, e->rect.top, e->rect.right, e->rect.bottom);
  if (e->text.empty() && !e->cue.empty() && (!e->focused || e->cueWhenFocused)) {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    TextOutW(dc, e->rect.left, e->rect.top, e->cue.c_str(), static_cast<int>(e->cue.size()));
  } else {
    bool showSel = e->focused || (StyleOf(*e) & ES_NOHIDESEL);
    int s0 = showSel ? SelMin(*e) : 0, s1 = showSel ? SelMax(*e) : 0;
    int last = std::min<int>(static_cast<int>(e->lines.size()), e->topLine + VisibleLines(*e) + 1);
    for (int i = e->topLine; i < last; ++i) {
      const TEditLine& l = e->lines[static_cast<size_t>(i)];
      int y = e->rect.top + (i - e->topLine) * e->lineHeight;
      int x = e->rect.left - e->xOffset + AlignOffset(*e, dc, l);
      int end = l.start + l.length;
      int a = std::clamp(s0, l.start, end), b = std::clamp(s1, l.start, end);
      PaintRun(*e, dc, x, y, l.start, a - l.start, false, text);
      PaintRun(*e, dc, x + Width(*e, dc, l.start, a - l.start), y, a, b - a, true, text);
      PaintRun(*e, dc, x + Width(*e, dc, l.start, b - l.start), y, b, end - b, false, text);
    }
  }
  SelectObject(dc, oldFont);
  EndPaint(h, &ps);
}

// ---------------------------------------------------------------------------
// Messages

void SetText(HWND h, const String& s) {
  TEditState* e = StateOf(h);
  e->text = s;
  e->anchor = e->caret = 0;
  e->xOffset = e->topLine = 0;
  e->undo = TEditUndo{};
  e->typing = false;
  e->modified = false;
  Relayout(*e);
  ScrollToCaret(*e);
  Redraw(*e);
}

// Into a buffer of `room` characters, cut short and ended; the characters copied.
LRESULT CopyOut(const String& s, LPWSTR buf, size_t room) {
  if (!buf || room == 0) return 0;
  size_t n = std::min(s.size(), room - 1);
  std::copy_n(s.data(), n, buf);
  buf[n] = 0;
  return static_cast<LRESULT>(n);
}

int ClampPos(const TEditState& e, LPARAM v) {
  auto p = static_cast<long long>(static_cast<intptr_t>(v));
  if (p < 0 || p > Len(e)) return Len(e);
  return static_cast<int>(p);
}

// A line number, -1 for the caret's line; one past the int range stays
// past the last line instead of wrapping round to a line (or below 0).
int LineArg(const TEditState& e, WPARAM wp) {
  auto line = static_cast<intptr_t>(wp);
  return line < 0 ? LineOf(e, e.caret) : static_cast<int>(std::min<intptr_t>(line, INT_MAX));
}

LRESULT EditProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  TEditState* e = StateOf(h);
  if (!e && msg != WM_NCCREATE) return DefWindowProc(h, msg, wp, lp);
  switch (msg) {
    case WM_NCCREATE: {
      auto* st = new TEditState;
      st->hwnd = h;
      SetWindowLongPtr(h, kStateIndex, reinterpret_cast<LONG_PTR>(st));
      auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) st->text = cs->lpszName;
      return TRUE;
    }
    case WM_NCDESTROY:
      SetWindowLongPtr(h, kStateIndex, 0);
      delete e;
      return DefWindowProc(h, msg, wp, lp);
    case WM_CREATE:
    case WM_SIZE:
    case WM_STYLECHANGED:
      Relayout(*e);
      ScrollToCaret(*e);
      Redraw(*e);
      return 0;
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      if (Multi(*e)) code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_SETTEXT: {
      auto* s = reinterpret_cast<LPCWSTR>(lp);
      SetText(h, s ? String(s) : String());
      // A multi-line control says nothing about text set by the program.
      if (!Multi(*e)) NotifyChanged(h);
      return TRUE;
    }
    case WM_GETTEXT: return CopyOut(e->text, reinterpret_cast<LPWSTR>(lp), wp);
    case WM_GETTEXTLENGTH: return Len(*e);
    case WM_SETFONT:
      e->font = reinterpret_cast<HFONT>(wp);
      Relayout(*e);
      ScrollToCaret(*e);
      if (LOWORD(lp)) Redraw(*e);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(e->font);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(h); return 0;
    case WM_ENABLE: Redraw(*e); return 0;
    case WM_SETFOCUS:
      e->focused = true;
      CreateCaret(h, nullptr, 1, e->lineHeight);
      UpdateCaret(*e);
      ShowCaret(h);
      Redraw(*e);
      Notify(h, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      e->focused = false;
      DestroyCaret();
      Redraw(*e);
      Notify(h, EN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (GetFocus() != h) {
        SetFocus(h);
        if (!IsWindow(h) || !(e = StateOf(h))) return 0;
      }
      TMeasureDC m(*e);
      int pos = PosAt(*e, m.DC(), GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      e->desiredX = -1;
      if (msg == WM_LBUTTONDBLCLK) {
        int a = pos, b = pos;
        while (a > 0 && IsWordChar(e->text[static_cast<size_t>(a) - 1])) --a;
        while (b < Len(*e) && IsWordChar(e->text[static_cast<size_t>(b)])) ++b;
        e->anchor = a;
        MoveCaret(*e, b, true);
        return 0;
      }
      MoveCaret(*e, pos, (wp & MK_SHIFT) != 0);
      e->dragging = true;
      SetCapture(h);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (e->dragging && GetCapture() == h) {
        TMeasureDC m(*e);
        MoveCaret(*e, PosAt(*e, m.DC(), GET_X_LPARAM(lp), GET_Y_LPARAM(lp)), true);
      }
      return 0;
    case WM_LBUTTONUP:
      if (e->dragging) {
        e->dragging = false;
        if (GetCapture() == h) ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED: e->dragging = false; return 0;
    case WM_VSCROLL: VScroll(*e, wp); return 0;
    case WM_HSCROLL: HScroll(*e, wp); return 0;
    case WM_MOUSEWHEEL:
      // A multi-line control scrolls itself; a single line leaves the
      // wheel to its parent.
      if (!Multi(*e)) return DefWindowProc(h, msg, wp, lp);
      Wheel(*e, wp);
      return 0;
    case WM_CONTEXTMENU:
      // The edit's context menu is its own, so the request stops here and
      // does not open the parent's.
      ContextMenu(h, lp);
      return 0;
    case WM_KEYDOWN:
      // The menu key asks for a context menu, which the default does.
      if (wp == VK_APPS) return DefWindowProc(h, msg, wp, lp);
      KeyDown(h, wp);
      return 0;
    case WM_CHAR: Char_(h, wp); return 0;
    case WM_CUT: Cut(h); return 0;
    case WM_COPY: CopyToClipboard(h); return 0;
    case WM_PASTE: Paste(h); return 0;
    case WM_CLEAR: Clear(h); return 0;
    case WM_UNDO: return Undo(h) ? TRUE : FALSE;
    case EM_UNDO: {
      // A single line answers TRUE whether or not it had anything to undo.
      const bool multi = Multi(*e);
      return (Undo(h) || !multi) ? TRUE : FALSE;
    }
    case EM_CANUNDO: return e->undo.can ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER: e->undo = TEditUndo{}; return 0;
    case EM_GETSEL: {
      DWORD s0 = static_cast<DWORD>(SelMin(*e)), s1 = static_cast<DWORD>(SelMax(*e));
      if (wp) *reinterpret_cast<DWORD*>(wp) = s0;
      if (lp) *reinterpret_cast<DWORD*>(lp) = s1;
      if (s0 > 0xFFFF || s1 > 0xFFFF) return -1;
      return static_cast<LRESULT>(MAKELONG(s0, s1));
    }
    case EM_SETSEL:
      if (static_cast<intptr_t>(wp) == -1) {
        e->anchor = e->caret;
      } else {
        e->anchor = ClampPos(*e, static_cast<LPARAM>(wp));
        e->caret = ClampPos(*e, lp);
      }
      e->typing = false;
      UpdateCaret(*e);
      Redraw(*e);
      return 0;
    case EM_REPLACESEL: {
      auto* s = reinterpret_cast<LPCWSTR>(lp);
      ReplaceSelection(h, s ? String(s) : String(), wp != 0, TChangeKind::Programmatic);
      return 0;
    }
    case EM_LIMITTEXT:
      e->limit = wp == 0 ? INT_MAX : static_cast<int>(std::min<WPARAM>(wp, INT_MAX));
      return 0;
    case EM_GETLIMITTEXT: return e->limit;
    case EM_SETREADONLY: {
      DWORD s = StyleOf(*e);
      SetWindowLongPtr(h, GWL_STYLE, static_cast<LONG_PTR>(wp ? (s | ES_READONLY) : (s & ~ES_READONLY)));
      if (IsWindow(h)) Redraw(*e);
      return TRUE;
    }
    case EM_GETMODIFY: return e->modified ? TRUE : FALSE;
    case EM_SETMODIFY: e->modified = wp != 0; return 0;
    case EM_SETRECT:
    case EM_SETRECTNP:
      if (!Multi(*e)) return 0;
      if (lp) {
        e->rect = *reinterpret_cast<const RECT*>(lp);
        e->rectSet = true;
      } else {
        e->rectSet = false;
      }
      Relayout(*e);
      ScrollToCaret(*e);
      if (msg == EM_SETRECT) Redraw(*e);
      return 0;
    case EM_GETRECT:
      if (lp) *reinterpret_cast<RECT*>(lp) = e->rect;
      return 0;
    case EM_SCROLLCARET: ScrollToCaret(*e); Redraw(*e); return TRUE;
    case EM_GETFIRSTVISIBLELINE: return Multi(*e) ? e->topLine : 0;
    case EM_GETLINECOUNT: return static_cast<LRESULT>(e->lines.size());
    case EM_LINEFROMCHAR: {
      auto pos = static_cast<intptr_t>(wp);
      return LineOf(*e, pos < 0 ? SelMin(*e) : static_cast<int>(std::min<intptr_t>(pos, Len(*e))));
    }
    case EM_LINEINDEX: {
      int line = LineArg(*e, wp);
      if (line >= static_cast<int>(e->lines.size())) return -1;
      return e->lines[static_cast<size_t>(line)].start;
    }
    case EM_LINELENGTH: {
      auto pos = static_cast<intptr_t>(wp);
      if (pos < 0) {
        // The characters of the selection's lines that are not selected.
        const TEditLine& a = e->lines[static_cast<size_t>(LineOf(*e, SelMin(*e)))];
        const TEditLine& b = e->lines[static_cast<size_t>(LineOf(*e, SelMax(*e)))];
        return (SelMin(*e) - a.start) + (b.start + b.length - SelMax(*e));
      }
      if (pos > Len(*e)) return 0;
      return e->lines[static_cast<size_t>(LineOf(*e, static_cast<int>(pos)))].length;
    }
    case EM_GETLINE: {
      // A single line has one line to give, whatever the number asked.
      auto line = Multi(*e) ? static_cast<intptr_t>(wp) : 0;
      auto* buf = reinterpret_cast<LPWSTR>(lp);
      if (!buf || line < 0 || line >= static_cast<intptr_t>(e->lines.size())) return 0;
      // The buffer's first word says how many characters it holds.
      WORD room = 0;
      std::memcpy(&room, buf, sizeof room);
      const TEditLine& l = e->lines[static_cast<size_t>(line)];
      int n = std::min<int>(room, l.length);
      std::copy_n(e->text.data() + l.start, n, buf);
      return n;
    }
    case EM_SETPASSWORDCHAR: {
      e->passwordChar = static_cast<WCHAR>(wp);
      DWORD s = StyleOf(*e);
      SetWindowLongPtr(h, GWL_STYLE, static_cast<LONG_PTR>(wp ? (s | ES_PASSWORD) : (s & ~ES_PASSWORD)));
      if (!IsWindow(h)) return 0;
      Relayout(*e);
      Redraw(*e);
      return 0;
    }
    case EM_GETPASSWORDCHAR: return Password(*e) ? e->passwordChar : 0;
    case EM_SETMARGINS: {
      int left = LOWORD(lp), right = HIWORD(lp);
      if (wp == EC_USEFONTINFO) {
        TMeasureDC m(*e);
        TEXTMETRICW tm{};
        GetTextMetrics(m.DC(), &tm);
        left = right = std::max<int>(1, tm.tmAveCharWidth / 2);
        wp = EC_LEFTMARGIN | EC_RIGHTMARGIN;
      }
      if (wp & EC_LEFTMARGIN) e->leftMargin = left;
      if (wp & EC_RIGHTMARGIN) e->rightMargin = right;
      e->rectSet = false;
      Relayout(*e);
      ScrollToCaret(*e);
      Redraw(*e);
      return 0;
    }
    case EM_GETMARGINS: return MAKELONG(e->leftMargin, e->rightMargin);
    case EM_SETCUEBANNER:
      if (Multi(*e)) return FALSE;
      e->cue = lp ? String(reinterpret_cast<LPCWSTR>(lp)) : String();
      e->cueWhenFocused = wp != 0;
      Redraw(*e);
      return TRUE;
    case EM_GETCUEBANNER:
      if (!wp || !lp || Multi(*e)) return FALSE;
      CopyOut(e->cue, reinterpret_cast<LPWSTR>(wp), static_cast<size_t>(lp));
      return TRUE;
    default: return DefWindowProc(h, msg, wp, lp);
  }
}

}  // namespace

namespace wm {

void RegisterEditClass() {
  WNDCLASSEXW wc;
  wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
  wc.lpfnWndProc = &EditProc;
  wc.cbWndExtra = sizeof(TEditState*);
  wc.hCursor = LoadCursor(nullptr, MAKEINTRESOURCE(IDC_IBEAM));
  wc.lpszClassName = u"EDIT";
  RegisterBuiltinClass(wc);
}

}  // namespace wm
