#pragma once
// Copies of the check images that painting puts straight into the pixels
// under a canvas: drawing an image through its list costs as much as the
// rest of a row, and every row shows one.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/vcl/ImgList.h"
#include "platform/win/Gdi.h"

namespace tree_detail {

// Each image is drawn through its list once onto black and once onto
// white: a pixel that comes out the same on both is the image's own, one
// that kept both backgrounds is transparent. An image with any other pixel
// (partly transparent) is left to its list, and so is any surface that is
// not 32 bits a pixel or not mapped one to one. The copies of a list go
// when it changes, and are not used once it is gone.
class TImageCopies {
 public:
  // Whether the image was put at logical (x, y) of `dc`.
  bool Draw(HDC dc, TCustomImageList* images, Integer index, Integer x, Integer y);

 private:
  struct TCopy {
    Integer Index = -1;
    bool Usable = false;
    Integer Width = 0, Height = 0;
    std::vector<uint32_t> Pixels;
    std::vector<uint8_t> Opaque;
  };
  struct TListCopies {
    TCustomImageList* Images = nullptr;  // borrowed, followed by the link
    TOwned<TChangeLink> Link;
    std::vector<TCopy> Copies;
  };
  static TCopy MakeCopy(TCustomImageList* images, Integer index);
  const TCopy& CopyOf(TCustomImageList* images, Integer index);
  std::vector<std::unique_ptr<TListCopies>> FLists;
};

}  // namespace tree_detail
