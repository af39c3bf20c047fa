// The accessibility factory, and the tree window's answer to a screen
// reader's request for its objects.
#include "tree/AccessibilityFactory.h"

#include "tree/LazyTrees.h"

namespace tree {

namespace {

// Keeps one process-wide factory with a list of providers and uses it to answer WM_GETOBJECT for a
// tree window. The message handler asks the factory for the tree's two accessible objects, stores
// them in the tree, and returns the first to the caller. The factory picks its answer by looking
// at what the tree already holds, so the order of those two requests matters.
TLTAccessibilityFactory* gFactory = nullptr;

}  // namespace

TLTAccessibilityFactory::TLTAccessibilityFactory() : FAccessibleProviders(MakeOwned<TInterfaceList>()) {}

TLTAccessibilityFactory::~TLTAccessibilityFactory() = default;

void TLTAccessibilityFactory::RegisterAccessibleProvider(const Ref<ILTAccessibleProvider>& provider) {
  if (!provider) return;
  // The list is searched by IInterface reference, so registering and unregistering both convert to
  // it first.
  const Ref<IInterface> item(provider);
  if (FAccessibleProviders->IndexOf(item) < 0) FAccessibleProviders->Add(item);
}

void TLTAccessibilityFactory::UnRegisterAccessibleProvider(const Ref<ILTAccessibleProvider>& provider) {
  if (provider) FAccessibleProviders->Remove(Ref<IInterface>(provider));
}

Integer TLTAccessibilityFactory::ProviderCount() const { return FAccessibleProviders->Count(); }

// The index must be below ProviderCount.
Ref<ILTAccessibleProvider> TLTAccessibilityFactory::Provider(Integer index) const {
  Ref<ILTAccessibleProvider> provider;
  Supports(FAccessibleProviders->Items(index), provider);
  return provider;
}

Ref<IAccessible> TLTAccessibilityFactory::CreateIAccessible(TBaseLazyTree* tree) {
  if (!tree) return nullptr;
  const Integer count = ProviderCount();
  // As long as the tree has no object of its own, only the first provider is asked.
  if (!tree->FAccessible && count > 0) return Provider(0)->CreateIAccessible(tree);
  if (tree->FAccessibleItem) return tree->FAccessibleItem;
  if (count == 0) return nullptr;
  // Runs from the newest down to index 1: with three providers, 2, then 1, then 0 as the fallback
  // below.
  for (Integer i = count - 1; i > 0; --i)
    if (Ref<IAccessible> answer = Provider(i)->CreateIAccessible(tree)) return answer;
  return Provider(0)->CreateIAccessible(tree);
}

TLTAccessibilityFactory* GlobalAccessibilityFactory() {
  if (!gFactory) gFactory = NewObject<TLTAccessibilityFactory>();
  return gFactory;
}

TLTAccessibilityFactory* AccessibilityFactoryInstance() { return gFactory; }

// The pointer is cleared too, so a later GlobalAccessibilityFactory call makes a new factory with
// no providers.
void FreeAccessibilityFactory() { FreeAndNil(gFactory); }

void TBaseLazyTree::WMGetObject(TMessage& message) {
  // Uses the existing factory only; a request never creates one.
  if (TLTAccessibilityFactory* factory = AccessibilityFactoryInstance()) {
    if (!FAccessible) FAccessible = factory->CreateIAccessible(this);
    // Comes second because FAccessible, once set, moves the factory on to the item object.
    if (!FAccessibleItem) FAccessibleItem = factory->CreateIAccessible(this);
  }
  // Object ids are negative 32-bit values, so the parameter is narrowed to LONG before comparing.
  if (static_cast<LONG>(message.LParam) != OBJID_CLIENT) {
    inherited::WndProc(message);
    return;
  }
  message.Result = FAccessible ? LresultFromObject(IAccessible::IID, message.WParam, FAccessible.Get()) : 0;
}

}  // namespace tree

QM_CLASS_INFO(tree::TLTAccessibilityFactory, "LTAccessibilityFactory") {}
