// Wheel panning: a middle click shows a small window with an arrow image
// at the press, and the tree scrolls towards the mouse on the scroll
// timer until the next press; the cursor points the way it scrolls.
#include <cstdlib>
#include <utility>

#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/Modules.h"
#include "platform/win/WinMessages.h"
#include "platform/win/WinUser.h"
#include "tree/LazyTrees.h"
#include "tree/internal/LazyTreeShared.h"

namespace tree {

using namespace tree_detail;

namespace {

constexpr const char16_t* PanningWindowClass = u"LTPanningWindow";
constexpr const char16_t* SInvalidPanningImage = u"Invalid wheel panning image.";
constexpr uint32_t PanningInterval = 20;
constexpr int PanningWindowSize = 32;
// The image's pixels of this colour are cut out of the window.
constexpr TColor PanningMask = 0xFF00FF;

}  // namespace

LRESULT TBaseLazyTree::PanningWindowRoute(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* tree = reinterpret_cast<TBaseLazyTree*>(GetWindowLongPtr(window, GWLP_USERDATA));
  if (!tree || tree->FPanningWindow != window) return DefWindowProc(window, msg, wParam, lParam);
  TMessage message{msg, wParam, lParam, 0};
  tree->PanningWindowProc(message);
  return message.Result;
}

void TBaseLazyTree::PanningWindowProc(TMessage& message) {
  if (message.Msg == WM_PAINT && FPanningImage) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(FPanningWindow, &ps);
    BitBlt(dc, 0, 0, FPanningImage->Width(), FPanningImage->Height(), FPanningImage->Canvas()->Handle(), 0, 0,
           SRCCOPY);
    EndPaint(FPanningWindow, &ps);
    message.Result = 0;
    return;
  }
  message.Result = DefWindowProc(FPanningWindow, message.Msg, message.WParam, message.LParam);
}

HRGN TBaseLazyTree::PanningRegion(TBitmap* image) {
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  TCanvas* canvas = image->Canvas();
  const Integer w = image->Width(), h = image->Height();
  for (Integer y = 0; y < h; ++y) {
    Integer x = 0;
    while (x < w) {
      while (x < w && canvas->Pixels(x, y) == PanningMask) ++x;
      const Integer start = x;
      while (x < w && canvas->Pixels(x, y) != PanningMask) ++x;
      if (x > start) {
        HRGN run = CreateRectRgn(start, y, x, y + 1);
        CombineRgn(region, region, run, RGN_OR);
        DeleteObject(run);
      }
    }
  }
  return region;
}

void TBaseLazyTree::StartWheelPanning(const TPoint& position) {
  if (!HandleAllocated()) return;
  // The image first: a missing one leaves the tree as it was.
  const bool wide = FRangeX > ClientWidth(), tall = FRangeY > ClientHeight();
  const char16_t* imageName = wide && tall ? u"LT_MOVEALL" : wide ? u"LT_MOVEEW" : u"LT_MOVENS";
  auto image = MakeOwned<TBitmap>();
  if (HBITMAP handle = LoadBitmapW(GetModuleHandle(nullptr), imageName)) image->SetHandle(handle);
  LT_ASSERT(!image->Empty(), SInvalidPanningImage);

  KillTreeTimer(ScrollTimer);
  DoStateChange({tsWheelPanning, tsWheelScrolling});
  HINSTANCE instance = GetModuleHandle(nullptr);
  WNDCLASSW existing{};
  const bool registered = GetClassInfo(instance, PanningWindowClass, &existing) != 0;
  if (registered && existing.lpfnWndProc != &DefWindowProc) UnregisterClass(PanningWindowClass, instance);
  if (!registered || existing.lpfnWndProc != &DefWindowProc) {
    WNDCLASSW panningClass{};
    panningClass.lpfnWndProc = &DefWindowProc;
    panningClass.hInstance = instance;
    panningClass.lpszClassName = PanningWindowClass;
    RegisterClass(&panningClass);
  }
  const TPoint centre = ClientToScreen(position);
  FPanningWindow = CreateWindowEx(WS_EX_TOOLWINDOW, PanningWindowClass, nullptr, WS_POPUP,
                                  centre.X - PanningWindowSize / 2, centre.Y - PanningWindowSize / 2,
                                  PanningWindowSize, PanningWindowSize, Handle(), nullptr, instance, nullptr);
  FPanningImage = std::move(image);
  if (FPanningWindow) {
    SetWindowRgn(FPanningWindow, PanningRegion(FPanningImage.get()), FALSE);
    SetWindowLongPtr(FPanningWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtr(FPanningWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PanningWindowRoute));
    ShowWindow(FPanningWindow, SW_SHOWNOACTIVATE);
  }
  if (CanFocus()) SetFocus();
  SetCapture(Handle());
  SetTreeTimer(ScrollTimer, PanningInterval);
}

void TBaseLazyTree::StopWheelPanning() {
  if (!FStates.Contains(tsWheelPanning) && !FStates.Contains(tsWheelScrolling)) return;
  KillTreeTimer(ScrollTimer);
  DoStateChange({}, {tsWheelPanning, tsWheelScrolling});
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  if (HWND window = FPanningWindow) {
    FPanningWindow = nullptr;
    SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProc));
    SetWindowLongPtr(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
  }
  FPanningImage.reset();
  // Loaded cursors are shared by every caller: the handle is only
  // forgotten, never destroyed.
  FPanningCursor = nullptr;
  if (HandleAllocated()) ::SetCursor(Screen()->Cursors(Cursor()));
}

void TBaseLazyTree::AdjustPanningCursor(Integer x, Integer y) {
  const Integer dx = x - FLastClickPos.X, dy = y - FLastClickPos.Y;
  const bool horizontal = FRangeX > ClientWidth(), vertical = FRangeY > ClientHeight();
  const bool above = y < FLastClickPos.Y;
  const char16_t* name = nullptr;
  if (std::abs(dx) > 7 || std::abs(dy) > 7) {
    if (horizontal && vertical) {
      if (dx < -8) name = dy < -8 ? u"LT_MOVENW" : dy < 9 ? u"LT_MOVEW" : u"LT_MOVESW";
      else if (dx < 9) name = above ? u"LT_MOVEN" : u"LT_MOVES";
      else name = dy < -8 ? u"LT_MOVENE" : dy < 9 ? u"LT_MOVEE" : u"LT_MOVESE";
    } else if (horizontal) {
      name = dx < 0 ? u"LT_MOVEW" : u"LT_MOVEE";
    } else {
      name = above ? u"LT_MOVEN" : u"LT_MOVES";
    }
  } else {
    name = !horizontal ? u"LT_MOVENS" : vertical ? u"LT_MOVEALL" : u"LT_MOVEEW";
  }
  HCURSOR cursor = LoadCursor(GetModuleHandle(nullptr), name);
  if (cursor == FPanningCursor) return;
  FPanningCursor = cursor;
  ::SetCursor(cursor);
}

}  // namespace tree
