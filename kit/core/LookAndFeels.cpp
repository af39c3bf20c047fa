// The look-and-feel settings, their controller, the palette-change window
// and the unit's start and end.

#include "kit/core/LookAndFeels.h"

#include <algorithm>

#include "kit/controls/Controls.h"
#include "kit/core/Office11.h"
#include "kit/painters/LookAndFeelPainters.h"
#include "platform/rtl/ClassGroups.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streaming.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/UtilityWindows.h"
#include "platform/win/WinMessages.h"
#include "platform/win/WinUser.h"

namespace kit {

// A plain global: setting it tells nobody, and a look-and-feel notices the difference in its next
// Changed call.
bool wkSkinsEnabled = true;
// Optional; Reset on the root runs it before switching skins on again.
void (*wkResetSkinImageSetHook)() = nullptr;

namespace {

// Master of each non-root look-and-feel that has no explicit one. Null before the unit starts and
// again once the root is destroyed.
TwkLookAndFeel* gRootLookAndFeel = nullptr;
// Controllers now in the root's listener list; when the last one leaves, the root is reset.
Integer gControllerCount = 0;
// Shared by the notifiers: made with the first and deleted with the last, as gNotifierCount tells.
TwkSystemPaletteChangedListener* gPaletteListener = nullptr;
Integer gNotifierCount = 0;

IwkLookAndFeelNotificationListener* ListenerOf(TObject* object) {
  // The objects implement the interface themselves; a cast asks without
  // counting a reference.
  return dynamic_cast<IwkLookAndFeelNotificationListener*>(object);
}

TwkLookAndFeelStyle StyleOfKind(TwkLookAndFeelKind kind) {
  switch (kind) {
    case lfFlat: return lfsFlat;
    case lfStandard: return lfsStandard;
    case lfUltraFlat: return lfsUltraFlat;
    case lfOffice11: return lfsOffice11;
  }
  return lfsUltraFlat;
}

}  // namespace

TwkLookAndFeel* wkGlobalRootLookAndFeel() { return gRootLookAndFeel; }
TwkSystemPaletteChangedListener* wkSystemPaletteChangedListener() { return gPaletteListener; }

// --- look-and-feel

TwkLookAndFeel::TwkLookAndFeel(TPersistent* owner)
    : TwkInterfacedPersistent(owner),
      FChangeListenerList(MakeOwned<TwkObjectList>()),
      FSystemPaletteChangedNotifier(new TwkSystemPaletteChangedNotifier(false)) {
  FSystemPaletteChangedNotifier->OnSystemPaletteChanged =
      TwkSystemPaletteChangedEvent(this, &TwkLookAndFeel::SystemPaletteChanged);
  FCurrentState = FData;
  // The root itself is built while this global is still null, so it does not enlist with itself
  // and keeps the defaults copied above until its first Refresh.
  if (gRootLookAndFeel) {
    gRootLookAndFeel->AddChangeListener(this);
    RefreshCurrentState();
  }
  UpdatePainter();
}

TwkLookAndFeel::~TwkLookAndFeel() {
  // The notifier goes first, so a palette change can't call into an object that is being taken
  // apart.
  FSystemPaletteChangedNotifier.reset();
  // From here on Changed does nothing and RemoveChangeListener leaves the list alone.
  FIsDestruction = true;
  // Listeners leaving during this walk are not taken out of the list.
  for (Integer i = FChangeListenerList->Count() - 1; i >= 0; --i)
    if (i < FChangeListenerList->Count())
      if (IwkLookAndFeelNotificationListener* listener = ListenerOf(FChangeListenerList->Items(i)))
        listener->NotifyMasterDestroying(this);
  FChangeListenerList.reset();
  if (TwkLookAndFeel* master = EffectiveMaster()) master->RemoveChangeListener(this);
  // Cleared only after the walk, because listeners still resolve their values through the root
  // while they are being told.
  if (FIsRootLookAndFeel && gRootLookAndFeel == this) gRootLookAndFeel = nullptr;
}

TwkLookAndFeel* TwkLookAndFeel::EffectiveMaster() const {
  // Without this test the root would become its own master, and resolving an unassigned value
  // would not end.
  if (FIsRootLookAndFeel) return nullptr;
  return FMasterLookAndFeel ? FMasterLookAndFeel : gRootLookAndFeel;
}

TwkLookAndFeel* TwkLookAndFeel::MasterLookAndFeel() const { return EffectiveMaster(); }

void TwkLookAndFeel::SetMasterLookAndFeel(TwkLookAndFeel* value) {
  // Passing the root while no explicit master is set also stops here, since the root is already in
  // effect.
  if (FIsRootLookAndFeel || value == this || value == EffectiveMaster()) return;
  // The snapshot has to come before the switch: NotifyStateChanges compares the newly resolved
  // values with it.
  SavePreviousState();
  if (TwkLookAndFeel* old = EffectiveMaster()) old->RemoveChangeListener(this);
  FMasterLookAndFeel = value;
  if (TwkLookAndFeel* now = EffectiveMaster()) now->AddChangeListener(this);
  NotifyStateChanges();
}

void TwkLookAndFeel::SetKind(TwkLookAndFeelKind value) {
  // The value in effect is read before the assignment and compared afterwards. If the master gives
  // lfFlat, SetKind(lfFlat) marks the kind as assigned but notifies nobody; from then on a change
  // of the master's kind is not followed. The other two setters work the same way.
  const TwkLookAndFeelKind previous = Kind();
  FAssignedValues.Include(lfvKind);
  FData.Kind = value;
  if (ResolveKind() != previous) Changed({lfvKind});
}

void TwkLookAndFeel::SetNativeStyle(bool value) {
  const bool previous = NativeStyle();
  FAssignedValues.Include(lfvNativeStyle);
  FData.NativeStyle = value;
  if (ResolveNativeStyle() != previous) Changed({lfvNativeStyle});
}

void TwkLookAndFeel::SetSkinName(const String& value) {
  const String previous = SkinName();
  FAssignedValues.Include(lfvSkinName);
  FData.SkinName = value;
  if (ResolveSkinName() != previous) Changed({lfvSkinName});
}

void TwkLookAndFeel::SetAssignedValues(TwkLookAndFeelValues value) {
  if (value == FAssignedValues) return;
  SavePreviousState();
  // Clearing a flag makes that value inherited again, and setting one brings the value kept in
  // FData into effect.
  FAssignedValues = value;
  NotifyStateChanges();
}

void TwkLookAndFeel::Assign(TPersistent* source) {
  if (auto* other = dynamic_cast<TwkLookAndFeel*>(source)) {
    SavePreviousState();
    FData = other->FData;
    FAssignedValues = other->FAssignedValues;
    // The master is taken over too, so values the source inherits resolve the same way here. The
    // root takes none, and if the source hangs below this object, the test against this keeps it
    // from becoming its own master.
    TwkLookAndFeel* master = other->EffectiveMaster();
    if (!FIsRootLookAndFeel && master != this && master != EffectiveMaster()) {
      if (TwkLookAndFeel* old = EffectiveMaster()) old->RemoveChangeListener(this);
      FMasterLookAndFeel = master;
      if (TwkLookAndFeel* now = EffectiveMaster()) now->AddChangeListener(this);
    }
    // One comparison after data, flags and master have changed, so listeners hear of it once.
    NotifyStateChanges();
    return;
  }
  TwkInterfacedPersistent::Assign(source);
}

void TwkLookAndFeel::Reset() {
  // With nothing assigned, the root resolves to ultra flat, native style and no skin, while
  // another object goes back to inheriting.
  SetAssignedValues({});
  if (FIsRootLookAndFeel) {
    if (wkResetSkinImageSetHook) wkResetSkinImageSetHook();
    wkSkinsEnabled = true;
  }
}

// Reports all values without comparing, which forces the painter and the listeners to be brought
// up to date.
void TwkLookAndFeel::Refresh() { Changed(wkAllLookAndFeelValues); }

void TwkLookAndFeel::SetStyle(TwkLookAndFeelStyle value) {
  // Native style only sets this flag and leaves the kind alone. Any other style clears it and then
  // picks a kind; lfsSkin has no kind of its own and ends in the default branch as ultra flat.
  SetNativeStyle(value == lfsNative);
  if (NativeStyle()) return;
  switch (value) {
    case lfsFlat: SetKind(lfFlat); break;
    case lfsStandard: SetKind(lfStandard); break;
    case lfsOffice11: SetKind(lfOffice11); break;
    default: SetKind(lfUltraFlat); break;
  }
}

TwkLookAndFeelStyle TwkLookAndFeel::EffectiveStyle() {
  // Native style counts only where themes are available. Without them the kind decides, because
  // RefreshCurrentState holds no skin painter while native style is on.
  if (NativeStyle() && qmThemesAvailable()) return lfsNative;
  if (FSkinPainter) return lfsSkin;
  return StyleOfKind(Kind());
}

void TwkLookAndFeel::BeginUpdate() { ++FUpdateLockCount; }

void TwkLookAndFeel::EndUpdate() {
  // A surplus call is ignored, so the count can't drop below zero.
  if (FUpdateLockCount == 0) return;
  if (--FUpdateLockCount == 0) {
    // The collected set is emptied before Changed runs, since a listener may open a new update
    // block. Two changes of kind and one of skin inside a block lead to one notification with both
    // flags.
    const TwkLookAndFeelValues values = FChangedValues;
    FChangedValues = {};
    Changed(values);
  }
}

void TwkLookAndFeel::AddChangeListener(TObject* listener) {
  IwkLookAndFeelNotificationListener* intf = ListenerOf(listener);
  if (!intf) return;
  const bool isController = dynamic_cast<TwkLookAndFeelController*>(intf->ListenerObject()) != nullptr;
  // A controller may listen only to the root; elsewhere it is turned away without an error.
  if (isController && !FIsRootLookAndFeel) return;
  // Refusing duplicates also keeps gControllerCount right, as one removal takes away one count.
  if (FChangeListenerList->IndexOf(listener) >= 0) return;
  FChangeListenerList->Add(listener);
  if (isController) ++gControllerCount;
}

void TwkLookAndFeel::RemoveChangeListener(TObject* listener) {
  IwkLookAndFeelNotificationListener* intf = ListenerOf(listener);
  // The destructor releases the list before it has finished, hence the test for null.
  if (!intf || !FChangeListenerList || FChangeListenerList->IndexOf(listener) < 0) return;
  if (FIsDestruction) return;
  FChangeListenerList->Remove(listener);
  if (dynamic_cast<TwkLookAndFeelController*>(intf->ListenerObject()) && FIsRootLookAndFeel) {
    // The last controller gone, the application is back to the defaults.
    if (--gControllerCount == 0) Reset();
  }
}

TwkCustomLookAndFeelPainter* TwkLookAndFeel::GetAvailablePainter(const TqmThemedObjectTypes& neededThemedObjectTypes) {
  TwkLookAndFeelPaintersManager* manager = wkLookAndFeelPaintersManager();
  if (!manager) return nullptr;
  // Asks for the particular object types the caller wants to draw, where EffectiveStyle asks about
  // themes in general.
  if (NativeStyle() && qmThemesAvailable(neededThemedObjectTypes)) return manager->GetPainter(lfsNative);
  if (FSkinPainter) return FSkinPainter;
  return manager->GetPainter(EffectiveStyle());
}

TwkCustomLookAndFeelPainter* TwkLookAndFeel::GetAvailablePainter(TqmThemedObjectType neededThemedObjectType) {
  return GetAvailablePainter(TqmThemedObjectTypes{neededThemedObjectType});
}

void TwkLookAndFeel::NotifyMasterChanged(TwkLookAndFeel*, TwkLookAndFeelValues changedValues) {
  TwkLookAndFeelValues inherited = changedValues;
  // Values assigned here shield this object from its master. A change of kind and skin reaching an
  // object with its own kind goes on to its listeners as a change of skin alone.
  for (const TwkLookAndFeelValue v : {lfvKind, lfvNativeStyle, lfvSkinName})
    if (FAssignedValues.Contains(v)) inherited.Exclude(v);
  Changed(inherited);
}

// Without an explicit master the object falls back to the root, and SetMasterLookAndFeel reports
// the values that differ there.
void TwkLookAndFeel::NotifyMasterDestroying(TwkLookAndFeel*) { SetMasterLookAndFeel(nullptr); }

TwkCustomLookAndFeelPainter* TwkLookAndFeel::FindSkinPainter(const String& skinName) {
  TwkLookAndFeelPaintersManager* manager = wkLookAndFeelPaintersManager();
  // Null stands for no skin in use, whether skins are off, the name is empty or there is no
  // painters manager.
  if (!wkSkinsEnabled || skinName.empty() || !manager) return nullptr;
  return manager->GetPainter(skinName);
}

void TwkLookAndFeel::RefreshCurrentState() {
  FCurrentState.Kind = ResolveKind();
  FCurrentState.NativeStyle = ResolveNativeStyle();
  FCurrentState.SkinName = ResolveSkinName();
  FCurrentState.UseSkins = wkSkinsEnabled;
  // Keeps the rule that a skin painter is held only while native style is off; EffectiveStyle and
  // GetAvailablePainter build on it.
  FSkinPainter = FCurrentState.NativeStyle ? nullptr : ResolveSkinPainter();
}

void TwkLookAndFeel::UpdatePainter() { FPainter = GetAvailablePainter(TqmThemedObjectTypes{}); }

TwkLookAndFeelKind TwkLookAndFeel::ResolveKind() {
  // An assigned value wins, then the master's, which may itself be inherited from further up, and
  // last a fixed default. ResolveNativeStyle and ResolveSkinName follow the same order.
  if (FAssignedValues.Contains(lfvKind)) return FData.Kind;
  TwkLookAndFeel* master = EffectiveMaster();
  return master ? master->Kind() : lfUltraFlat;
}

bool TwkLookAndFeel::ResolveNativeStyle() {
  if (FAssignedValues.Contains(lfvNativeStyle)) return FData.NativeStyle;
  TwkLookAndFeel* master = EffectiveMaster();
  return master ? master->NativeStyle() : true;
}

String TwkLookAndFeel::ResolveSkinName() {
  if (FAssignedValues.Contains(lfvSkinName)) return FData.SkinName;
  TwkLookAndFeel* master = EffectiveMaster();
  return master ? master->SkinName() : String();
}

TwkCustomLookAndFeelPainter* TwkLookAndFeel::ResolveSkinPainter() {
  if (FAssignedValues.Contains(lfvSkinName)) return FindSkinPainter(FData.SkinName);
  TwkLookAndFeel* master = EffectiveMaster();
  // Looks the master's skin up by name instead of taking its FSkinPainter, which is null while the
  // master is in native style. An object with its own native style off can so still use the
  // inherited skin.
  return master ? master->FindSkinPainter(master->SkinName()) : nullptr;
}

// No setting has changed, but naming one gets past the test for an empty set, so the painter is
// fetched again and listeners are told.
void TwkLookAndFeel::SystemPaletteChanged() { Changed({lfvNativeStyle}); }

void TwkLookAndFeel::Changed(TwkLookAndFeelValues changedValues) {
  if (FIsDestruction) return;
  if (FCurrentState.UseSkins != wkSkinsEnabled) changedValues.Include(lfvSkinName);
  if (changedValues.Empty()) return;
  // State and painter are renewed even inside an update block; only the notifications wait for
  // EndUpdate.
  RefreshCurrentState();
  UpdatePainter();
  if (FUpdateLockCount > 0) {
    FChangedValues = FChangedValues + changedValues;
    return;
  }
  // A listener that leaves during the walk does not make it skip the next.
  std::vector<TObject*> listeners;
  for (Integer i = 0; i < FChangeListenerList->Count(); ++i) listeners.push_back(FChangeListenerList->Items(i));
  // An object that has left the list may already be destroyed, so its address is looked up before
  // anything is done with it.
  for (TObject* object : listeners)
    if (FChangeListenerList->IndexOf(object) >= 0)
      if (IwkLookAndFeelNotificationListener* listener = ListenerOf(object))
        listener->NotifyMasterChanged(this, changedValues);
  if (OnChanged) OnChanged(this, changedValues);
}

void TwkLookAndFeel::SavePreviousState() { FPrevState = FCurrentState; }

void TwkLookAndFeel::NotifyStateChanges() {
  TwkLookAndFeelValues changed;
  // Needs the snapshot from SavePreviousState. If the new master has the same kind but another
  // skin, only the skin is reported.
  if (ResolveKind() != FPrevState.Kind) changed.Include(lfvKind);
  if (ResolveNativeStyle() != FPrevState.NativeStyle) changed.Include(lfvNativeStyle);
  if (ResolveSkinName() != FPrevState.SkinName) changed.Include(lfvSkinName);
  Changed(changed);
}

void TwkLookAndFeel::DefineProperties(TFiler* filer) {
  TwkInterfacedPersistent::DefineProperties(filer);
  // An empty skin name set on purpose has to survive the form: the
  // published property is not stored when empty.
  filer->DefineProperty(
      u"SkinName", [this](TReader* reader) { ReadSkinName(reader); },
      [this](TWriter* writer) { WriteSkinName(writer); },
      FAssignedValues.Contains(lfvSkinName) && FData.SkinName.empty());
}

// Going through the setter marks the name as assigned, so an empty name read from a form again
// hides the master's skin.
void TwkLookAndFeel::ReadSkinName(TReader* reader) { SetSkinName(reader->ReadString()); }
void TwkLookAndFeel::WriteSkinName(TWriter* writer) { writer->WriteString(FData.SkinName); }

// --- controller

TwkLookAndFeelController::TwkLookAndFeelController(TComponent* owner) : TComponent(owner) {
  // Without a root the controller still works: its getters give the defaults and its setters do
  // nothing.
  if (gRootLookAndFeel) gRootLookAndFeel->AddChangeListener(this);
}

TwkLookAndFeelController::~TwkLookAndFeelController() {
  // In the destructor's body the object still counts as a controller, so the cast in
  // RemoveChangeListener succeeds and the count goes down.
  if (gRootLookAndFeel) gRootLookAndFeel->RemoveChangeListener(this);
}

void TwkLookAndFeelController::BeginUpdate() {
  if (gRootLookAndFeel) gRootLookAndFeel->BeginUpdate();
}
void TwkLookAndFeelController::EndUpdate() {
  if (gRootLookAndFeel) gRootLookAndFeel->EndUpdate();
}

void TwkLookAndFeelController::Reset() {
  // Assigns the defaults explicitly, unlike the root's own Reset, which clears the assigned flags.
  // Each setter may notify by itself unless the calls stand in an update block.
  SetKind(lfUltraFlat);
  SetNativeStyle(true);
  SetSkinName(String());
}

TwkLookAndFeelKind TwkLookAndFeelController::Kind() const {
  return gRootLookAndFeel ? gRootLookAndFeel->Kind() : lfUltraFlat;
}
void TwkLookAndFeelController::SetKind(TwkLookAndFeelKind value) {
  if (gRootLookAndFeel) gRootLookAndFeel->SetKind(value);
}
bool TwkLookAndFeelController::NativeStyle() const {
  return gRootLookAndFeel ? gRootLookAndFeel->NativeStyle() : true;
}
void TwkLookAndFeelController::SetNativeStyle(bool value) {
  if (gRootLookAndFeel) gRootLookAndFeel->SetNativeStyle(value);
}
String TwkLookAndFeelController::SkinName() const {
  return gRootLookAndFeel ? gRootLookAndFeel->SkinName() : String();
}
void TwkLookAndFeelController::SetSkinName(const String& value) {
  if (gRootLookAndFeel) gRootLookAndFeel->SetSkinName(value);
}

void TwkLookAndFeelController::NotifyMasterChanged(TwkLookAndFeel*, TwkLookAndFeelValues) {
  // The settings live in the root, so a change made elsewhere also alters what this controller
  // would store.
  wkNotifyDesignerModified(this);
}
void TwkLookAndFeelController::NotifyMasterDestroying(TwkLookAndFeel*) { wkNotifyDesignerModified(this); }

// --- palette notifications

TwkSystemPaletteChangedNotifier::TwkSystemPaletteChangedNotifier(bool isPrimary) : FIsPrimary(isPrimary) {
  if (gNotifierCount++ == 0) gPaletteListener = new TwkSystemPaletteChangedListener();
  gPaletteListener->AddNotifier(this, isPrimary);
}

TwkSystemPaletteChangedNotifier::~TwkSystemPaletteChangedNotifier() {
  // Leaves the list before the listener that owns it may be deleted.
  if (gPaletteListener) gPaletteListener->RemoveNotifier(this, FIsPrimary);
  if (--gNotifierCount == 0) delete std::exchange(gPaletteListener, nullptr);
}

void TwkSystemPaletteChangedNotifier::NotifyChanged() {
  if (OnSystemPaletteChanged) OnSystemPaletteChanged();
}

TwkSystemPaletteChangedListener::TwkSystemPaletteChangedListener() {
  qmReferenceOffice11Colors();
  FWindowHandle = AllocateHWnd([this](TMessage& message) { WndProc(message); });
}

TwkSystemPaletteChangedListener::~TwkSystemPaletteChangedListener() {
  // The window goes first, so no message can arrive once the colors are released.
  DeallocateHWnd(FWindowHandle);
  qmUnreferenceOffice11Colors();
}

void TwkSystemPaletteChangedListener::AddNotifier(TwkSystemPaletteChangedNotifier* notifier, bool isPrimary) {
  (isPrimary ? FPrimaryNotifierList : FNotifierList).push_back(notifier);
}

void TwkSystemPaletteChangedListener::RemoveNotifier(TwkSystemPaletteChangedNotifier* notifier, bool isPrimary) {
  auto& list = isPrimary ? FPrimaryNotifierList : FNotifierList;
  list.erase(std::remove(list.begin(), list.end(), notifier), list.end());
}

void TwkSystemPaletteChangedListener::WndProc(TMessage& message) {
  // The default answer is the result also when a notifier raises.
  TScopeExit answer([&] { message.Result = DefWindowProc(FWindowHandle, message.Msg, message.WParam, message.LParam); });
  if (message.Msg != WM_SYSCOLORCHANGE) return;
  // Refreshed before anyone is told, so notified code already finds the new colors.
  qmRefreshOffice11Colors();
  // Copies: a notifier may go while the others are told.
  const auto primary = FPrimaryNotifierList;
  // Primary notifiers run before the ordinary ones, in each list the latest added first. The
  // search in the live list leaves out a notifier destroyed since the copy was made.
  for (auto it = primary.rbegin(); it != primary.rend(); ++it)
    if (std::find(FPrimaryNotifierList.begin(), FPrimaryNotifierList.end(), *it) != FPrimaryNotifierList.end())
      (*it)->NotifyChanged();
  // Copied only now, so it reflects what the primary notifiers added or removed.
  const auto ordinary = FNotifierList;
  for (auto it = ordinary.rbegin(); it != ordinary.rend(); ++it)
    if (std::find(FNotifierList.begin(), FNotifierList.end(), *it) != FNotifierList.end()) (*it)->NotifyChanged();
}

// --- unit start and end

void InitializeLookAndFeelsUnit() {
  GroupDescendentsWith(TwkLookAndFeelController::StaticClass(), TForm::StaticClass());
  auto* root = NewObject<TwkLookAndFeel>(static_cast<TPersistent*>(nullptr));
  // Marked before it becomes the global root, so EffectiveMaster can't return the object to
  // itself.
  root->MarkAsRoot();
  gRootLookAndFeel = root;
  root->Refresh();
}

void FinalizeLookAndFeelsUnit() {
  TwkLookAndFeel* root = gRootLookAndFeel;
  FreeObject(root);
  gRootLookAndFeel = nullptr;
  // Controllers that outlive the root no longer sign off, so their count is cleared for a later
  // start.
  gControllerCount = 0;
}

}  // namespace kit

QM_CLASS_INFO(kit::TwkLookAndFeel, "wkLookAndFeels") {
  using kit::TwkLookAndFeel;
  // Not stored, because the setters set the flags again when the assigned values are loaded.
  d.Property(u"AssignedValues", &TwkLookAndFeel::AssignedValues, &TwkLookAndFeel::SetAssignedValues).Stored(false);
  d.Property(u"Kind", &TwkLookAndFeel::Kind, &TwkLookAndFeel::SetKind).Stored(&TwkLookAndFeel::IsKindStored);
  d.Property(u"NativeStyle", &TwkLookAndFeel::NativeStyle, &TwkLookAndFeel::SetNativeStyle)
      .Stored(&TwkLookAndFeel::IsNativeStyleStored);
  d.Property(u"SkinName", &TwkLookAndFeel::SkinName, &TwkLookAndFeel::SetSkinName)
      .Stored(&TwkLookAndFeel::IsSkinNameStored);
}

QM_CLASS_INFO(kit::TwkLookAndFeelController, "wkLookAndFeels") {
  using kit::TwkLookAndFeelController;
  // The defaults here match what the getters return without a root.
  d.Property(u"Kind", &TwkLookAndFeelController::Kind, &TwkLookAndFeelController::SetKind).Default(kit::lfUltraFlat);
  d.Property(u"NativeStyle", &TwkLookAndFeelController::NativeStyle, &TwkLookAndFeelController::SetNativeStyle)
      .Default(1);
  d.Property(u"SkinName", &TwkLookAndFeelController::SkinName, &TwkLookAndFeelController::SetSkinName)
      .Stored(&TwkLookAndFeelController::IsSkinNameStored);
}
