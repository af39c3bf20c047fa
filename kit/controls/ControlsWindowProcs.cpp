// Chains of window procedures: one replacement per window, any number of
// hooks added and removed in any order.
#include <algorithm>
#include <map>

#include "kit/controls/Controls.h"
#include "kit/core/Classes.h"
#include "kit/internal/ControlsInternal.h"

namespace kit {

// Replaces a window's procedure by a chain's and puts it back.
class TwkSubclassingHelper {
 public:
  virtual ~TwkSubclassingHelper() = default;
  virtual void RestoreWindowProc() = 0;
  virtual void ReplaceWindowProc(const TwkWndProc& wndProc) = 0;
  // Meaningful only after ReplaceWindowProc, which is what fills it in.
  const TwkWndProc& DefaultWindowProc() const { return FDefaultWindowProc; }

 protected:
  TwkWndProc FDefaultWindowProc;
};

namespace {

class TwkVCLSubclassingHelper : public TwkSubclassingHelper {
 public:
  explicit TwkVCLSubclassingHelper(TControl* control) : FControl(control) {}
  // The old procedure is saved before it is overwritten; it becomes the end of the chain and is
  // what RestoreWindowProc puts back.
  void ReplaceWindowProc(const TwkWndProc& wndProc) override {
    FDefaultWindowProc = FControl->WindowProc;
    FControl->WindowProc = wndProc;
  }
  void RestoreWindowProc() override { FControl->WindowProc = FDefaultWindowProc; }

 private:
  TControl* FControl;  // borrowed
};

// The chains of bare windows, by handle: the one procedure installed in
// each finds its chain here, as a window has no room for an object pointer
// of ours.
std::map<HWND, TwkWindowProcLinkedObjectList*>& HandleChains() {
  static std::map<HWND, TwkWindowProcLinkedObjectList*> chains;
  return chains;
}

LRESULT ChainWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

class TwkWin32SubclassingHelper : public TwkSubclassingHelper {
 public:
  TwkWin32SubclassingHelper(HWND handle, TwkWindowProcLinkedObjectList* chain) : FHandle(handle), FChain(chain) {}
  // The argument isn't used: a bare window needs a plain function, so ChainWndProc is installed
  // and finds the chain by handle. The map entry is made first, so that the first message already
  // has a chain to go to.
  void ReplaceWindowProc(const TwkWndProc& /*wndProc*/) override {
    HandleChains()[FHandle] = FChain;
    FAPIDefaultWndProc = wkSetWindowProc(FHandle, &ChainWndProc);
    FDefaultWindowProc = [this](TMessage& m) {
      // The old procedure goes through CallWindowProc because the value Windows returns may be a
      // special handle and not a callable address.
      m.Result = CallWindowProc(FAPIDefaultWndProc, FHandle, m.Msg, m.WParam, m.LParam);
    };
  }
  void RestoreWindowProc() override {
    if (IsWindow(FHandle)) wkSetWindowProc(FHandle, FAPIDefaultWndProc);
    // The entry goes even when the window is already destroyed, because Windows can give the same
    // handle value to a new window.
    HandleChains().erase(FHandle);
  }

 private:
  HWND FHandle;
  TwkWindowProcLinkedObjectList* FChain;  // borrowed: the chain owns this helper
  WNDPROC FAPIDefaultWndProc = nullptr;
};

LRESULT ChainWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto& chains = HandleChains();
  auto it = chains.find(wnd);
  if (it == chains.end()) return DefWindowProc(wnd, msg, wParam, lParam);
  TMessage m{msg, wParam, lParam, 0};
  it->second->WndProc(m);
  return m.Result;
}

}  // namespace

WNDPROC wkSetWindowProc(HWND wnd, WNDPROC wndProc) {
  return reinterpret_cast<WNDPROC>(SetWindowLongPtr(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(wndProc)));
}

// ---------------------------------------------------------------------------

void TwkWindowProcLinkedObject::DefaultProc(TMessage& message) {
  // Hands the message to the hook added before this one. The first link has none before it, so
  // there the call does nothing.
  if (auto* prev = static_cast<TwkWindowProcLinkedObject*>(Prev()); prev && prev->FWindowProc)
    prev->FWindowProc(message);
}

TwkWindowProcLinkedObjectList::TwkWindowProcLinkedObjectList(TControl* control, HWND handle)
    : FControl(control), FHandle(handle) {
  if (control)
    FHelper = std::make_unique<TwkVCLSubclassingHelper>(control);
  else
    FHelper = std::make_unique<TwkWin32SubclassingHelper>(handle, this);
  // The procedure must be replaced before the next line reads DefaultWindowProc. That original
  // becomes the first link, so a chain without hooks counts 1.
  FHelper->ReplaceWindowProc([this](TMessage& m) { WndProc(m); });
  AddProc(FHelper->DefaultWindowProc());
}

TwkWindowProcLinkedObjectList::~TwkWindowProcLinkedObjectList() {
  // The window gets its procedure back before the links are cleared, so no message can enter an
  // emptied chain.
  FHelper->RestoreWindowProc();
  Clear();
}

// The new link goes to the end, and messages enter at the end, so the latest hook sees them first.
// The chain keeps the link; the caller holds the pointer to pass to Remove.
TwkWindowProcLinkedObject* TwkWindowProcLinkedObjectList::AddProc(const TwkWndProc& proc) {
  auto* link = static_cast<TwkWindowProcLinkedObject*>(Add());
  link->FControl = FControl;
  link->FHandle = FHandle;
  link->FWindowProc = proc;
  return link;
}

// Only the last hook is called from here; the others are reached when each hook calls DefaultProc.
// With A added and then B, a message runs B, A, original, and B can stop it by not passing it on.
void TwkWindowProcLinkedObjectList::WndProc(TMessage& message) {
  if (auto* last = static_cast<TwkWindowProcLinkedObject*>(Last()); last && last->FWindowProc)
    last->FWindowProc(message);
}

// ---------------------------------------------------------------------------

TwkWindowProcController::TwkWindowProcController() : FWindowProcObjects(std::make_unique<TwkObjectList>(true)) {}

TwkWindowProcController::~TwkWindowProcController() = default;

TwkWindowProcLinkedObjectList* TwkWindowProcController::Find(TControl* control, HWND handle) const {
  for (int i = 0; i < FWindowProcObjects->Count(); ++i) {
    auto* chain = static_cast<TwkWindowProcLinkedObjectList*>(FWindowProcObjects->Items(i));
    // With a control given the handle is ignored. A search by handle skips chains made for
    // controls, even if the window is the same.
    if (control ? chain->Control() == control : (!chain->Control() && chain->Handle() == handle)) return chain;
  }
  return nullptr;
}

// The first hook on a control creates its chain, which replaces the procedure at once; later hooks
// join the same chain. Returns null without a control.
TwkWindowProcLinkedObject* TwkWindowProcController::Add(TControl* control, const TwkWndProc& wndProc) {
  if (!control) return nullptr;
  TwkWindowProcLinkedObjectList* chain = Find(control, nullptr);
  if (!chain) {
    chain = NewObject<TwkWindowProcLinkedObjectList>(control, nullptr);
    FWindowProcObjects->Add(chain);
  }
  return chain->AddProc(wndProc);
}

TwkWindowProcLinkedObject* TwkWindowProcController::Add(HWND handle, const TwkWndProc& wndProc) {
  if (!handle) return nullptr;
  TwkWindowProcLinkedObjectList* chain = Find(nullptr, handle);
  if (!chain) {
    chain = NewObject<TwkWindowProcLinkedObjectList>(nullptr, handle);
    FWindowProcObjects->Add(chain);
  }
  return chain->AddProc(wndProc);
}

// Takes a hook out from wherever it stands in the chain and clears the caller's pointer in each
// case.
void TwkWindowProcController::Remove(TwkWindowProcLinkedObject*& wndProcObject) {
  if (!wndProcObject) return;
  TwkWindowProcLinkedObjectList* chain = Find(wndProcObject->Control(), wndProcObject->Handle());
  if (!chain) {
    wndProcObject = nullptr;
    return;
  }
  TwkDoublyLinkedObject* link = wndProcObject;
  chain->Remove(link);
  wndProcObject = nullptr;
  // One link left means only the original procedure remains. Freeing the chain then puts that
  // procedure back on the control or window.
  if (chain->Count() <= 1) FWindowProcObjects->FreeAndRemove(chain);
}

int TwkWindowProcController::ChainCount() const { return FWindowProcObjects->Count(); }

namespace {
TwkWindowProcController* gWindowProcController = nullptr;
}  // namespace

// Made on first use. Returns null once the unit is finalizing, so callers must check the result.
TwkWindowProcController* wkGlobalWindowProcController() {
  if (kit_detail::ControlsUnitFinalizing()) return nullptr;
  if (!gWindowProcController) gWindowProcController = NewObject<TwkWindowProcController>();
  return gWindowProcController;
}

}  // namespace kit

void kit_detail::FreeGlobalWindowProcController() { FreeAndNil(kit::gWindowProcController); }
