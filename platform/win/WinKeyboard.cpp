// The keyboard layout: US English (keyboard layout 0x04090409, code page
// 1252), its scan codes, characters and key names.
#include <cctype>
#include <cstring>

#include "platform/win/internal/Windows.h"

namespace {

struct KeyInfo {
  BYTE vk;
  BYTE scan;
  char plain;
  char shifted;
  const char* name;
};

// Scan code set 1, as the system reports in the key data.
constexpr KeyInfo kKeys[] = {
    {VK_ESCAPE, 0x01, 27, 27, "Esc"},        {'1', 0x02, '1', '!', "1"},
    {'2', 0x03, '2', '@', "2"},              {'3', 0x04, '3', '#', "3"},
    {'4', 0x05, '4', '$', "4"},              {'5', 0x06, '5', '%', "5"},
    {'6', 0x07, '6', '^', "6"},              {'7', 0x08, '7', '&', "7"},
    {'8', 0x09, '8', '*', "8"},              {'9', 0x0A, '9', '(', "9"},
    {'0', 0x0B, '0', ')', "0"},              {VK_OEM_MINUS, 0x0C, '-', '_', "-"},
    {VK_OEM_PLUS, 0x0D, '=', '+', "="},      {VK_BACK, 0x0E, 8, 8, "Backspace"},
    {VK_TAB, 0x0F, 9, 9, "Tab"},             {'Q', 0x10, 'q', 'Q', "Q"},
    {'W', 0x11, 'w', 'W', "W"},              {'E', 0x12, 'e', 'E', "E"},
    {'R', 0x13, 'r', 'R', "R"},              {'T', 0x14, 't', 'T', "T"},
    {'Y', 0x15, 'y', 'Y', "Y"},              {'U', 0x16, 'u', 'U', "U"},
    {'I', 0x17, 'i', 'I', "I"},              {'O', 0x18, 'o', 'O', "O"},
    {'P', 0x19, 'p', 'P', "P"},              {VK_OEM_4, 0x1A, '[', '{', "["},
    {VK_OEM_6, 0x1B, ']', '}', "]"},         {VK_RETURN, 0x1C, 13, 13, "Enter"},
    {VK_CONTROL, 0x1D, 0, 0, "Ctrl"},        {VK_LCONTROL, 0x1D, 0, 0, "Ctrl"},
    {'A', 0x1E, 'a', 'A', "A"},              {'S', 0x1F, 's', 'S', "S"},
    {'D', 0x20, 'd', 'D', "D"},              {'F', 0x21, 'f', 'F', "F"},
    {'G', 0x22, 'g', 'G', "G"},              {'H', 0x23, 'h', 'H', "H"},
    {'J', 0x24, 'j', 'J', "J"},              {'K', 0x25, 'k', 'K', "K"},
    {'L', 0x26, 'l', 'L', "L"},              {VK_OEM_1, 0x27, ';', ':', ";"},
    {VK_OEM_7, 0x28, '\'', '"', "'"},        {VK_OEM_3, 0x29, '`', '~', "`"},
    {VK_SHIFT, 0x2A, 0, 0, "Shift"},         {VK_LSHIFT, 0x2A, 0, 0, "Shift"},
    {VK_OEM_5, 0x2B, '\\', '|', "\\"},       {'Z', 0x2C, 'z', 'Z', "Z"},
    {'X', 0x2D, 'x', 'X', "X"},              {'C', 0x2E, 'c', 'C', "C"},
    {'V', 0x2F, 'v', 'V', "V"},              {'B', 0x30, 'b', 'B', "B"},
    {'N', 0x31, 'n', 'N', "N"},              {'M', 0x32, 'm', 'M', "M"},
    {VK_OEM_COMMA, 0x33, ',', '<', ","},     {VK_OEM_PERIOD, 0x34, '.', '>', "."},
    {VK_OEM_2, 0x35, '/', '?', "/"},         {VK_RSHIFT, 0x36, 0, 0, "Right Shift"},
    {VK_MULTIPLY, 0x37, '*', '*', "Num *"},  {VK_MENU, 0x38, 0, 0, "Alt"},
    {VK_LMENU, 0x38, 0, 0, "Alt"},           {VK_SPACE, 0x39, ' ', ' ', "Space"},
    {VK_CAPITAL, 0x3A, 0, 0, "Caps Lock"},   {VK_F1, 0x3B, 0, 0, "F1"},
    {VK_F2, 0x3C, 0, 0, "F2"},               {VK_F3, 0x3D, 0, 0, "F3"},
    {VK_F4, 0x3E, 0, 0, "F4"},               {VK_F5, 0x3F, 0, 0, "F5"},
    {VK_F6, 0x40, 0, 0, "F6"},               {VK_F7, 0x41, 0, 0, "F7"},
    {VK_F8, 0x42, 0, 0, "F8"},               {VK_F9, 0x43, 0, 0, "F9"},
    {VK_F10, 0x44, 0, 0, "F10"},             {VK_NUMLOCK, 0x45, 0, 0, "Num Lock"},
    {VK_SCROLL, 0x46, 0, 0, "Scroll Lock"},  {VK_NUMPAD7, 0x47, '7', '7', "Num 7"},
    {VK_NUMPAD8, 0x48, '8', '8', "Num 8"},   {VK_NUMPAD9, 0x49, '9', '9', "Num 9"},
    {VK_SUBTRACT, 0x4A, '-', '-', "Num -"},  {VK_NUMPAD4, 0x4B, '4', '4', "Num 4"},
    {VK_NUMPAD5, 0x4C, '5', '5', "Num 5"},   {VK_NUMPAD6, 0x4D, '6', '6', "Num 6"},
    {VK_ADD, 0x4E, '+', '+', "Num +"},       {VK_NUMPAD1, 0x4F, '1', '1', "Num 1"},
    {VK_NUMPAD2, 0x50, '2', '2', "Num 2"},   {VK_NUMPAD3, 0x51, '3', '3', "Num 3"},
    {VK_NUMPAD0, 0x52, '0', '0', "Num 0"},   {VK_DECIMAL, 0x53, '.', '.', "Num Del"},
    {VK_OEM_102, 0x56, '\\', '|', "\\"},     {VK_F11, 0x57, 0, 0, "F11"},
    {VK_F12, 0x58, 0, 0, "F12"},             {VK_HOME, 0x47, 0, 0, "Home"},
    {VK_UP, 0x48, 0, 0, "Up"},               {VK_PRIOR, 0x49, 0, 0, "Page Up"},
    {VK_LEFT, 0x4B, 0, 0, "Left"},           {VK_CLEAR, 0x4C, 0, 0, "Num 5"},
    {VK_RIGHT, 0x4D, 0, 0, "Right"},         {VK_END, 0x4F, 0, 0, "End"},
    {VK_DOWN, 0x50, 0, 0, "Down"},           {VK_NEXT, 0x51, 0, 0, "Page Down"},
    {VK_INSERT, 0x52, 0, 0, "Insert"},       {VK_DELETE, 0x53, 0, 0, "Delete"},
    {VK_RCONTROL, 0x1D, 0, 0, "Right Ctrl"}, {VK_RMENU, 0x38, 0, 0, "Right Alt"},
    {VK_DIVIDE, 0x35, '/', '/', "Num /"},    {VK_LWIN, 0x5B, 0, 0, "Left Windows"},
    {VK_RWIN, 0x5C, 0, 0, "Right Windows"},  {VK_APPS, 0x5D, 0, 0, "Application"},
    {VK_SNAPSHOT, 0x37, 0, 0, "Prnt Scrn"},  {VK_PAUSE, 0x45, 0, 0, "Pause"},
};

const KeyInfo* ByVk(UINT vk) {
  for (const KeyInfo& k : kKeys)
    if (k.vk == vk) return &k;
  return nullptr;
}

bool Down(const BYTE* s, BYTE vk) { return s && (s[vk] & 0x80); }
bool Toggled(const BYTE* s, BYTE vk) { return s && (s[vk] & 0x01); }

// The character a key makes in the given keyboard state, or 0.
WCHAR CharOf(UINT vk, const BYTE* state) {
  const KeyInfo* k = ByVk(vk);
  if (!k || !k->plain) return 0;
  bool shift = Down(state, VK_SHIFT), ctrl = Down(state, VK_CONTROL), alt = Down(state, VK_MENU);
  if (ctrl && alt) return 0;  // no AltGr characters on this layout
  bool numpad = (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) || vk == VK_DECIMAL;
  if (numpad && !Toggled(state, VK_NUMLOCK)) return 0;
  bool letter = vk >= 'A' && vk <= 'Z';
  if (ctrl) {
    if (letter) return static_cast<WCHAR>(vk - 'A' + 1);
    switch (vk) {
      case VK_OEM_4: return 27;
      case VK_OEM_5: return 28;
      case VK_OEM_6: return 29;
      case '6': return shift ? 30 : 0;
      case VK_OEM_MINUS: return shift ? 31 : 0;
      case '2': return 0;
      case VK_RETURN: return 10;
      case VK_BACK: return 127;
      case VK_SPACE: return ' ';
      case VK_ESCAPE: return 27;
      default: return 0;
    }
  }
  bool upper = shift;
  if (letter && Toggled(state, VK_CAPITAL)) upper = !upper;
  return static_cast<WCHAR>(static_cast<unsigned char>(upper ? k->shifted : k->plain));
}

}  // namespace

UINT MapVirtualKey(UINT code, UINT type) {
  switch (type) {
    case MAPVK_VK_TO_VSC: {
      const KeyInfo* k = ByVk(code);
      return k ? k->scan : 0;
    }
    case MAPVK_VSC_TO_VK:
    case MAPVK_VSC_TO_VK_EX:
      for (const KeyInfo& k : kKeys)
        if (k.scan == (code & 0xFF)) {
          if (type == MAPVK_VSC_TO_VK) {
            if (k.vk == VK_LSHIFT || k.vk == VK_RSHIFT) return VK_SHIFT;
            if (k.vk == VK_LCONTROL) return VK_CONTROL;
            if (k.vk == VK_LMENU) return VK_MENU;
          } else {
            if (k.vk == VK_SHIFT) return VK_LSHIFT;
            if (k.vk == VK_CONTROL) return VK_LCONTROL;
            if (k.vk == VK_MENU) return VK_LMENU;
          }
          return k.vk;
        }
      return 0;
    case MAPVK_VK_TO_CHAR: {
      const KeyInfo* k = ByVk(code);
      if (!k || !k->plain || (code >= VK_NUMPAD0 && code <= VK_DIVIDE && code != VK_MULTIPLY && code != VK_ADD &&
                              code != VK_SUBTRACT && code != VK_DIVIDE && code != VK_DECIMAL))
        return k && k->plain ? static_cast<unsigned char>(k->plain) : 0;
      char c = k->plain;
      return static_cast<UINT>(std::toupper(static_cast<unsigned char>(c)));
    }
    default: return 0;
  }
}

int ToUnicode(UINT vk, UINT, const BYTE* state, LPWSTR buf, int cch, UINT) {
  WCHAR c = CharOf(vk, state);
  if (!c || !buf || cch < 1) return 0;
  buf[0] = c;
  if (cch > 1) buf[1] = 0;
  return 1;
}

int ToAscii(UINT vk, UINT scan, const BYTE* state, WORD* out, UINT flags) {
  WCHAR c[2];
  int n = ToUnicode(vk, scan, state, c, 2, flags);
  if (n == 1 && out) *out = c[0];
  return n;
}

SHORT VkKeyScan(WCHAR ch) {
  if (ch >= 1 && ch <= 26 && ch != 8 && ch != 9 && ch != 13) return static_cast<SHORT>(0x200 | ('A' + ch - 1));
  for (const KeyInfo& k : kKeys) {
    if (!k.plain || (k.vk >= VK_NUMPAD0 && k.vk <= VK_DIVIDE) || k.vk == VK_OEM_102) continue;
    if (static_cast<unsigned char>(k.plain) == ch) return k.vk;
    if (static_cast<unsigned char>(k.shifted) == ch) return static_cast<SHORT>(0x100 | k.vk);
  }
  if (ch == 10) return static_cast<SHORT>(0x200 | VK_RETURN);
  return -1;
}

HKL GetKeyboardLayout(DWORD) { return reinterpret_cast<HKL>(static_cast<uintptr_t>(0x04090409)); }

int GetKeyNameText(LONG lParam, LPWSTR buf, int cch) {
  if (!buf || cch <= 0) return 0;
  UINT scan = (static_cast<UINT>(lParam) >> 16) & 0xFF;
  bool ext = (lParam >> 24) & 1;
  const char* name = nullptr;
  for (const KeyInfo& k : kKeys) {
    if (k.scan != scan) continue;
    bool kext = k.vk == VK_HOME || k.vk == VK_UP || k.vk == VK_PRIOR || k.vk == VK_LEFT || k.vk == VK_RIGHT ||
                k.vk == VK_END || k.vk == VK_DOWN || k.vk == VK_NEXT || k.vk == VK_INSERT || k.vk == VK_DELETE ||
                k.vk == VK_RCONTROL || k.vk == VK_RMENU || k.vk == VK_DIVIDE || k.vk == VK_LWIN ||
                k.vk == VK_RWIN || k.vk == VK_APPS || k.vk == VK_SNAPSHOT;
    if (kext == ext) {
      name = k.name;
      break;
    }
  }
  if (!name) {
    buf[0] = 0;
    return 0;
  }
  int n = 0;
  for (; name[n] && n < cch - 1; ++n) buf[n] = static_cast<WCHAR>(name[n]);
  buf[n] = 0;
  return n;
}
