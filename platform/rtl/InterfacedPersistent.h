#pragma once
// A persistent object that answers interfaces and leaves its lifetime to
// its owner: references it hands out count on the owner's interface, when
// the owner has one, and on nothing otherwise.

#include "platform/rtl/Interfaces.h"
#include "platform/rtl/Objects.h"

class TInterfacedPersistent : public TPersistent, public TInterfaceTable, public virtual IInterface {
  QM_CLASS(TInterfacedPersistent, TPersistent)
  QM_INTERFACE_TABLE(IInterface)
 public:
  // Takes the owner's IInterface, if it answers one, once the object is whole.
  void AfterConstruction() override;

  HRESULT QueryInterface(const TGUID& iid, void** obj) override;
  // Forwarded to the owner's interface; -1 without one.
  int32_t _AddRef() override;
  int32_t _Release() override;
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  IInterface* FOwnerInterface = nullptr;  // borrowed: the owner outlives this object
};
