// The revision records of the support units and their registry.

#include <gtest/gtest.h>

#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Modules.h"
#include "support/Units.h"
#include "support/UnitVersioning.h"

using namespace support;

namespace {

TUnitVersionInfo Info(const char16_t* rcs, const char16_t* revision = u"", const char16_t* date = u"",
                      const char16_t* logPath = u"", const char16_t* extra = u"") {
  return TUnitVersionInfo{rcs, revision, date, logPath, extra, nullptr};
}

TEST(UnitVersionTest, KeywordsGiveTheirValues) {
  struct Case {
    const char16_t* text;
    const char16_t* rcs;
  } files[] = {{u"$RCSfile: Foo.pas,v $", u"Foo.pas"},
               {u"  $URL: any/path/Foo.pas $ ", u"Foo.pas"},
               {u"$URL: Foo.pas $", u"Foo.pas"},
               {u"Plain.pas", u"Plain.pas"},
               {u"$URL", u"$URL"}};
  for (const Case& c : files) {
    TUnitVersionInfo info = Info(c.text);
    EXPECT_EQ(TUnitVersion(&info).RCSfile(), c.rcs);
  }
  TUnitVersionInfo info = Info(u"$URL: a/B.pas $", u"$Revision: 3594 $", u"$Date: 2011-09-02 23:25:25 +0200 $",
                               u" source\\common ", u"");
  TUnitVersion v(&info);
  EXPECT_EQ(v.Revision(), u"3594");
  EXPECT_EQ(v.Date(), u"2011-09-02 23:25:25 +0200");
  EXPECT_EQ(v.LogPath(), u"source\\common");
  EXPECT_EQ(v.Summary(), u"source\\common\tB.pas\t3594\t2011-09-02 23:25:25 +0200");
  TUnitVersionInfo withExtra = Info(u"X.pas", u"1", u"d", u"p", u"more");
  EXPECT_EQ(TUnitVersion(&withExtra).Summary(), u"p\tX.pas\t1\td\tmore");
}

TEST(UnitVersionTest, DatesDecodeInTheirThreeForms) {
  struct Case {
    const char16_t* date;
    TDateTime value;
  } cases[] = {
      {u"$Date: 2011-09-02 23:25:25 +0200 $", EncodeDate(2011, 9, 2) + EncodeTime(23, 25, 25, 0)},
      {u"$Date: 2011/08/18 07:42:53 $", EncodeDate(2011, 8, 18) + EncodeTime(7, 42, 53, 0)},
      {u"09/02/2011 10:05:53 +0200 (Fri)", EncodeDate(2011, 9, 2) + EncodeTime(10, 5, 53, 0)},
      {u"02.09.2011 11:12:13", EncodeDate(2011, 9, 2) + EncodeTime(11, 12, 13, 0)},
      {u"09/02/2011 10/05/53", EncodeDate(2011, 9, 2) + EncodeTime(10, 5, 53, 0)},
      {u"2011-09-02", EncodeDate(2011, 9, 2)},
      {u"yesterday", 0},
  };
  for (const Case& c : cases) {
    TUnitVersionInfo info = Info(u"X.pas", u"", c.date);
    EXPECT_DOUBLE_EQ(TUnitVersion(&info).DateTime(), c.value) << String(c.date).size();
  }
}

class UnitVersioningTest : public ::testing::Test {
 protected:
  TOwned<TUnitVersioning> FRegistry = MakeOwned<TUnitVersioning>();
  HINSTANCE FExe = GetModuleHandle(nullptr);
};

TEST_F(UnitVersioningTest, ModulesKeepEachRecordOnce) {
  TUnitVersionInfo a = Info(u"$URL: x/A.pas $", u"", u"", u"source\\common");
  TUnitVersionInfo b = Info(u"B.pas", u"", u"", u"source\\windows");
  FRegistry->Add(FExe, &a);
  FRegistry->Add(FExe, &a);
  FRegistry->Add(FExe, &b);
  EXPECT_EQ(FRegistry->ModuleCount(), 1);
  EXPECT_EQ(FRegistry->Count(), 2);
  EXPECT_EQ(FRegistry->Items(1)->RCSfile(), u"B.pas");
  EXPECT_EQ(FRegistry->Items(2), nullptr);
  EXPECT_EQ(FRegistry->Items(-1), nullptr);
  EXPECT_EQ(FRegistry->IndexOf(u"b.PAS"), 1);
  EXPECT_EQ(FRegistry->IndexOf(u"B.pas", u"SOURCE\\windows"), 1);
  EXPECT_EQ(FRegistry->IndexOf(u"B.pas", u"source\\common"), -1);
  EXPECT_EQ(FRegistry->FindUnit(u"a.pas"), FRegistry->Items(0));
  // Positions outside the lists fail as the class library's lists do.
  EXPECT_THROW(FRegistry->Modules(0)->Items(2), EListError);
  EXPECT_THROW(FRegistry->Modules(0)->Items(-1), EListError);
  EXPECT_THROW(FRegistry->Modules(1), EListError);
  FRegistry->UnregisterModule(FExe);
  EXPECT_EQ(FRegistry->Count(), 0);
}

TEST_F(UnitVersioningTest, ModulesThatAreGoneArePruned) {
  TUnitVersionInfo a = Info(u"A.pas");
  FRegistry->Add(FExe, &a);
  FRegistry->Add(reinterpret_cast<HINSTANCE>(0x1234), &a);
  EXPECT_EQ(FRegistry->Modules(1)->Count(), 1);
  EXPECT_EQ(FRegistry->ModuleCount(), 1);
}

class CountingProvider : public TCustomUnitVersioningProvider {
  QM_CLASS(CountingProvider, TCustomUnitVersioningProvider)
 public:
  void LoadModuleUnitVersioningInfo(HINSTANCE) override { ++Loads; }
  void ReleaseModuleUnitVersioningInfo(HINSTANCE) override { ++Releases; }
  static inline int Loads = 0;
  static inline int Releases = 0;
};
QM_CLASS_IMPL(CountingProvider)

TEST_F(UnitVersioningTest, ProvidersAreHeldOncePerClassAndTold) {
  FRegistry->RegisterProvider(CountingProvider::StaticClass());
  FRegistry->RegisterProvider(CountingProvider::StaticClass());
  CountingProvider::Loads = CountingProvider::Releases = 0;
  FRegistry->LoadModuleUnitVersioningInfo(FExe);
  FRegistry->UnregisterModule(FExe);
  EXPECT_EQ(CountingProvider::Loads, 1);
  EXPECT_EQ(CountingProvider::Releases, 1);
}

// The executable's own records, registered by the support units' start.
TEST(SupportUnitsTest, TheUnitsRegisterInOrderAndEndWithNothingLeft) {
  size_t count = 0;
  const TVersionedUnit* units = VersionedUnits(count);
  ASSERT_EQ(count, 27u);
  TUnitVersioning* registry = AcquireUnitVersioningRegistry();
  ASSERT_NE(registry, nullptr);
  ASSERT_EQ(registry->Count(), 27);
  for (size_t i = 0; i < count; ++i) {
    TUnitVersion* v = registry->Items(static_cast<Integer>(i));
    EXPECT_EQ(v->Info(), &units[i].Info);
    EXPECT_EQ(v->RCSfile(), UTF8ToString(units[i].Name) + u".pas");
  }
  EXPECT_EQ(registry->Items(0)->Revision(), u"3587");
  EXPECT_EQ(registry->Items(26)->Revision(), u"3594");
  EXPECT_DOUBLE_EQ(registry->Items(26)->DateTime(), EncodeDate(2011, 9, 2) + EncodeTime(23, 25, 25, 0));

  // The end routines: the first removes the whole module, the registry's
  // own shuts it down, and nothing registers after that.
  RemoveUnitVersionInfo(SupportInstance());
  EXPECT_EQ(registry->Count(), 0);
  ShutDownUnitVersioningRegistry();
  EXPECT_EQ(AcquireUnitVersioningRegistry(), nullptr);
  AddUnitVersionInfo(SupportInstance(), &units[0].Info);
  EXPECT_EQ(AcquireUnitVersioningRegistry(), nullptr);

  // As the program started.
  ResetUnitVersioningRegistry();
  for (size_t i = 0; i < count; ++i) AddUnitVersionInfo(SupportInstance(), &units[i].Info);
  EXPECT_EQ(AcquireUnitVersioningRegistry()->Count(), 27);
}

// The data provider's classes are known by name from its start to its end.
TEST(SupportUnitsTest, TheDataProviderClassesAreFoundByNameWhileTheUnitRuns) {
  const char16_t* names[] = {u"TAuxDataItemsList", u"TAuxCustomDataItemsImages", u"TAuxCustomDataItemsTextRenderer",
                             u"TAuxBaseDataItemsListManagement", u"TAuxBaseDataItem", u"TAuxDataItemTextImpl",
                             u"TAuxDataItemImageImpl", u"TAuxDataItemContextTextImpl",
                             u"TAuxDataItemBlockableTextImpl", u"TAuxDataConsumer", u"TAuxDataConsumerItemSelect",
                             u"TAuxDataContexts", u"TAuxDataContext", u"TAuxManagedDataContext",
                             u"TAuxFixedDataContext"};
  for (const char16_t* name : names) EXPECT_NE(GetClass(name), nullptr) << UTF8Encode(name);
  UnregisterDataProviderClasses();
  for (const char16_t* name : names) EXPECT_EQ(GetClass(name), nullptr) << UTF8Encode(name);
  // As the program started.
  RegisterDataProviderClasses();
  EXPECT_NE(GetClass(u"TAuxFixedDataContext"), nullptr);
}

// The last unit gives the drag cursors four more slots.
TEST(SupportUnitsTest, TheDragCursorAliasesAnswerTheDragCursors) {
  ASSERT_NE(Screen(), nullptr);
  EXPECT_NE(Screen()->Cursors(crMultiDrag), nullptr);
  EXPECT_EQ(Screen()->Cursors(368), Screen()->Cursors(crMultiDrag));
  EXPECT_EQ(Screen()->Cursors(369), Screen()->Cursors(crDrag));
  EXPECT_EQ(Screen()->Cursors(370), Screen()->Cursors(crMultiDrag));
  EXPECT_EQ(Screen()->Cursors(371), Screen()->Cursors(crMultiDrag));
  EXPECT_NE(Screen()->Cursors(369), Screen()->Cursors(368));
}

}  // namespace
