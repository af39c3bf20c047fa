// The OLE clipboard over the plain clipboard: a data object's formats are
// set as delayed formats under an owner of our own, and rendered through
// the clipboard's render procedure when someone reads them.
#include <mutex>
#include <thread>

#include "platform/win/Clipboard.h"
#include "platform/win/Ole.h"
#include "platform/win/OleData.h"

namespace {

// The owner the OLE clipboard empties the clipboard as. It is no window:
// the render procedure recognises it and no message is ever sent to it.
HWND OleOwner() { return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x01E0C11Bu)); }

struct TOleClipboard {
  std::mutex Lock;
  Ref<IDataObject> Current;
  std::thread::id CurrentThread;  // the thread that set it, where its code runs
  bool RenderInstalled = false;
};

TOleClipboard& State() {
  static TOleClipboard* s = new TOleClipboard;
  return *s;
}

// The current object, while the clipboard is still the one we set; once
// someone else empties it the object is let go.
Ref<IDataObject> CurrentObject() {
  TOleClipboard& s = State();
  std::lock_guard<std::mutex> lock(s.Lock);
  if (s.Current && GetClipboardOwner() != OleOwner()) s.Current = nullptr;
  return s.Current;
}

void RenderFormat(HWND owner, UINT format) {
  if (owner != OleOwner()) return;
  Ref<IDataObject> obj = CurrentObject();
  TBytes bytes;
  if (!obj || format > 0xFFFF || !RenderDataObjectFormat(obj.Get(), static_cast<CLIPFORMAT>(format), bytes)) return;
  if (HGLOBAL h = GlobalBlockFrom(bytes.data(), bytes.size()))
    if (!SetClipboardData(format, h)) GlobalFree(h);
}

// Another owner emptied the clipboard: the object is let go at once, as
// the system does, so that what its holder keeps pending for it (a cut
// waiting for its paste) ends. Only on the thread that set it: elsewhere
// its code would run on a thread it does not expect, and it goes when its
// own thread next asks the OLE clipboard.
void ClipboardDestroyed(HWND previousOwner) {
  if (previousOwner != OleOwner()) return;
  TOleClipboard& s = State();
  Ref<IDataObject> gone;  // released outside the lock: its holder may call back in
  {
    std::lock_guard<std::mutex> lock(s.Lock);
    if (s.CurrentThread == std::this_thread::get_id() && GetClipboardOwner() != OleOwner()) gone = std::move(s.Current);
  }
}

// Formats whose clipboard handle is a GDI object, not a memory block: the
// data object over the plain clipboard does not copy them.
bool IsBlockFormat(UINT f) {
  switch (f) {
    case CF_BITMAP: case CF_PALETTE: case CF_ENHMETAFILE: case CF_DSPBITMAP: case CF_DSPENHMETAFILE:
    case CF_OWNERDISPLAY: case CF_METAFILEPICT: case CF_DSPMETAFILEPICT:
      return false;
    default:
      return f <= 0xFFFF && !(f >= CF_PRIVATEFIRST && f <= CF_GDIOBJLAST);
  }
}

}  // namespace

HRESULT OleSetClipboard(IDataObject* obj) {
  if (!OleIsInitialized()) return CO_E_NOTINITIALIZED;
  TOleClipboard& s = State();
  {
    std::lock_guard<std::mutex> lock(s.Lock);
    if (!s.RenderInstalled) {
      SetClipboardRenderProc(&RenderFormat);
      SetClipboardDestroyProc(&ClipboardDestroyed);
      s.RenderInstalled = true;
    }
  }
  std::vector<FORMATETC> formats;
  if (obj) {
    IEnumFORMATETC* raw = nullptr;
    HRESULT hr = obj->EnumFormatEtc(DATADIR_GET, &raw);
    if (Failed(hr) || !raw) return Failed(hr) ? hr : E_FAIL;
    Ref<IEnumFORMATETC> e = Ref<IEnumFORMATETC>::Attach(raw);
    FORMATETC f;
    ULONG n = 0;
    while (e->Next(1, &f, &n) == S_OK && n == 1)
      if (f.dwAspect == DVASPECT_CONTENT && (f.tymed & (TYMED_HGLOBAL | TYMED_ISTREAM)) && f.cfFormat) formats.push_back(f);
  }
  Ref<IDataObject> previous;
  if (!OpenClipboard(OleOwner())) return CLIPBRD_E_CANT_OPEN;
  {
    std::lock_guard<std::mutex> lock(s.Lock);
    bool ours = GetClipboardOwner() == OleOwner();
    if (obj || ours) EmptyClipboard();
    previous = std::move(s.Current);
    s.Current = obj;
    s.CurrentThread = std::this_thread::get_id();
  }
  for (const FORMATETC& f : formats) SetClipboardData(f.cfFormat, nullptr);
  CloseClipboard();
  return S_OK;
}

HRESULT OleGetClipboard(IDataObject** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (Ref<IDataObject> cur = CurrentObject()) {
    *out = cur.Detach();
    return S_OK;
  }
  if (!OpenClipboard(nullptr)) return CLIPBRD_E_CANT_OPEN;
  TFormatBlocks blocks;
  for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f))
    if (IsBlockFormat(f))
      if (HANDLE h = GetClipboardData(f)) blocks.emplace_back(static_cast<CLIPFORMAT>(f), GlobalBlockBytes(h));
  CloseClipboard();
  *out = CreateBlockDataObject(std::move(blocks)).Detach();
  return S_OK;
}

HRESULT OleFlushClipboard() {
  if (!OleIsInitialized()) return CO_E_NOTINITIALIZED;
  Ref<IDataObject> obj = CurrentObject();
  if (!obj) return S_OK;
  if (!OpenClipboard(OleOwner())) return CLIPBRD_E_CANT_OPEN;
  std::vector<UINT> formats;
  for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) formats.push_back(f);
  for (UINT f : formats) GetClipboardData(f);  // renders what is still delayed
  {
    TOleClipboard& s = State();
    std::lock_guard<std::mutex> lock(s.Lock);
    s.Current = nullptr;
  }
  CloseClipboard();
  return S_OK;
}

HRESULT OleIsCurrentClipboard(IDataObject* obj) {
  return obj && CurrentObject().Get() == obj ? S_OK : S_FALSE;
}
