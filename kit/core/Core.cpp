// The core unit: operating-system flags, small routines, pixel access and
// the deferred unit loader. The resource-string repository is in
// CoreResourceStrings.cpp.
#include "kit/core/Core.h"

#include "kit/internal/CoreInternal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Variants.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/WinMessages.h"
#include "platform/win/Gdi.h"
#include "platform/win/Locale.h"
#include "platform/win/Modules.h"
#include "platform/win/Processes.h"
#include "platform/win/SystemInfo.h"

namespace kit {

bool qmOSWin9xPlatform = false;
bool qmOSWindows95 = false;
bool qmOSWindows98 = false;
bool qmOSWindowsME = false;
bool qmOSNTPlatform = false;
bool qmOSWindows2000 = false;
bool qmOSWindows2000OrLater = false;
bool qmOSWindowsXP = false;
bool qmOSWindowsXPOrLater = false;
bool qmOSWindows2000OrXP = false;
bool qmOSWindowsVista = false;
bool qmOSWindowsVistaOrLater = false;
bool qmOSWindows7 = false;
bool qmOSWindows7OrLater = false;
bool qmOSWindows8 = false;
bool qmOSWow64 = false;

namespace {

bool AskWow64() {
  using TIsWow64Process = BOOL (*)(HANDLE, BOOL*);
  HMODULE kernel = GetModuleHandle(u"kernel32.dll");
  if (!kernel) return false;
  auto isWow64 = ProcAs<TIsWow64Process>(GetProcAddress(kernel, "IsWow64Process"));
  BOOL answer = FALSE;
  return isWow64 && isWow64(GetCurrentProcess(), &answer) && answer;
}

}  // namespace

void qmInitOSVersionFlags(DWORD platformId, DWORD major, DWORD minor, TqmWow64Source wow64) {
  const bool x9 = platformId == VER_PLATFORM_WIN32_WINDOWS;
  const bool nt = platformId == VER_PLATFORM_WIN32_NT;
  qmOSWin9xPlatform = x9;
  qmOSWindows95 = x9 && minor == 0;
  qmOSWindows98 = x9 && minor == 10;
  qmOSWindowsME = x9 && minor == 90;
  qmOSNTPlatform = nt;
  qmOSWindows2000 = nt && major == 5 && minor == 0;
  qmOSWindows2000OrLater = nt && major >= 5;
  qmOSWindowsXP = nt && major == 5 && minor > 0;
  qmOSWindowsXPOrLater = nt && major >= 5 && !qmOSWindows2000;
  qmOSWindows2000OrXP = qmOSWindows2000 || qmOSWindowsXP;
  qmOSWindowsVista = nt && major == 6 && minor == 0;
  qmOSWindowsVistaOrLater = nt && major >= 6;
  qmOSWindows7 = nt && major == 6 && minor == 1;
  // Both conditions, as the flag has always been computed: 10.0 does not qualify.
  qmOSWindows7OrLater = nt && major >= 6 && minor >= 1;
  qmOSWindows8 = nt && major == 6 && minor == 2;
  switch (wow64) {
    case TqmWow64Source::AskSystem: qmOSWow64 = AskWow64(); break;
    case TqmWow64Source::No: qmOSWow64 = false; break;
    case TqmWow64Source::Yes: qmOSWow64 = true; break;
  }
}

void qmInitOSVersionFlags() {
  OSVERSIONINFO info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionEx(&info)) info = OSVERSIONINFO{};
  qmInitOSVersionFlags(info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion);
}

// ---------------------------------------------------------------------------

void qmCopyMemory(const void* source, void* destination, size_t count) {
  if (count) std::memmove(destination, source, count);
}

void qmClearBuffer(void* buffer, size_t count) {
  if (count) std::memset(buffer, 0, count);
}

void* qmAllocZeroed(size_t count) { return std::calloc(count ? count : 1, 1); }

void qmFreeMem(void* p) { std::free(p); }

String qmGetLocaleString(DWORD locale, DWORD type, const String& defaultText) {
  const int size = GetLocaleInfo(locale, type, nullptr, 0);
  if (size <= 0) return defaultText;
  String s(static_cast<size_t>(size), u'\0');
  const int got = GetLocaleInfo(locale, type, s.data(), size);
  if (got <= 0) return defaultText;
  s.resize(static_cast<size_t>(got - 1));
  return s;
}

WORD qmCharTypeFlags(Char c) {
  WORD flags = 0;
  return GetStringTypeW(CT_CTYPE1, &c, 1, &flags) ? flags : 0;
}

bool qmWideCharInSet(Char c, const TqmCharSet& set) {
  if (c > 255) return false;
  return (set.Bits[c >> 3] >> (c & 7)) & 1;
}

String qmMultiByteToWide(const AnsiString& bytes, UINT codePage, int count) {
  const int n = count < 0 ? static_cast<int>(bytes.size()) : std::min(count, static_cast<int>(bytes.size()));
  if (n == 0) return String();
  if (qmOSWin9xPlatform && codePage == CP_UTF8) return UTF8ToString(std::string_view(bytes.data(), static_cast<size_t>(n)));
  const int size = MultiByteToWideChar(codePage, 0, bytes.data(), n, nullptr, 0);
  if (size <= 0) return String();
  String s(static_cast<size_t>(size), u'\0');
  const DWORD flags = codePage == CP_UTF8 ? 0 : MB_PRECOMPOSED;
  const int got = MultiByteToWideChar(codePage, flags, bytes.data(), n, s.data(), size);
  s.resize(static_cast<size_t>(std::max(got, 0)));
  return s;
}

AnsiString qmWideToMultiByte(const String& text, UINT codePage, int count) {
  const int n = count < 0 ? static_cast<int>(text.size()) : std::min(count, static_cast<int>(text.size()));
  if (n == 0) return AnsiString();
  if (qmOSWin9xPlatform && codePage == CP_UTF8) return UTF8Encode(StringView(text.data(), static_cast<size_t>(n)));
  const int size = WideCharToMultiByte(codePage, 0, text.data(), n, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return AnsiString();
  AnsiString s(static_cast<size_t>(size), '\0');
  const int got = WideCharToMultiByte(codePage, 0, text.data(), n, s.data(), size, nullptr, nullptr);
  s.resize(static_cast<size_t>(std::max(got, 0)));
  return s;
}

bool qmVariantIsBinary(const Variant& value) {
  return VarIsStr(value) || (VarIsArray(value) && VarArrayDimCount(value) == 1);
}

AnsiString qmVariantToAnsiBytes(const Variant& value) {
  if (VarIsArray(value) && VarArrayDimCount(value) == 1) {
    const TBytes bytes = value.AsBytes();
    const Integer n = VarArrayHighBound(value, 1) - VarArrayLowBound(value, 1) + 1;
    return AnsiString(bytes.begin(), bytes.begin() + std::clamp<Integer>(n, 0, static_cast<Integer>(bytes.size())));
  }
  if (VarType(value) == varString) return value.AsAnsiString();
  return qmWideToMultiByte(VarToStr(value), CP_ACP);
}

uint32_t qmPointToLParam(const TPoint& p) { return static_cast<uint32_t>(PointToLParam(p)); }

void qmExchangeIntegers(int32_t& a, int32_t& b) { std::swap(a, b); }

void qmStreamWriteInteger(TStream* stream, int32_t value) {
  uint8_t bytes[4];
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
  stream->WriteBuffer(bytes, 4);
}

void qmInvokeNotifyEvent(TObject* sender, const TNotifyEvent& event) {
  if (event) event(sender);
}

uint32_t qmMakeRGBQuad(int32_t color, uint8_t alpha) {
  const uint32_t rgb = static_cast<uint32_t>(ColorToRGB(color));
  // $00BBGGRR to bytes blue, green, red, alpha.
  return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16) | (static_cast<uint32_t>(alpha) << 24);
}

uint32_t qmSwapRedBlue(uint32_t color) {
  return (color & 0xFF00FF00u) | ((color & 0xFF) << 16) | ((color >> 16) & 0xFF);
}

int wkBitmapBitsPerPixel(TBitmap* bitmap) {
  switch (bitmap->PixelFormat()) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf15bit:
    case pf16bit: return 16;
    case pf24bit: return 24;
    case pf32bit: return 32;
    default: return GetDeviceCaps(bitmap->Canvas()->Handle(), BITSPIXEL);
  }
}

void qmInitBitmapInfoHeader32(BITMAPINFOHEADER& header, int width, int height, bool topDown) {
  header = BITMAPINFOHEADER{};
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = width;
  header.biHeight = topDown ? -height : height;
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biCompression = BI_RGB;
}

namespace {

// The lines one by one, each into place or, when its direct read fails,
// through a zeroed line buffer, so that an unreadable line ends up zero.
bool ReadLineByLine(HDC dc, HBITMAP bmp, BITMAPINFO& info, RGBQUAD* pixels, int width, int height) {
  bool all = true;
  std::vector<RGBQUAD> line(static_cast<size_t>(width));
  for (int i = 0; i < height; ++i) {
    RGBQUAD* dest = pixels + static_cast<size_t>(i) * static_cast<size_t>(width);
    if (GetDIBits(dc, bmp, static_cast<UINT>(i), 1, dest, &info, DIB_RGB_COLORS) != 0) continue;
    std::fill(line.begin(), line.end(), RGBQUAD{});
    const bool ok = GetDIBits(dc, bmp, static_cast<UINT>(i), 1, line.data(), &info, DIB_RGB_COLORS) != 0;
    std::copy(line.begin(), line.end(), dest);
    all = all && ok;
  }
  return all;
}

}  // namespace

bool qmGetBitmapColors(TBitmap* bitmap, TRGBColors& colors, bool topDown) {
  const int width = bitmap->Width(), height = bitmap->Height();
  if (width <= 0 || height <= 0) return false;
  colors.assign(static_cast<size_t>(width) * static_cast<size_t>(height), RGBQUAD{});
  BITMAPINFO info{};
  qmInitBitmapInfoHeader32(info.bmiHeader, width, height, topDown);
  HDC dc = CreateCompatibleDC(nullptr);
  TScopeExit deleteDC([&] { DeleteDC(dc); });
  HBITMAP bmp = bitmap->Handle();
  if (GetDIBits(dc, bmp, 0, static_cast<UINT>(height), colors.data(), &info, DIB_RGB_COLORS) != 0) return true;
  return ReadLineByLine(dc, bmp, info, colors.data(), width, height);
}

bool qmSetBitmapColors(TBitmap* bitmap, const RGBQUAD* pixels, bool topDown) {
  const int width = bitmap->Width(), height = bitmap->Height();
  if (width <= 0 || height <= 0 || !pixels) return false;
  BITMAPINFO info{};
  qmInitBitmapInfoHeader32(info.bmiHeader, width, height, topDown);
  HDC dc = CreateCompatibleDC(nullptr);
  TScopeExit deleteDC([&] { DeleteDC(dc); });
  return SetDIBits(dc, bitmap->Handle(), 0, static_cast<UINT>(height), pixels, &info, DIB_RGB_COLORS) != 0;
}

bool qmBitmapUsesAlpha(TBitmap* bitmap) {
  if (wkBitmapBitsPerPixel(bitmap) < 32) return false;
  TRGBColors colors;
  if (!qmGetBitmapColors(bitmap, colors, false)) return false;
  return std::any_of(colors.begin(), colors.end(), [](const RGBQUAD& q) { return q.rgbReserved != 0; });
}

// ---------------------------------------------------------------------------
// TqmUnitsLoader

TqmUnitsLoader::~TqmUnitsLoader() { Finalize(); }

void TqmUnitsLoader::AddUnit(TqmUnitProc initializeProc, TqmUnitProc finalizeProc) {
  if (FKind == TModuleKind::Library) {
    FInitializeList.push_back(initializeProc);
  } else {
    FInitialized = true;
    if (initializeProc) initializeProc();
  }
  if (finalizeProc) FFinalizeList.push_back(finalizeProc);
}

void TqmUnitsLoader::RemoveUnit(TqmUnitProc finalizeProc) {
  auto it = std::find(FFinalizeList.begin(), FFinalizeList.end(), finalizeProc);
  if (it == FFinalizeList.end()) return;
  FFinalizeList.erase(it);
  if (finalizeProc && FInitialized) finalizeProc();
}

void TqmUnitsLoader::Finalize() {
  if (FInitialized) {
    // A finaliser may remove others: take each from the end as it runs.
    while (!FFinalizeList.empty()) {
      TqmUnitProc p = FFinalizeList.back();
      FFinalizeList.pop_back();
      if (p) p();
    }
  }
  FInitialized = false;
  FFinalizeList.clear();
}

void TqmUnitsLoader::Initialize() {
  std::vector<TqmUnitProc> list;
  list.swap(FInitializeList);
  for (TqmUnitProc p : list)
    if (p) p();
  FInitialized = true;
}

namespace {
TqmUnitsLoader* gUnitsLoader = nullptr;
bool gCoreFinalized = false;
}  // namespace

TqmUnitsLoader* qmGlobalUnitsLoader() {
  if (!gUnitsLoader && !gCoreFinalized) gUnitsLoader = new TqmUnitsLoader();
  return gUnitsLoader;
}

void InitializeCoreUnit() {
  gCoreFinalized = false;
  qmInitOSVersionFlags();
}

void FinalizeCoreUnit() {
  kit_detail::FreeGlobalResourceStringsRepository();
  gCoreFinalized = true;
  TqmUnitsLoader* loader = gUnitsLoader;
  gUnitsLoader = nullptr;
  delete loader;
}

}  // namespace kit

bool kit_detail::CoreUnitFinalized() { return kit::gCoreFinalized; }

QM_CLASS_IMPL(kit::EqmException)
