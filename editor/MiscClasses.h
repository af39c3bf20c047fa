#pragma once
// Method chains: one sender, any number of listeners. An entry is a
// comparable delegate, so that a listener removes itself by handing the
// same method again.

#include <functional>
#include <vector>

#include "editor/Types.h"
#include "platform/rtl/Delegates.h"

namespace editor {

QM_EXCEPTION(ESrcMethodChain, ESrcError)

// The chain's messages, formatted with the chain's class name.
inline constexpr const char16_t* SSrcMethodChainAdd = u"%s.Entry : the parameter `AEvent' must be specified.";
inline constexpr const char16_t* SSrcMethodChainRemove = u"%s.Remove: the parameter `AEvent' must be specified.";
inline constexpr const char16_t* SSrcMethodChainHandler =
    u"%s.DoHandleException : MUST NOT occur any kind of exception in ExceptionHandler";

// Told of an exception an entry raised; leaving DoContinue True calls the
// remaining entries.
using TSrcExceptionEvent = std::function<void(TObject* Sender, Exception& E, bool& DoContinue)>;

class TSrcMethodChain : public TObject {
  QM_CLASS(TSrcMethodChain, TObject)
 public:
  TSrcMethodChain() = default;
  TSrcMethodChain(const TSrcMethodChain&) = delete;
  TSrcMethodChain& operator=(const TSrcMethodChain&) = delete;

  // Calls every entry in order. An entry may add or remove entries while
  // the chain fires: the walk goes by position over the live list, and a
  // removal moves the position of every walk in progress along with the
  // entries, so that none is skipped or called twice.
  void Fire();

  Integer EntryCount() const { return static_cast<Integer>(FNotifyProcs.size()); }
  TSrcExceptionEvent ExceptionHandler;

 protected:
  // A nil method raises ESrcMethodChain; an entry may be added twice.
  void AddEntry(const TMethod& AEvent);
  // Every entry equal to the method goes; a nil method raises.
  void RemoveEntry(const TMethod& AEvent);
  virtual void DoFire(const TMethod& AEvent) = 0;
  // Whether to go on after E, as the handler says; without one E passes on.
  virtual bool DoHandleException(Exception& E);

 private:
  std::vector<TMethod> FNotifyProcs;
  // The index of the next entry of each Fire in progress, the innermost
  // last (an entry may fire the chain again).
  std::vector<size_t*> FFiring;
};

using TNotifyDelegate = TDelegate<void(TObject* Sender)>;

class TSrcNotifyEventChain : public TSrcMethodChain {
  QM_CLASS(TSrcNotifyEventChain, TSrcMethodChain)
 public:
  TSrcNotifyEventChain() = default;
  // CreateEx: a chain that calls its entries with ASender.
  explicit TSrcNotifyEventChain(TObject* ASender) : FSender(ASender) {}

  void Add(const TNotifyDelegate& AEvent) { AddEntry(AEvent.Method()); }
  void Remove(const TNotifyDelegate& AEvent) { RemoveEntry(AEvent.Method()); }
  TObject* Sender() const { return FSender; }
  void SetSender(TObject* Value) { FSender = Value; }

 protected:
  void DoFire(const TMethod& AEvent) override;

 private:
  TObject* FSender = nullptr;
};

}  // namespace editor
