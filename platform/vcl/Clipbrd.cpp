/*
 * Wraps the system clipboard in an object whose Open and Close calls nest: a count lets only the
 * outermost pair reach the system. The reading and writing methods open a scope of their own, so
 * they work alone or inside a caller's Open. Writers go through Adding, which empties the old
 * contents once per outermost open, so several formats can be put there together.
 */
#include "platform/vcl/Clipbrd.h"

#include <cstring>

#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Clipboard.h"
#include "platform/win/GlobalMemory.h"

namespace {

TClipboard*& Current() {
  static TClipboard* current = nullptr;
  return current;
}

TOwned<TClipboard>& Default() {
  static TOwned<TClipboard> instance;
  return instance;
}

// Closes on every path, as the Pascal code's try/finally does.
auto OpenScope(TClipboard* clipboard) {
  clipboard->Open();
  return TScopeExit([clipboard] { clipboard->Close(); });
}

}  // namespace

TClipboard::~TClipboard() {
  // Whatever the depth, one Close must reach the system, so a count of 3 is cut to 1 first.
  if (FOpenRefCount > 0) {
    FOpenRefCount = 1;
    Close();
  }
}

void TClipboard::Open() {
  if (FOpenRefCount == 0) {
    // There are no windows yet for the clipboard to belong to; the process
    // itself holds it.
    if (!OpenClipboard(nullptr)) throw EClipboardException(SCannotOpenClipboard);
    FEmptied = false;
  }
  ++FOpenRefCount;
}

void TClipboard::Close() {
  if (FOpenRefCount == 0) return;
  if (--FOpenRefCount == 0) CloseClipboard();
}

void TClipboard::Clear() {
  auto open = OpenScope(this);
  EmptyClipboard();
}

// Clear opens again while the count is at least 1, so it goes from 1 to 2 and back and leaves
// FEmptied alone.
void TClipboard::Adding() {
  if (FOpenRefCount != 0 && !FEmptied) {
    Clear();
    FEmptied = true;
  }
}

bool TClipboard::HasFormat(Word format) { return IsClipboardFormatAvailable(format); }

Integer TClipboard::FormatCount() { return CountClipboardFormats(); }

// Index 0 takes one step from format 0 to the first format; an index past the end, or a negative
// one, gives 0.
Word TClipboard::Formats(Integer index) {
  auto open = OpenScope(this);
  UINT format = 0;
  for (Integer i = 0; i <= index; ++i) {
    format = EnumClipboardFormats(format);
    if (format == 0) break;
  }
  return static_cast<Word>(format);
}

// The handle remains the clipboard's, so the caller must not free it.
HANDLE TClipboard::GetAsHandle(Word format) {
  auto open = OpenScope(this);
  return GetClipboardData(format);
}

void TClipboard::SetAsHandle(Word format, HANDLE value) {
  auto open = OpenScope(this);
  Adding();
  SetClipboardData(format, value);
}

void TClipboard::SetBuffer(Word format, const void* buffer, Integer size) {
  auto open = OpenScope(this);
  HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, static_cast<SIZE_T>(size < 0 ? 0 : size));
  if (!data) throw EOutOfMemory(u"Out of memory");
  if (size > 0) {
    void* p = GlobalLock(data);
    std::memcpy(p, buffer, static_cast<size_t>(size));
    GlobalUnlock(data);
  }
  // Emptying waits until the block is filled, so a failed allocation leaves the old contents in
  // place.
  Adding();
  // Once accepted, the block belongs to the system; only a refused one is freed here.
  if (!SetClipboardData(format, data)) GlobalFree(data);
}

String TClipboard::AsText() {
  auto open = OpenScope(this);
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  if (!data) return String();
  const auto* p = static_cast<const Char*>(GlobalLock(data));
  if (!p) return String();
  // Up to the zero, but never past the block: data from elsewhere may lack it.
  size_t max = GlobalSize(data) / sizeof(Char), n = 0;
  while (n < max && p[n]) ++n;
  // The text is copied while the lock still holds p valid.
  String result(p, n);
  GlobalUnlock(data);
  return result;
}

void TClipboard::SetAsText(const String& value) {
  // The terminating zero is counted too: "ab" takes 3 Chars.
  SetBuffer(CF_UNICODETEXT, value.c_str(), static_cast<Integer>((value.size() + 1) * sizeof(Char)));
}

TClipboard* Clipboard() {
  if (!Current()) {
    Default() = MakeOwned<TClipboard>();
    Current() = Default().get();
  }
  return Current();
}

// Default owns only the instance built in Clipboard(); a replacement stays its caller's to free.
TClipboard* SetClipboard(TClipboard* newClipboard) {
  TClipboard* old = Clipboard();
  Current() = newClipboard;
  return old;
}

QM_CLASS_IMPL(EClipboardException)
QM_CLASS_IMPL(TClipboard)
