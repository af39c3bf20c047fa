// The X11 display's events: what the server reports becomes the input and
// window changes Windows reports; the pointer's shapes; and the input the
// tests drive the server with through its test extension.
#include "platform/rtl/CodePages.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinUser.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/display/internal/X11Impl.h"

#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

using display_detail::TXWindow;

namespace {

// Maps a keysym to the key that stands for it, not to the character it types: both cases of a
// letter give the capital's code, and both characters of a US punctuation key give that key's one
// code. The result 0 means no key in this table; HandleKey then tries again with the key's
// unshifted keysym, and after that treats the input as plain text.
BYTE KeysymToVk(KeySym k) {
  // The ranges are contiguous on both sides, so an offset carries over: XK_c is XK_a + 2 and gives
  // 'A' + 2, which is 'C'.
  if (k >= XK_a && k <= XK_z) return static_cast<BYTE>('A' + (k - XK_a));
  if (k >= XK_A && k <= XK_Z) return static_cast<BYTE>('A' + (k - XK_A));
  if (k >= XK_0 && k <= XK_9) return static_cast<BYTE>('0' + (k - XK_0));
  if (k >= XK_F1 && k <= XK_F24) return static_cast<BYTE>(VK_F1 + (k - XK_F1));
  if (k >= XK_KP_0 && k <= XK_KP_9) return static_cast<BYTE>(VK_NUMPAD0 + (k - XK_KP_0));
  switch (k) {
    case XK_BackSpace: return VK_BACK;
    case XK_Tab: case XK_ISO_Left_Tab: return VK_TAB;
    case XK_Return: case XK_KP_Enter: return VK_RETURN;
    case XK_Escape: return VK_ESCAPE;
    case XK_space: return VK_SPACE;
    case XK_Prior: case XK_KP_Prior: return VK_PRIOR;
    case XK_Next: case XK_KP_Next: return VK_NEXT;
    case XK_End: case XK_KP_End: return VK_END;
    case XK_Home: case XK_KP_Home: return VK_HOME;
    case XK_Left: case XK_KP_Left: return VK_LEFT;
    case XK_Up: case XK_KP_Up: return VK_UP;
    case XK_Right: case XK_KP_Right: return VK_RIGHT;
    case XK_Down: case XK_KP_Down: return VK_DOWN;
    case XK_Insert: case XK_KP_Insert: return VK_INSERT;
    case XK_Delete: case XK_KP_Delete: return VK_DELETE;
    case XK_Clear: case XK_KP_Begin: return VK_CLEAR;  // the keypad's 5 without Num Lock
    // The modifiers by side, for the key state; their key messages carry the
    // one generic code, which code above compares with.
    case XK_Shift_L: return VK_LSHIFT;
    case XK_Shift_R: return VK_RSHIFT;
    case XK_Control_L: return VK_LCONTROL;
    case XK_Control_R: return VK_RCONTROL;
    case XK_Alt_L: case XK_Meta_L: return VK_LMENU;
    case XK_Alt_R: case XK_Meta_R: return VK_RMENU;
    // The key that picks a layout's third characters is no Alt: with it
    // held, letters must still type their characters, not reach menus. The
    // layout's translation already gives us what it makes.
    case XK_ISO_Level3_Shift: return 0;
    case XK_Super_L: return VK_LWIN;
    case XK_Super_R: return VK_RWIN;
    case XK_Menu: return VK_APPS;
    case XK_Caps_Lock: return VK_CAPITAL;
    case XK_Num_Lock: return VK_NUMLOCK;
    case XK_Scroll_Lock: return VK_SCROLL;
    case XK_Pause: return VK_PAUSE;
    case XK_Print: return VK_SNAPSHOT;
    case XK_KP_Multiply: return VK_MULTIPLY;
    case XK_KP_Add: return VK_ADD;
    case XK_KP_Subtract: return VK_SUBTRACT;
    case XK_KP_Decimal: return VK_DECIMAL;
    case XK_KP_Divide: return VK_DIVIDE;
    // Shifted digits have no case here. On a US layout '!' gives 0, and HandleKey's second lookup
    // finds XK_1 and so '1'.
    case XK_semicolon: case XK_colon: return VK_OEM_1;
    case XK_equal: case XK_plus: return VK_OEM_PLUS;
    case XK_comma: case XK_less: return VK_OEM_COMMA;
    case XK_minus: case XK_underscore: return VK_OEM_MINUS;
    case XK_period: case XK_greater: return VK_OEM_PERIOD;
    case XK_slash: case XK_question: return VK_OEM_2;
    case XK_grave: case XK_asciitilde: return VK_OEM_3;
    case XK_bracketleft: case XK_braceleft: return VK_OEM_4;
    case XK_backslash: case XK_bar: return VK_OEM_5;
    case XK_bracketright: case XK_braceright: return VK_OEM_6;
    case XK_apostrophe: case XK_quotedbl: return VK_OEM_7;
    default: return 0;
  }
}

// Gives the glyph number in X's cursor font. Several ids may share a glyph, as the two waiting
// shapes do, so CursorChanged keeps its made cursors by glyph and not by id. An id without a case,
// the plain arrow among them, gets the arrow.
unsigned FontCursorFor(uintptr_t id) {
  switch (id) {
    case IDC_IBEAM: return XC_xterm;
    case IDC_WAIT: return XC_watch;
    case IDC_APPSTARTING: return XC_watch;
    case IDC_CROSS: return XC_crosshair;
    case IDC_UPARROW: return XC_sb_up_arrow;
    case IDC_SIZEWE: return XC_sb_h_double_arrow;
    case IDC_SIZENS: return XC_sb_v_double_arrow;
    case IDC_SIZENWSE: return XC_bottom_right_corner;
    case IDC_SIZENESW: return XC_bottom_left_corner;
    case IDC_SIZE:
    case IDC_SIZEALL: return XC_fleur;
    case IDC_NO: return XC_X_cursor;
    case IDC_HAND: return XC_hand2;
    case IDC_HELP: return XC_question_arrow;
    default: return XC_left_ptr;
  }
}

}  // namespace

void TX11Display::TImpl::Handle(XEvent& e) {
  // A filtered event belongs to the input method, such as a key that is part of a composition;
  // handling it here as well would type it a second time.
  if (im && XFilterEvent(&e, 0)) return;
  // h stays null for windows outside byX, such as a requestor's. The selection and property cases
  // below must therefore work without it.
  auto it = byX.find(e.xany.window);
  HWND h = it == byX.end() ? nullptr : it->second;
  switch (e.type) {
    case MotionNotify: {
      // Moves that follow each other make one; a move after a button or
      // key must come after it, or a drag would end where the pointer
      // went next.
      while (XEventsQueued(dpy, QueuedAlready) > 0) {
        XEvent next;
        XPeekEvent(dpy, &next);
        // Peeking leaves the other event in the queue for the next call. With moves to 10 and 20,
        // a press and a move to 30 queued, this reports 20, then the press, then 30. QueuedAlready
        // counts just what Xlib has read in, so the loop never waits for the server.
        if (next.type != MotionNotify || next.xany.window != e.xany.window) break;
        XNextEvent(dpy, &e);
      }
      InjectMouseMove(e.xmotion.x_root, e.xmotion.y_root);
      break;
    }
    case LeaveNotify:
      // Onto the desktop or another program's window no move reaches
      // us: the pointer's last place is where it left, so that the
      // window left hears WM_MOUSELEAVE. Into another window of ours
      // (one that opened under a pointer at rest, too) its own events
      // tell, and crossings of grabs starting or ending are no moves.
      if (h && e.xcrossing.mode == NotifyNormal && e.xcrossing.detail != NotifyInferior &&
          !OverOurs(POINT{e.xcrossing.x_root, e.xcrossing.y_root}))
        InjectMouseMove(e.xcrossing.x_root, e.xcrossing.y_root);
      break;
    case ButtonPress:
    case ButtonRelease: {
      bool down = e.type == ButtonPress;
      int x = e.xbutton.x_root, y = e.xbutton.y_root;
      switch (e.xbutton.button) {
        // X numbers the buttons left, middle, right from 1, while the injected index runs left 0,
        // right 1, middle 2; hence the crossing of Button2 and Button3.
        case Button1: InjectMouseButton(0, down, x, y); break;
        case Button2: InjectMouseButton(2, down, x, y); break;
        case Button3: InjectMouseButton(1, down, x, y); break;
        // X reports a wheel notch as a press and release of buttons 4 to 7. Acting on the press
        // alone keeps one notch from scrolling twice.
        case Button4: if (down) InjectMouseWheel(WHEEL_DELTA, false, x, y); break;
        case Button5: if (down) InjectMouseWheel(-WHEEL_DELTA, false, x, y); break;
        case 6: if (down) InjectMouseWheel(-WHEEL_DELTA, true, x, y); break;
        case 7: if (down) InjectMouseWheel(WHEEL_DELTA, true, x, y); break;
        case 8: InjectMouseButton(3, down, x, y); break;
        case 9: InjectMouseButton(4, down, x, y); break;
        default: break;
      }
      break;
    }
    case KeyPress:
    case KeyRelease: HandleKey(h, e.xkey); break;
    // Keyboard grabs send focus events when they start and end, and NotifyInferior tells of focus
    // moving between a window and its own child. Neither changes which window is active, so both
    // are passed over.
    case FocusIn:
    case FocusOut:
      if (h && e.xfocus.mode != NotifyGrab && e.xfocus.mode != NotifyUngrab && e.xfocus.detail != NotifyInferior) {
        if (TXWindow* w = Of(h); w && w->ic) e.type == FocusIn ? XSetICFocus(w->ic) : XUnsetICFocus(w->ic);
        // This has to come before DisplayFocus: it returns at once when a window is already active
        // or focused.
        if (e.type == FocusIn) ReleaseModifiersLetGoElsewhere();
        DisplayFocus(h, e.type == FocusIn);
      }
      break;
    case ConfigureNotify: Configured(h, e.xconfigure); break;
    case Expose: {
      TXWindow* w = Of(h);
      if (!w) break;
      // The server counts from the X window's corner, so the frame's left and top are added. With
      // a frame of 4 and 24, an exposed 50 by 20 area at (10, 0) becomes {14, 24, 64, 44}.
      RECT rc{e.xexpose.x + w->frame.left, e.xexpose.y + w->frame.top,
              e.xexpose.x + e.xexpose.width + w->frame.left, e.xexpose.y + e.xexpose.height + w->frame.top};
      DisplayExposed(h, rc);
      break;
    }
    case MapNotify: Mapped(h); break;
    case UnmapNotify: Unmapped(h); break;
    case PropertyNotify:
      // A requestor deletes the property once it has read a piece, which is the signal to send the
      // next one. Our own windows are left out, since PutProperty never sends to them in pieces.
      if (e.xproperty.state == PropertyDelete && !IsOurs(e.xproperty.window)) ContinueIncr(e.xproperty);
      if (TXWindow* w = Of(h); w && w->managed && e.xproperty.atom == netWmState) ReadWmState(*w);
      break;
    case SelectionRequest: Serve(e.xselectionrequest); break;
    case SelectionClear: LostClipboard(e.xselectionclear); break;
    case ClientMessage:
      if (e.xclient.format != 32) break;  // nothing we speak comes in other units
      // Client messages are told apart by window first: one of ours gets a close request or a
      // message to a drop target, while util gets the answers to a drag we started.
      if (h && e.xclient.message_type == wmProtocols && static_cast<Atom>(e.xclient.data.l[0]) == wmDelete)
        DisplayCloseRequested(h);
      else if (h)
        XdndTargetMessage(e.xclient);
      else if (e.xclient.window == util)
        XdndSourceMessage(e.xclient);
      break;
    default: break;
  }
}

// Draws two things from one event: the virtual key, from the keysym, and the characters typed,
// from the input method or the layout. Characters are gathered on a press only; a release just
// names its key.
void TX11Display::TImpl::HandleKey(HWND h, XKeyEvent& key) {
  bool down = key.type == KeyPress;
  KeySym sym = 0;
  char buf[32] = {};
  int n = 0;
  String chars;
  TXWindow* w = Of(h);
  // Xutf8LookupString is defined for presses only, so releases take the other branch even when the
  // window has an input context.
  if (down && w && w->ic) {
    Status st;
    n = Xutf8LookupString(w->ic, &key, buf, sizeof buf - 1, &sym, &st);
    std::string more;
    if (st == XBufferOverflow && n > 0) {
      // An input method's text longer than the buffer: Xlib keeps it
      // for a second look with room enough.
      more.resize(static_cast<size_t>(n));
      n = Xutf8LookupString(w->ic, &key, more.data(), n, &sym, &st);
    }
    const char* got = more.empty() ? buf : more.data();
    // Only these two states say that the buffer holds text; in the others its contents mean
    // nothing.
    if (st == XLookupChars || st == XLookupBoth)
      chars = UTF8Decode(UTF8String(got, static_cast<size_t>(std::max(n, 0))));
    // With XLookupChars the method sets no keysym, so the key's unshifted one is taken from its
    // keycode.
    if (st == XLookupChars) sym = XLookupKeysym(&key, 0);
  } else {
    n = XLookupString(&key, buf, sizeof buf - 1, &sym, nullptr);
    if (down && n > 0) chars = AnsiToString(AnsiString(buf, static_cast<size_t>(n)));
  }
  // The translated keysym goes first because it reflects Num Lock: the same keypad key gives
  // XK_KP_7 or XK_KP_Home, which are different virtual keys.
  BYTE vk = KeysymToVk(sym);
  if (!vk) vk = KeysymToVk(XLookupKeysym(&key, 0));
  // Control characters come from the layout's own translation.
  WCHAR ch = (chars.size() == 1 && chars[0] >= 0x20 && chars[0] != 0x7F) ? chars[0] : 0;
  if (vk) {
    // Ctrl+C typically translates to the single character 0x03, which leaves ch at 0, so just the
    // key 'C' is passed on. A plain c passes the key 'C' together with the character 'c'.
    InjectKey(vk, down, ch);
  } else if (down) {
    // What no key stands for (an input method's text, a character
    // beyond the first plane) comes as Windows sends typed text: a
    // VK_PACKET press for each UTF-16 unit.
    for (WCHAR unit : chars) {
      if (unit < 0x20 || unit == 0x7F) continue;
      // U+1F600, for example, is the units D83D and DE00 and makes two press and release pairs, in
      // that order.
      InjectKey(VK_PACKET, true, unit);
      InjectKey(VK_PACKET, false);
    }
  }
}

// A modifier pressed here and let go in another program sends us no release, as when Alt+Tab
// leaves our window, and would seem held from then on. This compares each modifier we think is
// down with the keys the server says are down, and releases those that are not.
void TX11Display::TImpl::ReleaseModifiersLetGoElsewhere() {
  if (GetActiveWindow() || GetFocus()) return;  // ours all along: its keys came here
  static const struct {
    BYTE vk;
    KeySym sym;
  } kModifiers[] = {{VK_LSHIFT, XK_Shift_L}, {VK_RSHIFT, XK_Shift_R}, {VK_LCONTROL, XK_Control_L},
                    {VK_RCONTROL, XK_Control_R}, {VK_LMENU, XK_Alt_L}, {VK_RMENU, XK_Alt_R},
                    {VK_LWIN, XK_Super_L}, {VK_RWIN, XK_Super_R}};
  char held[32] = {};
  // The answer is one bit for each keycode, 256 in 32 bytes. Keycode 50 is bit 2 of byte 6, since
  // 50 / 8 is 6 and 50 % 8 is 2.
  XQueryKeymap(dpy, held);
  BYTE state[256];
  // This copy is taken before any release is injected, edited alongside, and written back whole at
  // the end.
  GetKeyboardState(state);
  bool changed = false;
  for (const auto& m : kModifiers) {
    if (!(GetAsyncKeyState(m.vk) & 0x8000)) continue;
    KeyCode code = XKeysymToKeycode(dpy, m.sym);
    // Really held, so it stays down. A modifier with no keycode in the current map cannot be held
    // and falls through to the release.
    if (code && (held[code / 8] & (1 << (code % 8)))) continue;
    InjectKey(m.vk, false);  // no window is active: only the state changes
    // The high bit means down; the low one is the toggle state and is kept.
    state[m.vk] &= 0x7F;
    changed = true;
  }
  if (!changed) return;
  for (BYTE generic : {VK_SHIFT, VK_CONTROL, VK_MENU}) {
    // Each right-hand code follows its left-hand one (VK_LSHIFT is 0xA0, VK_RSHIFT 0xA1), so left
    // + 1 names the other side. The generic key is cleared only when neither side is down.
    BYTE left = generic == VK_SHIFT ? VK_LSHIFT : generic == VK_CONTROL ? VK_LCONTROL : VK_LMENU;
    if (!((state[left] | state[left + 1]) & 0x80)) state[generic] &= 0x7F;
  }
  SetKeyboardState(state);
}

// Takes a point in root coordinates, as the crossing events give it. PtInRect leaves out the right
// and bottom edges, so a point just past a window does not count as over it.
bool TX11Display::TImpl::OverOurs(POINT pt) const {
  for (const auto& [h, w] : wins)
    if (w.mapped && PtInRect(&w.inner, pt)) return true;
  return false;
}

// Asks the server for the state at this moment instead of relying on events still in the queue.
// When the pointer is on another screen the query returns false and no keys are reported.
DWORD TX11Display::TImpl::PointerKeys() {
  ::Window r, c;
  int rx, ry, wx, wy;
  unsigned mask = 0;
  if (!XQueryPointer(dpy, root, &r, &c, &rx, &ry, &wx, &wy, &mask)) return 0;
  DWORD k = 0;
  if (mask & Button1Mask) k |= MK_LBUTTON;
  if (mask & Button3Mask) k |= MK_RBUTTON;
  if (mask & Button2Mask) k |= MK_MBUTTON;
  if (mask & ShiftMask) k |= MK_SHIFT;
  if (mask & ControlMask) k |= MK_CONTROL;
  if (mask & Mod1Mask) k |= MK_ALT;
  return k;
}

// Turns a cursor image into an X cursor of two colours: the mask decides which pixels show, and
// the brightness of each decides black or white. The result is kept under its handle, including
// the arrow that stands in when the image can't be read.
Cursor TX11Display::TImpl::ImageCursor(HCURSOR c) {
  auto it = imageCursors.find(c);
  if (it != imageCursors.end()) return it->second;
  Cursor made = 0;
  ICONINFO ii;
  if (GetIconInfo(c, &ii)) {
    HDC dc = CreateCompatibleDC(nullptr);
    auto read = [&](HBITMAP b, int& w, int& h, std::vector<uint32_t>& px) {
      BITMAPINFO bi{};
      bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
      // This first call passes no buffer and only fills in the header, which gives the size to
      // allocate for the second.
      if (!b || !GetDIBits(dc, b, 0, 0, nullptr, &bi, DIB_RGB_COLORS)) return false;
      w = bi.bmiHeader.biWidth;
      h = std::abs(bi.bmiHeader.biHeight);
      // The height may be twice the width's limit because a cursor without colours stacks two
      // images of up to 256 rows in one bitmap.
      if (w <= 0 || h <= 0 || w > 256 || h > 512) return false;
      bi.bmiHeader.biBitCount = 32;
      // A negative height asks for the rows from the top down, the order in which the loops below
      // and X's bitmaps count them.
      bi.bmiHeader.biHeight = -h;
      bi.bmiHeader.biCompression = BI_RGB;
      px.assign(static_cast<size_t>(w) * h, 0);
      return GetDIBits(dc, b, 0, static_cast<UINT>(h), px.data(), &bi, DIB_RGB_COLORS) == h;
    };
    int mw = 0, mh = 0, cw = 0, ch = 0;
    std::vector<uint32_t> mask, color;
    bool ok = read(ii.hbmMask, mw, mh, mask);
    // A cursor without colours holds its XOR image below the mask.
    if (ok && ii.hbmColor) ok = read(ii.hbmColor, cw, ch, color) && cw == mw && ch == mh;
    else if (ok) ok = (mh % 2) == 0 && (mh /= 2) > 0;
    if (ok) {
      // Each row of an X bitmap is padded to whole bytes: 32 pixels take 4 bytes, 33 take 5.
      int stride = (mw + 7) / 8;
      std::vector<char> src(static_cast<size_t>(stride) * mh, 0), opaque(src.size(), 0);
      for (int y = 0; y < mh; ++y)
        for (int x = 0; x < mw; ++x) {
          size_t i = static_cast<size_t>(y) * mw + x;
          // Without colours the XOR image starts mw * mh pixels in. For a 32 by 64 bitmap mh has
          // been halved to 32, so the image's first pixel is mask[1024].
          uint32_t v = ii.hbmColor ? color[i] : mask[i + static_cast<size_t>(mw) * mh];
          // A zero in the AND mask means the cursor covers the screen there; a one leaves the
          // screen showing.
          bool shown = (mask[i] & 0xFFFFFF) == 0;
          // The weights 3, 6 and 1 add up to 10, so the middle of the scale is 128 * 10. Pure red
          // makes 765 and turns black, pure green 1530 and turns white.
          int luma = ((v >> 16) & 0xFF) * 3 + ((v >> 8) & 0xFF) * 6 + (v & 0xFF);
          size_t bit = static_cast<size_t>(y) * stride + x / 8;
          // X bitmap data puts the leftmost pixel in the lowest bit: x = 10 is bit 2 of the row's
          // second byte.
          if (shown) opaque[bit] |= static_cast<char>(1 << (x % 8));
          if (shown && luma < 128 * 10) src[bit] |= static_cast<char>(1 << (x % 8));
        }
      Pixmap s = XCreateBitmapFromData(dpy, root, src.data(), static_cast<unsigned>(mw), static_cast<unsigned>(mh));
      Pixmap m = XCreateBitmapFromData(dpy, root, opaque.data(), static_cast<unsigned>(mw), static_cast<unsigned>(mh));
      XColor black{}, white{};
      white.red = white.green = white.blue = 0xFFFF;
      // Set bits in s take the first colour, black, and clear ones white, within the pixels m lets
      // show. The hot spot is held inside the image, because the server refuses a cursor whose hot
      // spot lies outside.
      made = XCreatePixmapCursor(dpy, s, m, &black, &white, std::min<unsigned>(ii.xHotspot, mw - 1),
                                 std::min<unsigned>(ii.yHotspot, mh - 1));
      XFreePixmap(dpy, s);
      XFreePixmap(dpy, m);
    }
    DeleteDC(dc);
    // GetIconInfo hands out bitmaps that the caller has to delete, whether or not they could be
    // read.
    if (ii.hbmMask) DeleteObject(ii.hbmMask);
    if (ii.hbmColor) DeleteObject(ii.hbmColor);
  }
  if (!made) made = XCreateFontCursor(dpy, XC_left_ptr);
  imageCursors.emplace(c, made);
  return made;
}

// Finds or makes the X cursor for the handle and sets it on every window in wins. A null handle
// means a hidden pointer.
void TX11Display::CursorChanged(HCURSOR c) {
  if (!F->Usable()) return;
  Cursor xc;
  if (!c) {
    // X has no setting for no pointer: a window given no cursor shows its parent's. A 1 by 1
    // cursor with an empty mask draws nothing; it is made once and kept.
    if (!F->blank) {
      char none[1] = {0};
      Pixmap p = XCreateBitmapFromData(F->dpy, F->root, none, 1, 1);
      XColor black{};
      F->blank = XCreatePixmapCursor(F->dpy, p, p, &black, &black, 0, 0);
      XFreePixmap(F->dpy, p);
    }
    xc = F->blank;
  } else {
    if (uintptr_t id = StockCursorId(c)) {
      unsigned shape = FontCursorFor(id);
      auto it = F->cursors.find(shape);
      if (it == F->cursors.end()) it = F->cursors.emplace(shape, XCreateFontCursor(F->dpy, shape)).first;
      xc = it->second;
    } else {
      xc = F->ImageCursor(c);
    }
  }
  // The same shape set again sends nothing to the server.
  if (xc == F->current) return;
  F->current = xc;
  for (auto& [h, w] : F->wins) XDefineCursor(F->dpy, w.xwin, xc);
  if (F->outgoing && F->outgoing->grabbed)  // outside our windows the grab's cursor shows
    XChangeActivePointerGrab(F->dpy, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, xc, CurrentTime);
  XFlush(F->dpy);
}

// The server treats the move as one from a real device, so it comes back as an ordinary event
// through Handle. True means the request was sent, not that the move has arrived.
bool TX11Display::FakeMouseMove(int x, int y) {
  if (!F->Usable()) return false;
  XTestFakeMotionEvent(F->dpy, F->screen, x, y, 0);
  XFlush(F->dpy);
  return true;
}

// The number is X's own: 1 left, 2 middle, 3 right, 4 to 7 the wheel.
bool TX11Display::FakeButton(int button, bool down) {
  if (!F->Usable()) return false;
  XTestFakeButtonEvent(F->dpy, static_cast<unsigned>(button), down ? True : False, 0);
  XFlush(F->dpy);
  return true;
}

// Presses the key that bears the keysym and no modifier with it, so on a usual layout XK_A and
// XK_a press the same key and a capital needs a faked Shift first. False also means that the
// keyboard map has no such key.
bool TX11Display::FakeKey(unsigned long keysym, bool down) {
  if (!F->Usable()) return false;
  KeyCode code = XKeysymToKeycode(F->dpy, static_cast<KeySym>(keysym));
  if (!code) return false;
  XTestFakeKeyEvent(F->dpy, code, down ? True : False, 0);
  XFlush(F->dpy);
  return true;
}
