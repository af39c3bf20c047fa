// What the class type objects share: the uncounted interface look-up and
// the check of a hook's blocks.
#include "typesupport/Types.h"

namespace typesupport::qm_detail {

void* FindInterface(TObject* AObject, const TGUID& IID) {
  if (!AObject) return nullptr;
  bool direct = false;
  for (TClass cls = AObject->ClassType(); cls && !direct; cls = cls->Parent) {
    size_t n = 0;
    const TInterfaceEntry* entries = cls->Interfaces ? cls->Interfaces(n) : nullptr;
    for (size_t i = 0; i < n; ++i)
      if (*entries[i].IID == IID) {
        // One that another object answers for lies nowhere in this one.
        if (entries[i].Delegated) return nullptr;
        direct = true;
        break;
      }
  }
  auto* table = dynamic_cast<TInterfaceTable*>(AObject);
  void* found = nullptr;
  if (!direct || !table || !table->GetInterface(IID, &found)) return nullptr;
  return found;
}

void CheckHookClosed(NativeUInt AOpenBlocks, const TValueInfo& AInfo) {
  if (AOpenBlocks != 0) ExceptionHelper::Throw_BadSerializationContext(AInfo.Label());
}

}  // namespace typesupport::qm_detail
