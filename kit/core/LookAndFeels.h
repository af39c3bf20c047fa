#pragma once
// The look-and-feel settings every control of the component family
// carries: a kind, whether to use the system's visual style and a skin
// name, each inherited from a master unless set on the object itself, and
// in the end from one root that a controller on a form steers. The
// settings resolve to the painter that draws the control.

#include <memory>
#include <vector>

#include "kit/Forward.h"
#include "kit/core/Classes.h"
#include "kit/core/CoreClasses.h"
#include "kit/core/ThemeManager.h"
#include "platform/rtl/Delegates.h"
#include "platform/rtl/Interfaces.h"
#include "platform/rtl/Objects.h"
#include "platform/rtl/Sets.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Controls.h"

namespace kit {
enum TwkLookAndFeelKind : uint8_t { lfFlat, lfStandard, lfUltraFlat, lfOffice11 };
enum TwkLookAndFeelValue : uint8_t { lfvKind, lfvNativeStyle, lfvSkinName };
QM_ENUM_INFO(TwkLookAndFeelKind, "TwkLookAndFeelKind", {"lfFlat", "lfStandard", "lfUltraFlat", "lfOffice11"})
QM_ENUM_INFO(TwkLookAndFeelValue, "TwkLookAndFeelValue", {"lfvKind", "lfvNativeStyle", "lfvSkinName"})
}  // namespace kit
template <>
struct TSetTraits<kit::TwkLookAndFeelValue> {
  static constexpr int Count = 3;
};

namespace kit {

enum TwkLookAndFeelStyle : uint8_t;
class TwkCustomLookAndFeelPainter;
class TwkLookAndFeel;

using TwkLookAndFeelValues = TSet<TwkLookAndFeelValue>;
QM_SET_INFO(TwkLookAndFeelValues, "TwkLookAndFeelValues")
inline constexpr TwkLookAndFeelValues wkAllLookAndFeelValues{lfvKind, lfvNativeStyle, lfvSkinName};
using TqmSkinName = String;

struct TwkLookAndFeelData {
  TwkLookAndFeelKind Kind = lfUltraFlat;
  bool NativeStyle = true;
  String SkinName;
  bool UseSkins = true;
};

using TwkLookAndFeelChangedEvent = TDelegate<void(TwkLookAndFeel* Sender, TwkLookAndFeelValues AChangedValues)>;
using TwkSystemPaletteChangedEvent = TDelegate<void()>;

struct IwkLookAndFeelNotificationListener : virtual IInterface {
  QM_IID(IwkLookAndFeelNotificationListener, "{205538BF-F19E-4285-B11F-B182D9635881}")
  virtual TObject* ListenerObject() = 0;
  virtual void NotifyMasterChanged(TwkLookAndFeel* sender, TwkLookAndFeelValues changedValues) = 0;
  virtual void NotifyMasterDestroying(TwkLookAndFeel* sender) = 0;
};

struct IwkLookAndFeelContainer : virtual IInterface {
  QM_IID(IwkLookAndFeelContainer, "{6065B58B-C557-4464-A67D-64183FD13F25}")
  virtual TwkLookAndFeel* GetLookAndFeel() = 0;
};

// Declarations to the skin support, which nothing here acts on.
struct IqmSkinSupport : virtual IInterface {
  QM_IID(IqmSkinSupport, "{EF3FF483-9B69-46DF-95A4-D3A3810F63A5}")
};
struct IqmSkinSupport2 : virtual IInterface {
  QM_IID(IqmSkinSupport2, "{01C435BA-7DA1-44A4-BE8B-BCE9CE0562AB}")
  virtual bool IsSkinnable() = 0;
};

class TwkSystemPaletteChangedNotifier;

class TwkLookAndFeel : public TwkInterfacedPersistent, public virtual IwkLookAndFeelNotificationListener {
  QM_CLASS(TwkLookAndFeel, TwkInterfacedPersistent)
  QM_INTERFACES(IwkLookAndFeelNotificationListener)
 public:
  explicit TwkLookAndFeel(TPersistent* owner);
  ~TwkLookAndFeel() override;

  void Assign(TPersistent* source) override;
  void BeginUpdate();
  void EndUpdate();
  void Reset();
  void Refresh();
  void SetStyle(TwkLookAndFeelStyle value);
  TwkLookAndFeelStyle EffectiveStyle();
  void AddChangeListener(TObject* listener);
  void RemoveChangeListener(TObject* listener);
  TwkCustomLookAndFeelPainter* GetAvailablePainter(const TqmThemedObjectTypes& neededThemedObjectTypes = {});
  TwkCustomLookAndFeelPainter* GetAvailablePainter(TqmThemedObjectType neededThemedObjectType);

  TwkLookAndFeelValues AssignedValues() const { return FAssignedValues; }
  void SetAssignedValues(TwkLookAndFeelValues value);
  TwkLookAndFeelKind Kind() const { return FCurrentState.Kind; }
  void SetKind(TwkLookAndFeelKind value);
  bool NativeStyle() const { return FCurrentState.NativeStyle; }
  void SetNativeStyle(bool value);
  String SkinName() const { return FCurrentState.SkinName; }
  void SetSkinName(const String& value);
  TwkLookAndFeel* MasterLookAndFeel() const;
  void SetMasterLookAndFeel(TwkLookAndFeel* value);
  TwkCustomLookAndFeelPainter* Painter() const { return FPainter; }
  TwkCustomLookAndFeelPainter* SkinPainter() const { return FSkinPainter; }
  bool IsRootLookAndFeel() const { return FIsRootLookAndFeel; }
  // Marks the object as the global root (the unit's start does).
  void MarkAsRoot() { FIsRootLookAndFeel = true; }

  TwkLookAndFeelChangedEvent OnChanged;

  // IwkLookAndFeelNotificationListener
  TObject* ListenerObject() override { return this; }
  void NotifyMasterChanged(TwkLookAndFeel* sender, TwkLookAndFeelValues changedValues) override;
  void NotifyMasterDestroying(TwkLookAndFeel* sender) override;

 protected:
  void DefineProperties(TFiler* filer) override;
  virtual TwkCustomLookAndFeelPainter* FindSkinPainter(const String& skinName);
  virtual void RefreshCurrentState();
  virtual void UpdatePainter();
  virtual TwkLookAndFeelKind ResolveKind();
  virtual bool ResolveNativeStyle();
  virtual String ResolveSkinName();
  virtual TwkCustomLookAndFeelPainter* ResolveSkinPainter();
  virtual void SystemPaletteChanged();
  void Changed(TwkLookAndFeelValues changedValues);

 private:
  TwkLookAndFeel* EffectiveMaster() const;
  void SavePreviousState();
  void NotifyStateChanges();
  void ReadSkinName(TReader* reader);
  void WriteSkinName(TWriter* writer);
  bool IsKindStored() const { return FAssignedValues.Contains(lfvKind); }
  bool IsNativeStyleStored() const { return FAssignedValues.Contains(lfvNativeStyle); }
  bool IsSkinNameStored() const { return FAssignedValues.Contains(lfvSkinName) && !FData.SkinName.empty(); }

  TwkLookAndFeelValues FAssignedValues;
  TwkLookAndFeelValues FChangedValues;
  TOwned<TwkObjectList> FChangeListenerList;  // listeners, not owned
  TwkLookAndFeelData FCurrentState;
  TwkLookAndFeelData FData;
  bool FIsDestruction = false;
  bool FIsRootLookAndFeel = false;
  TwkLookAndFeel* FMasterLookAndFeel = nullptr;  // borrowed; it tells us when it goes
  TwkCustomLookAndFeelPainter* FPainter = nullptr;      // the manager's
  TwkCustomLookAndFeelPainter* FSkinPainter = nullptr;  // the manager's
  TwkLookAndFeelData FPrevState;
  std::unique_ptr<TwkSystemPaletteChangedNotifier> FSystemPaletteChangedNotifier;
  Integer FUpdateLockCount = 0;
};

// Steers the root look-and-feel from a form.
class TwkLookAndFeelController : public TComponent, public virtual IwkLookAndFeelNotificationListener {
  QM_CLASS(TwkLookAndFeelController, TComponent)
  QM_INTERFACES(IwkLookAndFeelNotificationListener)
 public:
  explicit TwkLookAndFeelController(TComponent* owner);
  ~TwkLookAndFeelController() override;
  void BeginUpdate();
  void EndUpdate();
  virtual void Reset();

  TwkLookAndFeelKind Kind() const;
  void SetKind(TwkLookAndFeelKind value);
  bool NativeStyle() const;
  void SetNativeStyle(bool value);
  String SkinName() const;
  void SetSkinName(const String& value);

  TObject* ListenerObject() override { return this; }
  void NotifyMasterChanged(TwkLookAndFeel* sender, TwkLookAndFeelValues changedValues) override;
  void NotifyMasterDestroying(TwkLookAndFeel* sender) override;

 private:
  bool IsSkinNameStored() const { return !SkinName().empty(); }
};

// Tells its owner that the system palette changed.
class TwkSystemPaletteChangedNotifier {
 public:
  explicit TwkSystemPaletteChangedNotifier(bool isPrimary = false);
  virtual ~TwkSystemPaletteChangedNotifier();
  TwkSystemPaletteChangedNotifier(const TwkSystemPaletteChangedNotifier&) = delete;
  TwkSystemPaletteChangedNotifier& operator=(const TwkSystemPaletteChangedNotifier&) = delete;
  virtual void NotifyChanged();
  bool IsPrimary() const { return FIsPrimary; }

  TwkSystemPaletteChangedEvent OnSystemPaletteChanged;

 private:
  bool FIsPrimary;
};

// The hidden window that hears of palette and system-colour changes; one
// exists while any notifier does.
class TwkSystemPaletteChangedListener {
 public:
  TwkSystemPaletteChangedListener();
  ~TwkSystemPaletteChangedListener();
  TwkSystemPaletteChangedListener(const TwkSystemPaletteChangedListener&) = delete;
  TwkSystemPaletteChangedListener& operator=(const TwkSystemPaletteChangedListener&) = delete;
  void AddNotifier(TwkSystemPaletteChangedNotifier* notifier, bool isPrimary);
  void RemoveNotifier(TwkSystemPaletteChangedNotifier* notifier, bool isPrimary);
  HWND WindowHandle() const { return FWindowHandle; }

 private:
  void WndProc(TMessage& message);
  std::vector<TwkSystemPaletteChangedNotifier*> FNotifierList;         // not owned
  std::vector<TwkSystemPaletteChangedNotifier*> FPrimaryNotifierList;  // not owned
  HWND FWindowHandle = nullptr;
};

// The root look-and-feel; nil before the unit's start and after its end.
TwkLookAndFeel* wkGlobalRootLookAndFeel();
// The palette listener while one exists (tests send it messages).
TwkSystemPaletteChangedListener* wkSystemPaletteChangedListener();
extern bool wkSkinsEnabled;
// The skins unit sets this to put its image-set choice back when the root
// look-and-feel is reset; until then the reset has no skin state to touch.
extern void (*wkResetSkinImageSetHook)();

void InitializeLookAndFeelsUnit();
void FinalizeLookAndFeelsUnit();

}  // namespace kit
