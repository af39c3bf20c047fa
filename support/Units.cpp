// The units of the support library, in their start-up order.
#include "support/Units.h"

#include <iterator>

#include "platform/rtl/Startup.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Modules.h"
#include "platform/rtl/Classes.h"
#include "support/AnsiStrings.h"
#include "support/DataConsumer.h"
#include "support/DataContexts.h"
#include "support/DataItemTexts.h"
#include "support/DataItemsRenderer.h"
#include "support/Base.h"
#include "support/Registry.h"
#include "support/RTTI.h"
#include "support/Strings.h"
#include "support/SysInfo.h"
#include "support/SysUtils.h"
#include "support/Unicode.h"

namespace support {

namespace {

// Each record's file is the unit's source below the library's common or
// Windows folder.
const TVersionedUnit kUnits[] = {
    {"SupResources", {u"$URL: source/common/SupResources.pas $", u"$Revision: 3587 $", u"$Date: 2011-08-18 07:42:53 +0200 $", u"source\\common", u"", nullptr}},
    {"SupWin32", {u"$URL: source/windows/SupWin32.pas $", u"$Revision: 3594 $", u"$Date: 2011-09-02 23:25:25 +0200 $", u"source\\windows", u"", nullptr}},
    {"SupLogic", {u"$URL: source/common/SupLogic.pas $", u"$Revision: 3594 $", u"$Date: 2011-09-02 23:25:25 +0200 $", u"source\\common", u"", nullptr}},
    {"SupStringConversions", {u"$URL: source/common/SupStringConversions.pas $", u"$Revision: 3594 $", u"$Date: 2011-09-02 23:25:25 +0200 $", u"source\\common", u"", nullptr}},
    {"SupCharsets", {u"$URL: source/common/SupCharsets.pas $", u"$Revision: 3594 $", u"$Date: 2011-09-02 23:25:25 +0200 $", u"source\\common", u"", nullptr}},
    {"Sup8087", {u"$URL: source/common/Sup8087.pas $", u"$Revision: 3594 $", u"$Date: 2011-09-02 23:25:25 +0200 $", u"source\\common", u"", nullptr}},
    {"SupMath", {u"$URL: source/common/SupMath.pas $", u"$Revision: 3594 $", u"$Date: 2011-09-02 23:25:25 +0200 $", u"source\\common", u"", nullptr}},
    {"SupStreams", {u"$URL: source/common/SupStreams.pas $", u"$Revision: 3594 $", u"$Date: 2011-09-02 23:25:25 +0200 $", u"source\\common", u"", nullptr}},
    {"SupAnsiStrings", {u"$URL: source/common/SupAnsiStrings.pas $", u"$Revision: 3594 $", u"$Date: 2011-09-02 23:25:25 +0200 $", u"source\\common", u"", nullptr}},
    {"Snmp", {u"$URL: source/windows/Snmp.pas $", u"$Revision: 3594 $", u"$Date: 2011-09-02 23:25:25 +0200 $", u"source\\windows", u"", nullptr}},
    {"SupSecurity", {u"$URL: source/windows/SupSecurity.pas $", u"$Revision: 3594 $", u"$Date: 2011-09-02 23:25:25 +0200 $", u"source\\windows", u"", nullptr}},
    {"SupDateTime", {u"$URL: source/common/SupDateTime.pas $", u"$Revision: 3594 $", u"$Date: 2011-09-02 23:25:25 +0200 $", u"source\\common", u"", nullptr}},
    {"SupFileUtils", {u"$URL: source/common/SupFileUtils.pas $", u"$Revision: 3594 $", u"$Date: 2011-09-02 23:25:25 +0200 $", u"source\\common", u"", nullptr}},
    {"SupShell", {u"$URL: source/windows/SupShell.pas $", u"$Revision: 3594 $", u"$Date: 2011-09-02 23:25:25 +0200 $", u"source\\windows", u"", nullptr}},
    {"SupIniFiles", {u"$URL: source/common/SupIniFiles.pas $", u"$Revision: 3594 $", u"$Date: 2011-09-02 23:25:25 +0200 $", u"source\\common", u"", nullptr}},
    {"SupSysInfo", {u"$URL: source/windows/SupSysInfo.pas $", u"$Revision: 3594 $", u"$Date: 2011-09-02 23:25:25 +0200 $", u"source\\windows", u"", nullptr}},
    {"SupUnicode", {u"$URL: source/common/SupUnicode.pas $", u"$Revision: 3594 $", u"$Date: 2011-09-02 23:25:25 +0200 $", u"source\\common", u"", nullptr}},
    {"SupWideStrings", {u"$URL: source/common/SupWideStrings.pas $", u"$Revision: 3594 $", u"$Date: 2011-09-02 23:25:25 +0200 $", u"source\\common", u"", nullptr}},
    {"SupStrings", {u"$URL: source/common/SupStrings.pas $", u"$Revision: 3594 $", u"$Date: 2011-09-02 23:25:25 +0200 $", u"source\\common", u"", nullptr}},
    {"SupRegistry", {u"$URL: source/windows/SupRegistry.pas $", u"$Revision: 3594 $", u"$Date: 2011-09-02 23:25:25 +0200 $", u"source\\windows", u"", nullptr}},
    {"SupSynch", {u"$URL: source/common/SupSynch.pas $", u"$Revision: 3594 $", u"$Date: 2011-09-02 23:25:25 +0200 $", u"source\\common", u"", nullptr}},
    {"SupConsole", {u"$URL: source/windows/SupConsole.pas $", u"$Revision: 3594 $", u"$Date: 2011-09-02 23:25:25 +0200 $", u"source\\windows", u"", nullptr}},
    {"SupSysUtils", {u"$URL: source/common/SupSysUtils.pas $", u"$Revision: 3594 $", u"$Date: 2011-09-02 23:25:25 +0200 $", u"source\\common", u"", nullptr}},
    {"SupUnitVersioning", {u"$URL: source/common/SupUnitVersioning.pas $", u"$Revision: 3594 $", u"$Date: 2011-09-02 23:25:25 +0200 $", u"source\\common", u"", nullptr}},
    {"SupBase", {u"$URL: source/common/SupBase.pas $", u"$Revision: 3594 $", u"$Date: 2011-09-02 23:25:25 +0200 $", u"source\\common", u"", nullptr}},
    {"SupRTTI", {u"$URL: source/common/SupRTTI.pas $", u"$Revision: 3594 $", u"$Date: 2011-09-02 23:25:25 +0200 $", u"source\\common", u"", nullptr}},
    {"SupMime", {u"$URL: source/common/SupMime.pas $", u"$Revision: 3594 $", u"$Date: 2011-09-02 23:25:25 +0200 $", u"source\\common", u"", nullptr}},
};

template <size_t I>
void Register() {
  AddUnitVersionInfo(SupportInstance(), &kUnits[I].Info);
}
// Needs no row, since removal goes by instance. All units share one instance, so the first unit to
// end takes the module with all their records away, and the later calls find no module left.
void Unregister() { RemoveUnitVersionInfo(SupportInstance()); }

// A unit's own start-up work runs before it registers, its own end after
// it has unregistered.
void Nothing() {}
// Init<16, &PrepareUnicodeCompare> first chooses the comparison and then adds row 16. Should Start
// throw, the unit leaves no record behind.
template <size_t I, void (*Start)() = &Nothing>
void Init() {
  Start();
  Register<I>();
}
// Units without work of their own at the end all share the one function Fini<>, as nothing in it
// depends on the row.
template <void (*Finish)() = &Nothing>
void Fini() {
  Unregister();
  Finish();
}

// Init takes a single Start function, so the two table builders are joined here.
void StartAnsiStrings() {
  BuildAnsiCharTypeTable();
  BuildAnsiCaseMapTable();
}
// The counterpart of StartAnsiStrings for the tables of SupStrings, joined for the same reason.
void StartStrings() {
  BuildCharTypeTable();
  BuildCaseMapTable();
}
void FinishSysUtils() { FinalizeSysUtils(); }
// The registry ends after its own record is gone.
void FinishUnitVersioning() { ShutDownUnitVersioningRegistry(); }
// Undoes CreateTypeList, the start of the same unit. The list is emptied while it still exists and
// freed after that, so the two calls must keep this order.
void FinishRTTI() {
  ClearTypeList();
  FreeTypeList();
}

}  // namespace

// The platform keeps one group of streamable classes, so the data
// provider's base classes need no group of their own.
const std::initializer_list<TClass>& DataProviderClasses() {
  // The list is filled at the first call. Being static, it also keeps the array behind the
  // initializer_list alive; a local one would leave the returned reference and its elements
  // dangling.
  static const std::initializer_list<TClass> classes = {
      TAuxDataItemsList::StaticClass(),           TAuxCustomDataItemsImages::StaticClass(),
      TAuxCustomDataItemsTextRenderer::StaticClass(), TAuxBaseDataItemsListManagement::StaticClass(),
      TAuxBaseDataItem::StaticClass(),            TAuxDataItemTextImpl::StaticClass(),
      TAuxDataItemImageImpl::StaticClass(),       TAuxDataItemContextTextImpl::StaticClass(),
      TAuxDataItemBlockableTextImpl::StaticClass(), TAuxDataConsumer::StaticClass(),
      TAuxDataConsumerItemSelect::StaticClass(),  TAuxDataContexts::StaticClass(),
      TAuxDataContext::StaticClass(),             TAuxManagedDataContext::StaticClass(),
      TAuxFixedDataContext::StaticClass()};
  return classes;
}

// Works in two steps: all 15 classes become known by name, then eight of them are also registered
// by their role, one as item, one as item list and six as extensions. The consumer and context
// classes are known by name only. A new extension class therefore needs an entry in the list and a
// call here.
void RegisterDataProviderClasses() {
  RegisterClasses(DataProviderClasses());
  // What form data names is made through these.
  RegisterDataItemClass<TAuxBaseDataItem>();
  RegisterDataItemsClass<TAuxDataItemsList>();
  RegisterExtensionClass<TAuxDataItemTextImpl>();
  RegisterExtensionClass<TAuxDataItemBlockableTextImpl>();
  RegisterExtensionClass<TAuxDataItemContextTextImpl>();
  RegisterExtensionClass<TAuxDataItemImageImpl>();
  RegisterExtensionClass<TAuxCustomDataItemsImages>();
  RegisterExtensionClass<TAuxCustomDataItemsTextRenderer>();
}
// Uses the very list the start used, so a class added there is covered at both ends.
void UnregisterDataProviderClasses() { UnRegisterClasses(DataProviderClasses()); }

void AssignDragCursorAliases() {
  TScreen* screen = Screen();
  if (!screen) return;
  // A cursor the screen cannot load leaves its slot as it was: the aliases
  // are a convenience, no reason to stop the program's start.
  try {
    // Each cursor is fetched before its slot is written, which is why a failed load leaves that
    // slot alone. The four calls share one try, so a failure also skips those after it: if crDrag
    // fails, 368 is set and 369 to 371 keep what they had.
    screen->SetCursors(368, screen->Cursors(crMultiDrag));
    screen->SetCursors(369, screen->Cursors(crDrag));
    screen->SetCursors(370, screen->Cursors(crMultiDrag));
    screen->SetCursors(371, screen->Cursors(crMultiDrag));
  } catch (const Exception&) {
  }
}

// The count comes from the table itself and follows it when rows are added. The caller gets the
// static table, valid for the whole run, and must not free it.
const TVersionedUnit* VersionedUnits(size_t& count) {
  count = std::size(kUnits);
  return kUnits;
}

// A null name asks for the handle of the executable that started the process. It is the same at
// each call, so Unregister finds what Register added, and it stays loaded, so pruning the registry
// never drops this module.
HINSTANCE SupportInstance() { return GetModuleHandle(nullptr); }

}  // namespace support

// Ties each unit's name to its start and end functions. The number given to Init must be the row
// of that unit in kUnits; nothing checks this, and a row put in the middle of the table shifts the
// numbers of all units after it.
void RegisterUnits_support() {
  using namespace support;
  // Units 0 to 22 can register before SupUnitVersioning has started, because the first record
  // makes the registry.
  RegisterUnit("support.SupResources", &Init<0>, &Fini<>);
  RegisterUnit("support.SupWin32", &Init<1>, &Fini<>);
  RegisterUnit("support.SupLogic", &Init<2>, &Fini<>);
  RegisterUnit("support.SupStringConversions", &Init<3>, &Fini<>);
  RegisterUnit("support.SupCharsets", &Init<4>, &Fini<>);
  RegisterUnit("support.Sup8087", &Init<5>, &Fini<>);
  RegisterUnit("support.SupMath", &Init<6>, &Fini<>);
  RegisterUnit("support.SupStreams", &Init<7>, &Fini<>);
  RegisterUnit("support.SupAnsiStrings", &Init<8, &StartAnsiStrings>, &Fini<>);
  RegisterUnit("support.Snmp", &Init<9>, &Fini<>);
  RegisterUnit("support.SupSecurity", &Init<10>, &Fini<>);
  RegisterUnit("support.SupDateTime", &Init<11>, &Fini<>);
  RegisterUnit("support.SupFileUtils", &Init<12>, &Fini<>);
  RegisterUnit("support.SupShell", &Init<13>, &Fini<>);
  RegisterUnit("support.SupIniFiles", &Init<14>, &Fini<>);
  // InitSystemInfoFlags runs before the record is added, and UnloadSysInfoLibrary is the last
  // thing the unit does.
  RegisterUnit("support.SupSysInfo", &Init<15, &InitSystemInfoFlags>, &Fini<&UnloadSysInfoLibrary>);
  RegisterUnit("support.SupUnicode", &Init<16, &PrepareUnicodeCompare>, &Fini<&FinalizeUnicodeCompare>);
  RegisterUnit("support.SupWideStrings", &Init<17>, &Fini<>);
  RegisterUnit("support.SupStrings", &Init<18, &StartStrings>, &Fini<>);
  RegisterUnit("support.SupRegistry", &Init<19, &InitializeRootKeyNames>, &Fini<>);
  RegisterUnit("support.SupSynch", &Init<20>, &Fini<>);
  RegisterUnit("support.SupConsole", &Init<21>, &Fini<>);
  RegisterUnit("support.SupSysUtils", &Init<22>, &Fini<&FinishSysUtils>);
  // The shut-down must stay behind this unit's own Unregister. A unit that ends later gets no
  // registry, and its Unregister does nothing instead of making a new one.
  RegisterUnit("support.SupUnitVersioning", &Init<23>, &Fini<&FinishUnitVersioning>);
  RegisterUnit("support.SupBase", &Init<24, &ReadAnsiReplacementChar>, &Fini<>);
  RegisterUnit("support.SupRTTI", &Init<25, &CreateTypeList>, &Fini<&FinishRTTI>);
  RegisterUnit("support.SupMime", &Init<26>, &Fini<>);
  // This unit and the next have no row in kUnits, so they pass their functions directly instead of
  // through Init and Fini.
  RegisterUnit("support.AuxDataProviderImpl", &RegisterDataProviderClasses, &UnregisterDataProviderClasses);
  // A null end function: the cursor slots are not put back.
  RegisterUnit("support.DragCursorAliases", &AssignDragCursorAliases, nullptr);
}
