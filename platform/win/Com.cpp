// COM in the process: apartments, the class registry, BSTRs and variants,
// media and the standard enumerators and advise holder.
#include "platform/win/Com.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/win/Gdi.h"

namespace {

// The COM and OLE counts of one thread. The model means something only while comCount is above
// zero; once it drops to zero the thread may choose another.
struct TApartment {
  int comCount = 0;
  int oleCount = 0;
  DWORD model = 0;
};
// Each thread sees its own copy, starting at zero, so the counts need no lock.
thread_local TApartment Apartment;

struct TClassEntry {
  DWORD cookie;
  CLSID clsid;
  DWORD context;
  Ref<IUnknown> factory;
};
// Guards both the class list and the cookie counter.
std::mutex ClassLock;
std::vector<TClassEntry> Classes;
DWORD NextCookie = 1;

}  // namespace

HRESULT CoInitialize(LPVOID reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

HRESULT CoInitializeEx(LPVOID, DWORD coInit) {
  // Only the threading bit is compared; the other flags are dropped. 0x6 (apartment with OLE1 DDE
  // disabled) gives 0x2, and 0x4 alone gives 0, the multithreaded model.
  DWORD model = coInit & COINIT_APARTMENTTHREADED;
  TApartment& a = Apartment;
  if (a.comCount > 0 && a.model != model) return RPC_E_CHANGED_MODE;
  a.model = model;
  return a.comCount++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
  if (Apartment.comCount > 0) --Apartment.comCount;
}

HRESULT OleInitialize(LPVOID reserved) {
  HRESULT hr = CoInitializeEx(reserved, COINIT_APARTMENTTHREADED);
  // S_FALSE is a success, so a nested call raises both counts. On a multithreaded thread the call
  // fails and neither count changes.
  if (Failed(hr)) return hr;
  ++Apartment.oleCount;
  return hr;
}

void OleUninitialize() {
  // Without this test an unmatched call would take away a count that belongs to a CoInitialize.
  if (Apartment.oleCount == 0) return;
  --Apartment.oleCount;
  CoUninitialize();
}

bool CoIsInitialized() { return Apartment.comCount > 0; }
bool OleIsInitialized() { return Apartment.oleCount > 0; }

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* unk, DWORD context, DWORD, DWORD* cookie) {
  if (!unk || !cookie) return E_INVALIDARG;
  std::lock_guard<std::mutex> lock(ClassLock);
  *cookie = NextCookie++;
  // The same class may be registered more than once; each registration has its own cookie and its
  // own reference to the factory.
  Classes.push_back({*cookie, clsid, context, Ref<IUnknown>(unk)});
  return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie) {
  Ref<IUnknown> gone;  // released outside the lock: a factory may call back in
  {
    std::lock_guard<std::mutex> lock(ClassLock);
    for (auto it = Classes.begin(); it != Classes.end(); ++it)
      if (it->cookie == cookie) {
        gone = std::move(it->factory);
        Classes.erase(it);
        // The lock guard belongs to the inner scope and is destroyed before gone, so the last
        // release happens with the lock free.
        return S_OK;
      }
  }
  return E_INVALIDARG;
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, LPVOID, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // This reference keeps the factory alive once the lock is gone, even if another thread revokes
  // the class before QueryInterface runs.
  Ref<IUnknown> factory;
  {
    std::lock_guard<std::mutex> lock(ClassLock);
    for (const TClassEntry& e : Classes)
      if (e.clsid == clsid && (e.context & context)) {
        factory = e.factory;
        break;
      }
  }
  if (!factory) return REGDB_E_CLASSNOTREG;
  return factory->QueryInterface(riid, ppv);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // CoGetClassObject makes no such check, so only creation through this function depends on the
  // thread being initialised.
  if (!CoIsInitialized()) return CO_E_NOTINITIALIZED;
  void* p = nullptr;
  HRESULT hr = CoGetClassObject(clsid, context, nullptr, IClassFactory::IID, &p);
  if (Failed(hr)) return hr;
  // QueryInterface has already counted the reference for the caller; Attach takes it over, and it
  // is dropped when the function returns.
  Ref<IClassFactory> factory = Ref<IClassFactory>::Attach(static_cast<IClassFactory*>(p));
  return factory->CreateInstance(outer, riid, ppv);
}

// --------------------------------------------------------------------------
// BSTR

BSTR SysAllocString(const OLECHAR* psz) {
  // The length is taken up to the first zero, so text with zeros inside has to go through
  // SysAllocStringLen.
  if (!psz) return nullptr;
  return SysAllocStringLen(psz, static_cast<UINT>(std::char_traits<char16_t>::length(psz)));
}

BSTR SysAllocStringLen(const OLECHAR* in, UINT len) {
  // The byte length must fit the four-byte prefix.
  if (len > (std::numeric_limits<uint32_t>::max() - 8) / 2) return nullptr;
  // Room for the prefix, the text and its terminator. For "ab" that is 4 + 3 * 2 = 10 bytes, with
  // the prefix holding 4.
  auto* block = static_cast<uint8_t*>(CoTaskMemAlloc(sizeof(uint32_t) + (size_t(len) + 1) * sizeof(OLECHAR)));
  if (!block) return nullptr;
  uint32_t bytes = len * sizeof(OLECHAR);
  std::memcpy(block, &bytes, sizeof bytes);
  auto* text = reinterpret_cast<OLECHAR*>(block + sizeof(uint32_t));
  // Without a source the text is filled with zeros and keeps the requested length, ready for the
  // caller to write into.
  if (in)
    std::memcpy(text, in, bytes);
  else
    std::memset(text, 0, bytes);
  text[len] = 0;
  // The caller gets the address of the text, four bytes into the block, which is why SysFreeString
  // steps back before freeing.
  return text;
}

UINT SysStringByteLen(BSTR s) {
  if (!s) return 0;
  uint32_t bytes;
  // Valid only for strings allocated by the functions above; any other pointer has no length in
  // front of it.
  std::memcpy(&bytes, reinterpret_cast<uint8_t*>(s) - sizeof(uint32_t), sizeof bytes);
  return bytes;
}

UINT SysStringLen(BSTR s) { return SysStringByteLen(s) / sizeof(OLECHAR); }

void SysFreeString(BSTR s) {
  if (s) CoTaskMemFree(reinterpret_cast<uint8_t*>(s) - sizeof(uint32_t));
}

void VariantInit(VARIANT* v) {
  // Overwrites without freeing, so it suits a variant that holds nothing yet. One that holds a
  // value goes through VariantClear.
  if (!v) return;
  v->vt = VT_EMPTY;
  v->byref = nullptr;
}

HRESULT VariantClear(VARIANT* v) {
  if (!v) return E_INVALIDARG;
  switch (v->vt) {
    case VT_BSTR:
      SysFreeString(v->bstrVal);
      break;
    case VT_UNKNOWN:
    case VT_DISPATCH:
      // Both pointers share one slot, so the null test works for either kind. The release must
      // read the member that matches vt, because converting an IDispatch pointer to its virtual
      // base may shift the address.
      if (v->punkVal) (v->vt == VT_UNKNOWN ? v->punkVal : static_cast<IUnknown*>(v->pdispVal))->_Release();
      break;
    default:
      break;
  }
  VariantInit(v);
  return S_OK;
}

// --------------------------------------------------------------------------
// Media

void ReleaseStgMedium(STGMEDIUM* m) {
  if (!m) return;
  // When this is set, its object is responsible for the data, so blocks, files and bitmaps are
  // left alone below. Streams and storages are released either way.
  IUnknown* forRelease = m->pUnkForRelease;
  switch (m->tymed) {
    case TYMED_HGLOBAL:
    case TYMED_MFPICT:
    case TYMED_ENHMF:
      if (!forRelease && m->hGlobal) GlobalFree(m->hGlobal);
      break;
    case TYMED_FILE:
      if (!forRelease && m->lpszFileName) {
        // The medium hands over the file itself, so the receiver removes it.
        UTF8String path = UTF8Encode(m->lpszFileName);
        ::unlink(path.c_str());
      }
      // Has to follow the removal of the file, which still reads the name.
      if (!forRelease) CoTaskMemFree(m->lpszFileName);
      break;
    case TYMED_GDI:
      if (!forRelease && m->hBitmap) DeleteObject(m->hBitmap);
      break;
    case TYMED_ISTREAM:
      if (m->pstm) m->pstm->_Release();
      break;
    case TYMED_ISTORAGE:
      if (m->pstg) m->pstg->_Release();
      break;
    default:
      break;
  }
  // Comes after the cases above because this object may own the very data they look at.
  if (forRelease) forRelease->_Release();
  // With the kind, the handle and the release object cleared, releasing the same medium twice does
  // nothing the second time.
  m->tymed = TYMED_NULL;
  m->hGlobal = nullptr;
  m->pUnkForRelease = nullptr;
}

HRESULT CopyStgMedium(const STGMEDIUM* src, STGMEDIUM* dst) {
  if (!src || !dst) return E_INVALIDARG;
  // Built aside and assigned at the end, so dst is untouched on failure. Its pUnkForRelease stays
  // null, which makes the copy responsible for its own data even if the source was not.
  STGMEDIUM out;
  out.tymed = src->tymed;
  switch (src->tymed) {
    case TYMED_HGLOBAL:
    case TYMED_MFPICT:
    case TYMED_ENHMF: {
      SIZE_T size = GlobalSize(src->hGlobal);
      const void* from = GlobalLock(src->hGlobal);
      // A null pointer counts as a failure only when there are bytes to copy; an empty block is
      // copied as an empty block.
      if (!from && size) return DV_E_STGMEDIUM;
      HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
      if (!h) {
        GlobalUnlock(src->hGlobal);
        return E_OUTOFMEMORY;
      }
      if (size) std::memcpy(GlobalLock(h), from, size);
      GlobalUnlock(h);
      GlobalUnlock(src->hGlobal);
      out.hGlobal = h;
      break;
    }
    case TYMED_ISTREAM:
      out.pstm = src->pstm;
      if (out.pstm) out.pstm->_AddRef();
      break;
    case TYMED_NULL:
      break;
    default:
      // Files, GDI objects and storages are refused.
      return DV_E_TYMED;
  }
  *dst = out;
  return S_OK;
}

// --------------------------------------------------------------------------
// Enumerators

namespace {

// One enumerator for formats and for connections; the overloads of Copy and Forget at the end
// supply what differs. It walks its own list, so later changes at the source do not show.
template <class Intf, class Item>
class TListEnum : public TInterfacedObject, public virtual Intf {
  QM_CLASS_INLINE(TListEnum, TInterfacedObject)
  QM_INTERFACES(Intf)
 public:
  // Takes over the references the items carry, so whoever builds the list has to count each sink
  // first, as EnumAdvise does.
  TListEnum(std::vector<Item> items, size_t pos) : FItems(std::move(items)), FPos(pos) {}
  ~TListEnum() override {
    for (Item& i : FItems) Forget(i);
  }
  HRESULT Next(ULONG celt, Item* out, ULONG* fetched) override {
    // Fetching several items needs the count, since fewer may come back than were asked for.
    if (!out || (celt > 1 && !fetched)) return E_INVALIDARG;
    ULONG n = 0;
    // Each item handed out carries its own sink reference, which the caller must release. With 3
    // items and position 2, asking for 2 copies 1 and returns S_FALSE.
    for (; n < celt && FPos < FItems.size(); ++n, ++FPos) out[n] = Copy(FItems[FPos]);
    if (fetched) *fetched = n;
    return n == celt ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG celt) override {
    // The position does not pass the end, so this subtraction cannot wrap; Skip stops at the end
    // and returns S_FALSE when it was asked for more.
    size_t left = FItems.size() - FPos;
    FPos += std::min<size_t>(celt, left);
    return celt <= left ? S_OK : S_FALSE;
  }
  HRESULT Reset() override {
    FPos = 0;
    return S_OK;
  }
  HRESULT Clone(Intf** out) override {
    if (!out) return E_POINTER;
    std::vector<Item> copy;
    for (const Item& i : FItems) copy.push_back(Copy(i));
    // The clone starts at the current position and not at the beginning, with references of its
    // own.
    Ref<Intf> e = Ref<Intf>(NewObject<TListEnum>(std::move(copy), FPos));
    *out = e.Detach();
    return S_OK;
  }

 private:
  static FORMATETC Copy(const FORMATETC& f) {
    FORMATETC c = f;
    c.ptd = nullptr;  // target devices are not kept: every format here is for the screen
    return c;
  }
  static STATDATA Copy(const STATDATA& s) {
    STATDATA c = s;
    if (c.pAdvSink) c.pAdvSink->_AddRef();
    return c;
  }
  static void Forget(FORMATETC&) {}
  static void Forget(STATDATA& s) {
    if (s.pAdvSink) s.pAdvSink->_Release();
  }

  std::vector<Item> FItems;
  size_t FPos;
};

using TFormatEnum = TListEnum<IEnumFORMATETC, FORMATETC>;
using TStatEnum = TListEnum<IEnumSTATDATA, STATDATA>;

class TDataAdviseHolder : public TInterfacedObject, public virtual IDataAdviseHolder {
  QM_CLASS(TDataAdviseHolder, TInterfacedObject)
  QM_INTERFACES(IDataAdviseHolder)
 public:
  ~TDataAdviseHolder() override {
    for (TConnection& c : FConnections) c.sink->_Release();
  }
  HRESULT Advise(IDataObject* data, FORMATETC* fetc, DWORD advf, IAdviseSink* sink, DWORD* conn) override {
    // Zero stands for no connection, so the caller's variable is defined even when the call fails.
    if (conn) *conn = 0;
    if (!fetc || !sink) return E_INVALIDARG;
    sink->_AddRef();
    FConnections.push_back({FNext++, *fetc, advf, sink});
    FConnections.back().format.ptd = nullptr;
    if (conn) *conn = FConnections.back().id;
    if ((advf & ADVF_PRIMEFIRST) && data) {
      // Taken before the sink is told, because the sink may add or remove connections and the last
      // one may then be another.
      DWORD id = FConnections.back().id;
      Notify(data, FConnections.back());
      // The sink may have unadvised already, in which case this finds nothing. The caller still
      // receives the id of a connection that is over.
      if (advf & ADVF_ONLYONCE) Unadvise(id);
    }
    return S_OK;
  }
  HRESULT Unadvise(DWORD conn) override {
    for (auto it = FConnections.begin(); it != FConnections.end(); ++it)
      if (it->id == conn) {
        IAdviseSink* sink = it->sink;
        // The entry goes before the reference, so a sink that calls back while it is being
        // destroyed finds the list already consistent.
        FConnections.erase(it);
        sink->_Release();
        return S_OK;
      }
    return OLE_E_NOCONNECTION;
  }
  HRESULT EnumAdvise(IEnumSTATDATA** out) override {
    if (!out) return E_POINTER;
    std::vector<STATDATA> items;
    for (const TConnection& c : FConnections) {
      // One reference for each item, given back by the enumerator's destructor.
      c.sink->_AddRef();
      items.push_back({c.format, c.advf, c.sink, c.id});
    }
    Ref<IEnumSTATDATA> e = Ref<IEnumSTATDATA>(NewObject<TStatEnum>(std::move(items), 0));
    *out = e.Detach();
    return S_OK;
  }
  HRESULT SendOnDataChange(IDataObject* data, DWORD, DWORD) override {
    // A sink may unadvise while it is told; walk a snapshot of the ids.
    std::vector<DWORD> ids;
    for (const TConnection& c : FConnections) ids.push_back(c.id);
    for (DWORD id : ids) {
      // Looked up by id each time, because an earlier sink may have removed this connection or
      // moved the list's storage. Connections added during the walk wait for the next change.
      auto it = std::find_if(FConnections.begin(), FConnections.end(), [&](const TConnection& c) { return c.id == id; });
      if (it == FConnections.end()) continue;
      TConnection c = *it;
      Notify(data, c);
      if (c.advf & ADVF_ONLYONCE) Unadvise(id);
    }
    return S_OK;
  }

 private:
  struct TConnection {
    DWORD id;
    FORMATETC format;
    DWORD advf;
    // Counted by hand: taken in Advise and given back in Unadvise or in the holder's destructor.
    IAdviseSink* sink;
  };
  static void Notify(IDataObject* data, TConnection c) {
    Ref<IAdviseSink> sink(c.sink);  // kept alive while it is told
    STGMEDIUM medium;
    if (!(c.advf & ADVF_NODATA) && data) {
      // If the data cannot be had, the sink is still told of the change, with an empty medium as
      // under ADVF_NODATA.
      if (Failed(data->GetData(&c.format, &medium))) medium = STGMEDIUM();
    }
    sink->OnDataChange(&c.format, &medium);
    // The medium lasts only for the call; a sink that wants to keep the data has to copy it.
    ReleaseStgMedium(&medium);
  }

  std::vector<TConnection> FConnections;
  DWORD FNext = 1;
};
QM_CLASS_IMPL(TDataAdviseHolder)

}  // namespace

HRESULT CreateDataAdviseHolder(IDataAdviseHolder** out) {
  if (!out) return E_POINTER;
  Ref<IDataAdviseHolder> h = Ref<IDataAdviseHolder>(NewObject<TDataAdviseHolder>());
  *out = h.Detach();
  return S_OK;
}

HRESULT SHCreateStdEnumFmtEtc(UINT cfmt, const FORMATETC* afmt, IEnumFORMATETC** out) {
  if (!out || (cfmt && !afmt)) return E_INVALIDARG;
  // With cfmt 0 a null array is allowed and gives an empty enumerator.
  std::vector<FORMATETC> items(afmt, afmt + cfmt);
  for (FORMATETC& f : items) f.ptd = nullptr;
  Ref<IEnumFORMATETC> e = Ref<IEnumFORMATETC>(NewObject<TFormatEnum>(std::move(items), 0));
  *out = e.Detach();
  return S_OK;
}
