/*
 * Looks up the owner's IInterface once after construction and sends later reference counting
 * there, while interface queries are answered by this object itself.
 */
#include "platform/rtl/InterfacedPersistent.h"

void TInterfacedPersistent::AfterConstruction() {
  inherited::AfterConstruction();
  TPersistent* owner = GetOwner();
  // A null owner also fails this cast, leaving FOwnerInterface null, so counting answers -1.
  if (auto* table = dynamic_cast<TInterfaceTable*>(owner)) {
    void* obj = nullptr;
    // GetInterface adds no reference, so there is none to release later.
    if (table->GetInterface(IInterface::IID, &obj)) FOwnerInterface = static_cast<IInterface*>(obj);
  }
}

HRESULT TInterfacedPersistent::QueryInterface(const TGUID& iid, void** obj) {
  if (GetInterface(iid, obj)) return S_OK;
  *obj = nullptr;
  return E_NOINTERFACE;
}

int32_t TInterfacedPersistent::_AddRef() { return FOwnerInterface ? FOwnerInterface->_AddRef() : -1; }

int32_t TInterfacedPersistent::_Release() { return FOwnerInterface ? FOwnerInterface->_Release() : -1; }

bool TInterfacedPersistent::GetInterface(const TGUID& iid, void** obj) {
  if (iid != IInterface::IID) return false;
  *obj = static_cast<IInterface*>(this);
  return true;
}

QM_CLASS_IMPL(TInterfacedPersistent)
