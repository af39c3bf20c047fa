/*
 * Tests the runtime library's object model, exceptions, code page conversions and bit sets. Two
 * small classes, one derived from the other, log their lifecycle hooks to a shared vector, so a
 * test can compare both the order of the hooks and the class each one saw. That vector outlives a
 * single test, so the test that reads it clears it first. The set tests pass enumerations of
 * different sizes through one template, which works out the expected bits from the element count.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"

namespace {

std::vector<String> gTrace;

class TBaseThing : public TPersistent {
  QM_CLASS(TBaseThing, TPersistent)
 public:
  void AfterConstruction() override {
    inherited::AfterConstruction();
    gTrace.push_back(u"after:" + Kind());
  }
  void BeforeDestruction() override {
    gTrace.push_back(u"before:" + Kind());
    inherited::BeforeDestruction();
  }
  virtual String Kind() const { return u"base"; }
};
QM_CLASS_IMPL(TBaseThing)

class TDerivedThing : public TBaseThing {
  QM_CLASS(TDerivedThing, TBaseThing)
 public:
  String Kind() const override { return u"derived"; }
};
QM_CLASS_IMPL(TDerivedThing)

}  // namespace

TEST(Objects, ClassReferencesNameAndChainTheirParents) {
  TOwned<TDerivedThing> obj = MakeOwned<TDerivedThing>();
  EXPECT_EQ(obj->ClassName(), u"TDerivedThing");
  EXPECT_EQ(obj->ClassParent(), TBaseThing::StaticClass());
  EXPECT_TRUE(obj->InheritsFrom(TPersistent::StaticClass()));
  EXPECT_TRUE(obj->InheritsFrom(TObject::StaticClass()));
  EXPECT_FALSE(obj->InheritsFrom(Exception::StaticClass()));
  EXPECT_TRUE(Is<TBaseThing>(obj.get()));
  // As raises on a mismatch, whereas Is just answers false.
  EXPECT_THROW(As<Exception>(obj.get()), EInvalidCast);
}

TEST(Objects, AfterConstructionSeesTheMostDerivedClass) {
  gTrace.clear();
  TObject* made = CreateInstance(TDerivedThing::StaticClass());
  ASSERT_NE(made, nullptr);
  FreeObject(made);
  // Kind() is virtual, so the words show which override was reachable. "before:derived" requires
  // the hook to run before the destructors start, because inside ~TBaseThing the call would reach
  // the base version.
  EXPECT_EQ(gTrace, (std::vector<String>{u"after:derived", u"before:derived"}));
}

TEST(Objects, AssignWithoutSupportRaisesConvertError) {
  TOwned<TBaseThing> a = MakeOwned<TBaseThing>();
  TOwned<TDerivedThing> b = MakeOwned<TDerivedThing>();
  try {
    a->Assign(b.get());
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"Cannot assign a TDerivedThing to a TBaseThing");
  }
  try {
    a->Assign(nullptr);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"Cannot assign a nil to a TBaseThing");
  }
}

TEST(Exceptions, CarryMessageClassAndPlace) {
  try {
    Assert(1 + 1 == 3, u"sum");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.ClassName(), u"EAssertionFailed");
    // rfind with position 0 matches only at the start, so this tests a prefix; the text after the
    // bracket is not compared.
    EXPECT_EQ(e.Message().rfind(u"sum (", 0), 0u);
    EXPECT_NE(std::string(e.what()).find("line"), std::string::npos);
  }
  EXPECT_THROW(Abort(), EAbort);
  EXPECT_TRUE(EReadError(u"x").InheritsFrom(EStreamError::StaticClass()));
}

TEST(CodePages, EveryAnsiByteSurvivesARoundTrip) {
  std::string all;
  // Zero is left out, so byte b sits at index b - 1 and the string holds 255 bytes.
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  String wide = AnsiToString(all);
  EXPECT_EQ(wide[0x80 - 1], u'\u20AC');
  EXPECT_EQ(wide[0x81 - 1], u'\u0081');
  EXPECT_EQ(StringToAnsi(wide), all);
  EXPECT_EQ(StringToAnsi(u"\u4E00"), "?");
}

TEST(CodePages, Utf8RoundTripsAndRepairsBadBytes) {
  // These characters take one, two, three and four bytes in UTF-8; the last is a surrogate pair in
  // UTF-16.
  String s = u"A\u00E9\u20AC\U0001F600";
  EXPECT_EQ(UTF8ToString(UTF8Encode(s)), s);
  // The literal is split because the hex escape would otherwise take the b as another digit.
  EXPECT_EQ(UTF8ToString("a\xFF" "b"), u"a\uFFFDb");
  EXPECT_EQ(UTF8ToString("\xE2\x82"), u"\uFFFD");  // one for the whole truncated sequence
  EXPECT_EQ(UTF8Encode(String(1, u'\xD800')), "\xEF\xBF\xBD");
}

#include "platform/rtl/Sets.h"

namespace {
enum TFewFlag : uint8_t { ffA, ffB, ffC, EnumCount };
enum class TManyFlag : uint8_t { m0, m1, m8 = 8, m16 = 16, m40 = 40, EnumCount };
// Enumerations of 12, 20 and 24 elements: sets of 2, 4 and 4 bytes whose
// last byte is partly used or, for 17 to 24 elements, not used at all.
enum class TTwelve : uint8_t { EnumCount = 12 };
enum class TTwenty : uint8_t { EnumCount = 20 };
enum class TTwentyFour : uint8_t { EnumCount = 24 };

// What FromBits makes of every bit and of the bits past the last element.
template <class E>
void ExpectFromBitsKeepsOnlyMembers() {
  constexpr int n = TSet<E>::Count;
  // For 12 elements this is 0xFFF. The shift needs n below 32, so the 41-element TManyFlag cannot
  // go through this template.
  const uint32_t members = (1u << n) - 1;
  SCOPED_TRACE(n);
  TSet<E> all = TSet<E>::FromBits(0xFFFFFFFFu);
  EXPECT_EQ(all.ToBits(), members);
  EXPECT_EQ(all.Size(), n);
  TSet<E> none = TSet<E>::FromBits(~members);
  EXPECT_TRUE(none.Empty());
  EXPECT_TRUE(none == TSet<E>());
}
}  // namespace

TEST(Sets, KeepPascalBitLayoutAndSizes) {
  EXPECT_EQ(TSet<TFewFlag>::ByteSize, 1);
  EXPECT_EQ(TSet<TManyFlag>::ByteSize, 6);  // ordinals 0..40: (40 div 8) + 1
  TSet<TFewFlag> s{ffA, ffC};
  EXPECT_EQ(s.ToBits(), 0b101u);
  EXPECT_TRUE(s.Contains(ffC));
  EXPECT_FALSE(s.Contains(ffB));
  EXPECT_EQ((s + TSet<TFewFlag>{ffB}).ToBits(), 0b111u);
  EXPECT_EQ((s - TSet<TFewFlag>{ffA}).ToBits(), 0b100u);
  EXPECT_EQ((s * TSet<TFewFlag>{ffA, ffB}).ToBits(), 0b001u);
  EXPECT_TRUE(TSet<TFewFlag>{ffA}.SubsetOf(s));
  EXPECT_FALSE(s.SubsetOf(TSet<TFewFlag>{ffA}));
  EXPECT_EQ(TSet<TFewFlag>::FromBits(0xFF).ToBits(), 0b111u);
  TSet<TManyFlag> m{TManyFlag::m40, TManyFlag::m8};
  // Ordinal 8 is bit 0 of byte 1, and ordinal 40 is bit 0 of byte 5.
  EXPECT_EQ(m.Data()[1], 1);
  EXPECT_EQ(m.Data()[5], 1);
  EXPECT_EQ(m.Size(), 2);
}

TEST(Sets, FromBitsDropsBitsPastTheLastElement) {
  EXPECT_EQ(TSet<TTwelve>::ByteSize, 2);
  // Twenty elements would fit in three bytes, but that size becomes four.
  EXPECT_EQ(TSet<TTwenty>::ByteSize, 4);
  EXPECT_EQ(TSet<TTwentyFour>::ByteSize, 4);
  ExpectFromBitsKeepsOnlyMembers<TFewFlag>();
  ExpectFromBitsKeepsOnlyMembers<TTwelve>();
  ExpectFromBitsKeepsOnlyMembers<TTwenty>();
  ExpectFromBitsKeepsOnlyMembers<TTwentyFour>();
}
