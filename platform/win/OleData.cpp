// The block data object and the helpers that move a data object's formats
// into global memory.
#include "platform/win/OleData.h"

#include <cstring>

#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Clipboard.h"

namespace {

// The blocks are set once by the constructor and no method changes them, so each request can be
// answered from them again. What GetData hands out is a fresh copy that the caller owns and
// releases.
class TBlockDataObject : public TInterfacedObject, public virtual IDataObject {
  QM_CLASS(TBlockDataObject, TInterfacedObject)
  QM_INTERFACES(IDataObject)
 public:
  explicit TBlockDataObject(TFormatBlocks blocks) : FBlocks(std::move(blocks)) {}

  HRESULT GetData(FORMATETC* f, STGMEDIUM* m) override {
    if (!f || !m) return E_INVALIDARG;
    *m = STGMEDIUM();
    const TBytes* bytes = nullptr;
    HRESULT hr = Find(f, bytes);
    if (Failed(hr)) return hr;
    // When the caller accepts both media, global memory wins. An empty block still gives a valid
    // handle, as GlobalBlockFrom then allocates one zero byte.
    if (f->tymed & TYMED_HGLOBAL) {
      m->hGlobal = GlobalBlockFrom(bytes->data(), bytes->size());
      if (!m->hGlobal) return E_OUTOFMEMORY;
      m->tymed = TYMED_HGLOBAL;
      return S_OK;
    }
    IStream* s = nullptr;
    // TRUE ties the memory to the stream: the last release of the stream frees it, so the caller
    // has one thing to release.
    if (Failed(CreateStreamOnHGlobal(nullptr, TRUE, &s))) return E_OUTOFMEMORY;
    if (Failed(s->Write(bytes->data(), static_cast<ULONG>(bytes->size()), nullptr))) {
      s->_Release();
      return E_OUTOFMEMORY;
    }
    // Writing left the position at the end, where a reader would get no bytes.
    s->Seek(0, STREAM_SEEK_SET, nullptr);
    m->tymed = TYMED_ISTREAM;
    m->pstm = s;
    return S_OK;
  }

  // Fills a medium the caller already made, so its kind has to match the request as well: a stream
  // medium with only TYMED_HGLOBAL asked for ends in DV_E_TYMED.
  HRESULT GetDataHere(FORMATETC* f, STGMEDIUM* m) override {
    if (!f || !m) return E_INVALIDARG;
    const TBytes* bytes = nullptr;
    HRESULT hr = Find(f, bytes);
    if (Failed(hr)) return hr;
    if (m->tymed == TYMED_HGLOBAL && (f->tymed & TYMED_HGLOBAL)) {
      // The block may be larger than needed: 10 bytes copied into 16 leave the last 6 as they
      // were.
      if (GlobalSize(m->hGlobal) < bytes->size()) return STG_E_MEDIUMFULL;
      void* p = GlobalLock(m->hGlobal);
      if (!p) return DV_E_STGMEDIUM;
      if (!bytes->empty()) std::memcpy(p, bytes->data(), bytes->size());
      GlobalUnlock(m->hGlobal);
      return S_OK;
    }
    if (m->tymed == TYMED_ISTREAM && (f->tymed & TYMED_ISTREAM) && m->pstm)
      return m->pstm->Write(bytes->data(), static_cast<ULONG>(bytes->size()), nullptr);
    return DV_E_TYMED;
  }

  HRESULT QueryGetData(FORMATETC* f) override {
    const TBytes* bytes = nullptr;
    return f ? Find(f, bytes) : E_INVALIDARG;
  }

  HRESULT GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override {
    if (!in || !out) return E_INVALIDARG;
    *out = *in;
    out->ptd = nullptr;
    return DATA_S_SAMEFORMATETC;
  }

  HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }

  HRESULT EnumFormatEtc(DWORD dir, IEnumFORMATETC** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // Only reading is offered, in keeping with SetData, which takes nothing.
    if (dir != DATADIR_GET) return E_NOTIMPL;
    std::vector<FORMATETC> formats;
    for (const auto& [cf, bytes] : FBlocks) {
      FORMATETC f;
      f.cfFormat = cf;
      // Aspect and lindex stay at FORMATETC's defaults; these have to be content and -1, or Find
      // would turn down the formats listed here.
      f.tymed = TYMED_HGLOBAL | TYMED_ISTREAM;
      formats.push_back(f);
    }
    return SHCreateStdEnumFmtEtc(static_cast<UINT>(formats.size()), formats.data(), out);
  }

  HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD* conn) override {
    if (conn) *conn = 0;
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT EnumDAdvise(IEnumSTATDATA** out) override {
    if (out) *out = nullptr;
    return OLE_E_ADVISENOTSUPPORTED;
  }

 private:
  // The checks run from aspect to index to format to medium, and the first that fails picks the
  // error. If a format occurs twice, the first block answers. On failure bytes is left untouched;
  // on success it points into FBlocks and lives as long as this object.
  HRESULT Find(const FORMATETC* f, const TBytes*& bytes) const {
    if (f->dwAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (f->lindex != -1) return DV_E_LINDEX;
    for (const auto& [cf, data] : FBlocks)
      if (cf == f->cfFormat) {
        if (!(f->tymed & (TYMED_HGLOBAL | TYMED_ISTREAM))) return DV_E_TYMED;
        bytes = &data;
        return S_OK;
      }
    return DV_E_FORMATETC;
  }

  TFormatBlocks FBlocks;
};
QM_CLASS_IMPL(TBlockDataObject)

bool IsTextFormat(CLIPFORMAT cf) { return cf == CF_TEXT || cf == CF_OEMTEXT || cf == CF_UNICODETEXT; }

}  // namespace

Ref<IDataObject> CreateBlockDataObject(TFormatBlocks blocks) {
  return Ref<IDataObject>(NewObject<TBlockDataObject>(std::move(blocks)));
}

TBytes GlobalBlockBytes(HGLOBAL h) {
  TBytes out;
  // This is the allocated size, which can be more than was asked for, so bytes of padding may
  // follow the real data.
  SIZE_T size = GlobalSize(h);
  if (!size) return out;
  const void* p = GlobalLock(h);
  if (!p) return out;
  out.assign(static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + size);
  GlobalUnlock(h);
  return out;
}

// The caller owns the block until it passes it on, and frees it if nobody takes it.
HGLOBAL GlobalBlockFrom(const void* data, size_t size) {
  // A movable block of 0 bytes would be a discarded one; keep one byte.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size ? size : 1);
  if (!h) return nullptr;
  if (size) {
    void* p = GlobalLock(h);
    std::memcpy(p, data, size);
    GlobalUnlock(h);
  }
  return h;
}

bool RenderDataObjectFormat(IDataObject* data, CLIPFORMAT format, TBytes& out) {
  out.clear();
  if (!data) return false;
  FORMATETC f;
  f.cfFormat = format;
  f.tymed = TYMED_HGLOBAL | TYMED_ISTREAM;
  STGMEDIUM m;
  if (Failed(data->GetData(&f, &m))) return false;
  // Set only after GetData succeeded, so that each return below, the refusal of another medium
  // included, releases what the object handed over.
  TScopeExit release([&] { ReleaseStgMedium(&m); });
  // The object may answer with another medium than those asked for.
  if (m.tymed == TYMED_HGLOBAL) {
    out = GlobalBlockBytes(m.hGlobal);
  } else if (m.tymed == TYMED_ISTREAM && m.pstm) {
    // An object may hand over a stream still positioned after its own writes.
    m.pstm->Seek(0, STREAM_SEEK_SET, nullptr);
    uint8_t buf[16 * 1024];
    ULONG got = 0;
    while (Succeeded(m.pstm->Read(buf, sizeof buf, &got)) && got) out.insert(out.end(), buf, buf + got);
  } else {
    return false;
  }
  if (IsTextFormat(format)) {
    size_t unit = format == CF_UNICODETEXT ? 2 : 1;
    // Drops a trailing half character: 7 bytes of CF_UNICODETEXT become 7 / 2 * 2 = 6.
    out.resize(out.size() / unit * unit);
    // Cut at the first terminator, or add one when there is none.
    size_t n = 0;
    // Steps by whole characters, so two zero bytes belonging to different characters do not count
    // as an end. For 41 00 00 00 it stops at n = 2; the bytes are cut to 41 00 and a two-byte zero
    // is put back. Empty text becomes just the terminator.
    for (; n + unit <= out.size(); n += unit)
      if (out[n] == 0 && out[n + unit - 1] == 0) break;
    out.resize(n);
    out.insert(out.end(), unit, 0);
  }
  return true;
}
