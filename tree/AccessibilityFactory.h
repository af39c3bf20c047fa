#pragma once
// Where a tree window's accessible objects come from: a process-wide
// factory asks the providers a build registers. This program registers
// none, so a screen reader's request finds nothing and the window answers
// WM_GETOBJECT with 0; a provider added later plugs in here.

#include "platform/rtl/Collections.h"
#include "platform/rtl/Interfaces.h"
#include "platform/win/OleAcc.h"
#include "tree/Forward.h"

namespace tree {

struct ILTAccessibleProvider : virtual IInterface {
  QM_IID(ILTAccessibleProvider, "{6A7C1E2B-93D4-4F05-8B1E-2C5D7A9F0E31}")
  virtual Ref<IAccessible> CreateIAccessible(TBaseLazyTree* tree) = 0;
};

class TLTAccessibilityFactory : public TObject {
  QM_CLASS(TLTAccessibilityFactory, TObject)
 public:
  TLTAccessibilityFactory();
  ~TLTAccessibilityFactory() override;

  // Each provider is kept once.
  void RegisterAccessibleProvider(const Ref<ILTAccessibleProvider>& provider);
  void UnRegisterAccessibleProvider(const Ref<ILTAccessibleProvider>& provider);
  Integer ProviderCount() const;

  // The first provider makes the tree's own object; once it exists, the
  // tree's item object, else the answer of the latest provider that has
  // one (the first provider's when none has). Nil without providers.
  Ref<IAccessible> CreateIAccessible(TBaseLazyTree* tree);

 private:
  Ref<ILTAccessibleProvider> Provider(Integer index) const;

  TOwned<TInterfaceList> FAccessibleProviders;
};

// Made on first use, freed when the tree unit ends.
TLTAccessibilityFactory* GlobalAccessibilityFactory();
// Nil until GlobalAccessibilityFactory made it.
TLTAccessibilityFactory* AccessibilityFactoryInstance();
void FreeAccessibilityFactory();

}  // namespace tree
