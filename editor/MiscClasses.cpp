#include "editor/MiscClasses.h"

#include <algorithm>
#include <bit>
#include <type_traits>

#include "platform/rtl/Format.h"

namespace editor {

void TSrcMethodChain::AddEntry(const TMethod& AEvent) {
  if (AEvent.IsNull()) throw ESrcMethodChain(Format(SSrcMethodChainAdd, {ClassName()}));
  FNotifyProcs.push_back(AEvent);
}

void TSrcMethodChain::RemoveEntry(const TMethod& AEvent) {
  if (AEvent.IsNull()) throw ESrcMethodChain(Format(SSrcMethodChainRemove, {ClassName()}));
  std::erase(FNotifyProcs, AEvent);
}

void TSrcMethodChain::Fire() {
  size_t i = 0;
  while (i < FNotifyProcs.size()) {
    // A copy: the entry may remove itself or others while it runs.
    const TMethod entry = FNotifyProcs[i];
    bool goOn = true;
    try {
      DoFire(entry);
    } catch (Exception& e) {
      goOn = DoHandleException(e);
    }
    if (!goOn) break;
    // When the entry is no longer where it was, entries up to it have gone
    // and the next one has moved into its place.
    if (i < FNotifyProcs.size() && FNotifyProcs[i] == entry) ++i;
  }
}

bool TSrcMethodChain::DoHandleException(Exception& E) {
  if (!ExceptionHandler) throw;
  bool doContinue = true;
  try {
    ExceptionHandler(this, E, doContinue);
  } catch (...) {
    throw ESrcMethodChain(Format(SSrcMethodChainHandler, {ClassName()}));
  }
  return doContinue;
}

void TSrcNotifyEventChain::DoFire(const TMethod& AEvent) {
  // Only Add puts entries in, and only notify delegates: the method is one's
  // identity and turns back into it bit for bit.
  static_assert(std::is_trivially_copyable_v<TNotifyDelegate> && sizeof(TNotifyDelegate) == sizeof(TMethod));
  std::bit_cast<TNotifyDelegate>(AEvent)(FSender);
}

}  // namespace editor
