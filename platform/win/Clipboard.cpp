/*
 * Keeps an in-process clipboard: handles listed by format id, a table of registered format names,
 * and the thread that holds the clipboard open. The exported functions work on one shared state
 * under its mutex, and the helpers that take the state expect that mutex to be held already. A
 * writer opens, empties (which makes its window the owner), sets data and closes; a reader opens,
 * asks for formats and closes. Data set as null is rendered when asked for. The render and destroy
 * procedures run with the mutex released, so they can call back in.
 */
#include "platform/win/Clipboard.h"

#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Strings.h"
#include "platform/win/Gdi.h"
#include "platform/win/GlobalMemory.h"
#include "platform/win/LastError.h"

namespace {

constexpr UINT kFirstRegistered = 0xC000;

struct TEntry {
  UINT Format;
  HANDLE Data;  // nil while rendering is delayed
};

struct TClipboardState {
  std::mutex Lock;
  std::vector<String> Names;            // id 0xC000 + i
  std::map<String, UINT> IdsByFolded;   // by upper-case name
  // Empty while the clipboard is closed. Holding is tracked by thread and not by window, since the
  // window passed to OpenClipboard may be null.
  std::optional<std::thread::id> Holder;
  HWND OpenWindow = nullptr;
  // Changes only in EmptyClipboard, so it outlives CloseClipboard and still names whom to ask for
  // delayed data.
  HWND Owner = nullptr;
  std::vector<TEntry> Entries;          // in the order they were set
  std::vector<TEntry> Synthesised;      // made on demand from the entries
  DWORD Sequence = 0;
  // While this is above zero, SetClipboardData accepts data without the clipboard being held by
  // the caller.
  int Rendering = 0;                    // render procedures at work
  TClipboardRenderProc Render;
  TClipboardDestroyProc Destroy;
};

// Never destroyed: a clipboard object of the class library may still close
// the clipboard while static objects are being torn down at exit.
TClipboardState& State() {
  static TClipboardState* s = new TClipboardState;
  return *s;
}

bool HeldByMe(const TClipboardState& s) { return s.Holder && *s.Holder == std::this_thread::get_id(); }

// Formats whose handle is a GDI object or the owner's own: the clipboard
// does not free them as memory blocks.
bool IsGlobalMemory(UINT format) {
  switch (format) {
    case CF_BITMAP: case CF_PALETTE: case CF_ENHMETAFILE: case CF_DSPBITMAP: case CF_DSPENHMETAFILE:
    case CF_OWNERDISPLAY:
      return false;
    default:
      // The private range (0x0200 to 0x02FF) and the GDI-object range (0x0300 to 0x03FF) adjoin,
      // so one comparison covers both.
      return !(format >= CF_PRIVATEFIRST && format <= CF_GDIOBJLAST);
  }
}

// Bitmaps and palettes handed over are the clipboard's as much as memory
// blocks are: whoever set them may no longer delete them.
bool IsGdiObject(UINT format) { return format == CF_BITMAP || format == CF_DSPBITMAP || format == CF_PALETTE; }

// A delayed entry has no handle and nothing to free. The GlobalFlags test passes over a handle
// that is not a live global block, and handles of the private ranges are left to their owner.
void Release(const TEntry& e) {
  if (!e.Data) return;
  if (IsGdiObject(e.Format)) {
    DeleteObject(e.Data);
  } else if (IsGlobalMemory(e.Format) && GlobalFlags(e.Data) != GMEM_INVALID_HANDLE) {
    GlobalFree(e.Data);
  }
}

// Frees the converted blocks, so a handle GetClipboardData returned for a synthesised format is
// dead after this.
void ClearSynthesised(TClipboardState& s) {
  for (const TEntry& e : s.Synthesised) Release(e);
  s.Synthesised.clear();
}

// The pointer goes into the vector and holds only until an entry is added or the list is cleared.
TEntry* FindEntry(std::vector<TEntry>& list, UINT format) {
  for (TEntry& e : list)
    if (e.Format == format) return &e;
  return nullptr;
}

bool Has(TClipboardState& s, UINT format) { return FindEntry(s.Entries, format) != nullptr; }

// The formats the system makes from others: text from text, the locale
// with any text.
std::optional<UINT> SourceOf(TClipboardState& s, UINT format) {
  if (format == CF_TEXT && Has(s, CF_UNICODETEXT)) return CF_UNICODETEXT;
  if (format == CF_UNICODETEXT && Has(s, CF_TEXT)) return CF_TEXT;
  // The locale has no source entry to convert from, so it answers itself; GetClipboardData relies
  // on that to skip rendering.
  if (format == CF_LOCALE && (Has(s, CF_UNICODETEXT) || Has(s, CF_TEXT))) return CF_LOCALE;
  return std::nullopt;
}

std::vector<UINT> SynthesisableFormats(TClipboardState& s) {
  std::vector<UINT> out;
  // This order is also the order in which EnumClipboardFormats reports them. With only CF_TEXT
  // set, the result is CF_UNICODETEXT, then CF_LOCALE.
  for (UINT f : {CF_UNICODETEXT, CF_TEXT, CF_LOCALE})
    if (!Has(s, f) && SourceOf(s, f)) out.push_back(f);
  return out;
}

HGLOBAL Copy(const void* data, size_t size) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
  if (void* p = GlobalLock(h)) {
    std::memcpy(p, data, size);
    GlobalUnlock(h);
  }
  return h;
}

HANDLE Synthesise(TClipboardState& s, UINT format, UINT source) {
  // A second request gets the block made by the first, so repeated reads return the same handle
  // until the data changes.
  if (TEntry* done = FindEntry(s.Synthesised, format)) return done->Data;
  HGLOBAL made = nullptr;
  if (format == CF_LOCALE) {
    DWORD lcid = 0x0409;
    made = Copy(&lcid, sizeof lcid);
  } else {
    TEntry* src = FindEntry(s.Entries, source);
    if (!src || !src->Data) return nullptr;
    SIZE_T size = GlobalSize(src->Data);
    const auto* p = static_cast<const char*>(GlobalLock(src->Data));
    if (!p) return nullptr;
    if (format == CF_TEXT) {
      // The block may be larger than its text or lack a terminator, so the scan stops at the first
      // zero or at the block's end, whichever comes first. "Hi" with its zero takes 6 bytes as
      // UTF-16 and becomes a 3-byte ANSI block.
      size_t n = 0;
      const auto* w = reinterpret_cast<const Char*>(p);
      while (n < size / 2 && w[n]) ++n;
      AnsiString a = StringToAnsi(StringView(w, n));
      made = Copy(a.c_str(), a.size() + 1);
    } else {
      size_t n = 0;
      while (n < size && p[n]) ++n;
      String w = AnsiToString(std::string_view(p, n));
      made = Copy(w.c_str(), (w.size() + 1) * sizeof(Char));
    }
    GlobalUnlock(src->Data);
  }
  // Only a block that was really made is remembered, so a failed attempt is tried again on the
  // next request.
  if (made) s.Synthesised.push_back({format, made});
  return made;
}

}  // namespace

UINT RegisterClipboardFormat(LPCWSTR lpszFormat) {
  if (!lpszFormat || !*lpszFormat || std::char_traits<Char>::length(lpszFormat) > 255) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  TClipboardState& s = State();
  std::lock_guard<std::mutex> lock(s.Lock);
  // The lookup ignores case but Names keeps the spelling of the first registration, which is what
  // GetClipboardFormatName returns later.
  String folded = AnsiUpperCase(lpszFormat);
  auto it = s.IdsByFolded.find(folded);
  if (it != s.IdsByFolded.end()) return it->second;
  // Ids run from 0xC000 to 0xFFFF, which leaves room for 0x4000 names.
  if (s.Names.size() >= 0x4000) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  UINT id = kFirstRegistered + static_cast<UINT>(s.Names.size());
  s.Names.emplace_back(lpszFormat);
  s.IdsByFolded[folded] = id;
  return id;
}

int GetClipboardFormatName(UINT format, LPWSTR lpszFormatName, int cchMaxCount) {
  TClipboardState& s = State();
  std::lock_guard<std::mutex> lock(s.Lock);
  if (format < kFirstRegistered || format - kFirstRegistered >= s.Names.size() || !lpszFormatName ||
      cchMaxCount <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const String& name = s.Names[format - kFirstRegistered];
  // One place is kept for the terminating zero: an 8-character name into a buffer of 5 gives 4
  // characters and returns 4.
  size_t n = std::min<size_t>(name.size(), static_cast<size_t>(cchMaxCount) - 1);
  std::memcpy(lpszFormatName, name.data(), n * sizeof(Char));
  lpszFormatName[n] = 0;
  return static_cast<int>(n);
}

BOOL OpenClipboard(HWND hWndNewOwner) {
  TClipboardState& s = State();
  std::lock_guard<std::mutex> lock(s.Lock);
  if (s.Holder && !HeldByMe(s)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // Opening again on the same thread only replaces the window. Nothing is counted, so a single
  // CloseClipboard ends it.
  s.Holder = std::this_thread::get_id();
  s.OpenWindow = hWndNewOwner;
  return TRUE;
}

BOOL CloseClipboard() {
  TClipboardState& s = State();
  std::lock_guard<std::mutex> lock(s.Lock);
  if (!HeldByMe(s)) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return FALSE;
  }
  s.Holder.reset();
  s.OpenWindow = nullptr;
  return TRUE;
}

BOOL EmptyClipboard() {
  TClipboardState& s = State();
  TClipboardDestroyProc destroy;
  HWND previous = nullptr;
  {
    std::lock_guard<std::mutex> lock(s.Lock);
    if (!HeldByMe(s)) {
      SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
      return FALSE;
    }
    for (const TEntry& e : s.Entries) Release(e);
    s.Entries.clear();
    ClearSynthesised(s);
    previous = s.Owner;
    s.Owner = s.OpenWindow;
    ++s.Sequence;
    // The procedure is copied under the lock and called after it. It is skipped when the same
    // window empties its own clipboard again.
    if (previous != s.Owner) destroy = s.Destroy;
  }
  if (destroy) destroy(previous);
  return TRUE;
}

// Needs no open clipboard and tells no owner; the owner and the sequence number stay as they were.
void FinalizeClipboard() {
  TClipboardState& s = State();
  std::lock_guard<std::mutex> lock(s.Lock);
  for (const TEntry& e : s.Entries) Release(e);
  s.Entries.clear();
  ClearSynthesised(s);
}

HANDLE SetClipboardData(UINT uFormat, HANDLE hMem) {
  TClipboardState& s = State();
  std::lock_guard<std::mutex> lock(s.Lock);
  if (!HeldByMe(s) && s.Rendering == 0) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
  }
  if (uFormat == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Converted blocks were made from the old entries, so any new data makes them stale.
  ClearSynthesised(s);
  if (TEntry* e = FindEntry(s.Entries, uFormat)) {
    // Setting the handle already stored must not free it, or the entry would keep a dead block. A
    // replaced format keeps its place in the order.
    if (e->Data != hMem) Release(*e);
    e->Data = hMem;
  } else {
    s.Entries.push_back({uFormat, hMem});
  }
  ++s.Sequence;
  return hMem;
}

HANDLE GetClipboardData(UINT uFormat) {
  TClipboardState& s = State();
  TClipboardRenderProc render;
  HWND owner = nullptr;
  // Keeps the format the caller wanted, because uFormat may be switched to the source that has to
  // be rendered.
  UINT asked = uFormat;
  {
    std::lock_guard<std::mutex> lock(s.Lock);
    if (!HeldByMe(s)) {
      SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
      return nullptr;
    }
    TEntry* e = FindEntry(s.Entries, uFormat);
    if (!e) {
      if (auto source = SourceOf(s, uFormat)) {
        // Synthesising from a delayed source renders the source first.
        TEntry* src = FindEntry(s.Entries, *source);
        // Converts at once when the source has its data. For the locale src is null, so a delayed
        // text is not rendered just to answer it.
        if (!src || src->Data || uFormat == CF_LOCALE) return Synthesise(s, uFormat, *source);
        uFormat = *source;
        e = src;
      } else {
        return nullptr;
      }
    }
    if (e->Data) return e->Data;
    if (!s.Render) return nullptr;
    render = s.Render;
    owner = s.Owner;
    ++s.Rendering;
  }
  // The render procedure sets the data itself, so the lock is not held.
  // A procedure that fails must still end the rendering: otherwise any
  // thread could set data without opening the clipboard from then on.
  try {
    render(owner, uFormat);
  } catch (...) {
    std::lock_guard<std::mutex> lock(s.Lock);
    --s.Rendering;
    throw;
  }
  std::lock_guard<std::mutex> lock(s.Lock);
  --s.Rendering;
  // Looked up again because the render procedure may have added entries and moved the vector's
  // storage.
  TEntry* e = FindEntry(s.Entries, uFormat);
  if (!e || !e->Data) return nullptr;
  // If CF_TEXT was asked for and only a delayed CF_UNICODETEXT was set, the procedure rendered
  // CF_UNICODETEXT and the conversion to CF_TEXT happens here.
  return asked == uFormat ? e->Data : Synthesise(s, asked, uFormat);
}

BOOL IsClipboardFormatAvailable(UINT format) {
  TClipboardState& s = State();
  std::lock_guard<std::mutex> lock(s.Lock);
  // Works without opening the clipboard, and a delayed format counts as available without being
  // rendered.
  return Has(s, format) || SourceOf(s, format) ? TRUE : FALSE;
}

UINT EnumClipboardFormats(UINT format) {
  TClipboardState& s = State();
  std::lock_guard<std::mutex> lock(s.Lock);
  if (!HeldByMe(s)) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return 0;
  }
  std::vector<UINT> all;
  for (const TEntry& e : s.Entries) all.push_back(e.Format);
  for (UINT f : SynthesisableFormats(s)) all.push_back(f);
  size_t next = 0;
  if (format != 0) {
    // An id that is not in the list leaves next at the end, so the enumeration stops instead of
    // starting over.
    next = all.size();
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i] == format) next = i + 1;
  }
  // Lets the caller tell the end of the list from the failure above, since both return 0.
  SetLastError(ERROR_SUCCESS);
  return next < all.size() ? all[next] : 0;
}

int CountClipboardFormats() {
  TClipboardState& s = State();
  std::lock_guard<std::mutex> lock(s.Lock);
  return static_cast<int>(s.Entries.size() + SynthesisableFormats(s).size());
}

HWND GetClipboardOwner() {
  TClipboardState& s = State();
  std::lock_guard<std::mutex> lock(s.Lock);
  return s.Owner;
}

HWND GetOpenClipboardWindow() {
  TClipboardState& s = State();
  std::lock_guard<std::mutex> lock(s.Lock);
  return s.OpenWindow;
}

DWORD GetClipboardSequenceNumber() {
  TClipboardState& s = State();
  std::lock_guard<std::mutex> lock(s.Lock);
  return s.Sequence;
}

void SetClipboardRenderProc(TClipboardRenderProc proc) {
  TClipboardState& s = State();
  std::lock_guard<std::mutex> lock(s.Lock);
  s.Render = std::move(proc);
}

void SetClipboardDestroyProc(TClipboardDestroyProc proc) {
  TClipboardState& s = State();
  std::lock_guard<std::mutex> lock(s.Lock);
  s.Destroy = std::move(proc);
}
