// The skin property kinds: their notification, comparison and assignment,
// the borders, and the property list's stream record with the classes it
// will and will not make.
#include <gtest/gtest.h>

#include <vector>

#include "kit/skins/Skins.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

using namespace kit;

namespace {

// Handler() captures this, so a recorder must stay in place and outlive the object it listens to.
// The tests declare it first, so that it is destroyed last.
struct Recorder {
  std::vector<TqmSkinChanges> seen;
  TqmSkinChangeNotify Handler() {
    return [this](TObject*, TqmSkinChanges changes) { seen.push_back(changes); };
  }
};

TEST(SkinProperties, ASizeComponentWriteTellsOnceAndAnEqualSizeNothing) {
  Recorder r;
  TqmSkinSizeProperty size(nullptr, u"Glyph");
  // Set before the handler is attached, so the starting value is not recorded.
  size.SetValue(TSize{3, 4});
  size.OnChange = r.Handler();
  // Index 0 is the width and index 1 the height, so {3, 4} becomes {3, 5}. Writing the same pair
  // below is then no change and adds no second notification.
  size.SetValueByIndex(1, 5);
  EXPECT_EQ(size.Value(), (TSize{3, 5}));
  EXPECT_EQ(size.GetValueByIndex(0), 3);
  size.SetValue(TSize{3, 5});
  EXPECT_EQ(r.seen, (std::vector<TqmSkinChanges>{{scContent}}));
}

TEST(SkinProperties, CompareTakesNamesWithoutCaseAndValuesAndClassesExactly) {
  TqmSkinIntegerProperty radius(nullptr, u"Radius"), upper(nullptr, u"RADIUS"), unnamed, unnamed2;
  radius.SetValue(4);
  upper.SetValue(4);
  EXPECT_TRUE(radius.Compare(&upper));
  upper.SetValue(5);
  EXPECT_FALSE(radius.Compare(&upper));
  // Two empty names count as equal, while an empty name never matches a given one.
  EXPECT_TRUE(unnamed.Compare(&unnamed2));
  EXPECT_FALSE(unnamed.Compare(&radius));
  TqmSkinBooleanProperty boolean(nullptr, u"Radius");
  // Names match here, so the difference in class is enough to make them unequal.
  EXPECT_FALSE(radius.Compare(&boolean));
  TqmSkinStringProperty a(nullptr, u"T"), b(nullptr, u"T");
  a.SetValue(u"abc");
  b.SetValue(u"ABC");
  EXPECT_FALSE(a.Compare(&b)) << "string values compare with case";
}

TEST(SkinProperties, AssignTakesItsOwnKindAndRefusesOthers) {
  TqmSkinColor from(nullptr, u"A"), to(nullptr, u"B");
  from.SetValue(clRed);
  to.Assign(&from);
  EXPECT_EQ(to.Value(), clRed);
  TqmSkinIntegerProperty number;
  // An integer property is refused although a colour is a number as well: the class decides, not
  // the kind of value.
  EXPECT_THROW(to.Assign(&number), EConvertError);
  TqmSkinStringProperty plain;
  plain.SetValue(u"text");
  TqmSkinWideStringProperty wide;
  // A wide string takes a plain string property as its source, an exception to the rule of its own
  // kind only.
  wide.Assign(&plain);
  EXPECT_EQ(wide.Value(), u"text");
  TqmSkinRectProperty r1, r2;
  r1.Value()->SetRect(Rect(1, 2, 3, 4));
  r2.Assign(&r1);
  EXPECT_EQ(r2.Value()->Rect(), Rect(1, 2, 3, 4));
}

// TqmSkin is cut from the front and Property from the end. A class name without that ending, such
// as TqmSkinColor, loses only the prefix.
TEST(SkinProperties, DescriptionDropsThePrefixAndTheWordProperty) {
  struct Case {
    TClass cls;
    const char16_t* description;
  } cases[] = {
      {TqmSkinBooleanProperty::StaticClass(), u"Boolean"},
      {TqmSkinIntegerProperty::StaticClass(), u"Integer"},
      {TqmSkinColor::StaticClass(), u"Color"},
      {TqmSkinAlternateImageAttributes::StaticClass(), u"AlternateImageAttributes"},
      {TqmSkinWideStringProperty::StaticClass(), u"WideString"},
  };
  for (const Case& c : cases) EXPECT_EQ(TqmSkinProperty::Description(c.cls), c.description);
}

TEST(SkinProperties, TheUnitRegistersTheEightKindsInOrder) {
  // The vectors are compared element by element, so a class registered in another position fails
  // the test just as a missing one does.
  const std::vector<TClass> expected = {
      TqmSkinAlternateImageAttributes::StaticClass(), TqmSkinBooleanProperty::StaticClass(),
      TqmSkinColor::StaticClass(),                    TqmSkinIntegerProperty::StaticClass(),
      TqmSkinRectProperty::StaticClass(),             TqmSkinSizeProperty::StaticClass(),
      TqmSkinStringProperty::StaticClass(),           TqmSkinWideStringProperty::StaticClass()};
  EXPECT_EQ(qmSkinPropertyClasses(), expected);
  // Registration also makes the class known to the general lookup by name.
  EXPECT_EQ(FindClass(u"TqmSkinColor"), TqmSkinColor::StaticClass());
}

// A border takes up room only when it has a colour; its thickness counts for nothing until then.
TEST(SkinProperties, BordersCompareAllFourAndAClearBorderHasNoMargin) {
  TqmSkinBorders a, b;
  EXPECT_TRUE(a.Compare(&b));
  b.Left()->SetColor(clRed);
  EXPECT_FALSE(a.Compare(&b));
  a.Left()->SetColor(clRed);
  EXPECT_TRUE(a.Compare(&b));

  TqmSkinBorder clear(nullptr, u"Top", bTop);
  clear.SetThin(3);
  EXPECT_EQ(clear.ContentMargin(), 0);
  clear.SetColor(clBlack);
  EXPECT_EQ(clear.ContentMargin(), 3);

  a.Top()->SetThin(2);
  a.Top()->SetColor(clBlack);
  a.Bottom()->SetThin(5);  // no colour: no margin
  // Left has a colour and the starting thickness of 1, top has a colour and 2, and right and
  // bottom have no colour and give 0, although bottom is 5 thick.
  EXPECT_EQ(a.ContentMargins(), Rect(1, 2, 0, 0));
  a.ResetToDefaults();
  EXPECT_EQ(a.ContentMargins(), Rect(0, 0, 0, 0));
  // A reset border goes back to a thickness of 1, not 0; its margin is 0 because the colour is
  // gone.
  EXPECT_EQ(a.Top()->Thin(), 1);
}

// Right and bottom edges are exclusive, so a strip 3 thick on the right starts at 50 - 3 = 47 and
// one at the bottom at 60 - 3 = 57. Each strip runs the full length of its side, so neighbours
// overlap in the corners.
TEST(SkinProperties, EachBorderDrawsTheStripAlongItsSide) {
  const TRect bounds = Rect(10, 20, 50, 60);
  struct Case {
    TwkBorder kind;
    TRect strip;
  } cases[] = {{bLeft, Rect(10, 20, 13, 60)},
               {bTop, Rect(10, 20, 50, 23)},
               {bRight, Rect(47, 20, 50, 60)},
               {bBottom, Rect(10, 57, 50, 60)}};
  for (const Case& c : cases) {
    TqmSkinBorder border(nullptr, u"", c.kind);
    border.SetThin(3);
    // No colour was set, so unlike ContentMargin the strip depends on the thickness alone.
    EXPECT_EQ(border.StripBounds(bounds), c.strip) << int(c.kind);
  }
}

TEST(SkinProperties, AlternateDrawingsUseAlphaWhenTranslucentOrInset) {
  TqmSkinAlternateImageAttributes a;
  EXPECT_FALSE(a.IsAlphaUsed());
  // One offset other than zero is enough.
  a.ContentOffsets()->SetRect(Rect(0, 1, 0, 0));
  EXPECT_TRUE(a.IsAlphaUsed());
  // The offsets go back to zero so that the alpha below is the only possible cause.
  a.ContentOffsets()->SetRect(Rect(0, 0, 0, 0));
  a.SetAlpha(254);
  EXPECT_TRUE(a.IsAlphaUsed());
}

TEST(SkinProperties, AChangeInsideABordersObjectReachesTheAlternateDrawingsHandler) {
  Recorder r;
  TqmSkinAlternateImageAttributes a;
  a.OnChange = r.Handler();
  // The change starts two levels down, in a border inside BordersInner, and has to climb through
  // both owners.
  a.BordersInner()->Right()->SetColor(clRed);
  // Four edges change in one call, but only one notification may come of it.
  a.ContentOffsets()->SetRect(Rect(1, 1, 1, 1));
  EXPECT_EQ(r.seen, (std::vector<TqmSkinChanges>{{scContent}, {scContent}}));
}

// Every kind, filled with values other than its defaults.
void FillEveryKind(TqmSkinProperties* list) {
  // The cast holds because Add is told to make this very class. The list keeps the object; the
  // pointer is only borrowed to fill it.
  auto* alt = static_cast<TqmSkinAlternateImageAttributes*>(
      list->Add(u"Alt", TqmSkinAlternateImageAttributes::StaticClass()));
  alt->SetAlpha(77);
  alt->SetGradient(gmBackwardDiagonal);
  alt->SetGradientBeginColor(clRed);
  alt->SetGradientEndColor(clBlue);
  alt->Borders()->Bottom()->SetColor(clGreen);
  alt->BordersInner()->Left()->SetThin(4);
  alt->ContentOffsets()->SetRect(Rect(1, 2, 3, 4));
  static_cast<TqmSkinBooleanProperty*>(list->Add(u"Flag", TqmSkinBooleanProperty::StaticClass()))->SetValue(true);
  static_cast<TqmSkinColor*>(list->Add(u"Tint", TqmSkinColor::StaticClass()))->SetValue(clNone);
  // A negative value shows that the sign survives the stream.
  static_cast<TqmSkinIntegerProperty*>(list->Add(u"Radius", TqmSkinIntegerProperty::StaticClass()))->SetValue(-7);
  static_cast<TqmSkinRectProperty*>(list->Add(u"Pad", TqmSkinRectProperty::StaticClass()))
      ->Value()
      ->SetRect(Rect(5, 6, 7, 8));
  static_cast<TqmSkinSizeProperty*>(list->Add(u"Min", TqmSkinSizeProperty::StaticClass()))->SetValue(TSize{9, 10});
  static_cast<TqmSkinStringProperty*>(list->Add(u"Font", TqmSkinStringProperty::StaticClass()))->SetValue(u"Tahoma");
  // These characters lie outside ASCII, so a wide string stored one byte per character would not
  // read back equal.
  static_cast<TqmSkinWideStringProperty*>(list->Add(u"Notes", TqmSkinWideStringProperty::StaticClass()))
      ->SetValue(u"\u65E5\u672C");
}

TEST(SkinProperties, APropertyListOfEveryKindReadsBackEqual) {
  TqmSkinProperties written;
  FillEveryKind(&written);
  TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
  written.DataWrite(s.get());
  s->SetPosition(0);
  Recorder r;
  // The handler is passed to the constructor, so it is in place before the read begins.
  TqmSkinProperties read(nullptr, r.Handler());
  read.DataRead(s.get(), qmSkinStreamVersion);
  EXPECT_EQ(s->Position(), s->Size());
  EXPECT_TRUE(read.Compare(&written));
  // Eight properties are added and filled, yet the handler hears of them once, when the update
  // ends.
  EXPECT_EQ(r.seen.size(), 1u) << "the list is read inside one update";
}

TOwned<TMemoryStream> PropertyListNaming(const String& className) {
  TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
  // The record is a count of one, the class name, the property name and four bytes of value. Those
  // four bytes are a complete integer property, so the record is valid when it names that class.
  qmStreamWriteInteger(s.get(), 1);
  qmSkinWriteString(s.get(), className);
  qmSkinWriteString(s.get(), u"P");
  qmStreamWriteInteger(s.get(), 0);
  s->SetPosition(0);
  return s;
}

TEST(SkinProperties, AListReadMakesOnlyRegisteredPropertyClasses) {
  // A class the program knows by name but that is no property must not be
  // made from a stream either.
  for (const char16_t* name : {u"TqmSkinNoSuchProperty", u"TqmSkinControlGroup", u"TqmSkinBorders"}) {
    TqmSkinProperties list;
    TOwned<TMemoryStream> s = PropertyListNaming(name);
    try {
      list.DataRead(s.get(), qmSkinStreamVersion);
      ADD_FAILURE() << "no error for " << String(name).size();
    } catch (const EClassNotFound& e) {
      EXPECT_EQ(e.Message(), u"Class " + String(name) + u" not found");
    }
    // The refused entry must not leave an empty slot in the list.
    EXPECT_EQ(list.Count(), 0);
  }
  TqmSkinProperties list;
  // Class names in a stream are matched without regard to case.
  TOwned<TMemoryStream> s = PropertyListNaming(u"tqmskinintegerproperty");
  list.DataRead(s.get(), qmSkinStreamVersion);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Items(0)->ClassType(), TqmSkinIntegerProperty::StaticClass());
}

TEST(SkinProperties, AListCountBeyondTheBytesLeftRaisesBeforeMakingAnything) {
  TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
  // Only four bytes follow this count. It has to be checked against them first, or the reader
  // would start on two thousand million entries.
  qmStreamWriteInteger(s.get(), 0x7FFFFFFF);
  qmStreamWriteInteger(s.get(), 0);
  s->SetPosition(0);
  TqmSkinProperties list;
  EXPECT_THROW(list.DataRead(s.get(), qmSkinStreamVersion), EqmSkin);
}

TEST(SkinProperties, OldBordersRecordsSkipTheNamesBeforeEachBorder) {
  TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
  for (int i = 0; i < 4; ++i) {
    qmSkinWriteString(s.get(), u"TqmSkinBorder");
    // The name matches no side: the old strings are read past and discarded, and the order in the
    // stream decides which border is which.
    qmSkinWriteString(s.get(), u"Side");
    // Each border gets its own colour and thickness. The order is left, top, right, bottom, so the
    // third, with i = 2, is right with clRed + 2, and the fourth is bottom with thickness 4.
    qmStreamWriteInteger(s.get(), static_cast<int32_t>(clRed) + i);
    qmStreamWriteInteger(s.get(), i + 1);
  }
  s->SetPosition(0);
  TqmSkinBorders borders;
  borders.DataRead(s.get(), 1.05);
  EXPECT_EQ(s->Position(), s->Size());
  EXPECT_EQ(borders.Right()->Color(), static_cast<TColor>(static_cast<int32_t>(clRed) + 2));
  EXPECT_EQ(borders.Bottom()->Thin(), 4);
}

}  // namespace
