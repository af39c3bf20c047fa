// Image lists of the class library and their change links.

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Gdi.h"
#include "platform/win/ImageList.h"

namespace {

// Fills image lists from painted strips, draws single images onto a plain canvas and reads pixels
// back. A strip has one 16-pixel cell for each colour, with a square in the middle and a
// background that usually serves as the mask colour, so a pixel near the centre tests the image
// and one near the corner tests its transparency. Counters in OnChange and in change links show
// how often a list reports a change. The lists are made without an owner and held by TOwned, so a
// reset frees them at a chosen moment, which the tests of links and handles depend on.
TOwned<TBitmap> Strip(std::initializer_list<TColor> colors, TColor background = clFuchsia) {
  TOwned<TBitmap> b = MakeOwned<TBitmap>();
  // The cells match the 16 x 16 size that a new list has in these tests, so a strip of three
  // colours is cut into three images.
  b->SetSize(16 * static_cast<int>(colors.size()), 16);
  b->Canvas()->Brush()->SetColor(background);
  b->Canvas()->FillRect(Rect(0, 0, b->Width(), 16));
  int i = 0;
  for (TColor c : colors) {
    b->Canvas()->Brush()->SetColor(c);
    // Right and bottom edges are exclusive: the square covers 4 to 11 within its cell, and for the
    // second cell x runs from 20 to 27. Cell pixel (8, 8) is therefore in the square and (1, 1) in
    // the background.
    b->Canvas()->FillRect(Rect(16 * i + 4, 4, 16 * i + 12, 12));
    ++i;
  }
  return b;
}

TOwned<TBitmap> Canvas(TColor fill) {
  TOwned<TBitmap> b = MakeOwned<TBitmap>();
  // Wide enough for two 16-pixel images, drawn at x = 0 and x = 20 without touching.
  b->SetSize(40, 20);
  b->Canvas()->Brush()->SetColor(fill);
  b->Canvas()->FillRect(Rect(0, 0, 40, 20));
  return b;
}

TEST(TImageListTest, AStripAddsOneImageForEachWidth) {
  TOwned<TImageList> list(NewObject<TImageList>(nullptr));
  TOwned<TBitmap> strip = Strip({clRed, clLime, clBlue});
  // The result is the index of the first image added, here 0, and not the number of images.
  EXPECT_EQ(list->AddMasked(strip.get(), clFuchsia), 0);
  EXPECT_EQ(list->Count(), 3);
  EXPECT_EQ(strip->Canvas()->Pixels(0, 0), clFuchsia) << "the caller's bitmap is left alone";

  TOwned<TBitmap> dest = Canvas(clWhite);
  list->Draw(dest->Canvas(), 2, 2, 1);
  // Drawn at (2, 2), the square covers 6 to 13, so (8, 8) is inside it, while (3, 3) is cell pixel
  // (1, 1), which is masked out.
  EXPECT_EQ(dest->Canvas()->Pixels(8, 8), clLime);
  EXPECT_EQ(dest->Canvas()->Pixels(3, 3), clWhite) << "the mask colour is transparent";

  // Moving the last image to the front turns red, lime, blue into blue, red, lime.
  list->Move(2, 0);
  list->Draw(dest->Canvas(), 20, 2, 0);
  EXPECT_EQ(dest->Canvas()->Pixels(26, 8), clBlue);
}

TEST(TImageListTest, InsertDeleteAndReplaceCheckTheirIndex) {
  TOwned<TImageList> list(NewObject<TImageList>(nullptr));
  list->AddMasked(Strip({clRed, clBlue}).get(), clFuchsia);
  // Inserting at 1 pushes blue to index 2, so the list is red, yellow, blue.
  list->InsertMasked(1, Strip({clYellow}).get(), clFuchsia);
  ASSERT_EQ(list->Count(), 3);
  TOwned<TBitmap> image = MakeOwned<TBitmap>();
  ASSERT_TRUE(list->GetBitmap(1, image.get()));
  EXPECT_EQ(image->Canvas()->Pixels(8, 8), clYellow);
  list->ReplaceMasked(0, Strip({clTeal}).get(), clFuchsia);
  list->GetBitmap(0, image.get());
  EXPECT_EQ(image->Canvas()->Pixels(8, 8), clTeal);
  // The low value is -2 because -1 has a meaning of its own for Delete: it empties the list. 3 is
  // the first index past the end.
  for (int bad : {-2, 3}) {
    try {
      list->Delete(bad);
      FAIL() << bad;
    } catch (const EInvalidOperation& e) {
      EXPECT_EQ(e.Message(), u"Invalid ImageList Index");
    }
  }
  EXPECT_THROW(list->InsertMasked(4, Strip({clRed}).get(), clFuchsia), EInvalidOperation);
  list->Delete(0);
  EXPECT_EQ(list->Count(), 2);
  // A bad index makes GetBitmap return false, where Delete and InsertMasked raise.
  EXPECT_FALSE(list->GetBitmap(5, image.get()));
}

TEST(TImageListTest, DeletingIndexMinusOneEmptiesTheList) {
  TOwned<TImageList> list(NewObject<TImageList>(nullptr));
  list->AddMasked(Strip({clRed, clBlue, clLime}).get(), clFuchsia);
  int told = 0;
  // The listener is set after the images are added, so only the deletion is counted.
  list->OnChange = [&](TObject*) { ++told; };
  list->Delete(-1);
  EXPECT_EQ(list->Count(), 0);
  EXPECT_EQ(told, 1);
  TOwned<TImageList> unused(NewObject<TImageList>(nullptr));
  unused->Delete(-1);
  // HandleAllocated only looks. Asking for Handle() would make the list whose absence is tested
  // here.
  EXPECT_FALSE(unused->HandleAllocated()) << "nothing to empty, nothing made";
}

TEST(TImageListTest, ChangeLinksHearOfChangesUntilTheyGo) {
  TOwned<TImageList> list(NewObject<TImageList>(nullptr));
  int heard = 0, told = 0;
  TOwned<TChangeLink> link = MakeOwned<TChangeLink>();
  link->OnChange = [&](TObject* sender) {
    // The link passes on the list as the sender, not itself.
    EXPECT_EQ(sender, list.get());
    ++heard;
  };
  list->OnChange = [&](TObject*) { ++told; };
  list->RegisterChanges(link.get());
  EXPECT_EQ(link->Sender(), list.get());
  list->AddMasked(Strip({clRed}).get(), clFuchsia);
  EXPECT_EQ(heard, 1);
  list->BeginUpdate();
  list->AddMasked(Strip({clRed}).get(), clFuchsia);
  list->AddMasked(Strip({clRed}).get(), clFuchsia);
  // Both additions are held back: the count is still the 1 from before BeginUpdate.
  EXPECT_EQ(heard, 1);
  list->EndUpdate();
  EXPECT_EQ(heard, 2) << "changes inside an update are told once";
  EXPECT_EQ(told, 2);
  // The link goes first while the list lives on. It has to leave the list's register as it is
  // freed, or Clear would call into a dead object.
  link.reset();
  list->Clear();
  EXPECT_EQ(heard, 2);

  // A list freed first leaves its links without a sender.
  TOwned<TChangeLink> orphan = MakeOwned<TChangeLink>();
  TOwned<TImageList> other(NewObject<TImageList>(nullptr));
  other->RegisterChanges(orphan.get());
  // The opposite order of destruction: the list has to reset the link's sender, or the link would
  // keep a dangling pointer.
  other.reset();
  EXPECT_EQ(orphan->Sender(), nullptr);
}

TEST(TImageListTest, ANewSizeEmptiesTheListAndBadSizesRaise) {
  TOwned<TImageList> list(NewObject<TImageList>(nullptr));
  list->AddMasked(Strip({clRed, clRed}).get(), clFuchsia);
  list->SetSize(24, 24);
  EXPECT_EQ(list->Count(), 0);
  EXPECT_EQ(list->Width(), 24);
  try {
    list->SetSize(0, 16);
    FAIL();
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), u"Invalid image size");
  }
  // The refused size leaves the earlier one of 24 in force.
  EXPECT_EQ(list->Width(), 24);
}

TEST(TImageListTest, DisabledImagesAreEmbossedInTheButtonColours) {
  TOwned<TImageList> list(NewObject<TImageList>(nullptr));
  list->AddMasked(Strip({clRed}).get(), clFuchsia);
  TOwned<TBitmap> dest = Canvas(clWhite);
  list->Draw(dest->Canvas(), 0, 0, 0, false);
  EXPECT_EQ(static_cast<COLORREF>(dest->Canvas()->Pixels(8, 8)), GetSysColor(COLOR_BTNSHADOW));
  // The square ends at 11, so (12, 12) is outside it but inside the highlight, which is shifted by
  // one pixel and covers 5 to 12. At (8, 8) both overlap and the shadow is on top.
  EXPECT_EQ(static_cast<COLORREF>(dest->Canvas()->Pixels(12, 12)), GetSysColor(COLOR_BTNHIGHLIGHT))
      << "the highlight shows one pixel down and right of the shape";
  EXPECT_EQ(dest->Canvas()->Pixels(2, 2), clWhite);
}

TEST(TImageListTest, AssignCopiesTheImages) {
  TOwned<TImageList> a(NewObject<TImageList>(nullptr));
  a->AddMasked(Strip({clRed, clBlue}).get(), clFuchsia);
  TOwned<TImageList> b(NewObject<TImageList>(nullptr));
  b->Assign(a.get());
  // Emptying the source first shows that the copy has images of its own.
  a->Clear();
  EXPECT_EQ(b->Count(), 2);
  TOwned<TBitmap> image = MakeOwned<TBitmap>();
  b->GetBitmap(1, image.get());
  EXPECT_EQ(image->Canvas()->Pixels(8, 8), clBlue);
}

TEST(TImageListTest, TheBackgroundStyleAndTypeShapeWhatIsDrawn) {
  struct Case {
    TColor bk;
    TDrawingStyle style;
    TImageType type;
    // The colours expected at (8, 8), inside the square, and at (1, 1), in the masked part.
    TColor centre, corner;
  };
  // A background colour fills the masked part in the normal style, and the transparent style
  // ignores it. Drawn as a mask, the shape comes out black whatever its own colour.
  const Case cases[] = {
      {clNone, dsNormal, itImage, clRed, clWhite},
      {clYellow, dsNormal, itImage, clRed, clYellow},
      {clYellow, dsTransparent, itImage, clRed, clWhite},
      {clNone, dsNormal, itMask, clBlack, clWhite},
  };
  for (const Case& c : cases) {
    TOwned<TImageList> list(NewObject<TImageList>(nullptr));
    list->AddMasked(Strip({clRed}).get(), clFuchsia);
    int told = 0;
    // Set after the image is added, so the count comes from the three setters alone.
    list->OnChange = [&](TObject*) { ++told; };
    list->SetBkColor(c.bk);
    list->SetDrawingStyle(c.style);
    list->SetImageType(c.type);
    EXPECT_EQ(list->BkColor(), c.bk);
    EXPECT_GE(told, 1);
    TOwned<TBitmap> dest = Canvas(clWhite);
    list->Draw(dest->Canvas(), 0, 0, 0);
    EXPECT_EQ(dest->Canvas()->Pixels(8, 8), c.centre) << c.bk << " " << int(c.style) << " " << int(c.type);
    EXPECT_EQ(dest->Canvas()->Pixels(1, 1), c.corner) << c.bk << " " << int(c.style) << " " << int(c.type);
  }
}

TEST(TImageListTest, ANewDepthOrMaskRemakesTheListWithItsImages) {
  TOwned<TImageList> list(NewObject<TImageList>(nullptr));
  list->AddMasked(Strip({clRed, clBlue}).get(), clFuchsia);
  int told = 0;
  list->OnChange = [&](TObject*) { ++told; };
  list->SetColorDepth(cd32Bit);
  // The images are carried over into a new list, yet that is reported as one change.
  EXPECT_EQ(told, 1);
  ASSERT_EQ(list->Count(), 2);
  TOwned<TBitmap> dest = Canvas(clWhite);
  list->Draw(dest->Canvas(), 0, 0, 1);
  EXPECT_EQ(dest->Canvas()->Pixels(8, 8), clBlue);
  EXPECT_EQ(dest->Canvas()->Pixels(1, 1), clWhite) << "the mask came along";

  list->SetMasked(false);
  ASSERT_EQ(list->Count(), 2);
  // A fresh canvas, so that nothing left from the drawing above can pass for the result.
  dest = Canvas(clWhite);
  list->Draw(dest->Canvas(), 0, 0, 0);
  EXPECT_EQ(dest->Canvas()->Pixels(8, 8), clRed);
  // Just the difference from the white canvas is checked; which colour lies under the old mask is
  // left open.
  EXPECT_NE(dest->Canvas()->Pixels(1, 1), clWhite) << "without a mask the whole image is drawn";
  list->SetMasked(false);
  EXPECT_EQ(told, 2) << "the same value changes nothing";
}

TEST(TImageListTest, TakingOverASystemListTakesItsSizeAndColour) {
  HIMAGELIST h = ImageList_Create(24, 20, ILC_COLOR32 | ILC_MASK, 1, 1);
  ImageList_SetBkColor(h, RGB(0, 128, 0));
  TOwned<TBitmap> image = MakeOwned<TBitmap>();
  // 48 pixels make two images of the list's width of 24.
  image->SetSize(48, 20);
  ImageList_Add(h, image->Handle(), nullptr);
  TOwned<TImageList> list(NewObject<TImageList>(nullptr));
  int told = 0;
  list->OnChange = [&](TObject*) { ++told; };
  // The list takes on the size, the images and the background colour of the handle, and from here
  // on it also has to free it.
  list->SetHandle(h);
  EXPECT_EQ(list->Handle(), h);
  EXPECT_EQ(list->Width(), 24);
  EXPECT_EQ(list->Height(), 20);
  EXPECT_EQ(list->Count(), 2);
  EXPECT_EQ(list->BkColor(), clGreen);
  EXPECT_EQ(told, 1);
  list.reset();
  int cx = 0, cy = 0;
  // Asking for the icon size serves as a probe: it fails once the handle has been destroyed.
  EXPECT_FALSE(ImageList_GetIconSize(h, &cx, &cy)) << "the list freed the handle it took";

  // A shared handle outlives the component.
  HIMAGELIST shared = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
  TOwned<TImageList> borrower(NewObject<TImageList>(nullptr));
  // Sharing is turned on before the handle is given, so the borrower does not become its owner.
  borrower->SetShareImages(true);
  borrower->SetHandle(shared);
  EXPECT_EQ(borrower->BkColor(), clNone);
  borrower.reset();
  EXPECT_TRUE(ImageList_GetIconSize(shared, &cx, &cy));

  // A list that shares images still frees the lists it makes itself: the
  // one a new depth makes in place of the shared handle, and the one it
  // makes when it has none.
  TOwned<TImageList> remade(NewObject<TImageList>(nullptr));
  remade->SetShareImages(true);
  remade->SetHandle(shared);
  // The new depth cannot be had by changing the shared list, so the component makes another one,
  // and that one it owns in spite of the sharing flag.
  remade->SetColorDepth(cd32Bit);
  HIMAGELIST made = remade->Handle();
  ASSERT_NE(made, shared);
  remade.reset();
  EXPECT_TRUE(ImageList_GetIconSize(shared, &cx, &cy)) << "the shared handle stays";
  EXPECT_FALSE(ImageList_GetIconSize(made, &cx, &cy)) << "the list it made went with it";
  TOwned<TImageList> fresh(NewObject<TImageList>(nullptr));
  fresh->SetShareImages(true);
  // Asking for the handle is what makes the list here, since none was given.
  made = fresh->Handle();
  fresh.reset();
  EXPECT_FALSE(ImageList_GetIconSize(made, &cx, &cy));
  // None of the borrowers frees the shared handle, so the test that created it has to.
  ImageList_Destroy(shared);
}

TEST(TImageListTest, ImagesCopyFromAnotherListWithTheirMasks) {
  TOwned<TImageList> source(NewObject<TImageList>(nullptr));
  source->AddMasked(Strip({clRed, clBlue}).get(), clFuchsia);
  TOwned<TImageList> list(NewObject<TImageList>(nullptr));
  int told = 0;
  list->OnChange = [&](TObject*) { ++told; };
  list->AddImages(source.get());
  EXPECT_EQ(list->Count(), 2);
  EXPECT_EQ(told, 1) << "one change for all of them";
  // The new image goes behind the two already copied, so its index is 2.
  EXPECT_EQ(list->AddImage(source.get(), 0), 2);
  TOwned<TBitmap> dest = Canvas(clWhite);
  list->Draw(dest->Canvas(), 0, 0, 1);
  list->Draw(dest->Canvas(), 20, 0, 2);
  EXPECT_EQ(dest->Canvas()->Pixels(8, 8), clBlue);
  EXPECT_EQ(dest->Canvas()->Pixels(28, 8), clRed);
  EXPECT_EQ(dest->Canvas()->Pixels(1, 1), clWhite) << "masked out in the copy too";
  // A missing source gives -1, while a bad index into a real source raises. The source has two
  // images, so 2 is just past its end.
  EXPECT_EQ(list->AddImage(nullptr, 0), -1);
  EXPECT_THROW(list->AddImage(source.get(), 2), EInvalidOperation);
  list->AddImages(list.get());
  EXPECT_EQ(list->Count(), 3) << "a list does not copy itself";
}

TEST(TImageListTest, BitmapsWithMasksAndIconsGoInAndOut) {
  TOwned<TImageList> list(NewObject<TImageList>(nullptr));
  list->AddMasked(Strip({clRed, clBlue}).get(), clFuchsia);
  // A mask of its own: white is transparent, here the left half.
  TOwned<TBitmap> image = Strip({clLime}, clLime);
  // The image is lime all over, so whatever does not show is hidden by this mask and not by a
  // colour.
  TOwned<TBitmap> mask = MakeOwned<TBitmap>();
  mask->SetMonochrome(true);
  mask->SetSize(16, 16);
  mask->Canvas()->Brush()->SetColor(clWhite);
  // Only the left half is painted white. The right half keeps the pixels of a new bitmap, which
  // the mask treats as opaque.
  mask->Canvas()->FillRect(Rect(0, 0, 8, 16));
  list->Insert(1, image.get(), mask.get());
  ASSERT_EQ(list->Count(), 3);
  TOwned<TBitmap> dest = Canvas(clWhite);
  list->Draw(dest->Canvas(), 0, 0, 1);
  EXPECT_EQ(dest->Canvas()->Pixels(2, 8), clWhite);
  EXPECT_EQ(dest->Canvas()->Pixels(12, 8), clLime);

  // Without a mask every pixel shows.
  list->Replace(0, Strip({clYellow}).get(), nullptr);
  dest = Canvas(clWhite);
  list->Draw(dest->Canvas(), 0, 0, 0);
  // The strip's fuchsia background shows, since Replace, unlike ReplaceMasked, is given no colour
  // to hide.
  EXPECT_EQ(dest->Canvas()->Pixels(1, 1), clFuchsia);
  try {
    list->Replace(9, image.get(), nullptr);
    FAIL();
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), u"Unable to Replace Image");
  }

  // An image out as an icon and back in, keeping what is transparent.
  TOwned<TIcon> icon = MakeOwned<TIcon>();
  // The list is now yellow, lime, blue, so the icon is the blue image with its mask.
  list->GetIcon(2, icon.get());
  ASSERT_FALSE(icon->Empty());
  EXPECT_EQ(icon->Width(), 16);
  EXPECT_EQ(list->AddIcon(icon.get()), 3);
  list->InsertIcon(0, icon.get());
  // After the insertion at 0 the order is blue, yellow, lime, blue, blue. Replacing index 2 puts
  // blue in the place of lime.
  list->ReplaceIcon(2, icon.get());
  ASSERT_EQ(list->Count(), 5);
  // One index for each way in: 0 was inserted, 2 replaced, and 4 is the icon added at 3 and pushed
  // up by the insertion.
  for (int i : {0, 2, 4}) {
    dest = Canvas(clWhite);
    list->Draw(dest->Canvas(), 0, 0, i);
    EXPECT_EQ(dest->Canvas()->Pixels(8, 8), clBlue) << i;
    EXPECT_EQ(dest->Canvas()->Pixels(1, 1), clWhite) << i;
  }
  TOwned<TIcon> empty = MakeOwned<TIcon>();
  // An empty icon is reported in two ways: adding returns -1, inserting and replacing raise.
  EXPECT_EQ(list->AddIcon(empty.get()), -1);
  try {
    list->InsertIcon(0, empty.get());
    FAIL();
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), u"Unable to Insert Image");
  }
  EXPECT_THROW(list->ReplaceIcon(0, empty.get()), EInvalidOperation);
  EXPECT_EQ(list->Count(), 5);
}

TEST(TImageListTest, OverlaysDrawOverTheImage) {
  TOwned<TImageList> list(NewObject<TImageList>(nullptr));
  TOwned<TBitmap> badge = MakeOwned<TBitmap>();
  badge->SetSize(16, 16);
  badge->Canvas()->Brush()->SetColor(clFuchsia);
  badge->Canvas()->FillRect(Rect(0, 0, 16, 16));
  badge->Canvas()->Brush()->SetColor(clBlue);
  // The badge covers x 0 to 3 and y 12 to 15, clear of the red square, so each can be tested by a
  // pixel of its own.
  badge->Canvas()->FillRect(Rect(0, 12, 4, 16));
  list->AddMasked(Strip({clRed}).get(), clFuchsia);
  list->AddMasked(badge.get(), clFuchsia);
  EXPECT_FALSE(list->Overlay(1, 4)) << "four overlays, 0 to 3";
  // Image 1 becomes overlay 2. DrawOverlay takes the overlay number, not the index of the image.
  ASSERT_TRUE(list->Overlay(1, 2));
  TOwned<TBitmap> dest = Canvas(clWhite);
  list->DrawOverlay(dest->Canvas(), 0, 0, 0, 2);
  EXPECT_EQ(dest->Canvas()->Pixels(8, 8), clRed);
  EXPECT_EQ(dest->Canvas()->Pixels(1, 14), clBlue);
  // Masked out in both the image and the badge, so the canvas shows through.
  EXPECT_EQ(dest->Canvas()->Pixels(14, 1), clWhite);
  dest = Canvas(clWhite);
  list->DrawOverlay(dest->Canvas(), 0, 0, 0, 1);
  EXPECT_EQ(dest->Canvas()->Pixels(1, 14), clWhite) << "overlay 1 is not set";
}

TEST(TImageListTest, StripsLoadFromFilesAndResources) {
  TTempFolder tmp;
  Strip({clRed, clBlue})->SaveToFile(tmp.Name("strip.bmp"));
  TOwned<TImageList> list(NewObject<TImageList>(nullptr));
  EXPECT_TRUE(list->FileLoad(rtBitmap, tmp.Name("strip.bmp"), clFuchsia));
  EXPECT_EQ(list->Count(), 2);
  EXPECT_FALSE(list->FileLoad(rtIcon, tmp.Name("strip.bmp"), clFuchsia)) << "only bitmaps are read";
  EXPECT_FALSE(list->FileLoad(rtBitmap, tmp.Name("none.bmp"), clFuchsia));
  // The first two bytes are those of a real bitmap file and the rest is not. A missing file or
  // another type just returns false, but damaged content raises.
  tmp.Write("bad.bmp", "BMnot a bitmap at all");
  EXPECT_THROW(list->FileLoad(rtBitmap, tmp.Name("bad.bmp"), clFuchsia), EInvalidGraphic) << "damage is told";
  EXPECT_EQ(list->Count(), 2);

  // The lambda runs once and copies the bytes out before its stream is freed. The static result
  // keeps the registered pointer valid after the test.
  static const TBytes resource = [] {
    TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
    Strip({clLime, clLime, clLime})->SaveToStream(s.get());
    const auto* p = static_cast<const uint8_t*>(s->Memory());
    return TBytes(p, p + s->Size());
  }();
  RegisterResource(u"BITMAP", u"IMGLISTSTRIP", resource.data(), resource.size());
  EXPECT_TRUE(list->ResourceLoad(rtBitmap, u"IMGLISTSTRIP", clFuchsia));
  // ResourceLoad appends: the two images from the file stay and three come after them, so index 4
  // is the last lime one.
  EXPECT_EQ(list->Count(), 5);
  TOwned<TBitmap> dest = Canvas(clWhite);
  list->Draw(dest->Canvas(), 0, 0, 4);
  EXPECT_EQ(dest->Canvas()->Pixels(8, 8), clLime);
  EXPECT_EQ(dest->Canvas()->Pixels(1, 1), clWhite);
  EXPECT_FALSE(list->ResourceLoad(rtBitmap, u"NOSUCHSTRIP", clFuchsia));
  EXPECT_FALSE(list->ResInstLoad(nullptr, rtCursor, u"IMGLISTSTRIP", clFuchsia));
  EXPECT_NE(list->GetImageBitmap(), nullptr);
  list->Clear();
  // With the images cleared there is no bitmap to hand out, and both calls give null.
  EXPECT_EQ(list->GetImageBitmap(), nullptr);
  EXPECT_EQ(list->GetMaskBitmap(), nullptr);
}

TEST(ImageList, AResourceOrFileBecomesTheListThatTheSystemLoaderMakes) {
  TTempFolder tmp;
  Strip({clRed, clBlue, clLime})->SaveToFile(tmp.Name("strip.bmp"));
  TOwned<TImageList> list(NewObject<TImageList>(nullptr));
  // A single yellow image that the load has to remove: the count below is 3 and not 4.
  list->Add(Strip({clYellow}).get(), nullptr);
  // The loader's list replaces what the list held, masked by the colour.
  EXPECT_TRUE(list->GetResource(rtBitmap, tmp.Name("strip.bmp"), 16, {lrFromFile}, clFuchsia));
  EXPECT_EQ(list->Count(), 3);
  TOwned<TBitmap> dest = Canvas(clWhite);
  list->Draw(dest->Canvas(), 0, 0, 1);
  EXPECT_EQ(dest->Canvas()->Pixels(8, 8), clBlue);
  EXPECT_EQ(dest->Canvas()->Pixels(1, 1), clWhite);
  EXPECT_TRUE(list->GetInstRes(nullptr, rtBitmap, u"LT_FLAT", 16, {}, clNone));
  // The 25 images stand in place of the three before them; adding them would have given 28.
  EXPECT_EQ(list->Count(), 25);
  EXPECT_FALSE(list->GetResource(rtBitmap, u"NOSUCHSTRIP", 16, {}, clNone));
  EXPECT_FALSE(list->GetInstRes(nullptr, rtIcon, u"LT_FLAT", 16, {}, clNone));
  EXPECT_EQ(list->Count(), 25) << "a failed load leaves the list";
  // lrDefaultColor has no partner on the expected side because LR_DEFAULTCOLOR is zero and adds no
  // bit.
  EXPECT_EQ(
      LoadResourceFlags({lrDefaultColor, lrDefaultSize, lrFromFile, lrMap3DColors, lrTransparent, lrMonoChrome}),
      static_cast<UINT>(LR_DEFAULTSIZE | LR_LOADFROMFILE | LR_LOADMAP3DCOLORS | LR_LOADTRANSPARENT | LR_MONOCHROME));
}

}  // namespace
