#pragma once
// The bar unit: the process-wide registries of the toolbar and menu
// framework (the bar managers, the live bar controls, the item classes),
// the lookups that walk between windows, forms, controls and managers, and
// the bar manager that owns everything of the bars on one form.

#include <vector>

#include "bars/Forward.h"
#include "platform/rtl/Collections.h"
#include "platform/rtl/Sets.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Controls.h"

class TBitmap;
class TCustomForm;

namespace bars {

// ---------------------------------------------------------------------------
// Shared types

// When an item or a category is shown: never, only while customizing, always.
enum TqmBarItemVisible : uint8_t { ivNever, ivInCustomizing, ivAlways };

enum TqmBarItemViewLevel : uint8_t {
  ivlLargeIconWithText,
  ivlLargeControlOnly,
  ivlSmallIconWithText,
  ivlSmallIcon,
  ivlControlOnly
};

}  // namespace bars

template <>
struct TSetTraits<bars::TqmBarItemViewLevel> {
  static constexpr int Count = 5;
};

namespace bars {

using TqmBarItemViewLevels = TSet<TqmBarItemViewLevel>;

// Which form the owner-form search answers, climbing from a control's window.
enum class TqmBarFormKind : uint8_t {
  Outermost,            // the outermost form of the chain of child windows
  MDIChildOrOutermost,  // the nearest MDI child form, else the outermost form
  Nearest               // the nearest form
};

// ---------------------------------------------------------------------------
// Object lists

// A list of object references in which no object stands twice and nil never
// stands; it owns none of them.
class TqmObjectList : public TObjectList<TObject> {
  QM_CLASS(TqmObjectList, TObjectList<TObject>)
 public:
  TqmObjectList() : TObjectList<TObject>(false) {}

  // The position of the object; -1 (and nothing added) for nil or an
  // object already there.
  int Add(TObject* AObject);
  void AddList(const TList<TObject*>* AList);
  // Clears the destination, then copies in order; into a TqmObjectList the
  // copy goes through Add, so nil and duplicates are dropped.
  void CopyFrom(const TList<TObject*>* ASource);
  void CopyTo(TList<TObject*>* ADestination) const;
  // The objects of A that are not in B, then those of B that are not in A.
  void XorList(const TList<TObject*>* AListA, const TList<TObject*>* AListB);
  // Nil for an empty list or an index out of range.
  TObject* First() const;
  TObject* Last() const;
  TObject* GetItemOrNil(int AIndex) const;
};

// Every bar manager that exists, in creation order.
class TqmBarManagerList : public TqmObjectList {
  QM_CLASS(TqmBarManagerList, TqmObjectList)
 public:
  TqmBarManager* GetBarManager(int AIndex) const;
  // The first manager that is customizing, nil when none is.
  TqmBarManager* GetCustomizingBarManager() const;
};

// ---------------------------------------------------------------------------
// The item-class registry: which control class shows an item class, and
// whether customization offers the class.

struct TqmBarItemClassRecord {
  TClass ItemClass = nullptr;
  TClass ItemControlClass = nullptr;
  bool Visible = false;
};

class TqmBarItemList : public TObject {
  QM_CLASS(TqmBarItemList, TObject)
 public:
  void Add(TClass AItemClass, TClass AItemControlClass, bool AVisible);
  int Count() const { return static_cast<int>(FRecords.size()); }
  const TqmBarItemClassRecord& Records(int AIndex) const;
  // The position of the item class's record, -1 when it is not registered.
  int IndexOf(TClass AItemClass) const;

 private:
  std::vector<TqmBarItemClassRecord> FRecords;
};

// ---------------------------------------------------------------------------
// The bar control: here only what the registries need of it, the window that
// shows item links, owned by its bar manager and known to the list of live
// bar controls from its creation to its destruction.

class TCustomqmBarControl : public TCustomControl {
  QM_CLASS(TCustomqmBarControl, TCustomControl)
 public:
  explicit TCustomqmBarControl(TComponent* AOwner);
  ~TCustomqmBarControl() override;
  // The owner, nil when it is not a bar manager.
  TqmBarManager* BarManager() const;
};

// ---------------------------------------------------------------------------
// Registries and singletons

using TqmBarManagerNotifyProc = void (*)(TqmBarManager* AManager);

// The list of all bar managers; nil outside the unit's life.
TqmBarManagerList* BarManagerList();

void RegisterBarItemClass(TClass AItemClass, TClass AItemControlClass, bool AVisible);
// Made on the first call; nil once the unit has begun to end and it was
// never made.
TqmBarItemList* GetBarItemClassRegistry();

// The menu or toolbar that holds keyboard or mouse tracking now; set by the
// bar controls themselves.
TCustomqmBarControl* GetActiveBarControl();
void SetActiveBarControl(TCustomqmBarControl* AControl);
TqmBarManager* GetActiveBarManager();
// An active control exists, has a window, and that window and all its
// parents are enabled.
bool IsActiveBarControlEnabled();

void RegisterLiveBarControl(TCustomqmBarControl* AControl);
void UnregisterLiveBarControl(TCustomqmBarControl* AControl);
// For a control remembered earlier: whether it still exists.
bool IsLiveBarControl(const TCustomqmBarControl* AControl);

// An empty bitmap whose OnChange is AOnChange, for glyphs whose change must
// reach their owner. The caller owns it.
TBitmap* CreateNotifyingBitmap(const TNotifyEvent& AOnChange);

// The first manager subscribes the bars' keyboard, mouse and window-procedure
// hooks; the last one to go takes them off again.
void RegisterBarManager(TqmBarManager* AManager);
void UnregisterBarManager(TqmBarManager* AManager);
void RemoveBarHooks();
// Extension points, nil by default: told after a manager joins or leaves
// the list of all bar managers.
void SetBarManagerNotifications(TqmBarManagerNotifyProc AAdded, TqmBarManagerNotifyProc ARemoved);

// ---------------------------------------------------------------------------
// Windows and forms

// From the window up through parents while the window is a child window:
// the first that belongs to a control of the class library; nil when none.
TWinControl* FindVCLParentOfChildWindow(HWND AWnd);
// The first control of the class library from the window up through all
// its parents.
TWinControl* FindVCLControlOfWindow(HWND AWnd);
bool IsWindowOrParentFocused(HWND AWnd);
bool IsWindowParentOf(HWND AWnd, HWND AParent);
// True also for a zero window.
bool IsWindowOfOtherProcess(HWND AWnd);
// Activates the first non-child window at or above AWnd.
void ActivateTopLevelWindowOf(HWND AWnd);
// The active window's form (its active MDI child when it has one) when that
// window and its parents are enabled; nil otherwise.
TCustomForm* GetActiveFormOrMDIChild();
TCustomForm* FindFormAboveControl(TControl* AControl, TqmBarFormKind AFormKind);
// The nearest form from the component's windowed owner.
TCustomForm* GetComponentNearestForm(TComponent* AComponent);
TCustomForm* GetBarManagerOwnerForm(TqmBarManager* AManager, TqmBarFormKind AFormKind);
// Loading as an ancestor of an inherited form: csLoading and csAncestor
// set, csReading clear.
bool IsLoadingAsAncestor(TComponent* AComponent);

// ---------------------------------------------------------------------------
// Bar managers

// The object itself when it is a manager, else the first manager it owns.
TqmBarManager* ResolveBarManager(TObject* AObject);
// From the component's windowed owner (or the component) up through the
// class library's parents of its window: the first that resolves to a manager.
TqmBarManager* FindBarManagerForComponent(TComponent* AComponent);
TqmBarManager* BarManagerOfWindow(HWND AWnd);
bool IsWindowAboveBarManager(TqmBarManager* AManager, HWND AWnd);
bool IsControlInsideControl(TControl* AParent, TControl* AControl);
bool IsControlInsideManagerOwner(TqmBarManager* AManager, TControl* AControl);
bool IsWindowInsideControl(TControl* AControl, HWND AWnd);

// ---------------------------------------------------------------------------
// Text and values

// The 1-based position of the accelerator character, 0 when there is none;
// "&&" marks nothing, and with AModify the marks are deleted from the text
// and the position is one in the text as modified.
int GetAccelCharPos(String& AText, bool AModify);
String StripBarAccelChars(const String& AText);
// " (" + shortcut text + ")", empty when the shortcut has no text.
String ShortCutToHintSuffix(TShortCut AShortCut);
// The shortcut of a key message: the key plus the Shift, Control and Alt
// (the message's context bit) flags.
TShortCut ShortCutFromKeyMessage(Word AKey, LPARAM AKeyData);
TqmBarItemVisible BoolToItemVisible(bool AValue);
// 255 for an empty set.
uint8_t HighestViewLevelOf(const TqmBarItemViewLevels& AViewLevels);

// ---------------------------------------------------------------------------
// The bar manager

class TqmBarManager : public TComponent {
  QM_CLASS(TqmBarManager, TComponent)
 public:
  explicit TqmBarManager(TComponent* AOwner);
  ~TqmBarManager() override;

  // The owner as a windowed control.
  TWinControl* Owner() const;
  bool Designing() const { return ComponentState().Contains(csDesigning); }
  bool IsDestroying() const { return ComponentState().Contains(csDestroying); }
  bool IsLoading() const { return ComponentState().Contains(csLoading); }
  bool IsCustomizing() const { return FIsCustomizing || Designing(); }

  TCustomForm* MainForm() { return GetBarManagerOwnerForm(this, TqmBarFormKind::Nearest); }
  TCustomForm* ParentForm() { return MainForm(); }
  TCustomForm* MasterForm() { return GetBarManagerOwnerForm(this, TqmBarFormKind::MDIChildOrOutermost); }
  TCustomForm* GetTopLevelForm() { return GetBarManagerOwnerForm(this, TqmBarFormKind::Outermost); }

 protected:
  bool FIsCustomizing = false;
};

void InitializeBarUnit();
void FinalizeBarUnit();

}  // namespace bars
