/*
 * Serves data requests from one list of offers, each a format, a single medium and a copy of the
 * bytes. A test fills the list through Offer or OfferText, then hands the object to the clipboard
 * or a drag; GetData and EnumFormatEtc both answer from that list. A successful GetData builds a
 * new medium, so the receiver releases what it got while the stored bytes stay ready for the next
 * request.
 */
#pragma once
// A data object as the tree and the editor write them: each format in the
// medium it chooses (an HGLOBAL or an IStream), with the HRESULTs callers
// test for what it does not offer.
#include <cstring>
#include <vector>

#include "platform/win/Com.h"
#include "platform/win/OleData.h"

class TTestDataObject : public TInterfacedObject, public virtual IDataObject {
  QM_CLASS_INLINE(TTestDataObject, TInterfacedObject)
  QM_INTERFACES(IDataObject)
 public:
  struct TOffer {
    CLIPFORMAT format;
    DWORD tymed;  // TYMED_HGLOBAL or TYMED_ISTREAM
    TBytes bytes;
  };
  std::vector<TOffer> Offers;
  int GetDataCalls = 0;

  // Copies the bytes, so a caller may pass a local array. A format offered twice is enumerated
  // twice, but Find serves the first.
  void Offer(CLIPFORMAT f, DWORD tymed, const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    Offers.push_back({f, tymed, TBytes(p, p + size)});
  }
  // The size is in bytes and counts the terminator: u"dragged" has 7 units, so (7 + 1) * 2 = 16
  // bytes.
  void OfferText(const String& s, DWORD tymed) {
    Offer(CF_UNICODETEXT_ID, tymed, s.c_str(), (s.size() + 1) * sizeof(char16_t));
  }
  static constexpr CLIPFORMAT CF_UNICODETEXT_ID = 13;

  HRESULT GetData(FORMATETC* f, STGMEDIUM* m) override {
    // Refused requests count too, so zero proves that nobody asked at all.
    ++GetDataCalls;
    const TOffer* o = Find(f);
    if (!o) return DV_E_FORMATETC;
    // The requested tymed is a mask: asking for HGLOBAL and ISTREAM together is met by either.
    if (!(f->tymed & o->tymed)) return DV_E_TYMED;
    *m = STGMEDIUM();
    if (o->tymed == TYMED_HGLOBAL) {
      m->tymed = TYMED_HGLOBAL;
      m->hGlobal = GlobalBlockFrom(o->bytes.data(), o->bytes.size());
    } else {
      IStream* s = nullptr;
      // TRUE makes the stream free its memory block with its last reference, so releasing the
      // medium is enough.
      CreateStreamOnHGlobal(nullptr, TRUE, &s);
      s->Write(o->bytes.data(), static_cast<ULONG>(o->bytes.size()), nullptr);
      // Left at its end on purpose: readers seek to the start themselves.
      m->tymed = TYMED_ISTREAM;
      m->pstm = s;
    }
    return S_OK;
  }
  HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT QueryGetData(FORMATETC* f) override { return Find(f) ? S_OK : DV_E_FORMATETC; }
  HRESULT GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT EnumFormatEtc(DWORD dir, IEnumFORMATETC** out) override {
    if (dir != DATADIR_GET) return E_NOTIMPL;
    std::vector<FORMATETC> fs;
    for (const TOffer& o : Offers) {
      FORMATETC f;
      f.cfFormat = o.format;
      f.tymed = o.tymed;
      fs.push_back(f);
    }
    return SHCreateStdEnumFmtEtc(static_cast<UINT>(fs.size()), fs.data(), out);
  }
  HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

 private:
  // The pointer leads into Offers, so another Offer may invalidate it.
  const TOffer* Find(const FORMATETC* f) const {
    for (const TOffer& o : Offers)
      if (o.format == f->cfFormat) return &o;
    return nullptr;
  }
};
