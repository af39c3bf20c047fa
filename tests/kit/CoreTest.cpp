// The core unit: version flags, small routines, pixel access, the deferred
// unit loader and the resource-string repository.

#include <gtest/gtest.h>

#include <vector>

#include "kit/core/Core.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Variants.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/Locale.h"

using namespace kit;

namespace {

// Puts the reported system's flags back after a test injected others.
class TOSFlagsTest : public ::testing::Test {
 protected:
  // The flags are globals, so a version injected by one test would still be in force for the tests
  // after it. The call without arguments works them out again from the reported system.
  void TearDown() override { qmInitOSVersionFlags(); }
};

// Each row injects a version and compares the flags that follow from it. A plain flag names one
// version, an "or later" flag a lower bound: 6.1 clears Vista but keeps Vista-or-later. 5.0 sets
// none of the eight columns, as it lies below XP.
TEST_F(TOSFlagsTest, VersionsSetTheirFlags) {
  struct Case {
    DWORD platform, major, minor;
    // The rows fill these by position. A new column must go into the same place in every row; a
    // value left out at the end would silently count as false.
    bool win98, xp, xpOrLater, vista, vistaOrLater, win7, win7OrLater, win8;
  } cases[] = {
      {1, 4, 10, true, false, false, false, false, false, false, false},
      {2, 5, 1, false, true, true, false, false, false, false, false},
      {2, 5, 0, false, false, false, false, false, false, false, false},
      {2, 6, 0, false, false, true, true, true, false, false, false},
      {2, 6, 1, false, false, true, false, true, true, true, false},
      {2, 6, 2, false, false, true, false, true, false, true, true},
      // Both conditions of "7 or later" are kept: 10.0 fails the minor one.
      {2, 10, 0, false, false, true, false, true, false, false, false},
  };
  for (const Case& c : cases) {
    // The checks below are shared by all rows, so a failure is told apart only by the version that
    // this trace adds.
    SCOPED_TRACE(testing::Message() << c.platform << " " << c.major << "." << c.minor);
    qmInitOSVersionFlags(c.platform, c.major, c.minor, TqmWow64Source::No);
    EXPECT_EQ(qmOSWindows98, c.win98);
    // The two platform flags follow from the platform number alone, 1 or 2, and so need no column
    // in the table.
    EXPECT_EQ(qmOSWin9xPlatform, c.platform == 1);
    EXPECT_EQ(qmOSNTPlatform, c.platform == 2);
    EXPECT_EQ(qmOSWindowsXP, c.xp);
    EXPECT_EQ(qmOSWindowsXPOrLater, c.xpOrLater);
    EXPECT_EQ(qmOSWindowsVista, c.vista);
    EXPECT_EQ(qmOSWindowsVistaOrLater, c.vistaOrLater);
    EXPECT_EQ(qmOSWindows7, c.win7);
    EXPECT_EQ(qmOSWindows7OrLater, c.win7OrLater);
    EXPECT_EQ(qmOSWindows8, c.win8);
  }
}

// Checks the version that the platform layer reports by itself. The explicit call makes the test
// independent of what ran before it. The Windows 2000 flag is not in the table above and is looked
// at here.
TEST_F(TOSFlagsTest, TheReportedSystemIsWindows7WithoutWow64) {
  qmInitOSVersionFlags();
  EXPECT_TRUE(qmOSWindows7);
  EXPECT_TRUE(qmOSWindows7OrLater);
  EXPECT_TRUE(qmOSWindowsVistaOrLater);
  EXPECT_FALSE(qmOSWow64);
  EXPECT_FALSE(qmOSWindows2000);
}

// The set holds byte values. 0x141 has the low byte 0x41, so a test that cut the character to a
// byte would wrongly find it as 'A'; the range has to be checked first.
TEST(CoreRoutinesTest, ACharacterAbove255IsNeverInASet) {
  TqmCharSet set;
  set.Include(0x41);
  EXPECT_TRUE(qmWideCharInSet(u'A', set));
  EXPECT_FALSE(qmWideCharInSet(static_cast<Char>(0x141), set));
  EXPECT_FALSE(qmWideCharInSet(u'B', set));
}

// The optional last argument counts source units, not converted ones: 3 of "abcdef" give "abc".
// The accented letter shows that the code page is honoured, being two bytes (C3 A9) in UTF-8 but
// one (E9) in 1252.
TEST(CoreRoutinesTest, CodePageConversionsTakeTheWholeOrAPrefix) {
  EXPECT_EQ(qmMultiByteToWide("caf\xC3\xA9", CP_UTF8), u"caf\u00E9");
  EXPECT_EQ(qmMultiByteToWide("abcdef", 1252, 3), u"abc");
  EXPECT_EQ(qmMultiByteToWide("", 1252), u"");
  EXPECT_EQ(qmWideToMultiByte(u"caf\u00E9", CP_UTF8), "caf\xC3\xA9");
  EXPECT_EQ(qmWideToMultiByte(u"caf\u00E9", 1252), "caf\xE9");
  EXPECT_EQ(qmWideToMultiByte(u"abc", 1252, 2), "ab");
}

// A byte array and an ANSI string hand over their bytes unchanged, even E9, which is above the
// ASCII range. Any other value goes through its text, so the number 42 becomes the two characters
// "42" and does not count as binary.
TEST(CoreRoutinesTest, VariantBytesComeFromArraysStringsOrText) {
  const Variant bytes(TBytes{1, 2, 3});
  EXPECT_TRUE(qmVariantIsBinary(bytes));
  EXPECT_EQ(qmVariantToAnsiBytes(bytes), std::string("\x01\x02\x03", 3));
  EXPECT_EQ(qmVariantToAnsiBytes(Variant(AnsiString("ab\xE9"))), "ab\xE9");
  EXPECT_EQ(qmVariantToAnsiBytes(Variant(42)), "42");
  EXPECT_FALSE(qmVariantIsBinary(Variant(42)));
}

// A TColor keeps red in its lowest byte and a quad keeps blue there. 0x00332211 is therefore red
// 11, green 22, blue 33, and with alpha 80 it becomes 0x80112233.
TEST(CoreRoutinesTest, ColoursBecomeQuadsAndSwapTheirOuterBytes) {
  EXPECT_EQ(qmMakeRGBQuad(0x00332211, 0x80), 0x80112233u);
  // clBtnFace is 240, 240, 240 on the reported desktop.
  EXPECT_EQ(qmMakeRGBQuad(clBtnFace, 0xFF), 0xFFF0F0F0u);
  // Only the first and third bytes change places: 11 and 33 swap, while the alpha AA and the green
  // 22 stay.
  EXPECT_EQ(qmSwapRedBlue(0xAA112233u), 0xAA332211u);
  // Each coordinate is cut to 16 bits before they are joined. Without that, the sign bits of x =
  // -1 would overwrite the 2 in the high word.
  EXPECT_EQ(qmPointToLParam(TPoint{-1, 2}), 0x0002FFFFu);
}

TEST(CoreRoutinesTest, StreamWriteIntegerIsFourLittleEndianBytes) {
  TMemoryStream stream;
  qmStreamWriteInteger(&stream, 0x01020304);
  ASSERT_EQ(stream.Size(), 4);
  const auto* p = static_cast<const uint8_t*>(stream.Memory());
  EXPECT_EQ(std::vector<uint8_t>(p, p + 4), (std::vector<uint8_t>{4, 3, 2, 1}));
}

// The second call asks for a locale item that does not exist, so the lookup fails and the text
// passed in comes back.
TEST(CoreRoutinesTest, LocaleStringFallsBackToTheDefault) {
  EXPECT_EQ(qmGetLocaleString(GetThreadLocale(), LOCALE_IFIRSTDAYOFWEEK, u"x").size(), 1u);
  EXPECT_EQ(qmGetLocaleString(GetThreadLocale(), 0x7FFF, u"fallback"), u"fallback");
}

// The result is the storage size, not the number of colour bits: pf15bit takes 16 bits a pixel,
// the same as pf16bit.
TEST(CoreBitmapTest, BitsPerPixelFollowThePixelFormat) {
  struct Case {
    TPixelFormat format;
    int bits;
  } cases[] = {{pf1bit, 1}, {pf4bit, 4}, {pf8bit, 8}, {pf15bit, 16}, {pf16bit, 16}, {pf24bit, 24}, {pf32bit, 32}};
  for (const Case& c : cases) {
    TOwned<TBitmap> b(NewObject<TBitmap>());
    b->SetPixelFormat(c.format);
    EXPECT_EQ(wkBitmapBitsPerPixel(b.get()), c.bits) << int(c.format);
  }
}

TEST(CoreBitmapTest, PixelsRoundTripTopDownAndBottomUp) {
  TOwned<TBitmap> b(NewObject<TBitmap>());
  b->SetPixelFormat(pf32bit);
  b->SetSize(3, 2);
  std::vector<RGBQUAD> rows(6);
  // Each pixel has its own blue, green and red, in ranges that do not overlap between green and
  // red, so swapped rows or channels show up. The reserved byte is 0 throughout, which the alpha
  // check below relies on.
  for (int i = 0; i < 6; ++i) rows[i] = RGBQUAD{BYTE(10 * i), BYTE(20 + i), BYTE(200 - i), 0};
  ASSERT_TRUE(qmSetBitmapColors(b.get(), rows.data(), true));

  TRGBColors topDown, bottomUp;
  ASSERT_TRUE(qmGetBitmapColors(b.get(), topDown, true));
  ASSERT_TRUE(qmGetBitmapColors(b.get(), bottomUp, false));
  ASSERT_EQ(topDown.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(topDown[i].rgbBlue, rows[i].rgbBlue) << i;
    EXPECT_EQ(topDown[i].rgbRed, rows[i].rgbRed) << i;
    // Bottom-up is the other row first.
    const int other = (i < 3 ? i + 3 : i - 3);
    // With three pixels a row, index 0 is compared with rows[3], the first pixel of the second
    // row.
    EXPECT_EQ(bottomUp[i].rgbGreen, rows[other].rgbGreen) << i;
  }
  // Alpha counts as used as soon as one reserved byte is not zero. All six are 0 here; the single
  // 7 set next is enough to turn the answer.
  EXPECT_FALSE(qmBitmapUsesAlpha(b.get()));
  rows[4].rgbReserved = 7;
  ASSERT_TRUE(qmSetBitmapColors(b.get(), rows.data(), true));
  EXPECT_TRUE(qmBitmapUsesAlpha(b.get()));
}

// The pixel pointer is a real one, so the refusal comes from the bitmap having no size. All three
// routines answer false instead of raising.
TEST(CoreBitmapTest, AnEmptyBitmapHasNoPixels) {
  TOwned<TBitmap> b(NewObject<TBitmap>());
  TRGBColors colors;
  EXPECT_FALSE(qmGetBitmapColors(b.get(), colors, true));
  RGBQUAD one{};
  EXPECT_FALSE(qmSetBitmapColors(b.get(), &one, true));
  EXPECT_FALSE(qmBitmapUsesAlpha(b.get()));
}

// ---------------------------------------------------------------------------

std::vector<std::string> gUnitLog;
// The loader takes addresses of plain functions, which can report only through the global log.
// Each test clears it first.
void InitA() { gUnitLog.push_back("init A"); }
void FinA() { gUnitLog.push_back("fin A"); }
void InitB() { gUnitLog.push_back("init B"); }
void FinB() { gUnitLog.push_back("fin B"); }
// Not added to a loader anywhere, so its entry in the log would mean that RemoveUnit ran a
// finaliser it did not know.
void FinNever() { gUnitLog.push_back("fin never"); }

TEST(UnitsLoaderTest, AnExecutableInitialisesAtOnceAndFinalisesInReverse) {
  gUnitLog.clear();
  {
    TqmUnitsLoader loader;
    loader.AddUnit(&InitA, &FinA);
    // Checked before the second unit is added, to show that AddUnit itself ran the initialiser.
    EXPECT_EQ(gUnitLog, (std::vector<std::string>{"init A"}));
    loader.AddUnit(&InitB, &FinB);
    // A unit may have neither routine. It must add nothing to the log and must not be called
    // through when Finalize walks the units.
    loader.AddUnit(nullptr, nullptr);
    loader.RemoveUnit(&FinNever);
    EXPECT_EQ(gUnitLog.size(), 2u);
    loader.Finalize();
    EXPECT_EQ(gUnitLog, (std::vector<std::string>{"init A", "init B", "fin B", "fin A"}));
    EXPECT_FALSE(loader.Initialized());
  }
  // The loader's destructor has run by now. The count is still 4, so it did not finalise the units
  // a second time.
  EXPECT_EQ(gUnitLog.size(), 4u);
}

// A unit is found by the address of its finaliser. Removing A runs that finaliser at once and
// takes the unit out, so Finalize has only B left; hence A comes before B here, against the usual
// reverse order.
TEST(UnitsLoaderTest, RemovingAUnitRunsItsFinaliserOnceThere) {
  gUnitLog.clear();
  TqmUnitsLoader loader;
  loader.AddUnit(&InitA, &FinA);
  loader.AddUnit(&InitB, &FinB);
  loader.RemoveUnit(&FinA);
  EXPECT_EQ(gUnitLog.back(), "fin A");
  loader.Finalize();
  EXPECT_EQ(gUnitLog, (std::vector<std::string>{"init A", "init B", "fin A", "fin B"}));
}

// In a library AddUnit only records the unit. Initialize then runs the initialisers in the order
// of adding, and Finalize goes backwards, which is why A is last.
TEST(UnitsLoaderTest, ALibraryDefersInitialisationUntilInitialize) {
  gUnitLog.clear();
  TqmUnitsLoader loader(TqmUnitsLoader::TModuleKind::Library);
  loader.AddUnit(&InitA, &FinA);
  EXPECT_TRUE(gUnitLog.empty());
  loader.AddUnit(&InitB, &FinB);
  loader.Initialize();
  EXPECT_EQ(gUnitLog, (std::vector<std::string>{"init A", "init B"}));
  loader.Finalize();
  EXPECT_EQ(gUnitLog.back(), "fin A");
}

// ---------------------------------------------------------------------------

const TqmResString kAlpha{u"alpha text"};
const TqmResString kBeta{u"beta text"};
// Its text differs from that of kBeta, so the value read back tells which of the two addresses was
// kept.
const TqmResString kBetaAgain{u"second beta"};

// The names go in out of order on purpose for the sorting check: sAlpha must end up at index 0 and
// sBeta at 1.
void AddTestStrings(TqmProductResourceStrings* product) {
  product->Add(u"sBeta", &kBeta);
  product->Add(u"sAlpha", &kAlpha);
  product->Add(u"SBETA", &kBetaAgain);  // already there: the first address stays
}

// The tests keep these listeners on the stack, so a reference count must not free them.
class TCountingListener : public TNoRefCountObject, public virtual IqmLocalizerListener {
  QM_CLASS(TCountingListener, TNoRefCountObject)
  QM_INTERFACES(IqmLocalizerListener)
 public:
  void TranslationChanged() override { ++Calls; }
  int Calls = 0;
};
QM_CLASS_IMPL(TCountingListener)


TEST(ResourceStringsTest, ProductsKeepNamesSortedAndProductNamesCaseSensitive) {
  TqmResourceStringsRepository repository;
  repository.RegisterProduct(u"Test", &AddTestStrings);
  // The same name again makes a second product instead of joining the first, and without a
  // callback that product has no names.
  repository.RegisterProduct(u"Test", nullptr);
  ASSERT_EQ(repository.ProductCount(), 2);
  TqmProductResourceStrings* p = repository.Products(0);
  ASSERT_EQ(p->NameCount(), 2);
  EXPECT_EQ(p->Names(0), u"sAlpha");
  // Names are looked up without regard to case, whereas the product name "test" below does not
  // match "Test".
  EXPECT_EQ(p->GetIndexByName(u"SBETA"), 1);
  EXPECT_EQ(p->Values(1), u"beta text");
  EXPECT_EQ(repository.GetProductIndexByName(u"test"), -1);
  EXPECT_EQ(repository.GetOriginalValue(u"SALPHA"), u"alpha text");
  EXPECT_EQ(repository.GetOriginalValue(u"sNothing"), u"");
  // Takes away one product of that name, the first. The one left is the product without names.
  repository.UnRegisterProduct(u"Test");
  ASSERT_EQ(repository.ProductCount(), 1);
  EXPECT_EQ(repository.Products(0)->NameCount(), 0);
}

// A listener added twice is still told once, and removing it twice must not disturb b, which goes
// on counting.
TEST(ResourceStringsTest, ListenersAreToldOnceEachAndMayLeave) {
  TqmResourceStringsRepository repository;
  TCountingListener a, b;
  repository.AddListener(&a);
  repository.AddListener(&a);
  repository.AddListener(&b);
  repository.NotifyListeners();
  EXPECT_EQ(a.Calls, 1);
  EXPECT_EQ(b.Calls, 1);
  repository.RemoveListener(&a);
  repository.RemoveListener(&a);
  repository.NotifyListeners();
  EXPECT_EQ(a.Calls, 1);
  EXPECT_EQ(b.Calls, 2);
}

}  // namespace
