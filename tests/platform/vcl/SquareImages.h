#pragma once
// Small images whose pixels a test can tell apart: a square of one colour
// in the middle of a masked-out fuchsia picture.

#include <initializer_list>

#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"

// A 16 by 16 picture on fuchsia with a square of `colour` in its middle.
inline TBitmap* SquareOn(TColor colour) {
  TBitmap* b = NewObject<TBitmap>();
  b->SetPixelFormat(pf24bit);
  b->SetSize(16, 16);
  b->Canvas()->Brush()->SetColor(clFuchsia);
  b->Canvas()->FillRect(Rect(0, 0, 16, 16));
  b->Canvas()->Brush()->SetColor(colour);
  b->Canvas()->FillRect(Rect(4, 4, 12, 12));
  return b;
}

// An image list of such squares, one image per colour, fuchsia masked out.
inline TImageList* SquareList(TComponent* owner, std::initializer_list<TColor> colours) {
  TImageList* list = NewObject<TImageList>(owner);
  for (TColor colour : colours) {
    TOwned<TBitmap> square(SquareOn(colour));
    list->AddMasked(square.get(), clFuchsia);
  }
  return list;
}
