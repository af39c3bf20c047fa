// The skin: its stream as bytes, loading that keeps the skin whole on bad
// input, old streams' details, the container of several skins, and the
// listeners.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kit/skins/Skins.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Interfaces.h"
#include "platform/rtl/Streams.h"

using namespace kit;

namespace {

// Copies the whole stream from its first byte, Size() bytes long, wherever its position stands.
// Tests can therefore compare streams they have just read or written without rewinding them.
std::vector<uint8_t> BytesOf(TMemoryStream* s) {
  const auto* p = static_cast<const uint8_t*>(s->Memory());
  return std::vector<uint8_t>(p, p + s->Size());
}

// The caller owns the returned stream and gets it rewound to 0, because saving leaves the position
// behind the written bytes and a load starts at the current position.
TOwned<TMemoryStream> Saved(TqmSkin* skin) {
  TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
  skin->SaveToStream(s.get());
  s->SetPosition(0);
  return s;
}

// Writes the 18 bytes that open a skin stream: four zeros, the six letters, then the version as a
// raw 8-byte double. The position stays behind them, so a test goes on writing the body by hand.
void WriteHeader(TStream* s, double version) {
  const uint8_t start[10] = {0, 0, 0, 0, 'q', 'm', 'S', 'k', 'i', 'n'};
  s->WriteBuffer(start, 10);
  s->WriteBuffer(&version, 8);
}

// A skin with something in every list.
void Fill(TqmSkin* skin, const String& name) {
  // The tests below rely on the amounts made here: one colour, one property, and one group holding
  // one element and one property. A second group or colour would change the counts they expect.
  skin->SetName(name);
  skin->Details()->SetDisplayName(name + u" Display");
  skin->Details()->SetNotes(u"Notes \u00E9");
  skin->AddColor(u"Window", clWhite);
  skin->AddPropertyInteger(u"Radius", 3);
  TqmSkinControlGroup* group = skin->AddGroup(u"Button");
  TqmSkinElement* face = group->AddElement(u"Face");
  face->SetColor(clRed);
  face->Borders()->Left()->SetColor(clBlack);
  group->AddPropertyBool(u"Flat", true);
}

TEST(Skin, ANewUnnamedSkinSavesTheHeaderAndThirtySixZeroBytes) {
  TqmSkin skin;
  TOwned<TMemoryStream> s = Saved(&skin);
  // The first ten bytes are the signature that WriteHeader also writes; the last eight are 1.1 as
  // a little-endian double (0x3FF199999999999A).
  std::vector<uint8_t> expected = {0, 0, 0, 0, 0x71, 0x6D, 0x53, 0x6B, 0x69, 0x6E, 0x9A, 0x99, 0x99, 0x99, 0x99,
                                   0x99, 0xF1, 0x3F};
  // 10 signature bytes and 8 version bytes make 18; growing the vector to 54 appends the 36 zeros.
  expected.resize(54, 0);
  EXPECT_EQ(BytesOf(s.get()), expected);
}

TEST(Skin, ALoadedSkinSavesTheSameBytesAndKeepsItsDefaultIcons) {
  TqmSkin source;
  Fill(&source, u"Lilac");
  TOwned<TMemoryStream> first = Saved(&source);
  TqmSkin loaded;
  loaded.LoadFromStream(first.get());
  EXPECT_EQ(loaded.Name(), u"Lilac");
  EXPECT_EQ(loaded.DisplayName(), u"Lilac Display");
  ASSERT_EQ(loaded.GroupCount(), 1);
  // Compares the contents of two elements that belong to different skins, so equality cannot come
  // from a shared pointer.
  EXPECT_TRUE(loaded.Groups(0)->Elements(0)->Compare(source.Groups(0)->Elements(0)));
  // The saved icons were empty: the loaded skin took the defaults.
  EXPECT_EQ(loaded.Details()->GetIcon(sis16)->Width(), 16);
  EXPECT_EQ(loaded.Details()->GetIcon(sis48)->Height(), 48);
  EXPECT_TRUE(loaded.Details()->GetIcon(sis16)->IsAlphaUsed());
  // The source was saved with empty icons, while the loaded skin now holds default ones. Without
  // clearing both, the second save would contain icon data and differ from the first.
  loaded.Details()->GetIcon(sis16)->Clear();
  loaded.Details()->GetIcon(sis48)->Clear();
  EXPECT_EQ(BytesOf(Saved(&loaded).get()), BytesOf(first.get()));
}

TEST(Skin, ADamagedLoadKeepsWhatTheSkinHeld) {
  TqmSkin skin;
  Fill(&skin, u"Lilac");
  TOwned<TMemoryStream> good = Saved(&skin);
  struct Case {
    // The case's name, shown with a failed expectation, and the number of leading bytes that
    // survive the cut. Ten bytes end right after the signature, before the version; size minus 3
    // lets nearly the whole skin be read before the data runs out.
    const char* what;
    size_t keep;
  } cases[] = {{"cut inside the groups", static_cast<size_t>(good->Size()) - 3}, {"cut inside the header", 10}};
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = BytesOf(good.get());
    bytes.resize(c.keep);
    TOwned<TMemoryStream> bad = MakeOwned<TMemoryStream>();
    bad->WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
    bad->SetPosition(0);
    TqmSkin target;
    // The target differs from the stream in its name and, with the extra group, in its group count
    // (2 against 1), so a load that replaced part of it before failing would show. Both have one
    // colour, so the colour count catches a list that was emptied or added to.
    Fill(&target, u"Other");
    target.AddGroup(u"Extra");
    // Any exception type will do here: the test is about the state left behind, not about how the
    // failure is reported.
    EXPECT_ANY_THROW(target.LoadFromStream(bad.get())) << c.what;
    EXPECT_EQ(target.GroupCount(), 2) << c.what;
    EXPECT_EQ(target.Name(), u"Other") << c.what;
    EXPECT_EQ(target.ColorCount(), 1) << c.what;
  }
}

TEST(Skin, ABadHeaderIsAnInvalidStreamFormat) {
  TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
  // The signature is right and only the version is unacceptable, so the refusal must come from the
  // version check. The zero that follows keeps the stream from ending right after the header.
  WriteHeader(s.get(), 0.5);
  qmStreamWriteInteger(s.get(), 0);
  s->SetPosition(0);
  TqmSkin skin;
  // Caught by hand rather than with EXPECT_THROW because the message is checked as well. FAIL() is
  // reached when the load accepts the stream.
  try {
    skin.LoadFromStream(s.get());
    FAIL();
  } catch (const EqmSkin& e) {
    EXPECT_EQ(e.Message(), u"Invalid stream format");
  }
}

TEST(Skin, AHugeNameCountInASmallStreamRaisesWithoutAllocating) {
  TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
  WriteHeader(s.get(), 1.1);
  // The name claims 2147483647 characters. The count ends at byte 22, and the loop below adds five
  // zero integers (26, 30, 34, 38, 42), so just 20 bytes follow it. The load must fail with
  // EqmSkin, not with an allocation error.
  qmStreamWriteInteger(s.get(), 0x7FFFFFFF);
  while (s->Size() < 40) qmStreamWriteInteger(s.get(), 0);
  s->SetPosition(0);
  TqmSkin skin;
  EXPECT_THROW(skin.LoadFromStream(s.get()), EqmSkin);
}

TEST(Skin, AContainerListsItsSkinsAndFindsThemByNameInAnyCase) {
  TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
  {
    TqmSkin a, b;
    Fill(&a, u"Alpha");
    Fill(&b, u"Beta");
    // The writer works on the stream without owning it. It is declared after the skins, so it is
    // destroyed before them, and the block ends its life before the stream is read.
    TOwned<TqmSkinBinaryWriter> writer = MakeOwned<TqmSkinBinaryWriter>(s.get());
    writer->AddSkin(&a);
    writer->AddSkin(&b);
  }
  s->SetPosition(0);
  TqmSkinBinaryReader reader(s.get());
  ASSERT_EQ(reader.Count(), 2);
  EXPECT_EQ(reader.GetSkinName(1), u"Beta");
  EXPECT_EQ(reader.GetSkinDisplayName(0), u"Alpha Display");
  TqmSkin skin;
  EXPECT_TRUE(reader.LoadSkin(&skin, u""));
  EXPECT_EQ(skin.Name(), u"Alpha");
  // The stored name is "Beta"; the search ignores case, and the skin takes the name as stored, not
  // as asked for.
  EXPECT_TRUE(reader.LoadSkin(&skin, u"BETA"));
  EXPECT_EQ(skin.Name(), u"Beta");
  EXPECT_FALSE(reader.LoadSkin(&skin, u"Gamma"));
  // This overload takes an index. With two skins, 0 and 1 are valid, so 2 is the first one out of
  // range. A failed lookup returns false without raising, and the skin keeps what it loaded last.
  EXPECT_FALSE(reader.LoadSkin(&skin, 2));
  EXPECT_EQ(skin.Name(), u"Beta");
}

TEST(Skin, APlainSkinStreamReadsAsAContainerOfOneOrOfNoneWhenUnnamed) {
  TqmSkin named;
  Fill(&named, u"Solo");
  TOwned<TMemoryStream> s = Saved(&named);
  TqmSkinBinaryReader reader(s.get());
  ASSERT_EQ(reader.Count(), 1);
  EXPECT_EQ(reader.GetSkinName(0), u"Solo");
  TqmSkin loaded;
  // The reader above was given the same stream and may have moved its position, so it is set back
  // before the skin is loaded directly.
  s->SetPosition(0);
  loaded.LoadFromBinaryStream(s.get());
  EXPECT_EQ(loaded.GroupCount(), 1);

  TqmSkin unnamed;
  TOwned<TMemoryStream> empty = Saved(&unnamed);
  // The stream itself is a valid skin, as the first test shows; it is the missing name that keeps
  // it out of the list.
  EXPECT_EQ(TqmSkinBinaryReader(empty.get()).Count(), 0);
}

TEST(Skin, WritesAfterABinarySaveLandAfterTheSkin) {
  TqmSkin skin;
  Fill(&skin, u"Lilac");
  TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
  skin.SaveToBinaryStream(s.get());
  const Int64 size = s->Size();
  // The position must be at the end, or the integer written next would overwrite part of the skin
  // instead of making the stream four bytes longer. The load that follows also shows that trailing
  // bytes do not disturb it.
  EXPECT_EQ(s->Position(), size);
  qmStreamWriteInteger(s.get(), 0x12345678);
  EXPECT_EQ(s->Size(), size + 4);
  s->SetPosition(0);
  TqmSkin loaded;
  loaded.LoadFromBinaryStream(s.get());
  EXPECT_EQ(loaded.Name(), u"Lilac");
  EXPECT_EQ(loaded.GroupCount(), 1);
}

// A 1.03 skin: only the name in its details, the display name as a
// property, the icon as an element of the "Common" group.
TOwned<TMemoryStream> OldSkin(bool withDisplayName) {
  // Written field by field because a save produces the current layout. Order and widths must match
  // what the loader reads for this version: one misplaced byte shifts everything after it.
  TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
  auto integer = [&](int32_t v) { qmStreamWriteInteger(s.get(), v); };
  auto byte = [&](uint8_t b) { s->WriteBuffer(&b, 1); };
  WriteHeader(s.get(), 1.03);
  qmSkinWriteString(s.get(), u"Glass");
  integer(0);  // colours
  // The property count must agree with the block below. A property is written as its class name,
  // its own name and its value.
  integer(withDisplayName ? 1 : 0);
  if (withDisplayName) {
    qmSkinWriteString(s.get(), u"TqmSkinStringProperty");
    qmSkinWriteString(s.get(), u"DisplayName");
    qmSkinWriteString(s.get(), u"Blue Glass");
  }
  integer(1);  // groups
  qmSkinWriteString(s.get(), u"Common");
  integer(1);  // elements
  qmSkinWriteString(s.get(), u"SkinIcon");
  integer(static_cast<int32_t>(clDefault));
  byte(255);
  integer(1);                                // image count
  for (int i = 0; i < 4; ++i) integer(0);    // content offset
  for (int image = 0; image < 2; ++image) {  // glyph, image: no texture
    for (int i = 0; i < 4; ++i) integer(0);
    byte(0);
    const uint16_t states = 1;
    s->WriteBuffer(&states, 2);
    byte(0);
    integer(static_cast<int32_t>(clNone));
    integer(static_cast<int32_t>(clNone));
    byte(0);
    integer(0);
  }
  // Four borders follow one another, and all four carry the name "Left".
  for (int i = 0; i < 4; ++i) {
    qmSkinWriteString(s.get(), u"TqmSkinBorder");
    qmSkinWriteString(s.get(), u"Left");
    integer(static_cast<int32_t>(clNone));
    integer(1);
  }
  integer(static_cast<int32_t>(clDefault));
  integer(0);
  integer(0);
  integer(0);  // element properties
  integer(0);  // group properties
  s->SetPosition(0);
  return s;
}

TEST(Skin, AnOldStreamsDetailsComeFromItsPropertiesAndIconElements) {
  TqmSkin skin;
  skin.LoadFromStream(OldSkin(true).get());
  EXPECT_EQ(skin.DisplayName(), u"Blue Glass");
  // This group name is not in the stream; the load supplies it.
  EXPECT_EQ(skin.Details()->GroupName(), u"Custom Skins");
  // The display name has moved into the details, so the property that carried it is gone.
  EXPECT_EQ(skin.GetPropertyByName(u"DisplayName"), nullptr);
  ASSERT_EQ(skin.GroupCount(), 1);
  EXPECT_EQ(skin.Groups(0)->Count(), 0) << "the icon element goes";
  EXPECT_EQ(skin.Details()->GetIcon(sis16)->Width(), 16);

  TqmSkin plain;
  plain.LoadFromStream(OldSkin(false).get());
  // Without the property, the display name falls back to the skin's name.
  EXPECT_EQ(plain.DisplayName(), u"Glass");
  EXPECT_EQ(plain.Details()->DisplayName(), u"Glass");

  // Kept in a variable, unlike the streams above, because the reader holds a plain pointer to it
  // and is used in later statements.
  TOwned<TMemoryStream> s = OldSkin(true);
  TqmSkinBinaryReader reader(s.get());
  ASSERT_EQ(reader.Count(), 1);
  EXPECT_EQ(reader.GetSkinDisplayName(0), u"Blue Glass");
}

// Implements both interfaces and records their calls separately, which shows through which one the
// skin spoke.
class TBothObserver : public TInterfacedObject, public virtual IqmSkinChangeObserver, public virtual IqmSkinObserver {
  QM_CLASS_INLINE(TBothObserver, TInterfacedObject)
  QM_INTERFACES(IqmSkinChangeObserver, IqmSkinObserver)
 public:
  std::vector<TqmSkinChanges> withChanges;
  int plain = 0;
  void SkinChanged(TqmSkin*, TqmSkinChanges changes) override { withChanges.push_back(changes); }
  void SkinChanged(TqmSkin*) override { ++plain; }
};

class TPlainObserver : public TInterfacedObject, public virtual IqmSkinObserver {
  QM_CLASS_INLINE(TPlainObserver, TInterfacedObject)
  QM_INTERFACES(IqmSkinObserver)
 public:
  int calls = 0;
  void SkinChanged(TqmSkin*) override { ++calls; }
};

TEST(Skin, ListenersAreToldThroughTheRicherInterfaceOnly) {
  TqmSkin skin;
  // Added before the listeners, so that this change is not among those they record.
  TqmSkinControlGroup* group = skin.AddGroup(u"Edit");
  Ref<IqmSkinChangeObserver> both = NewObject<TBothObserver>();
  Ref<IqmSkinObserver> plain = NewObject<TPlainObserver>();
  skin.AddListener(Ref<IInterface>(both.Get()));
  skin.AddListener(Ref<IInterface>(plain.Get()));
  // Two changes in one line: adding the element reports scStruct, setting its alpha reports
  // scContent.
  group->AddElement(u"Frame")->SetAlpha(3);
  auto* b = dynamic_cast<TBothObserver*>(both.Get());
  auto* p = dynamic_cast<TPlainObserver*>(plain.Get());
  EXPECT_EQ(b->withChanges, (std::vector<TqmSkinChanges>{{scStruct}, {scContent}}));
  EXPECT_EQ(b->plain, 0);
  EXPECT_EQ(p->calls, 2);
  skin.SetName(u"Renamed");
  EXPECT_EQ(b->withChanges.back(), (TqmSkinChanges{scDetails}));
  // The listener is found by the object it refers to: this Ref is a new one, not the one passed to
  // AddListener.
  skin.RemoveListener(Ref<IInterface>(both.Get()));
  skin.SetName(u"Again");
  EXPECT_EQ(b->withChanges.size(), 3u);
  // Two calls from the element line and one for each renaming; removing the other listener did not
  // affect this one.
  EXPECT_EQ(p->calls, 4);
}

TEST(Skin, ACloneCarriesTheNameAndContentAndADeletedGroupIsTheCallers) {
  TqmSkin skin;
  Fill(&skin, u"Lilac");
  // The caller owns the clone. The argument does not become its name: the clone is still "Lilac".
  TOwned<TqmSkin> clone(skin.Clone(u"Other"));
  EXPECT_EQ(clone->Name(), u"Lilac");
  EXPECT_EQ(BytesOf(Saved(clone.get()).get()), BytesOf(Saved(&skin).get()));
  // From here the test owns the group, so it must be taken out of the skin before either goes.
  // DeleteGroup unlinks it without freeing it, which is why its element can still be counted
  // below.
  TOwned<TqmSkinControlGroup> taken(skin.GetGroupByName(u"Button"));
  skin.DeleteGroup(taken.get());
  EXPECT_EQ(skin.GroupCount(), 0);
  EXPECT_EQ(taken->Count(), 1);
  skin.DeleteProperty(skin.GetColorByName(u"Window"));
  EXPECT_EQ(skin.ColorCount(), 0);
}

}  // namespace
