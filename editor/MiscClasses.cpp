#include "editor/MiscClasses.h"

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
  for (size_t i = FNotifyProcs.size(); i-- > 0;) {
    if (!(FNotifyProcs[i] == AEvent)) continue;
    FNotifyProcs.erase(FNotifyProcs.begin() + static_cast<std::ptrdiff_t>(i));
    // An entry that a walk has passed (the one it is calling included)
    // takes one place off what it calls next.
    for (size_t* next : FFiring)
      if (i < *next) --*next;
  }
}

void TSrcMethodChain::Fire() {
  size_t next = 0;
  FFiring.push_back(&next);
  struct TPop {
    std::vector<size_t*>& Firing;
    ~TPop() { Firing.pop_back(); }
  } pop{FFiring};
  while (next < FNotifyProcs.size()) {
    // A copy: the entry may remove itself or others while it runs.
    const TMethod entry = FNotifyProcs[next++];
    bool goOn = true;
    try {
      DoFire(entry);
    } catch (Exception& e) {
      goOn = DoHandleException(e);
    }
    if (!goOn) break;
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

QM_CLASS_IMPL(editor::ESrcMethodChain)
QM_CLASS_IMPL(editor::TSrcMethodChain)
QM_CLASS_IMPL(editor::TSrcNotifyEventChain)
