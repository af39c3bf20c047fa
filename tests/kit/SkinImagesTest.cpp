// Skin images and elements: the cells a strip texture holds, how states
// and indexes are resolved, margins fitted, and the element's record of
// the skin stream in the current and an old version.
#include <gtest/gtest.h>

#include "kit/skins/Skins.h"
#include "platform/rtl/Streams.h"

using namespace kit;

namespace {

// A texture of `width` x `height` opaque pixels whose colour is the column.
void SetTexture(TqmSkinImage* image, int width, int height) {
  // Pixels are stored row by row, so the pixel at column x of row y sits at y * width + x. The
  // column goes into rgbBlue, the first field of RGBQUAD. It is cut to a byte and would repeat
  // from column 256 on, so textures whose pixels are checked must be narrower than that.
  TRGBColors bits(static_cast<size_t>(width * height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) bits[y * width + x] = RGBQUAD{static_cast<BYTE>(x), 0, 0, 255};
  TOwned<TqmGPImage> made(TqmGPImage::CreateFromBits(width, height, bits, true, TqmPNGImage::StaticClass()));
  image->Texture()->Assign(made.get());
}

// The cell size is the texture length along the strip divided by images times states: 60 / (2 * 3)
// = 10. A cell's place is index * states + position of the state within the set.
TEST(SkinImages, AStripTextureSplitsIntoOneCellPerStateAndIndex) {
  TqmSkinImage image;
  SetTexture(&image, 60, 20);
  image.SetImageCount(2);
  image.SetStates({esNormal, esHot, esPressed});
  EXPECT_EQ(image.Size(), (TSize{10, 20}));
  EXPECT_EQ(image.StateCount(), 3);
  // Pressed is third in the set, so index 0 gives 0 * 3 + 2 = 2, and the cell starts at 2 * 10 =
  // 20.
  EXPECT_EQ(image.GetStateBounds(0, esPressed), Rect(20, 0, 30, 20));
  // Index 1 skips the three cells of index 0: (1 * 3 + 1) * 10 = 40.
  EXPECT_EQ(image.GetStateBounds(1, esHot), Rect(40, 0, 50, 20));
  // The empty rectangle still sits where index 1's cells begin, 3 * 10 = 30, with neither width
  // nor height.
  EXPECT_EQ(image.GetStateBounds(1, esDisabled), Rect(30, 0, 30, 0)) << "an absent state has no cell";
  image.SetImageLayout(ilVertical);
  // Count and states are kept from above, so the 120 rows split into the same six cells, now 20
  // high. Index 1's hot cell is again number 4 and starts at row 80.
  SetTexture(&image, 10, 120);
  EXPECT_EQ(image.Size(), (TSize{10, 20}));
  EXPECT_EQ(image.GetStateBounds(1, esHot), Rect(0, 80, 10, 100));
}

// No texture is needed here, as the answer depends only on the image count and the set of states.
// Both arguments are passed by name and rewritten in place, which is why the loop works on copies
// of the case.
TEST(SkinImages, StatesAndIndexesOutOfRangeResolveToOnesThatExist) {
  TqmSkinImage image;
  image.SetImageCount(2);
  image.SetStates({esHot, esPressed});
  struct Case {
    int index;
    TqmSkinElementState state;
    int wantIndex;
    TqmSkinElementState wantState;
  } cases[] = {{0, esDisabled, 0, esHot}, {7, esPressed, 1, esPressed}, {1, esNormal, 1, esHot}};
  // A state missing from the set becomes the first one in it, esHot, whether or not the index was
  // good. Index 7 with two images becomes the last, 1, and leaves a valid state alone.
  for (const Case& c : cases) {
    int index = c.index;
    TqmSkinElementState state = c.state;
    image.CheckStateAndIndex(index, state);
    EXPECT_EQ(index, c.wantIndex);
    EXPECT_EQ(state, c.wantState);
  }
}

TEST(SkinImages, AnImageCountBelowOneIsOne) {
  TqmSkinImage image;
  for (int count : {0, -5, 1}) {
    image.SetImageCount(count);
    EXPECT_EQ(image.ImageCount(), 1);
  }
}

// Each axis is fitted by itself. Left and right need 20 but have 15, so each becomes 10 * 15 / 20
// = 7.5, cut to 7, and the odd pixel is left to the centre. A sum that just equals the width stays
// as it is. A negative margin counts as 0, and 6 + 6 in a height of 6 becomes 3 + 3.
TEST(SkinImages, MarginsFitTheDestinationInProportion) {
  struct Case {
    TRect margins, dest, fitted;
  } cases[] = {
      {Rect(10, 0, 10, 0), Rect(0, 0, 15, 40), Rect(7, 0, 7, 0)},
      {Rect(10, 0, 10, 0), Rect(0, 0, 20, 40), Rect(10, 0, 10, 0)},
      {Rect(-3, 6, 2, 6), Rect(0, 0, 40, 6), Rect(0, 3, 2, 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(qmSkinFitMargins(c.margins, c.dest), c.fitted);
}

TEST(SkinImages, NinePartsClampIntoTheRectangle) {
  const std::array<TRect, 9> parts = qmSkinCalculateNinePartRects(Rect(0, 0, 10, 20), Rect(3, 4, 3, 30));
  EXPECT_EQ(parts[sipTopLeft], Rect(0, 0, 3, 4));
  // The lower margin would put the inner bottom edge at 20 - 30 = -10, which is held at 0. That
  // lies above the inner top edge at 4, so the centre is inverted and counts as empty.
  EXPECT_EQ(parts[sipCenter], Rect(3, 4, 7, 0)) << "margins larger than the cell leave no centre";
  EXPECT_EQ(parts[sipBottomRight], Rect(7, 0, 10, 20));
}

TEST(SkinImages, AnImageIsNamedAfterItsElementOnlyWhenItHoldsPixels) {
  TqmSkinControlGroup group(nullptr, u"Button");
  TqmSkinElement* e = group.AddElement(u"Face");
  EXPECT_EQ(e->Image()->Name(), u"") << "an empty image has no name";
  SetTexture(e->Image(), 30, 10);
  SetTexture(e->Glyph(), 30, 10);
  EXPECT_EQ(e->Image()->Name(), u"Face_Image.png");
  EXPECT_EQ(e->Glyph()->Name(), u"Face_Glyph.png");
  EXPECT_EQ(e->Image()->SourceName(), u"Button\\Face_Image.png");
  // This image has pixels but no element to take a name from, so pixels alone are not enough.
  TqmSkinImage unowned;
  SetTexture(&unowned, 30, 10);
  EXPECT_EQ(unowned.Name(), u"");
}

TEST(SkinImages, GetBitmapGivesOneCellOverTheBackground) {
  TqmSkinImage image;
  SetTexture(&image, 60, 20);
  image.SetImageCount(2);
  image.SetStates({esNormal, esHot, esPressed});
  // The starting size differs from the cell on purpose: the size checks below then show that
  // GetBitmap resizes the bitmap it is given.
  TOwned<TBitmap> bitmap = MakeOwned<TBitmap>(100, 100);
  // The texture is fully opaque, so the white background must not show in the pixels read below.
  image.GetBitmap(1, esHot, bitmap.get(), clWhite);
  ASSERT_EQ(bitmap->Width(), 10);
  ASSERT_EQ(bitmap->Height(), 20);
  // Index 1's hot cell starts at column 40 of the texture, whose blue is
  // its column.
  for (int x : {0, 3, 9}) EXPECT_EQ(GetPixel(bitmap->Canvas()->Handle(), x, 5) & 0xFFFFFF, RGB(0, 0, 40 + x));
}

TEST(SkinImages, AnElementRecordReadsBackEqual) {
  TqmSkinControlGroup group(nullptr, u"Button");
  TqmSkinElement* e = group.AddElement(u"Face");
  e->SetColor(clRed);
  e->SetAlpha(200);
  e->SetTextColor(clBlue);
  e->ContentOffset()->SetRect(Rect(1, 2, 3, 4));
  e->MinSize()->AssignSize(TSize{5, 6});
  e->Borders()->Top()->SetColor(clGreen);
  SetTexture(e->Image(), 30, 10);
  e->Image()->SetStates({esNormal, esHot, esPressed});
  e->Image()->Margins()->SetRect(Rect(2, 2, 2, 2));
  e->Image()->SetStretch(smTile);
  e->Glyph()->SetGradientBeginColor(clYellow);
  e->Glyph()->SetGradient(gmVertical);
  // This puts an entry in the element's property list, so the nested list is written and read back
  // as well.
  e->AddAlternateImageAttributes(esHot, 0)->SetAlpha(9);

  TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
  group.DataWrite(s.get());
  s->SetPosition(0);
  TqmSkinControlGroups groups;
  // The group's name comes first in its record and is consumed here to create the group; DataRead
  // then starts just after it. Calling them in the other order would misread the stream.
  TqmSkinControlGroup* read = groups.Add(qmSkinReadString(s.get()));
  read->DataRead(s.get(), qmSkinStreamVersion);
  EXPECT_EQ(s->Position(), s->Size());
  ASSERT_EQ(read->Count(), 1);
  EXPECT_TRUE(read->Elements(0)->Compare(e));
  EXPECT_EQ(read->Elements(0)->Image()->GetStateBounds(0, esPressed), Rect(20, 0, 30, 10));
}

// An element record as a 1.05 stream holds it: the image count before the
// offsets, no count in the image records, gradients present.
TOwned<TMemoryStream> OldElementRecord(int32_t imageCount) {
  TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
  auto integer = [&](int32_t v) { qmStreamWriteInteger(s.get(), v); };
  auto byte = [&](uint8_t b) { s->WriteBuffer(&b, 1); };
  integer(static_cast<int32_t>(clRed));
  byte(128);
  integer(imageCount);
  // The four values differ, so fields read in the wrong order would show in the ContentOffset
  // check.
  for (int i = 0; i < 4; ++i) integer(i);  // content offset
  // The image and the glyph have records of the same shape, one after the other.
  for (int image = 0; image < 2; ++image) {
    for (int i = 0; i < 4; ++i) integer(0);  // margins
    byte(ilHorizontal);
    // One bit per state: the three lowest bits read back as normal, hot and pressed.
    const uint16_t states = 0x7;
    s->WriteBuffer(&states, 2);
    byte(smStretch);
    integer(static_cast<int32_t>(clBlue));
    integer(static_cast<int32_t>(clWhite));
    byte(gmForwardDiagonal);
    integer(0);  // no texture
  }
  for (int i = 0; i < 4; ++i) {  // borders with their old names
    qmSkinWriteString(s.get(), u"TqmSkinBorder");
    qmSkinWriteString(s.get(), u"B");
    integer(static_cast<int32_t>(clNone));
    integer(1);
  }
  integer(static_cast<int32_t>(clBlack));
  integer(7);
  integer(8);
  integer(0);  // no properties
  s->SetPosition(0);
  return s;
}

TEST(SkinImages, AnOldElementRecordGivesItsImageCountToBothImages) {
  struct Case {
    int32_t stored, taken;
  } cases[] = {{3, 3}, {0, 1}, {-2, 1}};
  for (const Case& c : cases) {
    TOwned<TMemoryStream> s = OldElementRecord(c.stored);
    TqmSkinElement e;
    e.DataRead(s.get(), 1.05);
    // Reaching the exact end shows that no field of the old layout was skipped or read twice. A
    // reader expecting the current layout would drift from the first difference on.
    EXPECT_EQ(s->Position(), s->Size());
    // A stored count of 0 or -2 ends up as 1, the same floor that SetImageCount keeps.
    EXPECT_EQ(e.Image()->ImageCount(), c.taken);
    EXPECT_EQ(e.Glyph()->ImageCount(), c.taken);
    EXPECT_EQ(e.Image()->Gradient(), gmForwardDiagonal);
    EXPECT_EQ(e.Image()->GradientEndColor(), clWhite);
    EXPECT_EQ(e.Image()->States(), (TqmSkinElementStates{esNormal, esHot, esPressed}));
    EXPECT_EQ(e.ContentOffset()->Rect(), Rect(0, 1, 2, 3));
    EXPECT_EQ(e.MinSize()->Size(), (TSize{7, 8}));
    EXPECT_EQ(e.TextColor(), clBlack);
  }
}

TEST(SkinImages, AnElementListCountBeyondTheBytesLeftRaises) {
  TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
  qmStreamWriteInteger(s.get(), 1000000);
  // Ten integers leave 40 bytes, far too few for a million elements, so the count must be refused
  // before the list grows.
  for (int i = 0; i < 10; ++i) qmStreamWriteInteger(s.get(), 0);
  s->SetPosition(0);
  TqmSkinElements list;
  EXPECT_THROW(list.DataRead(s.get(), qmSkinStreamVersion), EqmSkin);
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
