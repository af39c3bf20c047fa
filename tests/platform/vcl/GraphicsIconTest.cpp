// Icons of the graphics unit: saved and loaded again, damaged files, the
// image nearest the asked size, PNG entries, assigning and handles.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstring>
#include <vector>

#include <png.h>

#include "BitmapProbes.h"
#include "GraphicBytes.h"
#include "TempFolder.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Gdi.h"
#include "platform/win/GlobalMemory.h"
#include "platform/win/GdiText.h"
#include "platform/win/Png.h"

namespace {

TEST(TIconTest, SavedIconsLoadAndDrawAgain) {
  TOwned<TIcon> icon = MakeIcon(16, clRed);
  EXPECT_EQ(icon->Width(), 16);
  EXPECT_TRUE(icon->Transparent());
  TBytes file = Saved(icon.get());
  TOwned<TIcon> copy = MakeOwned<TIcon>();
  LoadBytes(copy.get(), file);
  EXPECT_EQ(copy->Width(), 16);
  EXPECT_EQ(Saved(copy.get()), file) << "the icon file is kept as read";
  TOwned<TBitmap> dest = MakeBitmap(20, 20, clWhite);
  dest->Canvas()->Draw(2, 2, copy.get());
  EXPECT_EQ(Px(dest.get(), 10, 10), clRed);
  EXPECT_EQ(Px(dest.get(), 2, 2), clWhite) << "the masked pixel";
  EXPECT_THROW(icon->SetSize(99, 99), EInvalidGraphicOperation) << "a handle has one size";
}

TEST(TIconTest, DamagedIconFilesRaise) {
  TBytes good = Saved(MakeIcon(16, clRed).get());
  TBytes badOffset = good;
  badOffset[18] = 0xFF;  // the image offset points past the end
  badOffset[19] = 0xFF;
  TBytes hugeImage = good;
  std::memcpy(hugeImage.data() + 22 + 4, "\xFF\xFF\x00\x00", 4);  // biWidth 65535
  for (const TBytes& bad : {badOffset, hugeImage, TBytes(good.begin(), good.begin() + 10), TBytes{0, 0, 1}}) {
    TOwned<TIcon> icon = MakeOwned<TIcon>();
    try {
      LoadBytes(icon.get(), bad);
      FAIL() << "loaded a damaged icon";
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.Message(), u"Icon image is not valid");
    }
    EXPECT_TRUE(icon->Empty());
  }
}

// An icon file with one square image of a colour for each size, in the
// order given: 32-bit images with an empty AND mask, or PNG images as the
// large icons of newer systems are stored.
TBytes IconFile(std::initializer_list<std::pair<int, TColor>> images, bool png = false) {
  std::vector<TBytes> parts;
  for (auto [size, colour] : images) {
    TBytes part;
    if (png) {
      TOwned<TBitmap> b = MakeBitmap(size, size, colour, pf32bit);
      // A clear top-left pixel shows that the alpha channel is read.
      for (int y = 0; y < size; ++y) {
        auto* row = static_cast<uint32_t*>(b->ScanLine(y));
        for (int x = 0; x < size; ++x) row[x] |= 0xFF000000;
      }
      static_cast<uint32_t*>(b->ScanLine(0))[0] = 0;
      part = EncodePng(b->Handle(), true);
    } else {
      BITMAPINFOHEADER h{};
      h.biSize = sizeof h;
      h.biWidth = size;
      h.biHeight = 2 * size;
      h.biPlanes = 1;
      h.biBitCount = 32;
      size_t pixels = static_cast<size_t>(size) * size * 4, mask = ((size + 31) / 32) * 4 * static_cast<size_t>(size);
      part.resize(sizeof h + pixels + mask, 0);
      std::memcpy(part.data(), &h, sizeof h);
      uint32_t bgra = 0xFF000000u | (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
      for (size_t i = 0; i < pixels / 4; ++i) std::memcpy(part.data() + sizeof h + 4 * i, &bgra, 4);
    }
    parts.push_back(std::move(part));
  }
  TBytes file(6 + 16 * parts.size());
  const uint16_t dir[3] = {0, 1, static_cast<uint16_t>(parts.size())};
  std::memcpy(file.data(), dir, sizeof dir);
  size_t i = 0;
  for (auto [size, colour] : images) {
    (void)colour;
    uint8_t* e = file.data() + 6 + 16 * i;
    e[0] = e[1] = static_cast<uint8_t>(size & 0xFF);
    const uint16_t planesAndBits[2] = {1, 32};
    std::memcpy(e + 4, planesAndBits, 4);
    const uint32_t sizeAndOffset[2] = {static_cast<uint32_t>(parts[i].size()), static_cast<uint32_t>(file.size())};
    std::memcpy(e + 8, sizeAndOffset, 8);
    file.insert(file.end(), parts[i].begin(), parts[i].end());
    ++i;
  }
  return file;
}

TEST(TIconTest, TheImageNearestTheAskedSizeIsChosen) {
  TBytes file = IconFile({{32, clBlue}, {16, clRed}});
  TOwned<TIcon> unsized = MakeOwned<TIcon>();
  LoadBytes(unsized.get(), file);
  EXPECT_EQ(unsized->Width(), 32) << "without a size the usual 32 pixels";

  // A size asked of an empty icon chooses among the images loaded later.
  TOwned<TIcon> small = MakeOwned<TIcon>();
  small->SetSize(16, 16);
  LoadBytes(small.get(), file);
  EXPECT_EQ(small->Width(), 16);
  TOwned<TBitmap> dest = MakeBitmap(32, 32, clWhite);
  dest->Canvas()->Draw(0, 0, small.get());
  EXPECT_EQ(Px(dest.get(), 8, 8), clRed);

  // A loaded icon file changes its image with its size.
  small->SetSize(30, 30);
  EXPECT_EQ(small->Width(), 32);
  EXPECT_EQ(small->Height(), 32);
  dest->Canvas()->Draw(0, 0, small.get());
  EXPECT_EQ(Px(dest.get(), 20, 20), clBlue);
  EXPECT_EQ(Saved(small.get()), file) << "the whole file is kept, every image";
}

TEST(TIconTest, PngImagesInIconFilesKeepTheirAlpha) {
  TOwned<TIcon> icon = MakeOwned<TIcon>();
  LoadBytes(icon.get(), IconFile({{24, clGreen}}, true));
  EXPECT_EQ(icon->Width(), 24);
  TOwned<TBitmap> dest = MakeBitmap(24, 24, clWhite);
  dest->Canvas()->Draw(0, 0, icon.get());
  EXPECT_EQ(Px(dest.get(), 12, 12), clGreen);
  EXPECT_EQ(Px(dest.get(), 0, 0), clWhite) << "the clear pixel";

  TBytes damaged = IconFile({{24, clGreen}}, true);
  damaged[6 + 16 + 20] ^= 0xFF;  // inside the PNG's header chunk
  TOwned<TIcon> bad = MakeOwned<TIcon>();
  EXPECT_THROW(LoadBytes(bad.get(), damaged), EInvalidGraphic);
  TOwned<TIcon> huge = MakeOwned<TIcon>();
  EXPECT_THROW(LoadBytes(huge.get(), IconFile({{300, clGreen}}, true)), EInvalidGraphic)
      << "no icon is larger than 256 pixels";
}

// The process's peak memory so far, in bytes.
size_t PeakMemory() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<size_t>(u.ru_maxrss) * 1024;
}

// A PNG entry is checked against its entry's size before it is decoded:
// a few kilobytes of PNG may hold 64 Mi pixels, 256 MB decoded, which no
// icon image shows.
TEST(TIconTest, APngEntryLargerThanItsEntryIsRefusedBeforeItIsDecoded) {
  TBytes bomb;
  {
    std::vector<uint8_t> gray(size_t{8192} * 8192, 0);
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = img.height = 8192;
    img.format = PNG_FORMAT_GRAY;
    png_alloc_size_t size = 0;
    ASSERT_TRUE(png_image_write_get_memory_size(img, size, 0, gray.data(), 0, nullptr));
    bomb.resize(size);
    ASSERT_TRUE(png_image_write_to_memory(&img, bomb.data(), &size, 0, gray.data(), 0, nullptr));
    bomb.resize(size);
  }
  TBytes file = IconFile({{24, clGreen}}, true);
  const size_t at = 6 + 16;
  file.resize(at);
  const uint32_t sizeOfBomb = static_cast<uint32_t>(bomb.size());
  std::memcpy(file.data() + 6 + 8, &sizeOfBomb, 4);
  file.insert(file.end(), bomb.begin(), bomb.end());
  const size_t before = PeakMemory();
  TOwned<TIcon> icon = MakeOwned<TIcon>();
  EXPECT_THROW(LoadBytes(icon.get(), file), EInvalidGraphic);
  // Run in a process of its own, as ctest runs each case, the peak shows
  // the decoded pixels; after other cases it may show nothing either way.
  EXPECT_LT(PeakMemory() - before, size_t{64} << 20);
}

TEST(TIconTest, AssignCopiesAndReleaseHandleGivesItAway) {
  TOwned<TIcon> fromFile = MakeOwned<TIcon>();
  TBytes file = IconFile({{16, clRed}});
  LoadBytes(fromFile.get(), file);
  TOwned<TIcon> handleIcon = MakeIcon(16, clNavy);

  TOwned<TIcon> copy = MakeOwned<TIcon>();
  copy->Assign(fromFile.get());
  EXPECT_EQ(Saved(copy.get()), file);
  copy->Assign(handleIcon.get());
  EXPECT_NE(copy->Handle(), handleIcon->Handle()) << "a handle is copied, not shared";
  handleIcon.reset();
  TOwned<TBitmap> dest = MakeBitmap(16, 16, clWhite);
  dest->Canvas()->Draw(0, 0, copy.get());
  EXPECT_EQ(Px(dest.get(), 8, 8), clNavy);

  HICON h = copy->ReleaseHandle();
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(copy->Empty());
  EXPECT_EQ(copy->Width(), 0);
  DestroyIcon(h);
  copy->Assign(fromFile.get());
  copy->Assign(nullptr);
  EXPECT_TRUE(copy->Empty());
}

}  // namespace
