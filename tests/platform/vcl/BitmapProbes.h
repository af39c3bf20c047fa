#pragma once
// Bitmaps filled with a colour and their pixels read back, and an icon of
// one colour, for the graphics tests.

#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"

inline TOwned<TBitmap> MakeBitmap(int w, int h, TColor fill, TPixelFormat format = pfDevice) {
  TOwned<TBitmap> b = MakeOwned<TBitmap>();
  b->SetPixelFormat(format);
  b->SetSize(w, h);
  b->Canvas()->Brush()->SetColor(fill);
  b->Canvas()->FillRect(Rect(0, 0, w, h));
  return b;
}

inline TColor Px(TBitmap* b, int x, int y) { return b->Canvas()->Pixels(x, y); }

// How many pixels of a rectangle differ from a colour.
inline int CountNot(TBitmap* b, const TRect& r, TColor c) {
  int n = 0;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) n += Px(b, x, y) != c;
  return n;
}

// A square icon of one colour whose top-left pixel is transparent.
inline TOwned<TIcon> MakeIcon(int size, TColor color) {
  TOwned<TBitmap> image = MakeBitmap(size, size, color);
  TOwned<TBitmap> mask = MakeBitmap(size, size, clBlack);
  mask->SetMonochrome(true);
  mask->Canvas()->SetPixels(0, 0, clWhite);  // one transparent pixel: AND 1, XOR black
  image->Canvas()->SetPixels(0, 0, clBlack);
  ICONINFO info;
  info.hbmColor = image->Handle();
  info.hbmMask = mask->Handle();
  TOwned<TIcon> icon = MakeOwned<TIcon>();
  icon->SetHandle(CreateIconIndirect(&info));
  return icon;
}
