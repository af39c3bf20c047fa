// The look-and-feel settings: inheritance from a master and the root, the
// controller, the palette-change window, and the form data.

#include <gtest/gtest.h>

#include <vector>

#include "FakeUxTheme.h"
#include "kit/core/LookAndFeels.h"
#include "kit/painters/LookAndFeelPainters.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/Streams.h"
#include "platform/win/WinMessages.h"
#include "platform/win/WinUser.h"

using namespace kit;

namespace {

// Records what a look-and-feel's OnChanged reports.
struct TChangeLog {
  // The reported values are kept in the order they arrive, so a case can check how often OnChanged
  // fired as well as what it named.
  std::vector<TwkLookAndFeelValues> Calls;
  void Changed(TwkLookAndFeel*, TwkLookAndFeelValues values) { Calls.push_back(values); }
  // The handler holds a plain pointer to this log. Nothing may fire it once the log has left its
  // scope, so a log that dies before the next change needs OnChanged cleared first.
  void Watch(TwkLookAndFeel* lf) { lf->OnChanged = TwkLookAndFeelChangedEvent(this, &TChangeLog::Changed); }
};

// Every case leaves the root as the unit's start made it.
struct TLookAndFeelFixture : ::testing::Test {
  TwkLookAndFeel* Root = wkGlobalRootLookAndFeel();
  // The root outlives the case, but a log it might report to does not, since the case's locals are
  // gone by now. OnChanged is therefore cleared before Reset, which may itself report a change.
  void TearDown() override {
    Root->OnChanged = nullptr;
    Root->Reset();
  }
  static TOwned<TwkLookAndFeel> NewLookAndFeel() {
    // The null owner is cast to give the argument the type TPersistent*. With no owner to free it,
    // the object belongs to the TOwned that is returned.
    return TOwned<TwkLookAndFeel>(NewObject<TwkLookAndFeel>(static_cast<TPersistent*>(nullptr)));
  }
};

using TwkLookAndFeelTest = TLookAndFeelFixture;

TEST_F(TwkLookAndFeelTest, ANewOneFollowsTheRootsDefaults) {
  TOwned<TwkLookAndFeel> lf = NewLookAndFeel();
  EXPECT_EQ(lf->Kind(), lfUltraFlat);
  EXPECT_TRUE(lf->NativeStyle());
  EXPECT_EQ(lf->SkinName(), u"");
  EXPECT_EQ(lf->SkinPainter(), nullptr);
  // An assertion that ends the case, because the next line reads through the pointer.
  ASSERT_NE(lf->Painter(), nullptr);
  EXPECT_EQ(lf->Painter()->LookAndFeelName(), u"UltraFlat");
  EXPECT_EQ(lf->MasterLookAndFeel(), Root);
}

TEST_F(TwkLookAndFeelTest, TheRootsKindReachesItsDependants) {
  TOwned<TwkLookAndFeel> lf = NewLookAndFeel();
  TChangeLog log;
  log.Watch(lf.get());
  // The new look-and-feel has no kind of its own and reads it from the root. The change there
  // alters its effective kind from lfUltraFlat to lfOffice11, which is reported once and names the
  // kind alone.
  Root->SetKind(lfOffice11);
  EXPECT_EQ(lf->Kind(), lfOffice11);
  ASSERT_EQ(log.Calls.size(), 1u);
  EXPECT_EQ(log.Calls[0], (TwkLookAndFeelValues{lfvKind}));
  EXPECT_EQ(lf->Painter()->LookAndFeelName(), u"Office11");
}

TEST_F(TwkLookAndFeelTest, AKindSetToWhatIsInheritedFiresNothingAndStopsFollowing) {
  TOwned<TwkLookAndFeel> lf = NewLookAndFeel();
  TChangeLog log;
  log.Watch(lf.get());
  // The effective kind stays lfUltraFlat, so nothing is reported, yet the value now counts as
  // assigned. That is why the root's later change to lfFlat neither alters this kind nor fires the
  // event.
  lf->SetKind(lfUltraFlat);
  EXPECT_TRUE(log.Calls.empty());
  EXPECT_TRUE(lf->AssignedValues().Contains(lfvKind));
  Root->SetKind(lfFlat);
  EXPECT_EQ(lf->Kind(), lfUltraFlat);
  EXPECT_TRUE(log.Calls.empty());
}

TEST_F(TwkLookAndFeelTest, SetStyleMapsStylesToKindAndNativeStyle) {
  TOwned<TwkLookAndFeel> lf = NewLookAndFeel();
  lf->SetKind(lfStandard);
  // lfsNative turns the native flag on and leaves the kind at lfStandard. lfsSkin below turns the
  // flag off and moves the kind to lfUltraFlat, so the styles differ in which of the two settings
  // they touch.
  lf->SetStyle(lfsNative);
  EXPECT_TRUE(lf->NativeStyle());
  EXPECT_EQ(lf->Kind(), lfStandard);
  lf->SetStyle(lfsSkin);
  EXPECT_FALSE(lf->NativeStyle());
  EXPECT_EQ(lf->Kind(), lfUltraFlat);
  lf->SetStyle(lfsFlat);
  EXPECT_EQ(lf->EffectiveStyle(), lfsFlat);
}

TEST_F(TwkLookAndFeelTest, DependantsOfADestroyedMasterFollowTheRoot) {
  TOwned<TwkLookAndFeel> dependant = NewLookAndFeel();
  {
    TOwned<TwkLookAndFeel> master = NewLookAndFeel();
    master->SetKind(lfStandard);
    // The dependant has no kind assigned, so it takes lfStandard from its new master.
    dependant->SetMasterLookAndFeel(master.get());
    EXPECT_EQ(dependant->Kind(), lfStandard);
    // Created after the master is attached, so the change that SetMasterLookAndFeel causes is not
    // in the log.
    TChangeLog log;
    log.Watch(dependant.get());
    // The dependant still points at the master when it is destroyed. It is handed over to the
    // root, its effective kind goes from lfStandard to lfUltraFlat, and that arrives as one
    // report.
    master.reset();
    ASSERT_EQ(log.Calls.size(), 1u);
    EXPECT_EQ(log.Calls[0], (TwkLookAndFeelValues{lfvKind}));
    // The log ends with this block while the dependant lives on, so the handler must let go of it
    // here.
    dependant->OnChanged = nullptr;
  }
  EXPECT_EQ(dependant->MasterLookAndFeel(), Root);
  EXPECT_EQ(dependant->Kind(), lfUltraFlat);
}

TEST_F(TwkLookAndFeelTest, UpdatesFoldTheirChangesIntoOne) {
  TOwned<TwkLookAndFeel> lf = NewLookAndFeel();
  TChangeLog log;
  log.Watch(lf.get());
  // Until the matching EndUpdate the two setters only gather what changed. EndUpdate then reports
  // the union of both values in a single call.
  lf->BeginUpdate();
  lf->SetKind(lfFlat);
  lf->SetNativeStyle(false);
  EXPECT_TRUE(log.Calls.empty());
  lf->EndUpdate();
  ASSERT_EQ(log.Calls.size(), 1u);
  EXPECT_EQ(log.Calls[0], (TwkLookAndFeelValues{lfvKind, lfvNativeStyle}));
}

TEST_F(TwkLookAndFeelTest, AnUnknownSkinNameLeavesThePainterToTheKind) {
  TOwned<TwkLookAndFeel> lf = NewLookAndFeel();
  // With native style off, the painter depends on the skin name and the kind alone. The name finds
  // no skin, so the choice falls through to the painter of lfUltraFlat.
  lf->SetNativeStyle(false);
  lf->SetSkinName(u"NoSuchSkin");
  EXPECT_EQ(lf->SkinPainter(), nullptr);
  EXPECT_EQ(lf->Painter()->LookAndFeelName(), u"UltraFlat");
}

TEST_F(TwkLookAndFeelTest, ControllersSteerOnlyTheRootAndTheLastOneResetsIt) {
  TOwned<TwkLookAndFeel> lf = NewLookAndFeel();
  TOwned<TwkLookAndFeelController> first(NewObject<TwkLookAndFeelController>(nullptr));
  TOwned<TwkLookAndFeelController> second(NewObject<TwkLookAndFeelController>(nullptr));
  lf->AddChangeListener(first.get());  // ignored: only the root takes controllers
  // The controller writes its kind to the root. The other look-and-feel changes because it
  // inherits from the root, not because of the listener call above.
  first->SetKind(lfStandard);
  EXPECT_EQ(Root->Kind(), lfStandard);
  EXPECT_EQ(lf->Kind(), lfStandard);
  first.reset();
  EXPECT_EQ(Root->Kind(), lfStandard);  // one controller is still there
  // With the last controller gone the root is reset: the kind is back at lfUltraFlat and nothing
  // is left assigned, so it is not merely set to the default value.
  second.reset();
  EXPECT_EQ(Root->Kind(), lfUltraFlat);
  EXPECT_TRUE(Root->AssignedValues().Empty());
}

TEST_F(TwkLookAndFeelTest, ASystemColourChangeReachesEveryLookAndFeel) {
  TOwned<TwkLookAndFeel> a = NewLookAndFeel();
  TOwned<TwkLookAndFeel> b = NewLookAndFeel();
  TChangeLog logA, logB;
  logA.Watch(a.get());
  logB.Watch(b.get());
  ASSERT_NE(wkSystemPaletteChangedListener(), nullptr);
  // SendMessage returns after the window has handled the message, so the logs can be read at once
  // without pumping.
  SendMessage(wkSystemPaletteChangedListener()->WindowHandle(), WM_SYSCOLORCHANGE, 0, 0);
  // Each is told by its own notifier and once more through the root.
  ASSERT_FALSE(logA.Calls.empty());
  ASSERT_FALSE(logB.Calls.empty());
  // The first entry alone is compared, since more than one report arrives. It names native style
  // although nobody set it, which makes the listeners pick up the new colours.
  EXPECT_EQ(logA.Calls[0], (TwkLookAndFeelValues{lfvNativeStyle}));
  EXPECT_EQ(logB.Calls[0], (TwkLookAndFeelValues{lfvNativeStyle}));
}

TEST_F(TwkLookAndFeelTest, AssignCopiesTheSettingsAndTheMaster) {
  TOwned<TwkLookAndFeel> master = NewLookAndFeel();
  master->SetKind(lfOffice11);
  TOwned<TwkLookAndFeel> source = NewLookAndFeel();
  source->SetMasterLookAndFeel(master.get());
  source->SetNativeStyle(false);
  TOwned<TwkLookAndFeel> copy = NewLookAndFeel();
  TChangeLog log;
  log.Watch(copy.get());
  // The copy's kind goes from lfUltraFlat to lfOffice11 through the new master, and its native
  // style from true to false. Both are reported in one call, while AssignedValues holds native
  // style alone because the kind is still inherited.
  copy->Assign(source.get());
  EXPECT_EQ(copy->MasterLookAndFeel(), master.get());
  EXPECT_EQ(copy->AssignedValues(), (TwkLookAndFeelValues{lfvNativeStyle}));
  EXPECT_EQ(copy->Kind(), lfOffice11);
  ASSERT_EQ(log.Calls.size(), 1u);
  EXPECT_EQ(log.Calls[0], (TwkLookAndFeelValues{lfvKind, lfvNativeStyle}));
  copy->OnChanged = nullptr;
}

// With a visual style the native look is chosen while native style is on.
class TwkLookAndFeelThemedTest : public TFakeUxThemeTest {
 protected:
  // These cases do not use the fixture above, so the shared root is reset here, before the base
  // class takes down its own part.
  void TearDown() override {
    wkGlobalRootLookAndFeel()->Reset();
    TFakeUxThemeTest::TearDown();
  }
};

TEST_F(TwkLookAndFeelThemedTest, NativeStyleTakesTheNativePainterWhenThemesAreAvailable) {
  // The expectations below hold only with themes available, so the case stops here without them.
  ASSERT_TRUE(qmThemesAvailable());
  TOwned<TwkLookAndFeel> lf(NewObject<TwkLookAndFeel>(static_cast<TPersistent*>(nullptr)));
  EXPECT_EQ(lf->EffectiveStyle(), lfsNative);
  EXPECT_EQ(lf->Painter()->LookAndFeelName(), u"Native");
  lf->SetNativeStyle(false);
  EXPECT_EQ(lf->Painter()->LookAndFeelName(), u"UltraFlat");
}

// A component with a look-and-feel, as the controls of the family carry one.
class TStyled : public TComponent {
  QM_CLASS(TStyled, TComponent)
 public:
  // The component is passed to the look-and-feel as its owner, but FStyle is what frees it.
  explicit TStyled(TComponent* owner) : TComponent(owner), FStyle(NewObject<TwkLookAndFeel>(this)) {}
  TwkLookAndFeel* Style() const { return FStyle.get(); }

 private:
  TOwned<TwkLookAndFeel> FStyle;
};

// Gives the component as form text by writing it in binary form and converting that.
std::string TextOf(TComponent* root) {
  TOwned<TMemoryStream> binary = MakeOwned<TMemoryStream>();
  TOwned<TWriter> writer = MakeOwned<TWriter>(binary.get());
  writer->WriteDescendent(root, nullptr);
  // The writer is finished before the stream is rewound, so it can add nothing once the position
  // is back at 0, where the conversion starts to read.
  writer.reset();
  binary->SetPosition(0);
  TOwned<TMemoryStream> text = MakeOwned<TMemoryStream>();
  ObjectBinaryToText(binary.get(), text.get());
  return std::string(static_cast<const char*>(text->Memory()), text->Size());
}

// The reverse of TextOf. Both streams are rewound between writing and reading, because each
// conversion starts at the current position.
TOwned<TStyled> ReadStyled(const std::string& text) {
  TOwned<TMemoryStream> in = MakeOwned<TMemoryStream>();
  in->WriteBuffer(text.data(), static_cast<Integer>(text.size()));
  in->SetPosition(0);
  TOwned<TMemoryStream> binary = MakeOwned<TMemoryStream>();
  ObjectTextToBinary(in.get(), binary.get());
  binary->SetPosition(0);
  // A root of another class gives null, so a caller must test the result before using it.
  return TOwned<TStyled>(dynamic_cast<TStyled*>(ReadComponentFromStream(binary.get(), nullptr)));
}

using TwkLookAndFeelStreamingTest = TLookAndFeelFixture;

TEST_F(TwkLookAndFeelStreamingTest, AnAssignedEmptySkinNameSurvivesTheFormData) {
  // The reader finds the class by the name in the text, so it has to be registered before anything
  // is read.
  RegisterClass(TStyled::StaticClass());
  TOwned<TStyled> styled(NewObject<TStyled>(nullptr));
  styled->SetName(u"Styled");
  styled->Style()->SetKind(lfFlat);
  // Setting the name marks it as assigned, and assigned values are the ones written. Native style
  // was left alone, so the text has no line for it and it stays unassigned after reading.
  styled->Style()->SetSkinName(u"");
  const std::string text = TextOf(styled.get());
  EXPECT_NE(text.find("Style.Kind = lfFlat"), std::string::npos) << text;
  EXPECT_NE(text.find("Style.SkinName = ''"), std::string::npos) << text;
  EXPECT_EQ(text.find("Style.NativeStyle"), std::string::npos) << text;
  TOwned<TStyled> back = ReadStyled(text);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Style()->Kind(), lfFlat);
  EXPECT_EQ(back->Style()->AssignedValues(), (TwkLookAndFeelValues{lfvKind, lfvSkinName}));
}

TEST_F(TwkLookAndFeelStreamingTest, AnUnknownKindRaisesTheReadersErrorNamingTheProperty) {
  RegisterClass(TStyled::StaticClass());
  const std::string text = "object Styled: TStyled\r\n  Style.Kind = lfShiny\r\nend\r\n";
  try {
    ReadStyled(text);
    // Reached only if reading succeeds. An exception of another type than Exception passes the
    // handler and fails the case as well.
    FAIL() << "read without an error";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find(u"Kind"), String::npos);
  }
}

}  // namespace

// Publishes Style under the name that appears as the prefix of "Style.Kind" in the form text. It
// stands outside the unnamed namespace but in the same source file, so TStyled is still visible.
QM_CLASS_INFO(TStyled, "LookAndFeelsTest") { d.Property(u"Style", &TStyled::Style); }
