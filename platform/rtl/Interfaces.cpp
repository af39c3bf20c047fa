#include "platform/rtl/Interfaces.h"

#include <random>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

TGUID StringToGUID(const String& s) {
  TGUID g;
  if (!qm_detail::ParseGUID(s.data(), s.size(), g))
    throw EConvertError(u"'" + s + u"' is not a valid GUID value");
  return g;
}

String GUIDToString(const TGUID& g) {
  String out = u"{" + IntToHex(static_cast<Cardinal>(g.D1), 8) + u"-" + IntToHex(static_cast<Cardinal>(g.D2), 4) +
               u"-" + IntToHex(static_cast<Cardinal>(g.D3), 4) + u"-";
  AppendHexBytes(out, g.D4, 2);
  out += u'-';
  AppendHexBytes(out, g.D4 + 2, 6);
  out += u'}';
  return out;
}

// ---------------------------------------------------------------------------

HRESULT TInterfacedObject::QueryInterface(const TGUID& iid, void** obj) {
  if (GetInterface(iid, obj)) {
    _AddRef();
    return S_OK;
  }
  *obj = nullptr;
  return E_NOINTERFACE;
}

int32_t TInterfacedObject::_AddRef() { return ++FRefCount; }

int32_t TInterfacedObject::_Release() {
  int32_t count = --FRefCount;
  // A reference taken and dropped while the object is being freed must not
  // free it a second time.
  if (count == 0 && !FDestroying) {
    FDestroying = true;
    FreeObject(this);
  }
  return count;
}

void TInterfacedObject::AfterConstruction() {
  inherited::AfterConstruction();
  --FRefCount;
}

void TInterfacedObject::BeforeDestruction() {
  if (FRefCount.load() != 0 && !FDestroying) throw EInvalidPointer(u"Invalid pointer operation");
  FDestroying = true;
  inherited::BeforeDestruction();
}

bool TInterfacedObject::GetInterface(const TGUID& iid, void** obj) {
  if (iid != IInterface::IID) return false;
  *obj = static_cast<IInterface*>(this);
  return true;
}

HRESULT TNoRefCountObject::QueryInterface(const TGUID& iid, void** obj) {
  if (GetInterface(iid, obj)) {
    // Counted as every base counts what it answers. Here that does nothing,
    // but a descendant whose references mean something (a lock held while
    // one lives) must see this one too, or the Ref that adopts it gives
    // back what was never taken.
    _AddRef();
    return S_OK;
  }
  *obj = nullptr;
  return E_NOINTERFACE;
}

bool TNoRefCountObject::GetInterface(const TGUID& iid, void** obj) {
  if (iid != IInterface::IID) return false;
  *obj = static_cast<IInterface*>(this);
  return true;
}

HRESULT TAggregatedObject::QueryInterface(const TGUID& iid, void** obj) {
  if (!FController) {
    *obj = nullptr;
    return E_NOINTERFACE;
  }
  return FController->QueryInterface(iid, obj);
}

int32_t TAggregatedObject::_AddRef() { return FController ? FController->_AddRef() : -1; }
int32_t TAggregatedObject::_Release() { return FController ? FController->_Release() : -1; }

bool TAggregatedObject::GetInterface(const TGUID& iid, void** obj) {
  if (iid != IInterface::IID) return false;
  *obj = static_cast<IInterface*>(this);
  return true;
}

HRESULT TContainedObject::QueryInterface(const TGUID& iid, void** obj) {
  if (GetInterface(iid, obj)) {
    _AddRef();
    return S_OK;
  }
  *obj = nullptr;
  return E_NOINTERFACE;
}

// ---------------------------------------------------------------------------

bool Supports(IInterface* intf, const TGUID& iid, void** out) {
  *out = nullptr;
  return intf && intf->QueryInterface(iid, out) == S_OK && *out;
}

bool Supports(IInterface* intf, const TGUID& iid) {
  void* p = nullptr;
  if (!Supports(intf, iid, &p)) return false;
  // The pointer is of the asked interface's type, which is unknown here;
  // the object's own IInterface releases for all of its interfaces.
  intf->_Release();
  return true;
}

bool SupportsObject(TObject* obj, const TGUID& iid, void** out) {
  *out = nullptr;
  if (!obj) return false;
  IInterface* unk = dynamic_cast<IInterface*>(obj);
  if (auto* table = dynamic_cast<TInterfaceTable*>(obj)) {
    if (!table->GetInterface(iid, out)) return false;
    if (unk) unk->_AddRef();
    return true;
  }
  return unk && Supports(unk, iid, out);
}

bool SupportsObject(TObject* obj, const TGUID& iid) {
  if (!obj) return false;
  void* p = nullptr;
  if (auto* table = dynamic_cast<TInterfaceTable*>(obj)) return table->GetInterface(iid, &p);
  IInterface* unk = dynamic_cast<IInterface*>(obj);
  return unk && Supports(unk, iid);
}

HRESULT CreateGUID(TGUID& guid) {
  static thread_local std::mt19937_64 gen{std::random_device{}()};
  UInt64 a = gen(), b = gen();
  guid.D1 = static_cast<uint32_t>(a);
  guid.D2 = static_cast<uint16_t>(a >> 32);
  // Version 4 (random) and the RFC 4122 variant.
  guid.D3 = static_cast<uint16_t>(((a >> 48) & 0x0FFF) | 0x4000);
  for (int i = 0; i < 8; ++i) guid.D4[i] = static_cast<uint8_t>(b >> (8 * i));
  guid.D4[0] = static_cast<uint8_t>((guid.D4[0] & 0x3F) | 0x80);
  return S_OK;
}

QM_CLASS_IMPL(TInterfacedObject)
QM_CLASS_IMPL(TNoRefCountObject)
QM_CLASS_IMPL(TAggregatedObject)
QM_CLASS_IMPL(TContainedObject)
