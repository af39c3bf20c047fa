#pragma once
// Skins: the look of the controls stored as one binary stream. This first
// part is the stream format's ground: its header, the primitives that read
// and write strings and images, and the window an embedded image is read
// through. Every count and size read is checked against the bytes left
// before anything is made of it, so that a damaged stream raises instead
// of allocating what it claims.

#include <array>
#include <functional>

#include "kit/core/Core.h"
#include "kit/core/Classes.h"
#include "kit/core/Geometry.h"
#include "kit/gdiplus/GPImage.h"
#include "kit/graphics/Graphics.h"
#include "kit/painters/LookAndFeelPainters.h"
#include "kit/skins/Forward.h"
#include "platform/rtl/Interfaces.h"
#include "platform/rtl/Sets.h"
#include "platform/rtl/Streams.h"

namespace kit {
enum TqmSkinChange : uint8_t { scStruct, scContent, scDetails };
enum TqmSkinObjectState : uint8_t { sosUnassigned, sosUnused };
enum TqmSkinElementState : uint8_t {
  esNormal,
  esHot,
  esPressed,
  esDisabled,
  esActive,
  esFocused,
  esDroppedDown,
  esChecked,
  esHotCheck,
  esActiveDisabled,
  esCheckPressed
};
}  // namespace kit
template <>
struct TSetTraits<kit::TqmSkinChange> {
  static constexpr int Count = 3;
};
template <>
struct TSetTraits<kit::TqmSkinObjectState> {
  static constexpr int Count = 2;
};
template <>
struct TSetTraits<kit::TqmSkinElementState> {
  static constexpr int Count = 11;
};

namespace kit {

extern const TqmResString sqmSkinInvalidStreamFormat;  // "Invalid stream format"
extern const TqmResString sqmSkinStreamDamaged;        // "Skin stream damaged: %s"

QM_EXCEPTION(EqmSkin, EqmException)

// The format version the writer writes; the versions the reader knows.
inline constexpr double qmSkinStreamVersion = 1.1;
inline constexpr double qmSkinVersion102 = 1.02, qmSkinVersion104 = 1.04, qmSkinVersion109 = 1.09,
                        qmSkinVersion110 = 1.1;
inline constexpr int qmSkinHeaderSize = 18;

// 18 bytes: True when all arrive, bytes 4 to 9 are "qmSkin" and the version
// is at least 1.0.
bool qmSkinReadStreamHeader(TStream* stream, double& version);
// 4 zero bytes, "qmSkin", the version 1.1 as a Double.
void qmSkinWriteStreamHeader(TStream* stream);

// One Int32; the stream read error when the stream is short.
int32_t qmSkinReadInteger(TStream* stream);
// An Int32 byte count and that many bytes in the ANSI code page; a count
// of 0 or less is the empty text. A count beyond the bytes left raises
// EqmSkin naming the record, its offset and the bytes left.
String qmSkinReadString(TStream* stream);
void qmSkinWriteString(TStream* stream, const String& text);
// An Int32 count of UTF-16 units and twice as many bytes.
String qmSkinReadWideString(TStream* stream);
void qmSkinWriteWideString(TStream* stream, const String& text);
// An Int32 byte count and the encoded image, loaded through a window over
// those bytes; the stream goes on after them whatever the loader took. A
// count of 0 or less leaves the image as it was.
void qmSkinReadImage(TStream* stream, TqmPNGImage* image);
// The image as PNG after its byte count; an empty image is the count 0.
void qmSkinWriteImage(TStream* stream, TqmPNGImage* image);
// Raises EqmSkin unless `count` records of at least `recordSize` bytes each
// fit in the bytes left: a list's count is checked before it is read.
void qmSkinCheckCount(TStream* stream, int32_t count, int32_t recordSize, const char16_t* record);

// A window [PosStart, PosEnd) onto another stream (not owned). Reading
// stops at the window's end; seeking is clamped into it; positions are
// relative to its start.
class TqmSkinPartStream : public TStream {
  QM_CLASS(TqmSkinPartStream, TStream)
 public:
  TqmSkinPartStream(TStream* source, Int64 start, Int64 size);
  Integer Read(void* buffer, Integer count) override;
  Integer Write(const void* buffer, Integer count) override;
  Int64 Seek(Int64 offset, TSeekOrigin origin) override;
  using TStream::Seek;
  Int64 Size() override { return FPosEnd - FPosStart; }

  TStream* Source() const { return FSource; }
  Int64 PosStart() const { return FPosStart; }
  Int64 PosEnd() const { return FPosEnd; }

 private:
  TStream* FSource;  // borrowed
  Int64 FPosStart, FPosEnd;
};

// ---------------------------------------------------------------------------
// The object model: named objects that tell every change up to the skin.

using TqmSkinChanges = TSet<TqmSkinChange>;
using TqmSkinObjectStates = TSet<TqmSkinObjectState>;
using TqmSkinElementStates = TSet<TqmSkinElementState>;
using TqmSkinChangeNotify = std::function<void(TObject* Sender, TqmSkinChanges AChanges)>;

enum TqmSkinImageLayout : uint8_t { ilHorizontal, ilVertical };
enum TqmSkinStretchMode : uint8_t { smStretch, smTile, smNoResize };
enum TqmSkinGradientMode : uint8_t { gmHorizontal, gmVertical, gmForwardDiagonal, gmBackwardDiagonal };
enum TqmSkinImagePart : uint8_t {
  sipTopLeft,
  sipTop,
  sipTopRight,
  sipLeft,
  sipCenter,
  sipRight,
  sipBottomLeft,
  sipBottom,
  sipBottomRight
};
enum TqmSkinImageSet : uint8_t { imsDefault, imsOriginal, imsAlternate };

inline constexpr int qmSkinElementStateCount = 11;
extern const std::array<const char16_t*, qmSkinElementStateCount> qmSkinElementStateNames;
// Indexed by TwkButtonState; none for wkbsDefault.
extern const std::array<const char16_t*, 5> qmSkinTextColorPropertyNames;
extern const char16_t* const qmSkinElementGlyphFileNameSuffix;  // "_Glyph.png"
extern const char16_t* const qmSkinElementImageFileNameSuffix;  // "_Image.png"

// Which drawing an element uses: its image, or its alternate drawings.
extern TqmSkinImageSet qmSkinImageSet;

// Calls the handler only when one is set and there is something to tell.
void qmSkinCallChangeHandler(const TqmSkinChangeNotify& handler, TObject* sender, TqmSkinChanges changes);
// "AlternateImage", the index + 1, the state's name.
String qmSkinAlternateImageName(TqmSkinElementState state, int imageIndex);

class TqmSkin;
class TqmSkinElementCache;
class TqmSkinControlGroup;
class TqmSkinElement;
class TqmSkinImage;
class TqmSkinProperty;
class TqmSkinProperties;

class TqmSkinCustomObject : public TPersistent {
  QM_CLASS(TqmSkinCustomObject, TPersistent)
 public:
  explicit TqmSkinCustomObject(TPersistent* owner = nullptr, const String& name = String());

  const String& Name() const { return FName; }
  void SetName(const String& value);
  TPersistent* Owner() const { return FOwner; }
  TqmSkinObjectStates State() const { return FState; }
  void SetState(TqmSkinObjectStates value) { FState = value; }
  Integer Tag() const { return FTag; }
  void SetTag(Integer value) { FTag = value; }

  // Each object's record of the skin stream; empty here.
  virtual void DataRead(TStream* stream, double version) { (void)stream, (void)version; }
  virtual void DataWrite(TStream* stream) { (void)stream; }

  TqmSkinChangeNotify OnChange;

  // Makes an object of `cls` (a descendant of this class) with its owner
  // and name, as the lists and the stream reader do: the class's factory
  // knows no names.
  static TqmSkinCustomObject* CreateObject(TClass cls, TPersistent* owner, const String& name);

 protected:
  virtual void NotifyChanged(TqmSkinChanges changes);
  virtual void FireChangeEvent(TqmSkinChanges changes);
  TPersistent* GetOwner() override { return FOwner; }

 private:
  String FName;
  TPersistent* FOwner;  // borrowed
  TqmSkinObjectStates FState{sosUnused};
  Integer FTag = 0;
};

// Owns its items and keeps them by name: a lookup sorts the list in place
// first, and any change of an item makes the next lookup sort again.
class TqmSkinCustomObjectList : public TwkObjectList {
  QM_CLASS(TqmSkinCustomObjectList, TwkObjectList)
 public:
  explicit TqmSkinCustomObjectList(TPersistent* owner = nullptr);
  TqmSkinCustomObjectList(TPersistent* owner, TqmSkinChangeNotify changeHandler);
  ~TqmSkinCustomObjectList() override;

  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  void Exchange(int index1, int index2);
  void Sort();
  TqmSkinCustomObject* FindItemByName(const String& name);
  TPersistent* Owner() const { return FOwner; }

  virtual void DataRead(TStream* stream, double version) { (void)stream, (void)version; }
  virtual void DataWrite(TStream* stream) { (void)stream; }

  TqmSkinChangeNotify OnChange;

 protected:
  void Notify(TObject* const& item, TCollectionNotification action) override;
  virtual void Changed(TqmSkinChanges changes);
  // The handler every item this list makes gets as its OnChange.
  void ItemChanged(TObject* sender, TqmSkinChanges changes);
  // Makes an item, hooks it and appends it.
  TqmSkinCustomObject* AddItem(TClass cls, const String& name);

 private:
  TqmSkinChanges FChanges;
  TPersistent* FOwner;  // borrowed: the owner handed to the items
  bool FSorted = false;
  bool FDestroying = false;
  int FUpdateCount = 0;
};

class TqmSkinProperties : public TqmSkinCustomObjectList {
  QM_CLASS(TqmSkinProperties, TqmSkinCustomObjectList)
 public:
  using TqmSkinCustomObjectList::TqmSkinCustomObjectList;
  TqmSkinProperty* Add(const String& name, TClass propertyClass);
  void Assign(TqmSkinProperties* source);
  bool Compare(TqmSkinProperties* properties);
  TqmSkinProperty* FindItemByName(const String& name);
  TqmSkinProperty* Items(int index) const;
  // Count, then class name, name and record of each.
  void DataRead(TStream* stream, double version) override;
  void DataWrite(TStream* stream) override;
};

class TqmSkinColor;
class TqmSkinColors : public TqmSkinProperties {
  QM_CLASS(TqmSkinColors, TqmSkinProperties)
 public:
  using TqmSkinProperties::TqmSkinProperties;
  TqmSkinColor* Add(const String& name, TColor value);
  TqmSkinColor* FindItemByName(const String& name);
  TqmSkinColor* Items(int index) const;
};

class TqmSkinControlGroups : public TqmSkinCustomObjectList {
  QM_CLASS(TqmSkinControlGroups, TqmSkinCustomObjectList)
 public:
  using TqmSkinCustomObjectList::TqmSkinCustomObjectList;
  TqmSkinControlGroup* Add(const String& name);
  void Assign(TqmSkinControlGroups* source);
  TqmSkinControlGroup* FindItemByName(const String& name);
  TqmSkinControlGroup* Items(int index) const;
  void DataRead(TStream* stream, double version) override;
  void DataWrite(TStream* stream) override;
};

class TqmSkinElements : public TqmSkinCustomObjectList {
  QM_CLASS(TqmSkinElements, TqmSkinCustomObjectList)
 public:
  using TqmSkinCustomObjectList::TqmSkinCustomObjectList;
  TqmSkinElement* Add(const String& name, TClass elementClass);
  void Assign(TqmSkinElements* source);
  TqmSkinElement* FindItemByName(const String& name);
  TqmSkinElement* Items(int index) const;
  void DataRead(TStream* stream, double version) override;
  void DataWrite(TStream* stream) override;
};

// A named object with its own properties that gathers changes while an
// update is open.
class TqmSkinPersistent : public TqmSkinCustomObject {
  QM_CLASS(TqmSkinPersistent, TqmSkinCustomObject)
 public:
  explicit TqmSkinPersistent(TPersistent* owner = nullptr, const String& name = String());
  ~TqmSkinPersistent() override;

  TqmSkinProperty* AddProperty(const String& name, TClass propertyClass);
  TqmSkinProperty* AddPropertyBool(const String& name, bool value);
  TqmSkinProperty* AddPropertyColor(const String& name, TColor value);
  TqmSkinProperty* AddPropertyInteger(const String& name, Integer value);
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  void CancelUpdate();
  virtual void Clear();
  virtual void DeleteProperty(TqmSkinProperty* property);
  void DeleteProperty(const String& propertyName);
  void ExchangeProperty(int index1, int index2);
  virtual void Sort();
  TqmSkinProperty* GetPropertyByName(const String& name);
  bool GetPropertyByName(const String& name, TqmSkinProperty*& property);
  void Assign(TPersistent* source) override;

  bool Modified() const { return FModified; }
  void SetModified(bool value) { FModified = value; }
  int PropertyCount() const { return FProperties->Count(); }
  TqmSkinProperty* Properties(int index) const { return FProperties->Items(index); }
  TqmSkinProperties* PropertyList() const { return FProperties.get(); }

 protected:
  void NotifyChanged(TqmSkinChanges changes) override;
  void ChildListChanged(TObject* sender, TqmSkinChanges changes);
  // Closes an update without telling: what was gathered stays pending.
  void EndUpdateQuietly() {
    if (FUpdateCount > 0) --FUpdateCount;
  }

 private:
  TqmSkinChanges FChanges;
  bool FModified = false;
  int FUpdateCount = 0;
  TOwned<TqmSkinProperties> FProperties;
};

class TqmSkinControlGroup : public TqmSkinPersistent {
  QM_CLASS(TqmSkinControlGroup, TqmSkinPersistent)
 public:
  explicit TqmSkinControlGroup(TPersistent* owner = nullptr, const String& name = String());
  ~TqmSkinControlGroup() override;

  TqmSkinElement* AddElement(const String& name);
  TqmSkinElement* AddElementEx(const String& name, TClass elementClass);
  TqmSkinElement* GetElementByName(const String& name);
  bool GetElementByName(const String& name, TqmSkinElement*& element);
  void RemoveElement(TqmSkinElement* element);
  void RemoveElementByName(const String& name);
  void Delete(int index);
  void ExchangeElements(int index1, int index2);
  void ClearModified();
  void Clear() override;
  void Sort() override;
  void Assign(TPersistent* source) override;
  // Its name, its element list, its property list.
  void DataRead(TStream* stream, double version) override;
  void DataWrite(TStream* stream) override;

  int Count() const { return FElements->Count(); }
  TqmSkinElement* Elements(int index) const { return FElements->Items(index); }
  void SetElements(int index, TqmSkinElement* value);
  bool HasMissingElements();
  TqmSkinElements* ElementList() const { return FElements.get(); }

 private:
  TOwned<TqmSkinElements> FElements;
};

// ---------------------------------------------------------------------------
// Properties: the registered kinds a stream names by class.

class TqmSkinProperty : public TqmSkinCustomObject {
  QM_CLASS(TqmSkinProperty, TqmSkinCustomObject)
 public:
  using TqmSkinCustomObject::TqmSkinCustomObject;
  // Register makes the class known to the stream reader; Unregister the reverse.
  static void Register(TClass cls);
  static void Unregister(TClass cls);
  // The class name without "TqmSkin" and "Property", any case.
  static String Description(TClass cls);
  // Names equal without regard to case; the kinds add class and value.
  virtual bool Compare(TqmSkinProperty* property);
};

// The registered property classes, in the order of registration.
const std::vector<TClass>& qmSkinPropertyClasses();
// The registered property class of that name, or nil.
TClass qmSkinFindPropertyClass(const String& className);

class TqmSkinBooleanProperty : public TqmSkinProperty {
  QM_CLASS(TqmSkinBooleanProperty, TqmSkinProperty)
 public:
  using TqmSkinProperty::TqmSkinProperty;
  bool Value() const { return FValue; }
  void SetValue(bool value);
  bool Compare(TqmSkinProperty* property) override;
  void Assign(TPersistent* source) override;
  void DataRead(TStream* stream, double version) override;
  void DataWrite(TStream* stream) override;

 private:
  bool FValue = false;
};

class TqmSkinColor : public TqmSkinProperty {
  QM_CLASS(TqmSkinColor, TqmSkinProperty)
 public:
  using TqmSkinProperty::TqmSkinProperty;
  TColor Value() const { return FValue; }
  void SetValue(TColor value);
  bool Compare(TqmSkinProperty* property) override;
  void Assign(TPersistent* source) override;
  void DataRead(TStream* stream, double version) override;
  void DataWrite(TStream* stream) override;

 private:
  TColor FValue = clDefault;
};

class TqmSkinIntegerProperty : public TqmSkinProperty {
  QM_CLASS(TqmSkinIntegerProperty, TqmSkinProperty)
 public:
  using TqmSkinProperty::TqmSkinProperty;
  Integer Value() const { return FValue; }
  void SetValue(Integer value);
  bool Compare(TqmSkinProperty* property) override;
  void Assign(TPersistent* source) override;
  void DataRead(TStream* stream, double version) override;
  void DataWrite(TStream* stream) override;

 private:
  Integer FValue = 0;
};

class TqmSkinRectProperty : public TqmSkinProperty {
  QM_CLASS(TqmSkinRectProperty, TqmSkinProperty)
 public:
  explicit TqmSkinRectProperty(TPersistent* owner = nullptr, const String& name = String());
  ~TqmSkinRectProperty() override;
  TwkRect* Value() const { return FValue.get(); }
  void SetValue(TwkRect* value) { FValue->Assign(value); }
  Integer GetValueByIndex(Integer index) const { return FValue->GetValue(index); }
  void SetValueByIndex(Integer index, Integer value) { FValue->SetValue(index, value); }
  Integer Left() const { return FValue->Left(); }
  Integer Top() const { return FValue->Top(); }
  Integer Right() const { return FValue->Right(); }
  Integer Bottom() const { return FValue->Bottom(); }
  bool Compare(TqmSkinProperty* property) override;
  void Assign(TPersistent* source) override;
  void DataRead(TStream* stream, double version) override;
  void DataWrite(TStream* stream) override;

 private:
  TOwned<TwkRect> FValue;
};

class TqmSkinSizeProperty : public TqmSkinProperty {
  QM_CLASS(TqmSkinSizeProperty, TqmSkinProperty)
 public:
  using TqmSkinProperty::TqmSkinProperty;
  const TSize& Value() const { return FValue; }
  void SetValue(const TSize& value);
  // cx for 0, cy otherwise.
  Integer GetValueByIndex(Integer index) const { return index == 0 ? FValue.cx : FValue.cy; }
  void SetValueByIndex(Integer index, Integer value);
  Integer cx() const { return FValue.cx; }
  Integer cy() const { return FValue.cy; }
  bool Compare(TqmSkinProperty* property) override;
  void Assign(TPersistent* source) override;
  void DataRead(TStream* stream, double version) override;
  void DataWrite(TStream* stream) override;

 private:
  TSize FValue{0, 0};
};

class TqmSkinStringProperty : public TqmSkinProperty {
  QM_CLASS(TqmSkinStringProperty, TqmSkinProperty)
 public:
  using TqmSkinProperty::TqmSkinProperty;
  const String& Value() const { return FValue; }
  void SetValue(const String& value);
  bool Compare(TqmSkinProperty* property) override;
  void Assign(TPersistent* source) override;
  void DataRead(TStream* stream, double version) override;
  void DataWrite(TStream* stream) override;

 private:
  String FValue;
};

// The same text, stored as UTF-16 so that no character is lost to the
// ANSI code page.
class TqmSkinWideStringProperty : public TqmSkinStringProperty {
  QM_CLASS(TqmSkinWideStringProperty, TqmSkinStringProperty)
 public:
  using TqmSkinStringProperty::TqmSkinStringProperty;
  void Assign(TPersistent* source) override;
  void DataRead(TStream* stream, double version) override;
  void DataWrite(TStream* stream) override;
};

class TqmSkinCanvas;

class TqmSkinBorder : public TqmSkinProperty {
  QM_CLASS(TqmSkinBorder, TqmSkinProperty)
 public:
  explicit TqmSkinBorder(TPersistent* owner = nullptr, const String& name = String(), TwkBorder kind = bLeft);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  Integer Thin() const { return FThin; }
  void SetThin(Integer value);
  TwkBorder Kind() const { return FKind; }
  // 0 when no colour is drawn, else the thickness.
  Integer ContentMargin() const { return FColor == clNone ? 0 : FThin; }
  // The strip of `Thin` pixels along this border's side of `bounds`.
  TRect StripBounds(const TRect& bounds) const;
  void Draw(HDC dc, const TRect& bounds);
  virtual void DrawEx(TqmSkinCanvas* canvas, const TRect& bounds);
  virtual void ResetToDefaults();
  bool Compare(TqmSkinProperty* property) override;
  // From a border: colour, kind and thickness; anything else is ignored.
  void Assign(TPersistent* source) override;
  void DataRead(TStream* stream, double version) override;
  void DataWrite(TStream* stream) override;

 private:
  TColor FColor = clNone;
  TwkBorder FKind;
  Integer FThin = 1;
};

class TqmSkinBorders : public TqmSkinProperty {
  QM_CLASS(TqmSkinBorders, TqmSkinProperty)
 public:
  explicit TqmSkinBorders(TPersistent* owner = nullptr, const String& name = String());
  ~TqmSkinBorders() override;
  TqmSkinBorder* GetBorder(TwkBorder border) const { return FBorders[border].get(); }
  TqmSkinBorder* Left() const { return GetBorder(bLeft); }
  TqmSkinBorder* Top() const { return GetBorder(bTop); }
  TqmSkinBorder* Right() const { return GetBorder(bRight); }
  TqmSkinBorder* Bottom() const { return GetBorder(bBottom); }
  void SetBorder(TwkBorder border, TqmSkinBorder* value) { FBorders[border]->Assign(value); }
  TRect ContentMargins() const;
  // Left, top, right, bottom: later strips cover earlier ones in the corners.
  virtual void Draw(TqmSkinCanvas* canvas, const TRect& bounds);
  virtual void ResetToDefaults();
  bool Compare(TqmSkinProperty* property) override;
  void Assign(TPersistent* source) override;
  // The four border records; streams older than 1.09 put two strings
  // before each, which are skipped.
  void DataRead(TStream* stream, double version) override;
  void DataWrite(TStream* stream) override;

 private:
  std::array<TOwned<TqmSkinBorder>, 4> FBorders;
};

// A vector drawing that stands in for an element's image in one state.
class TqmSkinAlternateImageAttributes : public TqmSkinProperty {
  QM_CLASS(TqmSkinAlternateImageAttributes, TqmSkinProperty)
 public:
  explicit TqmSkinAlternateImageAttributes(TPersistent* owner = nullptr, const String& name = String());
  ~TqmSkinAlternateImageAttributes() override;
  Byte Alpha() const { return FAlpha; }
  void SetAlpha(Byte value);
  TqmSkinBorders* Borders() const { return FBorders.get(); }
  void SetBorders(TqmSkinBorders* value) { FBorders->Assign(value); }
  TqmSkinBorders* BordersInner() const { return FBordersInner.get(); }
  void SetBordersInner(TqmSkinBorders* value) { FBordersInner->Assign(value); }
  TwkRect* ContentOffsets() const { return FContentOffsets.get(); }
  void SetContentOffsets(TwkRect* value) { FContentOffsets->Assign(value); }
  TqmSkinGradientMode Gradient() const { return FGradient; }
  void SetGradient(TqmSkinGradientMode value);
  TColor GradientBeginColor() const { return FGradientBeginColor; }
  void SetGradientBeginColor(TColor value);
  TColor GradientEndColor() const { return FGradientEndColor; }
  void SetGradientEndColor(TColor value);
  bool IsAlphaUsed() const;
  // The gradient inside the offsets, the borders on it, the inner borders
  // inside those.
  virtual void Draw(TqmSkinCanvas* canvas, const TRect& r);
  bool Compare(TqmSkinProperty* property) override;
  void Assign(TPersistent* source) override;
  void DataRead(TStream* stream, double version) override;
  void DataWrite(TStream* stream) override;

 private:
  Byte FAlpha = 255;
  TOwned<TqmSkinBorders> FBorders, FBordersInner;
  TOwned<TwkRect> FContentOffsets;
  TqmSkinGradientMode FGradient = gmHorizontal;
  TColor FGradientBeginColor = clNone, FGradientEndColor = clNone;
};

// ---------------------------------------------------------------------------
// Skin images: a strip texture of one cell per state and image index.

// The nine parts of `r` with margins `m`, each clamped into `r`.
std::array<TRect, 9> qmSkinCalculateNinePartRects(const TRect& r, const TRect& m);
// Margins that fit `r`: negatives become 0, and a pair larger than the
// room loses its excess in proportion.
TRect qmSkinFitMargins(const TRect& m, const TRect& r);

// Draws skin images and fills over one painting of a device context or
// a graphics: BeginPaint, drawing calls, EndPaint.
class TqmSkinCanvas : public TObject {
  QM_CLASS(TqmSkinCanvas, TObject)
 public:
  ~TqmSkinCanvas() override;
  void BeginPaint(HDC dc, const TRect& r);
  // The canvas deletes the graphics at EndPaint.
  void BeginPaint(GpGraphics* graphics);
  void EndPaint();
  static bool IsRectVisible(HDC dc, const TRect& r);
  // Nothing unless the colour is a real one.
  void FillRectByColor(const TRect& r, TColor color, Byte alpha);
  // Nothing unless the first colour is real; one colour when the second
  // equals it or is not real.
  void FillRectByGradient(const TRect& r, TColor color1, TColor color2, TqmSkinGradientMode mode, Byte alpha);
  void DrawTexture(TqmPNGImage* texture, const TRect& r, TqmSkinStretchMode mode);
  // The image's cell `source` into `dest`: centred at its size, or as nine
  // parts whose margins fit `dest`.
  void DrawImage(TqmSkinImage* image, const TRect& dest, const TRect& source);

  TqmGPCustomPaintCanvas* Graphics() const { return FGraphics; }
  bool LowColorsMode() const { return FLowColorsMode; }

 private:
  TqmGPCustomPaintCanvas* FGraphics = nullptr;  // owned while painting
  bool FLowColorsMode = false;
};

class TqmSkinImage : public TPersistent {
  QM_CLASS(TqmSkinImage, TPersistent)
 public:
  explicit TqmSkinImage(TqmSkinElement* owner = nullptr);
  ~TqmSkinImage() override;

  bool Empty() const;
  void Clear();
  void Assign(TPersistent* source) override;
  bool Compare(TqmSkinImage* image);
  TSize Size();
  int StateCount();
  TRect GetStateBounds(int imageIndex, TqmSkinElementState state);
  TRect GetPartBounds(TqmSkinImagePart part);
  bool GetPartVisible(TqmSkinImagePart part);
  // Clamps the index below ImageCount and replaces a missing state by the
  // first present one.
  void CheckStateAndIndex(int& imageIndex, TqmSkinElementState& state) const;
  void LoadFromStream(TStream* stream);
  void SaveToStream(TStream* stream);
  // Remembers the file as the source, then loads the texture from it.
  void LoadFromFile(const String& fileName);
  // The texture as PNG, under the name with its extension made ".png".
  void SaveToFile(const String& fileName);
  void LoadFromResource(const void* instance, const String& name, const String& type);
  // Rebuilds the texture with the listed states' cells in the listed
  // order; a listed state the image lacks gets an empty cell.
  void RemapStates(const std::vector<TqmSkinElementState>& states);
  void Draw(HDC dc, const TRect& r, int imageIndex, TqmSkinElementState state);
  virtual void DrawEx(TqmSkinCanvas* canvas, const TRect& r, int imageIndex, TqmSkinElementState state);
  // The image record of the skin stream.
  void DataRead(TStream* stream, double version);
  void DataWrite(TStream* stream);

  TqmSkinGradientMode Gradient() const { return FGradient; }
  void SetGradient(TqmSkinGradientMode value);
  TColor GradientBeginColor() const { return FGradientBeginColor; }
  void SetGradientBeginColor(TColor value);
  TColor GradientEndColor() const { return FGradientEndColor; }
  void SetGradientEndColor(TColor value);
  int ImageCount() const { return FImageCount; }
  // Any value below 2 is 1.
  void SetImageCount(int value);
  TqmSkinImageLayout ImageLayout() const { return FImageLayout; }
  void SetImageLayout(TqmSkinImageLayout value);
  TwkRect* Margins() const { return FMargins.get(); }
  void SetMargins(TwkRect* value) { FMargins->Assign(value); }
  TqmSkinElementStates States() const { return FStates; }
  void SetStates(TqmSkinElementStates value);
  TqmSkinStretchMode Stretch() const { return FStretch; }
  void SetStretch(TqmSkinStretchMode value);
  TqmSkinElement* Owner() const { return FOwner; }
  TqmPNGImage* Texture() const { return FTexture.get(); }
  String SourceName() const;
  // The owner's file name for this image when the image holds one and has
  // an owner, else empty; setting it loads the image from that file.
  String Name() const;
  void SetName(const String& fileName) { LoadFromFile(fileName); }
  TColor TransparentColor() const { return FTransparentColor; }
  // One cell drawn at (0, 0) into `bitmap`, sized to the cell, over
  // `backgroundColor` (clNone: nothing under it; clDefault: the bitmap
  // canvas's brush).
  void GetBitmap(int imageIndex, TqmSkinElementState state, TBitmap* bitmap, TColor backgroundColor);

  TNotifyEvent OnChange;

 protected:
  virtual void Changed();
  virtual void UpdateInfo();

 private:
  void CheckInfo() {
    if (FIsDirty) UpdateInfo();
  }

  TqmSkinGradientMode FGradient = gmHorizontal;
  TColor FGradientBeginColor = clNone, FGradientEndColor = clNone;
  int FImageCount = 1;
  TqmSkinImageLayout FImageLayout = ilHorizontal;
  bool FIsDirty = true;
  TOwned<TwkRect> FMargins;
  TqmSkinElement* FOwner;  // borrowed
  std::array<TRect, 9> FPartsBounds{};
  std::array<bool, 9> FPartsVisibility{};
  TSize FSize{0, 0};
  String FSourceName;
  std::array<TRect, qmSkinElementStateCount> FStateBounds{};
  int FStateCount = 0;
  TqmSkinElementStates FStates{esNormal};
  TqmSkinStretchMode FStretch = smStretch;
  TOwned<TqmPNGImage> FTexture;
  TColor FTransparentColor = clNone;
};

// ---------------------------------------------------------------------------
// Elements

class TqmSkinElement : public TqmSkinPersistent {
  QM_CLASS(TqmSkinElement, TqmSkinPersistent)
 public:
  explicit TqmSkinElement(TPersistent* owner = nullptr, const String& name = String());
  ~TqmSkinElement() override;

  void Assign(TPersistent* source) override;
  virtual bool Compare(TqmSkinElement* element);
  virtual TColor GetTextColor(TwkButtonState state);
  virtual String ElementImageFileName(TqmSkinImage* image);
  TqmSkinAlternateImageAttributes* AddAlternateImageAttributes(TqmSkinElementState state, int imageIndex);
  // Nothing for an empty or hidden rectangle; through the cache when there is one.
  virtual void Draw(HDC dc, const TRect& r, int imageIndex = 0, TqmSkinElementState state = esNormal);
  // Colour, image or alternate drawing, borders, glyph.
  virtual void DrawEx(TqmSkinCanvas* canvas, const TRect& r, int imageIndex, TqmSkinElementState state);
  // The image's, then the glyph's.
  void RemapStates(const std::vector<TqmSkinElementState>& states);
  bool UseCache() const { return FCache != nullptr; }
  void SetUseCache(bool value);
  // The alternate drawing for that state and image index, or nil.
  TqmSkinAlternateImageAttributes* AlternateImage(int imageIndex, TqmSkinElementState state);
  // Everything but the name, which the element list reads and writes.
  void DataRead(TStream* stream, double version) override;
  void DataWrite(TStream* stream) override;

  Byte Alpha() const { return FAlpha; }
  void SetAlpha(Byte value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  TColor TextColor() const { return FTextColor; }
  void SetTextColor(TColor value);
  TqmSkinImage* Image() const { return FImage.get(); }
  void SetImage(TqmSkinImage* value) { FImage->Assign(value); }
  TqmSkinImage* Glyph() const { return FGlyph.get(); }
  void SetGlyph(TqmSkinImage* value) { FGlyph->Assign(value); }
  TqmSkinBorders* Borders() const { return FBorders.get(); }
  void SetBorders(TqmSkinBorders* value) { FBorders->Assign(value); }
  TwkRect* ContentOffset() const { return FContentOffset.get(); }
  void SetContentOffset(TwkRect* value) { FContentOffset->Assign(value); }
  TwkSize* MinSize() const { return FMinSize.get(); }
  void SetMinSize(TwkSize* value) { FMinSize->Assign(value); }
  TqmSkinControlGroup* Group();
  int ImageCount() const;
  bool IsAlphaUsed();
  String Path();
  TSize Size();
  TqmSkinElementStates States() const;

 protected:
  void NotifyChanged(TqmSkinChanges changes) override;

 private:
  void UpdateAlternateImageSet(int imageIndex);
  void PartChanged(TObject* sender);

  Byte FAlpha = 255;
  TColor FColor = clDefault, FTextColor = clDefault;
  TOwned<TqmSkinImage> FImage, FGlyph;
  TOwned<TqmSkinBorders> FBorders;
  TOwned<TwkRect> FContentOffset;
  TOwned<TwkSize> FMinSize;
  TOwned<TqmSkinElementCache> FCache;
  std::array<TqmSkinAlternateImageAttributes*, qmSkinElementStateCount> FAlternateImageSet{};  // borrowed
  int FAlternateImageSetIndex = -1;
  bool FAlternateImageSetDirty = true;
};

// What a painter draws for an element a skin lacks: white in a red frame.
class TqmSkinEmptyElement : public TqmSkinElement {
  QM_CLASS(TqmSkinEmptyElement, TqmSkinElement)
 public:
  using TqmSkinElement::TqmSkinElement;
  void Draw(HDC dc, const TRect& r, int imageIndex = 0, TqmSkinElementState state = esNormal) override;
};

// The placeholder the skins unit makes at its start.
TqmSkinEmptyElement* qmSkinEmptyElement();

// One drawn copy of an element, reused while the element, state, index,
// size and image set stay those of the last drawing.
class TqmSkinElementCache : public TObject {
  QM_CLASS(TqmSkinElementCache, TObject)
 public:
  ~TqmSkinElementCache() override;
  void CheckCacheState(TqmSkinElement* element, const TRect& r, TqmSkinElementState state, int imageIndex);
  void Draw(HDC dc, const TRect& r);
  void DrawEx(HDC dc, TqmSkinElement* element, const TRect& r, TqmSkinElementState state, int imageIndex);
  void Flush();

 private:
  void FreeCaches();
  // With alpha: premultiplied pixels blended onto the target; opaque: copied.
  TOwned<TwkBitmap32> FCache, FCacheOpaque;
  TqmSkinElement* FElement = nullptr;  // borrowed
  int FImageIndex = 0;
  TqmSkinImageSet FImageSet = imsDefault;
  TRect FRect;
  TqmSkinElementState FState = esNormal;
};

// ---------------------------------------------------------------------------
// The skin

enum TqmSkinIconSize : uint8_t { sis16, sis48 };

// Told of every change of a skin it listens to, with the change set.
struct IqmSkinChangeObserver : virtual IInterface {
  QM_IID(IqmSkinChangeObserver, "{0D7C0942-D2C4-4579-AD03-A3CB5BBFC5AF}")
  virtual void SkinChanged(TqmSkin* Sender, TqmSkinChanges AChanges) = 0;
};

// Told that a skin it listens to changed.
struct IqmSkinObserver : virtual IInterface {
  QM_IID(IqmSkinObserver, "{28681774-0475-43AE-8704-1C904D294742}")
  virtual void SkinChanged(TqmSkin* Sender) = 0;
};

// Name, display name, group name, notes and two icons of a skin.
class TqmSkinDetails : public TPersistent {
  QM_CLASS(TqmSkinDetails, TPersistent)
 public:
  TqmSkinDetails();
  ~TqmSkinDetails() override;

  void BeginUpdate() { ++FUpdateCount; }
  // Tells once the count is 0, whether or not anything changed.
  void EndUpdate();
  void Assign(TPersistent* source) override;
  virtual void Clear();
  TqmPNGImage* GetIcon(TqmSkinIconSize size) const { return FIcons[size].get(); }
  // The program's own default icon of that size.
  void ResetIcon(TqmSkinIconSize size);
  virtual void DataRead(TStream* stream, double version);
  virtual void DataWrite(TStream* stream);
  // For the container reader: the header at the stream's position and the
  // details after it; False when the header is refused.
  bool LoadFromStream(TStream* stream);

  const String& DisplayName() const { return FDisplayName; }
  void SetDisplayName(const String& value);
  const String& GroupName() const { return FGroupName; }
  void SetGroupName(const String& value);
  const String& Name() const { return FName; }
  void SetName(const String& value);
  const String& Notes() const { return FNotes; }
  void SetNotes(const String& value);
  Int64 DataOffset() const { return FDataOffset; }

  TNotifyEvent OnChange;

 protected:
  virtual void Changed();

 private:
  String FDisplayName, FGroupName, FName, FNotes;
  std::array<TOwned<TqmPNGImage>, 2> FIcons;
  int FUpdateCount = 0;
  Int64 FDataOffset = 0;
};

class TqmSkin : public TqmSkinPersistent {
  QM_CLASS(TqmSkin, TqmSkinPersistent)
 public:
  explicit TqmSkin(const String& name = String());
  ~TqmSkin() override;
  void BeforeDestruction() override;

  // The skin of that name from the module's "QMSKINS" resources.
  virtual void LoadSkinResource(const void* instance);
  // A new skin of this class with this skin's content; `name` is not used.
  virtual TqmSkin* Clone(const String& name);
  void Assign(TPersistent* source) override;
  void Clear() override;
  void ClearModified();
  TqmSkinColor* AddColor(const String& name, TColor color);
  TqmSkinControlGroup* AddGroup(const String& name);
  TqmSkinColor* GetColorByName(const String& name);
  TqmSkinControlGroup* GetGroupByName(const String& name);
  bool GetGroupByName(const String& name, TqmSkinControlGroup*& group);
  void ExchangeColors(int index1, int index2);
  void ExchangeGroups(int index1, int index2);
  // Takes the group out without freeing it: the caller owns it afterwards.
  virtual void DeleteGroup(TqmSkinControlGroup* group);
  void DeleteProperty(TqmSkinProperty* property) override;
  using TqmSkinPersistent::DeleteProperty;
  void Sort() override;
  void AddListener(const Ref<IInterface>& listener);
  void RemoveListener(const Ref<IInterface>& listener);

  // Reads the whole stream into a fresh skin and takes its content only
  // when all was read, so that a damaged stream leaves this skin as it was.
  virtual void LoadFromStream(TStream* stream);
  virtual void SaveToStream(TStream* stream);
  void LoadFromFile(const String& fileName);
  void SaveToFile(const String& fileName);
  void LoadFromBinaryStream(TStream* stream);
  void SaveToBinaryStream(TStream* stream);
  void LoadFromBinaryFile(const String& fileName);
  void SaveToBinaryFile(const String& fileName);

  String Name() const { return FDetails->Name(); }
  void SetName(const String& value) { FDetails->SetName(value); }
  String DisplayName() const;
  TqmSkinDetails* Details() const { return FDetails.get(); }
  int ColorCount() const { return FColors->Count(); }
  TqmSkinColor* Colors(int index) const { return FColors->Items(index); }
  int GroupCount() const { return FGroups->Count(); }
  TqmSkinControlGroup* Groups(int index) const { return FGroups->Items(index); }
  bool HasMissingElements();

 protected:
  void FireChangeEvent(TqmSkinChanges changes) override;

 private:
  void ReadContent(TStream* stream);
  void ConvertOldDetails();

  bool FDestroying = false;
  TOwned<TqmSkinDetails> FDetails;
  TOwned<TqmSkinControlGroups> FGroups;
  TOwned<TqmSkinColors> FColors;
  std::vector<Ref<IInterface>> FListeners;
};

// Writes a container of skins: the header and count, then each skin's
// size and stream. Freeing it rewrites the header with the final count.
class TqmSkinBinaryWriter : public TObject {
  QM_CLASS(TqmSkinBinaryWriter, TObject)
 public:
  explicit TqmSkinBinaryWriter(TStream* stream);
  ~TqmSkinBinaryWriter() override;
  void AddSkin(TqmSkin* skin);

 private:
  int32_t FCount = 0;
  Int64 FHeaderOffset;
  Int64 FEnd;
  TStream* FStream;  // borrowed
};

// Lists the skins of a container, or of one plain skin stream, by their
// details, and loads one of them.
class TqmSkinBinaryReader : public TObject {
  QM_CLASS(TqmSkinBinaryReader, TObject)
 public:
  explicit TqmSkinBinaryReader(TStream* stream);
  ~TqmSkinBinaryReader() override;
  bool LoadSkin(TqmSkin* skin, int index);
  // The first skin of that name in any case; the empty name is the first.
  bool LoadSkin(TqmSkin* skin, const String& name);
  int Count() const { return FSkins->Count(); }
  TqmSkinDetails* GetSkinDetails(int index) const;
  String GetSkinName(int index) const { return GetSkinDetails(index)->Name(); }
  String GetSkinDisplayName(int index) const { return GetSkinDetails(index)->DisplayName(); }
  Int64 GetSkinOffset(int index) const { return GetSkinDetails(index)->DataOffset(); }

 private:
  bool ReadContainer();
  TOwned<TwkObjectList> FSkins;
  TStream* FStream;  // borrowed
};

// The unit's start registers the property and streamable classes and looks
// the image encoders up, which raises EqmGdipException without GDI+; its
// end undoes the registration.
void InitializeSkinsUnit();
void FinalizeSkinsUnit();

}  // namespace kit
