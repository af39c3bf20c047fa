#pragma once
// The lowest layer of the component base: the operating-system flags, small
// memory, locale, code-page, colour and pixel routines, the deferred unit
// loader, and the repository through which products register their
// translatable resource strings.

#include <vector>

#include "kit/Forward.h"
#include "platform/rtl/Events.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Interfaces.h"
#include "platform/rtl/Types.h"
#include "platform/win/WinTypes.h"

class TBitmap;
class Variant;
struct RGBQUAD;
struct BITMAPINFOHEADER;

namespace kit {

// The exception class of the component base.
QM_EXCEPTION(EqmException, Exception)

using TRGBColors = std::vector<RGBQUAD>;
using TRects = std::vector<TRect>;
enum TqmCorner : uint8_t { coTopLeft, coTopRight, coBottomLeft, coBottomRight };

// ---------------------------------------------------------------------------
// Operating-system flags, set at unit start from the version the system
// reports.

extern bool qmOSWin9xPlatform;
extern bool qmOSWindows95;
extern bool qmOSWindows98;
extern bool qmOSWindowsME;
extern bool qmOSNTPlatform;
extern bool qmOSWindows2000;
extern bool qmOSWindows2000OrLater;
extern bool qmOSWindowsXP;
extern bool qmOSWindowsXPOrLater;
extern bool qmOSWindows2000OrXP;
extern bool qmOSWindowsVista;
extern bool qmOSWindowsVistaOrLater;
extern bool qmOSWindows7;
extern bool qmOSWindows7OrLater;
extern bool qmOSWindows8;
extern bool qmOSWow64;

// Computes every flag from these values; "IsWow64Process" decides qmOSWow64
// unless `wow64` names the answer (tests inject versions this way).
enum class TqmWow64Source : uint8_t { AskSystem, No, Yes };
void qmInitOSVersionFlags(DWORD platformId, DWORD major, DWORD minor,
                          TqmWow64Source wow64 = TqmWow64Source::AskSystem);
// The same from GetVersionEx: the unit start.
void qmInitOSVersionFlags();

// ---------------------------------------------------------------------------
// Small routines

void qmCopyMemory(const void* source, void* destination, size_t count);
void qmClearBuffer(void* buffer, size_t count);
void* qmAllocZeroed(size_t count);
void qmFreeMem(void* p);
template <class T>
void qmFreeObjectField(T*& field) {
  FreeAndNil(field);
}
String qmGetLocaleString(DWORD locale, DWORD type, const String& defaultText);
WORD qmCharTypeFlags(Char c);
// A 256-bit set, as a Pascal set of AnsiChar is stored.
struct TqmCharSet {
  uint8_t Bits[32] = {};
  void Include(uint8_t c) { Bits[c >> 3] |= static_cast<uint8_t>(1u << (c & 7)); }
};
bool qmWideCharInSet(Char c, const TqmCharSet& set);
// A count below 0 takes the whole input.
String qmMultiByteToWide(const AnsiString& bytes, UINT codePage, int count = -1);
AnsiString qmWideToMultiByte(const String& text, UINT codePage, int count = -1);
bool qmVariantIsBinary(const Variant& value);
AnsiString qmVariantToAnsiBytes(const Variant& value);
uint32_t qmPointToLParam(const TPoint& p);
void qmExchangeIntegers(int32_t& a, int32_t& b);
void qmStreamWriteInteger(TStream* stream, int32_t value);
// Calls the event only when it is assigned.
void qmInvokeNotifyEvent(TObject* sender, const TNotifyEvent& event);
// Blue, green, red, alpha from low to high, system colours resolved.
uint32_t qmMakeRGBQuad(int32_t color, uint8_t alpha);
uint32_t qmSwapRedBlue(uint32_t color);

int wkBitmapBitsPerPixel(TBitmap* bitmap);
void qmInitBitmapInfoHeader32(BITMAPINFOHEADER& header, int width, int height, bool topDown);
// Every pixel of the bitmap as 32-bit quads, rows top-down or bottom-up by
// the flag; False for an empty bitmap or when a line cannot be read.
bool qmGetBitmapColors(TBitmap* bitmap, TRGBColors& colors, bool topDown);
bool qmSetBitmapColors(TBitmap* bitmap, const RGBQUAD* pixels, bool topDown);
bool qmBitmapUsesAlpha(TBitmap* bitmap);

// ---------------------------------------------------------------------------
// Deferred unit start: units with heavy start-up work register their
// procedures here. This module is an executable, so an initialiser runs at
// once; only a library would collect them for a later Initialize.

using TqmUnitProc = void (*)();

class TqmUnitsLoader {
 public:
  // How the running module was built; an executable unless a test says so.
  enum class TModuleKind : uint8_t { Executable, Library };
  explicit TqmUnitsLoader(TModuleKind kind = TModuleKind::Executable) : FKind(kind) {}
  ~TqmUnitsLoader();
  TqmUnitsLoader(const TqmUnitsLoader&) = delete;
  TqmUnitsLoader& operator=(const TqmUnitsLoader&) = delete;

  void AddUnit(TqmUnitProc initializeProc, TqmUnitProc finalizeProc);
  void RemoveUnit(TqmUnitProc finalizeProc);
  void Finalize();
  void Initialize();

  bool Initialized() const { return FInitialized; }
  size_t FinalizeCount() const { return FFinalizeList.size(); }

 private:
  TModuleKind FKind;
  std::vector<TqmUnitProc> FInitializeList;
  std::vector<TqmUnitProc> FFinalizeList;
  bool FInitialized = false;
};

// Made on first request; nil once the unit has ended.
TqmUnitsLoader* qmGlobalUnitsLoader();

// ---------------------------------------------------------------------------
// Resource strings

// A translatable text: a constant record whose address a product registers.
// The translation slot is the one thing that changes, set by a translator.
struct TqmResString {
  explicit TqmResString(const char16_t* defaultText) : DefaultText(defaultText) {}
  const char16_t* DefaultText;
  mutable String Translation;
  mutable bool Translated = false;
};
// The translation when one is set, else the default text.
String qmLoadResString(const TqmResString* resString);
// Installs (or, with Translated false, withdraws) a translation.
void qmSetResStringTranslation(const TqmResString* resString, const String& text);

struct IqmLocalizerListener : virtual IInterface {
  QM_IID(IqmLocalizerListener, "{2E984694-1A56-4599-D2C4-80164A556B62}")
  virtual void TranslationChanged() = 0;
};

using TqmAddResourceStringsProcedure = void (*)(TqmProductResourceStrings* product);
using TqmLocalizationTranslateResStringEvent =
    std::function<void(const String& AResStringName, const TqmResString* AResString)>;

class TqmProductResourceStrings {
 public:
  TqmProductResourceStrings(const String& name, TqmAddResourceStringsProcedure initializeProc);
  TqmProductResourceStrings(const TqmProductResourceStrings&) = delete;
  TqmProductResourceStrings& operator=(const TqmProductResourceStrings&) = delete;

  // A name already present keeps its first address.
  void Add(const String& resStringName, const TqmResString* resStringAddr);
  void Clear() { FResStringNames.clear(); }
  // The position in the sorted names, compared without regard to case; -1.
  int GetIndexByName(const String& name) const;
  const String& Names(int index) const;
  String Values(int index) const;
  const TqmResString* Addresses(int index) const;
  int NameCount() const { return static_cast<int>(FResStringNames.size()); }
  const String& Name() const { return FName; }
  void TranslateStrings();

 private:
  struct TEntry {
    String Name;
    const TqmResString* Address;
  };
  // Where `name` stands or would stand in the sorted list.
  size_t LowerBound(const String& name) const;

  String FName;
  TqmAddResourceStringsProcedure FInitializeProc;
  std::vector<TEntry> FResStringNames;
};

class TqmResourceStringsRepository {
 public:
  TqmResourceStringsRepository() = default;
  ~TqmResourceStringsRepository();
  TqmResourceStringsRepository(const TqmResourceStringsRepository&) = delete;
  TqmResourceStringsRepository& operator=(const TqmResourceStringsRepository&) = delete;

  // Listeners are held without a reference: each removes itself before it goes.
  void AddListener(IqmLocalizerListener* listener);
  void RemoveListener(IqmLocalizerListener* listener);
  void NotifyListeners();

  void RegisterProduct(const String& productName, TqmAddResourceStringsProcedure addStringsProc);
  // The first product of exactly that name (case matters).
  void UnRegisterProduct(const String& productName);
  int GetProductIndexByName(const String& name) const;
  String GetOriginalValue(const String& name) const;
  // Calls OnTranslateResString for every string of every product, only
  // when it is assigned.
  void Translate();

  TqmProductResourceStrings* Products(int index) const;
  int ProductCount() const { return static_cast<int>(FProducts.size()); }

  TqmLocalizationTranslateResStringEvent OnTranslateResString;

 private:
  std::vector<IqmLocalizerListener*> FListeners;
  std::vector<TqmProductResourceStrings*> FProducts;  // owned
};

// Made on first request; nil once the unit has ended.
TqmResourceStringsRepository* qmGlobalResourceStringsRepository();

// The core unit's start and end, for the unit list.
void InitializeCoreUnit();
void FinalizeCoreUnit();

}  // namespace kit
