// The image list with its copy collection, its form data and the
// compressed bitmap data.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "kit/graphics/GraphicsImageList.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/Streams.h"
#include "platform/win/Gdi.h"
#include "platform/win/ImageList.h"

using namespace kit;

namespace {

// Exercises an image list that holds its pictures twice, in the system list behind its handle and
// in a collection of bitmap copies, and the byte format its bitmaps can be compressed to.
// SystemColours and CopyColours reduce each store to one centre colour an image, so a test changes
// the list and compares the two vectors. The compression tests work on raw byte runs first and
// then on the form data of a small holder component. The last tests write a list to form bytes,
// read them into another list that may already hold images, and compare the stores again.
constexpr TColor kA = clRed, kB = clLime, kC = clBlue, kD = clYellow;

// A 24-bit bitmap of tiles of 16 x 16, each filled with its colour, left to
// right.
TOwned<TBitmap> Strip(const std::vector<TColor>& colours, Integer side = 16) {
  TOwned<TBitmap> b = MakeOwned<TBitmap>();
  b->SetPixelFormat(pf24bit);
  b->SetSize(side * static_cast<Integer>(colours.size()), side);
  for (size_t i = 0; i < colours.size(); ++i) {
    b->Canvas()->Brush()->SetColor(colours[i]);
    // The right edge of a TRect is not painted, so neighbouring tiles meet without overlap: with a
    // side of 16, tile 1 covers x 16 to 31.
    b->Canvas()->FillRect(TRect{side * static_cast<Integer>(i), 0, side * static_cast<Integer>(i + 1), side});
  }
  return b;
}

// A COLORREF and a plain RGB TColor share the same byte order, so the result compares directly
// with clRed and the like.
TColor PixelOf(TBitmap* b, Integer x, Integer y) { return static_cast<TColor>(GetPixel(b->Canvas()->Handle(), x, y)); }

// The centre colour of each image: the system list's and the collection's.
std::vector<TColor> SystemColours(TwkImageList* list) {
  std::vector<TColor> out;
  TOwned<TBitmap> image = MakeOwned<TBitmap>();
  for (Integer i = 0; i < list->Count(); ++i) {
    // One bitmap serves all indices. A call that left it unpainted would repeat the colour of the
    // image before, which is why the tests give neighbouring images different colours.
    TwkImageList::GetImageInfo(list->Handle(), i, image.get(), nullptr);
    out.push_back(PixelOf(image.get(), list->Width() / 2, list->Height() / 2));
  }
  return out;
}

std::vector<TColor> CopyColours(TwkImageList* list) {
  std::vector<TColor> out;
  TwkImageInfoCollection* items = list->ImageInfoCollection();
  for (Integer i = 0; i < items->Count(); ++i) {
    TBitmap* image = items->Items(i)->Image();
    // The centre is taken from the copy's own size and not the list's, because a copy may be
    // larger than a tile: one of 20 x 20 is sampled at 10, 10.
    out.push_back(PixelOf(image, image->Width() / 2, image->Height() / 2));
  }
  return out;
}

TOwned<TwkImageList> ListOf(const std::vector<TColor>& colours) {
  TOwned<TwkImageList> list(NewObject<TwkImageList>(nullptr));
  // No colours would make a strip of width 0, so an empty list is left without any Add call.
  if (!colours.empty()) list->Add(Strip(colours).get(), nullptr);
  return list;
}

TEST(TwkImageListTest, AStripAddsOneImageATileLeftToRightInBothStores) {
  TOwned<TwkImageList> list = ListOf({kA, kB, kC, kD});
  EXPECT_EQ(list->Count(), 4);
  EXPECT_EQ(SystemColours(list.get()), (std::vector<TColor>{kA, kB, kC, kD}));
  EXPECT_EQ(CopyColours(list.get()), (std::vector<TColor>{kA, kB, kC, kD}));
  // A picture of another size is kept as it is by Add and fitted by
  // AddBitmap.
  TOwned<TBitmap> big = Strip({kA}, 20);
  list->Add(big.get(), nullptr);
  EXPECT_EQ(list->ImageInfoCollection()->Items(4)->Image()->Width(), 20);
  // The same 20 x 20 picture goes in a second time, at index 5, so that its width of 16 there can
  // only come from the different call.
  list->AddBitmap(big.get(), nullptr, clNone, true, false);
  EXPECT_EQ(list->ImageInfoCollection()->Items(5)->Image()->Width(), 16);
  // Each of the two calls must add one entry to both stores, even though the picture is larger
  // than a tile.
  EXPECT_EQ(list->Count(), list->ImageInfoCollection()->Count());
}

TEST(TwkImageListTest, MovingAndDeletingKeepTheStoresInStep) {
  TOwned<TwkImageList> list = ListOf({kA, kB, kC});
  // Move takes the image out and puts it in at the new index: blue goes from 2 to 0 while red and
  // lime each shift up by one.
  list->Move(2, 0);
  EXPECT_EQ(SystemColours(list.get()), (std::vector<TColor>{kC, kA, kB}));
  EXPECT_EQ(CopyColours(list.get()), (std::vector<TColor>{kC, kA, kB}));
  list->Insert(1, Strip({kD}).get(), nullptr);
  EXPECT_EQ(CopyColours(list.get()), (std::vector<TColor>{kC, kD, kA, kB}));
  EXPECT_EQ(SystemColours(list.get()), CopyColours(list.get()));
  list->Delete(0);
  EXPECT_EQ(CopyColours(list.get()), (std::vector<TColor>{kD, kA, kB}));
  EXPECT_EQ(SystemColours(list.get()), CopyColours(list.get()));
  // Past the end: refused before anything changes; other indices ignored.
  try {
    // Valid indices run from 0 to Count() - 1, so Count() itself is the nearest index that is
    // refused.
    list->Delete(list->Count());
    ADD_FAILURE() << "no raise";
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), u"Invalid ImageList Index");
  }
  list->Insert(7, Strip({kA}).get(), nullptr);
  // The bitmap is filled beforehand, so an ignored index shows as an unchanged pixel. With three
  // images left, 3 is just past the end.
  TOwned<TBitmap> untouched = Strip({kB});
  list->GetImageInfo(3, untouched.get(), nullptr);
  EXPECT_EQ(PixelOf(untouched.get(), 8, 8), kB);
  EXPECT_EQ(CopyColours(list.get()), (std::vector<TColor>{kD, kA, kB}));
  EXPECT_EQ(SystemColours(list.get()), CopyColours(list.get()));
}

TEST(TwkImageListTest, ANewSizeEmptiesTheListAndSidesBelowOneCountAsOne) {
  TOwned<TwkImageList> list = ListOf({kA, kB});
  // Setting the size the list already has must not count as a change, otherwise its two images
  // would be lost here.
  list->SetSize(16, 16);
  EXPECT_EQ(list->Count(), 2);
  list->SetSize(0, 0);
  EXPECT_EQ(list->Width(), 1);
  EXPECT_EQ(list->Height(), 1);
  EXPECT_EQ(list->Count(), 0);
  EXPECT_EQ(list->ImageInfoCollection()->Count(), 0);
}

TEST(TwkImageListTest, CopyingTakesTheRangeAsked) {
  // Each row runs on a fresh empty list, so Expected is the whole content afterwards and the first
  // image added has index 0.
  struct TCase {
    const char* Name;
    Integer Start, End;  // End -2: AddImage(source, Start) instead
    std::vector<TColor> Expected;
  };
  const TCase cases[] = {
      {"AddImage of -1 copies all", -1, -2, {kA, kB, kC}},
      {"AddImage of one index", 1, -2, {kB}},
      {"AddImage past the end", 3, -2, {}},
      {"a start past the end", 3, 1, {}},
      {"an end past the last", 1, 99, {kB, kC}},
      {"a negative start and end", -5, -1, {kA, kB, kC}},
  };
  TOwned<TwkImageList> source = ListOf({kA, kB, kC});
  TOwned<TCustomImageList> plain(TCustomImageList::CreateSize(16, 16));
  plain->Add(Strip({kA, kB, kC}).get(), nullptr);
  // The rows run against two kinds of source: one with its own copy collection and a plain class
  // library list without one, whose copies have to be made from its images.
  for (TCustomImageList* from : {static_cast<TCustomImageList*>(source.get()), plain.get()})
    for (const TCase& c : cases) {
      TOwned<TwkImageList> list = ListOf({});
      if (c.End == -2)
        EXPECT_EQ(list->AddImage(from, c.Start), c.Start >= from->Count() ? -1 : 0) << c.Name;
      else
        list->CopyImages(from, c.Start, c.End);
      EXPECT_EQ(CopyColours(list.get()), c.Expected) << c.Name;
      EXPECT_EQ(SystemColours(list.get()), c.Expected) << c.Name;
    }
}

TEST(TwkImageListTest, EachAddTellsOnceAndAnUpdateTellsOnceAtItsEnd) {
  TOwned<TwkImageList> list = ListOf({});
  int changes = 0;
  list->OnChange = [&](TObject*) { ++changes; };
  list->Add(Strip({kA}).get(), nullptr);
  list->AddMasked(Strip({kB}).get(), clNone);
  EXPECT_EQ(changes, 2);
  // Changes between BeginUpdate and EndUpdate are held back, so the two adds below leave the
  // counter at 2 and EndUpdate raises it once, to 3.
  list->BeginUpdate();
  list->Add(Strip({kA}).get(), nullptr);
  list->AddMasked(Strip({kB}).get(), clRed);
  EXPECT_EQ(changes, 2);
  list->EndUpdate();
  EXPECT_EQ(changes, 3);
  // Four images are in by now, so 3 is the last valid target. Red, lime, red, lime becomes lime,
  // red, lime, red, and Delete(0) leaves red, lime, red. Each of the two calls tells once: 3 + 2 =
  // 5.
  list->Move(0, 3);
  list->Delete(0);
  EXPECT_EQ(changes, 5);
  EXPECT_EQ(SystemColours(list.get()), CopyColours(list.get()));
}

TEST(TwkImageListTest, AnUnstretchedImageIsCentredInTheRectangle) {
  TOwned<TwkImageList> list = ListOf({kA});
  // The margin is half the spare room, rounded down: (20 - 16) / 2 = 2 and (21 - 16) / 2 = 2.
  // Either way the image covers pixels 2 to 17, and the odd pixel of side 21 goes to the right and
  // bottom.
  for (Integer side : {20, 21}) {
    TOwned<TBitmap> canvas = MakeOwned<TBitmap>();
    canvas->SetPixelFormat(pf32bit);
    canvas->SetSize(side, side);
    canvas->Canvas()->Brush()->SetColor(clWhite);
    canvas->Canvas()->FillRect(TRect{0, 0, side, side});
    list->Draw(canvas->Canvas(), TRect{0, 0, side, side}, 0, false, false, true);
    EXPECT_EQ(PixelOf(canvas.get(), 1, 1), clWhite) << side;
    EXPECT_EQ(PixelOf(canvas.get(), 2, 2), kA) << side;
    EXPECT_EQ(PixelOf(canvas.get(), 17, 17), kA) << side;
    EXPECT_EQ(PixelOf(canvas.get(), 18, 18), clWhite) << side;
  }
}

TEST(TwkImageListTest, IconsAndReplacementsKeepTheStoresInStep) {
  TOwned<TwkImageList> list = ListOf({kA, kB});
  TOwned<TIcon> icon = MakeOwned<TIcon>();
  list->GetIcon(1, icon.get());
  // AddIcon returns the index of the new image, which is the count before the call.
  EXPECT_EQ(list->AddIcon(icon.get()), 2);
  list->InsertIcon(0, icon.get());
  // The icon's copies are what the system list holds of it, at 0 and 3.
  std::vector<TColor> copies = CopyColours(list.get());
  // An assert and not an expectation, because the lines below index the vector up to 3.
  ASSERT_EQ(copies.size(), 4u);
  EXPECT_EQ(copies, SystemColours(list.get()));
  EXPECT_EQ(copies[3], copies[0]);
  EXPECT_EQ(copies[1], kA);
  EXPECT_EQ(copies[2], kB);
  // The icon inserted at 0 has pushed red to 1 and lime to 2, with the added icon at 3. Replacing
  // 1 and 3 must leave 0 and 2 alone.
  list->Replace(1, Strip({kC}).get(), nullptr);
  list->ReplaceMasked(3, Strip({kD}).get(), clFuchsia);
  EXPECT_EQ(CopyColours(list.get()), (std::vector<TColor>{copies[0], kC, kB, kD}));
  EXPECT_EQ(SystemColours(list.get()), CopyColours(list.get()));
}

TEST(TwkImageListTest, LoadsFromResourcesAndFilesFillBothStores) {
  TOwned<TwkImageList> list = ListOf({kA});
  EXPECT_TRUE(list->LoadImage(nullptr, u"LT_FLAT", clNone, 16, {}));
  // The list held one image before the load. A count of 26 and not 27 shows that loading replaces
  // the content.
  EXPECT_EQ(list->Count(), 26);
  EXPECT_EQ(list->ImageInfoCollection()->Count(), 26);
  // A missing resource is reported by the result and does not raise.
  EXPECT_FALSE(list->LoadImage(nullptr, u"NO_SUCH_BITMAP", clNone, 16, {}));
  TTempFolder dir;
  Strip({kC, kD})->SaveToFile(dir.Name("strip.bmp"));
  EXPECT_TRUE(list->FileLoad(rtBitmap, dir.Name("strip.bmp"), clFuchsia));
  // The file holds two tiles of 16. Both loads succeed, yet only two images remain, so the second
  // load has replaced those of the first.
  EXPECT_TRUE(list->GetResource(rtBitmap, dir.Name("strip.bmp"), 16, {lrFromFile}, clNone));
  EXPECT_EQ(CopyColours(list.get()), (std::vector<TColor>{kC, kD}));
  EXPECT_EQ(SystemColours(list.get()), CopyColours(list.get()));
}

TEST(TwkImageListTest, AForeignHandleIsTakenOverAndDestroyed) {
  HIMAGELIST foreign = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 4);
  TOwned<TBitmap> strip = Strip({kB, kC});
  ImageList_Add(foreign, strip->Handle(), nullptr);
  // The list starts with an image of its own, so the expected colours also show that taking over a
  // handle drops the old content.
  TOwned<TwkImageList> list = ListOf({kA});
  // From here on the list owns the handle, so the test must neither use it for drawing nor destroy
  // it.
  list->SetHandle(foreign);
  EXPECT_EQ(CopyColours(list.get()), (std::vector<TColor>{kB, kC}));
  EXPECT_EQ(SystemColours(list.get()), (std::vector<TColor>{kB, kC}));
  int cx = 0, cy = 0;
  // Asking a destroyed image list for its icon size fails, which is how the test sees that the
  // handle is gone.
  EXPECT_FALSE(ImageList_GetIconSize(foreign, &cx, &cy));
}

// ---------------------------------------------------------------------------
// Compressed bitmap data

TBytes Blocks(const std::string& letters, Integer blockSize) {
  TBytes out;
  // Each letter becomes one block of equal bytes: "AB" with a block size of 3 gives AAABBB.
  for (char c : letters) out.insert(out.end(), static_cast<size_t>(blockSize), static_cast<uint8_t>(c));
  return out;
}

TBytes Decoded(const TBytes& body, Integer version) {
  TMemoryStream stream;
  if (!body.empty()) stream.WriteBuffer(body.data(), static_cast<Integer>(body.size()));
  // Writing leaves the position at the end, and the decoder reads from the current position.
  stream.SetPosition(0);
  return wkDecompressBitmapData(&stream, static_cast<Integer>(body.size()), version);
}

TEST(GraphicsBitmapDataTest, RunsAreCodedAsTheFormatFixes) {
  auto codes = [](const TBytes& body, Integer blockSize) {
    // The code bytes of the runs after the two header bytes.
    std::vector<int> out;
    for (size_t i = 2; i < body.size();) {
      const int code = body[i];
      // A code with the high bit set is followed by as many different blocks as its low seven bits
      // say; any other code is followed by one block to be repeated. With a block size of 1, 0x82
      // is followed by two bytes and the next code lies 3 further on, while 0x02 moves on by 2.
      out.push_back(code);
      i += 1 + static_cast<size_t>(blockSize) * ((code & 0x80) ? (code & 0x7F) : 1);
    }
    return out;
  };
  struct TCase {
    const char* Name;
    std::string Letters;
    Integer BlockSize;
    std::vector<int> Codes;
  };
  // Alternating a and b means no two neighbours are equal, so nothing can be coded as a repeat.
  std::string differing;
  for (int i = 0; i < 130; ++i) differing += static_cast<char>('a' + i % 2);
  // A run of either kind ends at 125 blocks. So 126 equal blocks become 0x7D and one single block,
  // 300 become 125 + 125 + 50 (0x32), and 130 different ones become 0x80 + 125 and 0x80 + 5.
  const TCase cases[] = {
      {"A B C C D", "ABCCD", 1, {0x82, 0x02, 0x81}},
      {"126 equal blocks", std::string(126, 'x'), 3, {0x7D, 0x81}},
      {"300 equal blocks", std::string(300, 'x'), 4, {0x7D, 0x7D, 0x32}},
      {"130 differing blocks", differing, 2, {0xFD, 0x85}},
  };
  for (const TCase& c : cases) {
    const TBytes plain = Blocks(c.Letters, c.BlockSize);
    const TBytes body = wkCompressBitmapData(plain, c.BlockSize);
    EXPECT_EQ(codes(body, c.BlockSize), c.Codes) << c.Name;
    // The block size is not passed to the decoder, so the body itself has to carry it.
    EXPECT_EQ(Decoded(body, 2), plain) << c.Name;
  }
  EXPECT_EQ(wkCompressBitmapData(Blocks("ABCCD", 1), 1), (TBytes{1, 0, 0x82, 'A', 'B', 0x02, 'C', 0x81, 'D'}));
  // Version 1 has no header bytes: runs of single bytes only.
  EXPECT_EQ(Decoded(TBytes{0x03, 'z', 0x81, 'y'}, 1), (TBytes{'z', 'z', 'z', 'y'}));
}

TEST(GraphicsBitmapDataTest, DamagedBodiesRaiseAndLongOnesStopAtThePlainLength) {
  TMemoryStream shortStream;
  const TBytes three{0x81, 1, 2};
  shortStream.WriteBuffer(three.data(), 3);
  shortStream.SetPosition(0);
  struct TCase {
    const char* Name;
    TBytes Body;
    Integer Length, Version;
    const char16_t* Message;
  };
  // Length is given apart from Body, so the first row can claim 40 bytes where the stream has 4.
  // In the second, 0x85 announces five blocks of one byte and only one byte follows.
  const TCase cases[] = {
      {"a body longer than the stream", {1, 0, 0x81, 1}, 40, 2, u"Stream read error"},
      {"a run past the body's end", {1, 0, 0x85, 1}, 4, 2, u"Stream read error"},
      {"an unknown version", {1, 0}, 2, 7, u"Unknown compressed bitmap data version 7"},
  };
  for (const TCase& c : cases) {
    TMemoryStream stream;
    stream.WriteBuffer(c.Body.data(), static_cast<Integer>(c.Body.size()));
    stream.SetPosition(0);
    try {
      wkDecompressBitmapData(&stream, c.Length, c.Version);
      ADD_FAILURE() << c.Name;
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message(), c.Message) << c.Name;
    }
  }
  // Plain length 4 + 2 is reached inside a run of 100: the rest is dropped.
  EXPECT_EQ(Decoded(TBytes{1, 0, 0x81, 2, 0x03, 0, 0x64, 7}, 2), (TBytes{2, 0, 0, 0, 7, 7}));
}

// A 16 x 16 32-bit bitmap with a pattern, and the bytes its "Data" writes.
TOwned<TwkBitmap> Pattern() {
  TOwned<TwkBitmap> b(TwkBitmap::CreateSize(16, 16, pf32bit));
  // Red grows with x and green with y, at most 15 * 16 = 240, so no two pixels are equal and a
  // shifted or flipped row would show.
  for (Integer y = 0; y < 16; ++y)
    for (Integer x = 0; x < 16; ++x) SetPixel(b->Canvas()->Handle(), x, y, RGB(x * 16, y * 16, x < 8 ? 0 : 255));
  return b;
}

// A component holding one bitmap property, so that its "Data" can be
// written and read the way forms do.
class TBitmapHolder : public TComponent {
  QM_CLASS(TBitmapHolder, TComponent)
 public:
  explicit TBitmapHolder(TComponent* owner = nullptr) : TComponent(owner) {}
  TBitmap* Picture() const { return FPicture.get(); }
  // The content is assigned into the bitmap already held, so the holder's object stays the same
  // and the caller keeps ownership of the one passed in.
  void SetPicture(TBitmap* value) { FPicture->Assign(value); }
  // The tests reach through this field to switch compression, as Picture() hands out only the base
  // type.
  TOwned<TwkBitmap> FPicture{TwkBitmap::Create()};
};
QM_CLASS_INFO(TBitmapHolder, "GraphicsImageListTest") {
  // DataOf searches the form bytes for this property name, so the two have to change together.
  d.Property(u"Picture", &TBitmapHolder::Picture, &TBitmapHolder::SetPicture);
}

std::string FormBytes(TComponent* component) {
  TMemoryStream stream;
  TOwned<TWriter> writer = MakeOwned<TWriter>(&stream);
  writer->WriteRootComponent(component);
  // The size is passed explicitly because form data contains zero bytes, which would cut off a
  // string built from the pointer alone.
  return std::string(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
}

void ReadForm(const std::string& bytes, TComponent* into) {
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
  stream.SetPosition(0);
  TOwned<TReader> reader = MakeOwned<TReader>(&stream);
  reader->ReadRootComponent(into);
}

std::string FormText(const std::string& bytes) {
  TMemoryStream in, out;
  in.WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
  in.SetPosition(0);
  ObjectBinaryToText(&in, &out);
  return std::string(static_cast<const char*>(out.Memory()), static_cast<size_t>(out.Size()));
}

bool SamePixels(TBitmap* a, TBitmap* b) {
  // Sizes are compared first, since the loops take their bounds from a and would otherwise read
  // outside a smaller b.
  if (a->Width() != b->Width() || a->Height() != b->Height()) return false;
  for (Integer y = 0; y < a->Height(); ++y)
    for (Integer x = 0; x < a->Width(); ++x)
      if (PixelOf(a, x, y) != PixelOf(b, x, y)) return false;
  return true;
}

// The value of the binary property "Picture.Data" in form data.
TBytes DataOf(const std::string& form) {
  // Names are stored with a length byte in front: 0x0C is 12, the length of Picture.Data.
  const std::string name = "\x0CPicture.Data";
  const size_t at = form.find(name);
  if (at == std::string::npos || form[at + name.size()] != static_cast<char>(vaBinary)) return {};
  int32_t size;
  // After the 13 bytes of the name come one type byte, a size of four bytes at offset 14 and the
  // data at offset 18. The size is copied out because it need not be aligned.
  std::memcpy(&size, form.data() + at + name.size() + 1, 4);
  const auto* p = reinterpret_cast<const uint8_t*>(form.data() + at + name.size() + 5);
  return TBytes(p, p + size);
}

TEST(GraphicsBitmapDataTest, CompressedDataHasItsHeaderAndReadsBackEqual) {
  TOwned<TBitmapHolder> holder(NewObject<TBitmapHolder>());
  TOwned<TwkBitmap> pattern = Pattern();
  holder->SetPicture(pattern.get());
  holder->FPicture->SetCompressData(true);
  const std::string form = FormBytes(holder.get());
  const TBytes data = DataOf(form);
  ASSERT_GT(data.size(), 12u);
  int32_t bodyLength;
  std::memcpy(&bodyLength, data.data(), 4);
  // The data opens with the body length (4 bytes), the letters XDBM (4) and the version (2). These
  // 10 bytes are not counted in the length.
  EXPECT_EQ(static_cast<size_t>(bodyLength), data.size() - 10);
  EXPECT_EQ(TBytes(data.begin() + 4, data.begin() + 12), (TBytes{0x58, 0x44, 0x42, 0x4D, 0x02, 0x00, 4, 2}));
  TMemoryStream body;
  body.WriteBuffer(data.data() + 10, bodyLength);
  body.SetPosition(0);
  // Unpacked, the body is what plain data would be: a length of 4 bytes, BMP headers of 14 + 40,
  // and 16 * 16 * 4 = 1024 bytes of pixels, 1082 in all.
  EXPECT_EQ(wkDecompressBitmapData(&body, bodyLength, 2).size(), 1082u);

  TOwned<TBitmapHolder> back(NewObject<TBitmapHolder>());
  ReadForm(form, back.get());
  EXPECT_TRUE(SamePixels(back->Picture(), pattern.get()));
  // Plain data reads as it always did.
  holder->FPicture->SetCompressData(false);
  const std::string plainForm = FormBytes(holder.get());
  EXPECT_EQ(DataOf(plainForm).size(), 1082u);
  TOwned<TBitmapHolder> plainBack(NewObject<TBitmapHolder>());
  ReadForm(plainForm, plainBack.get());
  EXPECT_TRUE(SamePixels(plainBack->Picture(), pattern.get()));
}

TEST(GraphicsBitmapDataTest, DamagedCompressedDataLeavesTheBitmapAsItWas) {
  TOwned<TBitmapHolder> holder(NewObject<TBitmapHolder>());
  TOwned<TwkBitmap> pattern = Pattern();
  holder->SetPicture(pattern.get());
  holder->FPicture->SetCompressData(true);
  std::string form = FormBytes(holder.get());
  // The version follows the four letters directly, low byte first, so overwriting one byte turns
  // version 2 into 7.
  const size_t version = form.find("XDBM") + 4;
  form[version] = 7;
  TOwned<TBitmapHolder> back(NewObject<TBitmapHolder>());
  TOwned<TwkBitmap> before = Pattern();
  back->SetPicture(before.get());
  try {
    ReadForm(form, back.get());
    ADD_FAILURE() << "no raise";
  } catch (const EReadError& e) {
    // The text is searched for and not compared whole, so it may stand inside a longer message.
    EXPECT_NE(e.Message().find(u"Unknown compressed bitmap data version 7"), String::npos);
  }
  EXPECT_TRUE(SamePixels(back->Picture(), before.get()));
}

// ---------------------------------------------------------------------------
// The image list's form data

TEST(TwkImageListDataTest, AnEmptyListWritesOnlyItsVersionAndPlace) {
  TOwned<TwkImageList> list = ListOf({});
  list->SetName(u"Images");
  list->SetDesignInfo((30 << 16) | 20);
  const std::string text = FormText(FormBytes(list.get()));
  EXPECT_NE(text.find("FormatVersion = 1"), std::string::npos) << text;
  // The place is one number with 30 in the high word and 20 in the low one: 30 * 65536 + 20 =
  // 1966100.
  EXPECT_NE(text.find("DesignInfo = 1966100"), std::string::npos) << text;
  for (const char* absent : {"ImageInfo", "Bitmap", "Left", "Top", "Width"})
    EXPECT_EQ(text.find(absent), std::string::npos) << absent << "\n" << text;
}

TEST(TwkImageListDataTest, ImagesReadBackIntoBothStores) {
  for (bool compress : {false, true}) {
    TOwned<TwkImageList> list = ListOf({kA, kB, kC});
    list->SetName(u"Images");
    list->AddMasked(Strip({kD}).get(), clRed);
    list->SetCompressData(compress);
    const std::string form = FormBytes(list.get());
    EXPECT_EQ(form.find("XDBM") != std::string::npos, compress);
    // The target already holds a yellow image, so reading must replace its content: four colours
    // are expected below, not five.
    TOwned<TwkImageList> back = ListOf({kD});
    ReadForm(form, back.get());
    EXPECT_EQ(back->FormatVersion(), 1);
    EXPECT_EQ(CopyColours(back.get()), (std::vector<TColor>{kA, kB, kC, kD})) << compress;
    EXPECT_EQ(SystemColours(back.get()), CopyColours(back.get())) << compress;
    EXPECT_EQ(back->ImageInfoCollection()->Items(3)->MaskColor(), clRed);
  }
}

TEST(TwkImageListDataTest, TheClassLibrarysBitmapPropertyLoadsAndBuildsTheCopies) {
  // Older form data: the class library's own image list writes "Bitmap",
  // "Left" and "Top".
  TOwned<TCustomImageList> plain(TCustomImageList::CreateSize(16, 16));
  plain->SetName(u"Images");
  plain->SetDesignInfo((7 << 16) | 5);
  plain->Add(Strip({kA, kB}).get(), nullptr);
  const std::string form = FormBytes(plain.get());
  // Without this property in the bytes, the test would not be exercising the older layout at all.
  ASSERT_NE(form.find("Bitmap"), std::string::npos);
  TOwned<TwkImageList> list = ListOf({});
  ReadForm(form, list.get());
  EXPECT_EQ(CopyColours(list.get()), (std::vector<TColor>{kA, kB}));
  EXPECT_EQ(SystemColours(list.get()), (std::vector<TColor>{kA, kB}));
  EXPECT_EQ(list->DesignInfo(), (7 << 16) | 5);
}

TEST(TwkImageListDataTest, ADamagedPictureNamesTheListAndLeavesTheStoresAgreeing) {
  TOwned<TwkImageList> list = ListOf({kA, kB});
  list->SetName(u"Images");
  std::string form = FormBytes(list.get());
  // The second item's BMP signature.
  const size_t second = form.find("BM", form.find("BM") + 2);
  ASSERT_NE(second, std::string::npos);
  form[second] = 'X';
  TOwned<TwkImageList> back = ListOf({kC});
  try {
    ReadForm(form, back.get());
    ADD_FAILURE() << "no raise";
  } catch (const EReadError& e) {
    // With a start position of 0, rfind can match only at the very beginning, which makes this a
    // test for a prefix.
    EXPECT_EQ(e.Message().rfind(u"Error reading Images.", 0), 0u)
        << std::string(e.Message().begin(), e.Message().end());
  }
  // Which images are left after the failure is not fixed here, only that both stores hold the same
  // ones.
  EXPECT_EQ(SystemColours(back.get()), CopyColours(back.get()));
}

}  // namespace
