#pragma once
// Component streaming of the Classes unit: the binary form format that
// readers and writers speak, and its conversion to and from the text form
// that form files are kept in. Kept apart from Classes.h so that headers
// which only need components stay lean.
//
// The binary format: the signature "TPF0", then a component: an optional
// flag byte ($F0 | flags, followed by the child position when ffChildPos is
// set), its class name and name as short strings, its properties (a short
// string name and a value each) up to vaNull, its child components up to
// vaNull. Values start with a TValueType byte.

#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Sets.h"
#include "platform/rtl/TypeInfo.h"

class TStream;

enum TValueType : uint8_t {
  vaNull,
  vaList,
  vaInt8,
  vaInt16,
  vaInt32,
  vaExtended,
  vaString,
  vaIdent,
  vaFalse,
  vaTrue,
  vaBinary,
  vaSet,
  vaLString,
  vaNil,
  vaCollection,
  vaSingle,
  vaCurrency,
  vaDate,
  vaWString,
  vaInt64,
  vaUTF8String,
  vaDouble
};

enum TFilerFlag : uint8_t { ffInherited, ffChildPos, ffInline };
template <>
struct TSetTraits<TFilerFlag> {
  static constexpr int Count = 3;
};
using TFilerFlags = TSet<TFilerFlag>;

inline constexpr const char16_t* SInvalidPropertyValue = u"Invalid property value";
inline constexpr const char16_t* SInvalidStreamFormat = u"Invalid stream format";
inline constexpr const char16_t* SReadError = u"Stream read error";
inline constexpr const char16_t* SParseError = u"%s on line %d";
inline constexpr const char16_t* SIdentifierExpected = u"Identifier expected";
inline constexpr const char16_t* SStringExpected = u"String expected";
inline constexpr const char16_t* SNumberExpected = u"Number expected";
inline constexpr const char16_t* SCharExpected = u"'%s' expected";
inline constexpr const char16_t* SInvalidBinary = u"Invalid binary value";
inline constexpr const char16_t* SLineTooLong = u"Line too long";
inline constexpr const char16_t* SInvalidString = u"Invalid string constant";
inline constexpr const char16_t* SPropertyException = u"Error reading %s.%s: %s";
inline constexpr const char16_t* SUnknownProperty = u"Property %s does not exist";
inline constexpr const char16_t* SInvalidPropertyPath = u"Invalid property path";
inline constexpr const char16_t* SInvalidPropertyType = u"Invalid property type: %s";
inline constexpr const char16_t* SResNotFound = u"Resource %s not found";
inline constexpr const char16_t* SUnknownMethod = u"Unknown method: '%s'";

// Integer properties whose values have names: a colour's "clBtnFace", a
// cursor's "crHourGlass". The unit that declares the integer type's alias
// registers its mapping; readers take names, writers write them.
using TIdentToInt = bool (*)(const String& ident, Integer& value);
using TIntToIdent = bool (*)(Integer value, String& ident);
void RegisterIntegerConsts(PTypeInfo intType, TIdentToInt identToInt, TIntToIdent intToIdent);
void UnregisterIntegerConsts(PTypeInfo intType);
TIdentToInt FindIdentToInt(PTypeInfo intType);
TIntToIdent FindIntToIdent(PTypeInfo intType);

// Reads the values of the binary form format from a stream, raising
// EReadError for anything that is not what it expects. Reading components
// and their properties builds on these.
class TReader : public TFiler {
  QM_CLASS(TReader, TFiler)
 public:
  explicit TReader(TStream* stream);

  void DefineProperty(const String& name, TReaderProc readData, TWriterProc writeData, bool hasData) override;
  void DefineBinaryProperty(const String& name, TStreamProc readData, TStreamProc writeData, bool hasData) override;
  void FlushBuffer() override {}

  // The type of the next value without reading it.
  TValueType NextValue();
  TValueType ReadValue();
  bool EndOfList() { return NextValue() == vaNull; }
  void ReadListBegin() { CheckValue(vaList); }
  void ReadListEnd() { CheckValue(vaNull); }
  void ReadSignature();
  // The flag byte and child position before a component, when there is one.
  void ReadPrefix(TFilerFlags& flags, Integer& childPos);

  Integer ReadInteger();
  Int64 ReadInt64();
  bool ReadBoolean();
  Extended ReadFloat();
  Single ReadSingle();
  Double ReadDouble();
  Currency ReadCurrency();
  TDateTime ReadDate();
  // Any string value: short and long 8-bit strings (UTF-8 when they are
  // valid UTF-8, else Windows-1252), UTF-16 and UTF-8 strings.
  String ReadString();
  String ReadIdent();
  // A short string without a value type: names and class names.
  String ReadStr();
  Variant ReadVariant();
  TBytes ReadBinary();
  // The elements of a set value, in stored order.
  std::vector<String> ReadSet();
  // Passes over one value of any type.
  void SkipValue();

  void Read(void* buffer, Integer count);
  Int64 Position();

  // Components. ReadRootComponent reads the signature and a whole component
  // into `root` (made from its class when nil, which needs the class to be
  // registered), then sets the references between components by name and
  // calls Loaded on every component read, the root first. A property that
  // cannot be read raises EReadError "Error reading Name.Property: why".
  // What the reader made is freed when it fails; components made under a
  // root that was handed in are the root's to free.
  TComponent* ReadRootComponent(TComponent* root);
  // A child component, made (or, when marked inherited, found among the
  // owner's) under Owner and Parent, or `component` when given.
  TComponent* ReadComponent(TComponent* component);
  // The properties and children of a component already made.
  void ReadData(TComponent* instance);
  void ReadProperty(TPersistent* instance);
  void ReadCollection(TCollection* collection);

  // Told of an event handler the form names that the root does not
  // publish: `address` may be set to a method to bind instead (one of the
  // event's signature), or `error` cleared to read on with the event unset.
  using TFindMethodEvent =
      std::function<void(TReader* reader, const String& methodName, TMethod& address, bool& error)>;
  TFindMethodEvent OnFindMethod;
  // The method a form names for an event: root's published method of that
  // name, else what OnFindMethod gives; nil when OnFindMethod lets a
  // missing one pass. A missing one raises EReadError "Unknown method: '%s'".
  virtual TMethod FindMethod(TComponent* root, const String& methodName);

  TComponent* Owner() const { return FOwner; }
  void SetOwner(TComponent* value) { FOwner = value; }
  TComponent* Parent() const { return FParent; }
  void SetParent(TComponent* value) { FParent = value; }

 protected:
  // Told of the property DefineProperty found by name; the component
  // reader sets it before asking the object to define its properties.
  String FPropName;
  bool FCanHandleExcepts = false;
  bool FPropertyHandled = false;

 private:
  friend class TReaderAccess;
  void CheckValue(TValueType value);
  Integer ReadLength();
  void ReadPropValue(TPersistent* instance, PPropInfo prop);
  void FixupReferences();

  struct TFixup {
    TPersistent* Instance;
    PPropInfo Prop;
    String Name;
    String Where;  // "Component.Property", for the message when it fails
    std::vector<TCollectionItem*> Items;  // the collection items it was read within
  };
  std::vector<TFixup> FFixups;
  std::vector<TCollectionItem*> FItems;  // the collection items being read, outermost first
  std::vector<TComponent*> FLoaded;
  TComponent* FOwner = nullptr;
  TComponent* FParent = nullptr;
  TComponent* FCurrent = nullptr;  // the component whose properties are read
  int FDepth = 0;
};

class TWriter : public TFiler {
  QM_CLASS(TWriter, TFiler)
 public:
  explicit TWriter(TStream* stream);

  void DefineProperty(const String& name, TReaderProc readData, TWriterProc writeData, bool hasData) override;
  void DefineBinaryProperty(const String& name, TStreamProc readData, TStreamProc writeData, bool hasData) override;
  void FlushBuffer() override {}

  void WriteValue(TValueType value);
  void WriteListBegin() { WriteValue(vaList); }
  void WriteListEnd() { WriteValue(vaNull); }
  void WriteSignature();
  void WritePrefix(TFilerFlags flags, Integer childPos);

  // The shortest of vaInt8, vaInt16, vaInt32 (vaInt64 beyond 32 bits).
  void WriteInteger(Int64 value);
  void WriteBoolean(bool value) { WriteValue(value ? vaTrue : vaFalse); }
  void WriteFloat(Extended value);
  void WriteSingle(Single value);
  void WriteDouble(Double value);
  void WriteCurrency(Currency value);
  void WriteDate(TDateTime value);
  // ASCII as a short or long 8-bit string; other text as UTF-8 or UTF-16,
  // whichever is shorter.
  void WriteString(const String& value);
  void WriteWideString(const String& value);
  void WriteUTF8Str(const String& value);
  void WriteIdent(const String& ident);
  // A short string without a value type; longer than 255 bytes raises
  // EWriteError.
  void WriteStr(const String& value);
  void WriteBinary(const TBytes& data);
  void WriteBinary(const TStreamProc& writeData);
  void WriteSet(const std::vector<String>& elements);

  void Write(const void* buffer, Integer count);
  Int64 Position();

  // Components. WriteDescendent writes the signature and `root` with what
  // it holds; with an ancestor (an instance of the class `root` descends
  // from, as its own form file made it), only what differs from it. A
  // property is written when it is stored and differs from its default
  // (ordinals with one), from the ancestor's value, or from the empty value.
  void WriteDescendent(TComponent* root, TComponent* ancestor);
  void WriteRootComponent(TComponent* root) { WriteDescendent(root, nullptr); }
  void WriteComponent(TComponent* component);
  void WriteProperties(TPersistent* instance);
  void WriteCollection(TCollection* value);

 protected:
  // The name under which DefineProperty writes: the component writer's
  // path to the object ("Font." for a nested persistent).
  String FPropPath;

 private:
  void WriteProperty(TPersistent* instance, PPropInfo prop, TPersistent* ancestor);
  String ReferenceName(TComponent* component);
  TComponent* FRootAncestor = nullptr;
  // The ancestor's children of the component whose children are written,
  // in their order, how many of them have been met and how many children
  // have been written: a child that does not come where the ancestor's
  // order puts it next is written with its place (ffChildPos).
  std::vector<TComponent*> FAncestorList;
  size_t FAncestorPos = 0;
  Integer FChildPos = 0;
};

// Reads a component from the form text or binary data stored as the
// resource `resName` (type RCDATA, the name without regard to case) into
// `instance`; False when there is no such resource.
bool ReadComponentRes(const String& resName, TComponent* instance);
// Reads the form data of `instance`'s class and of each ancestor class up
// to (not including) `rootAncestor`, the farthest ancestor first, as an
// inherited form is made; False when none of them has any.
bool InitInheritedComponent(TComponent* instance, TClass rootAncestor);
// A component from a stream of form text or binary data.
TComponent* ReadComponentFromStream(TStream* stream, TComponent* instance);


// The text form of a binary form stream, from the input's position to the
// end of the component, and back. Both raise for malformed input: the
// binary side EReadError, the text side EParserError naming the line.
void ObjectBinaryToText(TStream* input, TStream* output);
void ObjectTextToBinary(TStream* input, TStream* output);
