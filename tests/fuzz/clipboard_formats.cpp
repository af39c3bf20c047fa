// Puts arbitrary bytes on the clipboard as another program would, and
// reads them the ways Quillmap reads the clipboard: Unicode text through
// the class library and the editor, 8-bit text (with a locale block, or
// none) through the editor and the text the clipboard makes of it, and a
// packed DIB through TBitmap. The blocks need not end in a zero nor have
// an even size. A read outside a block, a crash, a leaked block or handle,
// or an exception other than EInvalidGraphic for a DIB is a fault; text
// read holds no zero and no more characters than the block's bytes.
//
// The first byte picks the format (bits 0 and 1: Unicode text, 8-bit text,
// 8-bit text with the next four bytes as its locale, a DIB); the rest is
// the block.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "editor/Unicode.h"
#include "platform/rtl/Startup.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Clipboard.h"
#include "platform/win/GlobalMemory.h"
#include "tests/fuzz/Check.h"
#include "tests/fuzz/HandleCount.h"

namespace {

// A global block of exactly these bytes (an empty one when there are none).
HGLOBAL Block(const uint8_t* data, size_t size) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
  if (h && size) {
    std::memcpy(GlobalLock(h), data, size);
    GlobalUnlock(h);
  }
  return h;
}

void Put(UINT format, const uint8_t* data, size_t size) {
  HGLOBAL h = Block(data, size);
  if (h && !SetClipboardData(format, h)) GlobalFree(h);
}

void CheckText(const String& text, size_t bytes, size_t perChar, const char* what) {
  Check(text.find(u'\0') == String::npos && text.size() <= bytes / perChar, what);
}

void TryText(Byte kind, const uint8_t* data, size_t size) {
  Check(OpenClipboard(nullptr) != FALSE, "cannot open the clipboard");
  EmptyClipboard();
  if (kind == 0) {
    Put(CF_UNICODETEXT, data, size);
  } else {
    if (kind == 2 && size >= 4) {
      Put(CF_LOCALE, data, 4);
      data += 4;
      size -= 4;
    }
    Put(CF_TEXT, data, size);
  }
  CloseClipboard();

  const String fromLibrary = Clipboard()->AsText();
  const String fromEditor = editor::GetClipboardTextW();
  CheckText(fromLibrary, kind == 0 ? size : 2 * size, 2, "the class library read text past its block");
  CheckText(fromEditor, kind == 0 ? size : 2 * size, 2, "the editor read text past its block");
  Check(fromLibrary == fromEditor, "the class library and the editor read other text");

  Check(OpenClipboard(nullptr) != FALSE, "cannot open the clipboard");
  EmptyClipboard();
  CloseClipboard();
}

void TryDib(const uint8_t* data, size_t size) {
  HGLOBAL h = Block(data, size);
  if (!h) return;
  TOwned<TBitmap> bitmap = MakeOwned<TBitmap>();
  try {
    bitmap->LoadFromClipboardFormat(CF_DIB, h, nullptr);
    Check(bitmap->Width() > 0 && bitmap->Height() > 0, "a loaded DIB has no size");
    bitmap->Canvas()->Pixels(0, 0);
  } catch (const EInvalidGraphic&) {
  }
  GlobalFree(h);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static TUnitsScope units;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const Byte kind = data[0] & 3;
  RunLeavingNoHandle([&] {
    if (kind == 3)
      TryDib(data + 1, size - 1);
    else
      TryText(kind, data + 1, size - 1);
  });
  return 0;
}
