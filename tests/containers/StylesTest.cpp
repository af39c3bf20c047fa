// Styles, their maps and sheets, and the repository: which values a map
// answers, what it announces when styles change or go, and what the form
// data keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "containers/Styles.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/Streams.h"

using namespace containers;

namespace {

// A map that logs the indexes it announces.
class TLoggedStyles : public TwkCustomStyles {
  QM_CLASS(TLoggedStyles, TwkCustomStyles)
 public:
  explicit TLoggedStyles(TPersistent* AOwner) : TwkCustomStyles(AOwner) {}
  std::vector<Integer> Changed;

 protected:
  // Tests compare the exact sequence, so the log keeps repeats and order.
  void DoValueChanged(Integer AIndex) override { Changed.push_back(AIndex); }
};

class TLoggedSheet : public TwkCustomStyleSheet {
  QM_CLASS(TLoggedSheet, TwkCustomStyleSheet)
 public:
  explicit TLoggedSheet(TComponent* AOwner) : TwkCustomStyleSheet(AOwner) {}
  // The sheet's map gets the same class as TStyledThing's. A map refuses a sheet of another class,
  // so the two could not be joined without this.
  TClass GetStylesClass() const override { return TLoggedStyles::StaticClass(); }
  TLoggedStyles* Logged() const { return static_cast<TLoggedStyles*>(Styles()); }
};

// A component with a map of its own, which looks at slot 4 whenever the
// form data asks for its "Probe".
class TStyledThing : public TComponent {
  QM_CLASS(TStyledThing, TComponent)
 public:
  // The map is given the component as its owner, and it is that owner's writing which decides
  // whether values of a sheet are answered.
  explicit TStyledThing(TComponent* AOwner) : TComponent(AOwner), FStyles(NewObject<TLoggedStyles>(this)) {}
  TLoggedStyles* Styles() const { return FStyles.get(); }
  // A getter with a side effect: the writer calls it while storing the component, which is the one
  // moment the test wants to look at slot 4. The value returned is of no interest.
  Integer Probe() const {
    SeenWhileWriting = FStyles->Values(4);
    return 1;
  }
  // Does nothing, but makes the property writable. A writer skips simple properties that cannot be
  // set, and then Probe would not be called.
  void SetProbe(Integer) {}
  // Mutable because the getter that fills it is const.
  mutable TwkCustomStyle* SeenWhileWriting = nullptr;

 private:
  TOwned<TLoggedStyles> FStyles;
};

// A form root that holds the repository.
class TStylesRoot : public TComponent {
  QM_CLASS(TStylesRoot, TComponent)
 public:
  using TComponent::TComponent;
};

// A listener that never removes itself.
class TStubbornListener : public TNoRefCountObject, public virtual IwkStyleChangeListener {
  // Without reference counting the listener can live on the stack, and releasing an interface
  // reference does not free it.
  QM_CLASS(TStubbornListener, TNoRefCountObject)
  QM_INTERFACES(IwkStyleChangeListener)
 public:
  void StyleValueChanged(TwkCustomStyle*) override {}
  // Counts the call and stays subscribed, where a listener would normally remove itself.
  void StyleDestroying(TwkCustomStyle*) override { ++Told; }
  int Told = 0;
};

}  // namespace

// These stand at file scope between two unnamed namespaces; the class names remain visible
// throughout the file.
QM_CLASS_IMPL(TLoggedStyles)
QM_CLASS_IMPL(TLoggedSheet)
QM_CLASS_INFO(TStyledThing, "StylesTest") { d.Property(u"Probe", &TStyledThing::Probe, &TStyledThing::SetProbe); }
QM_CLASS_IMPL(TStylesRoot)
QM_CLASS_IMPL(TStubbornListener)

namespace {

// Builds a small form: a root that owns a repository, to which the helpers add styles and sheets.
// Freeing the root therefore ends everything a test made through them.
struct TStylesFixture : ::testing::Test {
  void SetUp() override {
    // The reader creates components from the class names in the text, so the classes must be
    // registered before ReadText is used.
    RegisterClasses({TStyledThing::StaticClass(), TStylesRoot::StaticClass(), TLoggedSheet::StaticClass(),
                     TwkStyleRepository::StaticClass()});
    Root.reset(NewObject<TStylesRoot>(nullptr));
    Root->SetName(u"Root");
    Repository = NewObject<TwkStyleRepository>(Root.get());
    // The name is what the form text shows and what FindComponent looks for after reading.
    Repository->SetName(u"Repository");
  }
  TwkStyle* NewStyle(const String& name) {
    // The repository lists the style while the root is its owner as a component. The cast holds
    // because this very class is asked for.
    auto* style = static_cast<TwkStyle*>(Repository->CreateItemEx(TwkStyle::StaticClass(), Root.get()));
    style->SetName(name);
    return style;
  }
  TLoggedSheet* NewSheet(const String& name) {
    auto* sheet = static_cast<TLoggedSheet*>(Repository->CreateStyleSheetEx(TLoggedSheet::StaticClass(), Root.get()));
    sheet->SetName(name);
    return sheet;
  }
  TOwned<TStylesRoot> Root;
  TwkStyleRepository* Repository = nullptr;  // owned by the root
};

// Gives the form data of a component and what it owns as text, by way of the binary format.
std::string TextOf(TComponent* root) {
  TOwned<TMemoryStream> binary = MakeOwned<TMemoryStream>();
  TOwned<TWriter> writer = MakeOwned<TWriter>(binary.get());
  // With no ancestor to compare with, the whole component is written and not just differences.
  writer->WriteDescendent(root, nullptr);
  // The writer buffers, and destroying it flushes the rest. Reading the stream before that could
  // miss the end.
  writer.reset();
  binary->SetPosition(0);
  TOwned<TMemoryStream> text = MakeOwned<TMemoryStream>();
  ObjectBinaryToText(binary.get(), text.get());
  // The stream's memory has no closing zero, so the length is passed along.
  return std::string(static_cast<const char*>(text->Memory()), text->Size());
}

// The opposite of TextOf. No instance is passed in, so the reader creates the root itself, and the
// caller owns the result.
TOwned<TComponent> ReadText(const std::string& text) {
  TOwned<TMemoryStream> in = MakeOwned<TMemoryStream>();
  in->WriteBuffer(text.data(), static_cast<Integer>(text.size()));
  in->SetPosition(0);
  return TOwned<TComponent>(ReadComponentFromStream(in.get(), nullptr));
}

using TwkStyleTest = TStylesFixture;

TEST_F(TwkStyleTest, EachValueMarksItselfSetOrUnsetAndOnlySetValuesAreStored) {
  TwkStyle* style = NewStyle(u"Style1");
  style->SetColor(clRed);
  style->SetTextColor(clBlue);
  EXPECT_EQ(style->AssignedValues(), (TwkStyleValues{svColor, svTextColor}));
  // clDefault stands for no colour, so setting it takes the mark away again.
  style->SetColor(clDefault);
  EXPECT_EQ(style->AssignedValues(), TwkStyleValues{svTextColor});

  TOwned<TBitmap> picture = MakeOwned<TBitmap>(4, 4);
  style->SetBitmap(picture.get());
  EXPECT_TRUE(style->AssignedValues().Contains(svBitmap));
  TOwned<TBitmap> empty = MakeOwned<TBitmap>();
  // An empty picture unsets the value in the same way.
  style->SetBitmap(empty.get());
  EXPECT_FALSE(style->AssignedValues().Contains(svBitmap));

  TOwned<TFont> font = MakeOwned<TFont>();
  // The font is marked by being set, even though it is a fresh one with nothing changed.
  style->SetFont(font.get());
  EXPECT_TRUE(style->AssignedValues().Contains(svFont));

  const std::string text = TextOf(Root.get());
  // The two spaces matter: "TextColor =" contains "Color =" but has no spaces right before that
  // word.
  EXPECT_EQ(text.find("  Color ="), std::string::npos) << text;
  // clBlue is 0xFF0000, as blue is the high byte of a TColor, and is written in decimal as
  // 16711680.
  EXPECT_NE(text.find("TextColor = 16711680"), std::string::npos) << text;
  EXPECT_NE(text.find("AssignedValues = [svFont, svTextColor]"), std::string::npos) << text;
}

TEST_F(TwkStyleTest, AssignTakesTheSourcesMarksOverWhatItsSettersConcluded) {
  TwkStyle* source = NewStyle(u"Source");
  source->SetColor(clRed);
  // Splits value from mark, a state the colour setter alone would not produce.
  source->SetAssignedValues({});  // the colour is there but counts as unset
  TwkStyle* target = NewStyle(u"Target");
  target->Assign(source);
  EXPECT_EQ(target->Color(), clRed);
  // Copying the colour through the setter would mark svColor. The source's empty set has to be
  // taken over after that.
  EXPECT_EQ(target->AssignedValues(), TwkStyleValues{});
}

TEST_F(TwkStyleTest, AListenerThatStaysSubscribedIsToldOnceAndTheStyleStillGoes) {
  TwkStyle* style = NewStyle(u"Style1");
  TStubbornListener listener;
  style->AddListener(&listener);
  // Added twice on purpose, yet it may be told only once.
  style->AddListener(&listener);
  // A destructor that waited for its listeners to leave would hang here, since this one stays.
  FreeObject(style);
  EXPECT_EQ(listener.Told, 1);
  EXPECT_EQ(Repository->Count(), 0);
}

using TwkCustomStylesTest = TStylesFixture;

TEST_F(TwkCustomStylesTest, OwnValuesWinSheetValuesFillTheGapsAndStayOutWhileTheOwnerIsWritten) {
  TwkStyle* own = NewStyle(u"Own");
  TwkStyle* shared3 = NewStyle(u"Shared3");
  TwkStyle* shared4 = NewStyle(u"Shared4");
  TLoggedSheet* sheet = NewSheet(u"Sheet");
  sheet->Styles()->SetValues(3, shared3);
  sheet->Styles()->SetValues(4, shared4);
  auto* thing = NewObject<TStyledThing>(Root.get());
  thing->SetName(u"Thing");
  // Slot 3 is filled both here and in the sheet, slot 4 only in the sheet and slot 5 in neither,
  // which gives the three cases checked below.
  thing->Styles()->SetValues(3, own);
  thing->Styles()->SetStyleSheet(sheet);

  EXPECT_EQ(thing->Styles()->Values(3), own);
  EXPECT_EQ(thing->Styles()->Values(4), shared4);
  EXPECT_EQ(thing->Styles()->Values(5), nullptr);
  // The text is not needed. The call is made because writing the root runs Probe, during which a
  // value from the sheet must not appear as the owner's own.
  TextOf(Root.get());
  EXPECT_EQ(thing->SeenWhileWriting, nullptr);
  // The sheet's values are back once writing is over.
  EXPECT_EQ(thing->Styles()->Values(4), shared4);
}

TEST_F(TwkCustomStylesTest, SettingAndLeavingASheetAnnouncesEveryIndexAlongItsChain) {
  TLoggedSheet* base = NewSheet(u"Base");
  TLoggedSheet* top = NewSheet(u"Top");
  base->Styles()->SetValues(7, NewStyle(u"S7"));
  top->Styles()->SetValues(2, NewStyle(u"S2"));
  // The chain runs from the thing to Top and on to Base, so a lookup that fails in one goes to the
  // next.
  top->Styles()->SetStyleSheet(base);
  auto* thing = NewObject<TStyledThing>(Root.get());
  thing->Styles()->SetStyleSheet(top);
  // 2 comes from Top and 7 from Base, though only Top was set as the thing's sheet.
  EXPECT_EQ(thing->Styles()->Changed, (std::vector<Integer>{2, 7}));
  EXPECT_NE(thing->Styles()->Values(7), nullptr);

  // A change in the sheet behind reaches the map through the sheet in front.
  thing->Styles()->Changed.clear();
  base->Styles()->SetValues(9, NewStyle(u"S9"));
  EXPECT_EQ(thing->Styles()->Changed, std::vector<Integer>{9});

  thing->Styles()->Changed.clear();
  FreeObject(top);
  EXPECT_EQ(thing->Styles()->StyleSheet(), nullptr);
  // Without Top the thing no longer reaches Base either, so it announces Base's 7 and 9 as well,
  // although Base is still alive.
  EXPECT_EQ(thing->Styles()->Changed, (std::vector<Integer>{2, 7, 9}));
}

TEST_F(TwkCustomStylesTest, FreeingAStyleUsedTwiceAnnouncesItsIndexesFromTheLast) {
  TwkStyle* style = NewStyle(u"Style1");
  auto* thing = NewObject<TStyledThing>(Root.get());
  thing->Styles()->SetValues(1, style);
  thing->Styles()->SetValues(5, style);
  thing->Styles()->Changed.clear();
  FreeObject(style);
  // Freeing a style walks the slots backwards, so removing one does not shift those still to be
  // visited.
  EXPECT_EQ(thing->Styles()->Changed, (std::vector<Integer>{5, 1}));
  EXPECT_EQ(thing->Styles()->ItemCount(), 0);
}

TEST_F(TwkCustomStylesTest, ASheetWhoseChainLeadsBackOrOfAnotherClassIsIgnored) {
  TLoggedSheet* a = NewSheet(u"A");
  TLoggedSheet* b = NewSheet(u"B");
  b->Styles()->SetStyleSheet(a);
  // B already leads to A, so accepting this would close a circle and a lookup of an empty slot
  // would not end. The call is ignored without an error.
  a->Styles()->SetStyleSheet(b);
  EXPECT_EQ(a->Styles()->StyleSheet(), nullptr);
  a->Styles()->SetStyleSheet(a);
  EXPECT_EQ(a->Styles()->StyleSheet(), nullptr);
  auto* plain = static_cast<TwkCustomStyleSheet*>(
      Repository->CreateStyleSheetEx(TwkCustomStyleSheet::StaticClass(), Root.get()));
  b->Styles()->SetStyleSheet(plain);
  // A refused sheet leaves the earlier one in place instead of clearing it.
  EXPECT_EQ(b->Styles()->StyleSheet(), a);
}

TEST_F(TwkCustomStylesTest, ResetClearsEverySlotAlsoWhereTheIndexesHaveGaps) {
  auto* thing = NewObject<TStyledThing>(Root.get());
  thing->Styles()->SetValues(4, NewStyle(u"S4"));
  // With two items at 4 and 9, a loop over positions 0 and 1 taken as indexes would clear neither.
  thing->Styles()->SetValues(9, NewStyle(u"S9"));
  thing->Styles()->Changed.clear();
  thing->Styles()->ResetStyles();
  EXPECT_EQ(thing->Styles()->ItemCount(), 0);
  // Resetting announces in rising order, unlike the freeing of a shared style, which starts at the
  // last.
  EXPECT_EQ(thing->Styles()->Changed, (std::vector<Integer>{4, 9}));
}

using TwkCustomStyleSheetTest = TStylesFixture;

TEST_F(TwkCustomStyleSheetTest, ACaptionEqualToTheNameInAnyCaseIsStoredEmpty) {
  TLoggedSheet* sheet = NewSheet(u"Sheet1");
  // No caption has been set, so the name is answered.
  EXPECT_EQ(sheet->Caption(), u"Sheet1");
  sheet->SetCaption(u"SHEET1");
  // The name's own spelling comes back and not "SHEET1", which shows that the text was not kept.
  EXPECT_EQ(sheet->Caption(), u"Sheet1");
  EXPECT_EQ(TextOf(Root.get()).find("Caption"), std::string::npos);
  sheet->SetCaption(u"Blue rows");
  EXPECT_EQ(sheet->Caption(), u"Blue rows");
}

TEST_F(TwkCustomStyleSheetTest, CopyFromMakesNewStylesInTheRepositoryAtTheSameIndexes) {
  TLoggedSheet* source = NewSheet(u"Source");
  TwkStyle* red = NewStyle(u"Red");
  red->SetColor(clRed);
  source->Styles()->SetValues(6, red);
  TLoggedSheet* copy = NewSheet(u"Copy");
  copy->CopyFrom(source);
  // The cast gives null for an empty slot as well as for another class, so the next check covers
  // both.
  auto* made = dynamic_cast<TwkStyle*>(copy->Styles()->Values(6));
  ASSERT_NE(made, nullptr);
  // The copy must have a style of its own, or a change to one sheet's colours would show in the
  // other.
  EXPECT_NE(made, red);
  EXPECT_EQ(made->Color(), clRed);
  EXPECT_EQ(made->StyleRepository(), Repository);
  // The new style gets the same component owner as the others, so it is stored and freed with the
  // form.
  EXPECT_EQ(made->Owner(), Root.get());
}

using TwkStyleRepositoryTest = TStylesFixture;

TEST_F(TwkStyleRepositoryTest, FormDataKeepsStylesSheetsTheirLinksAndBuiltIn) {
  TwkStyle* red = NewStyle(u"Red");
  red->SetColor(clRed);
  TLoggedSheet* sheet = NewSheet(u"Sheet");
  sheet->SetCaption(u"Reds");
  sheet->Styles()->SetValues(2, red);
  const std::string text = TextOf(Root.get());
  // BuiltIn is written even when it is False.
  EXPECT_NE(text.find("BuiltIn = False"), std::string::npos) << text;
  // Styles come before sheets, both nested under the repository.
  const size_t repository = text.find("object Repository: TwkStyleRepository");
  const size_t style = text.find("object Red: TwkStyle");
  const size_t sheetAt = text.find("object Sheet: TLoggedSheet");
  ASSERT_NE(repository, std::string::npos) << text;
  EXPECT_LT(repository, style);
  EXPECT_LT(style, sheetAt);

  TOwned<TComponent> read = ReadText(text);
  auto* readRepository = dynamic_cast<TwkStyleRepository*>(read->FindComponent(u"Repository"));
  ASSERT_NE(readRepository, nullptr);
  // These checks stop the test before the first style and sheet are fetched by index.
  ASSERT_EQ(readRepository->Count(), 1);
  ASSERT_EQ(readRepository->StyleSheetCount(), 1);
  auto* readRed = dynamic_cast<TwkStyle*>(readRepository->Items(0));
  ASSERT_NE(readRed, nullptr);
  EXPECT_EQ(readRed->Color(), clRed);
  // Color was the only value set before writing, and reading must not mark others.
  EXPECT_EQ(readRed->AssignedValues(), TwkStyleValues{svColor});
  EXPECT_EQ(readRepository->StyleSheets(0)->Caption(), u"Reds");
  EXPECT_FALSE(readRepository->StyleSheets(0)->BuiltIn());
}

TEST_F(TwkStyleTest, ScalingScalesTheFontAndRestoringDefaultsClearsEveryMark) {
  TwkStyle* style = NewStyle(u"Style1");
  style->Font()->SetHeight(-12);
  style->SetColor(clRed);
  style->ScaleStyle(3, 2);
  // -12 * 3 / 2 = -18. The sign stays, as a negative height gives the character size rather than
  // the cell's.
  EXPECT_EQ(style->Font()->Height(), -18);
  style->RestoreDefaults();
  EXPECT_EQ(style->AssignedValues(), TwkStyleValues{});
  EXPECT_EQ(style->Color(), clDefault);
}

TEST_F(TwkStyleRepositoryTest, FreeingTheRepositoryFreesItsStylesAndSheetsAndDetachesTheirMaps) {
  TLoggedSheet* sheet = NewSheet(u"Sheet");
  sheet->Styles()->SetValues(1, NewStyle(u"S1"));
  // Has no component owner, so it outlives the root freed below and can be asked afterwards.
  TOwned<TStyledThing> thing(NewObject<TStyledThing>(nullptr));
  thing->Styles()->SetStyleSheet(sheet);
  // Takes the repository with its styles and sheets. The fixture's Repository pointer is not valid
  // after this.
  Root.reset();
  EXPECT_EQ(thing->Styles()->StyleSheet(), nullptr);
  // The value came from the sheet alone, so with the sheet gone the slot is empty rather than
  // pointing at a freed style.
  EXPECT_EQ(thing->Styles()->Values(1), nullptr);
}

}  // namespace
