#pragma once
// The vocabulary through which type objects write values to a storage and
// read them back: value infos name the values, the two context interfaces
// are the storage (supplied by whoever serializes: the library has none and
// so no format of its own), and the two records carry hand-written
// serialization code over a context, counting its open blocks.

#include <functional>
#include <vector>

#include "platform/rtl/Interfaces.h"
#include "platform/rtl/TypeInfo.h"

class TRttiNamedObject;
class TRttiType;
class TRttiField;

namespace typesupport {

// TDateTime is a double in C++; a date travels to a context wrapped, so that
// a context tells it from a Double as the overloads of a Pascal context do.
struct TDateTimeValue {
  TDateTime Value = 0;
  friend bool operator==(TDateTimeValue a, TDateTimeValue b) = default;
};

// The mark of a type or field that must not be serialized, written
// [NonSerialized] in messages.
class NonSerializedAttribute : public TCustomAttribute {
  QM_CLASS(NonSerializedAttribute, TCustomAttribute)
};

// Names one value: a label and, where there is one, the RTTI object that
// describes it. Only the indexed info (an element known by its position)
// has an empty label.
class TValueInfo {
 public:
  // The indexed info.
  TValueInfo() = default;
  static TValueInfo Indexed() { return TValueInfo(); }
  // Each refuses a nil type or field ("AType", "AField") and an empty label
  // ("ALabel"), the field before the label.
  static TValueInfo Create(const TRttiType* AType);
  static TValueInfo Create(const TRttiField* AField);
  static TValueInfo Create(const String& ALabel);
  static TValueInfo Create(const TRttiField* AField, const String& ALabel);

  const TRttiNamedObject* Object() const { return FObject; }
  const String& Label() const { return FLabel; }

 private:
  TValueInfo(const TRttiNamedObject* obj, String label) : FObject(obj), FLabel(std::move(label)) {}
  const TRttiNamedObject* FObject = nullptr;
  String FLabel;
};

using TTypeObjectFactory = std::function<TObject*()>;
// Told the stored size, answers where the bytes go (or raises).
using TBinaryValueSupplier = std::function<Pointer(NativeUInt)>;

struct IContext : virtual IInterface {
  // The RTTI type for the type information, or nil; the context keeps it.
  virtual const TRttiType* GetTypeInformation(PTypeInfo ATypeInfo) = 0;
  // The type object for values of the type (made by AFactory or kept from an
  // earlier call), or nil; the context owns it.
  virtual TObject* GetTypeObject(PTypeInfo ATypeInfo, const TTypeObjectFactory& AFactory) = 0;
};

// The value kinds, in their fixed order.
struct ISerializationContext : virtual IContext {
  virtual void AddValue(const TValueInfo& AInfo, Byte AValue) = 0;
  virtual void AddValue(const TValueInfo& AInfo, ShortInt AValue) = 0;
  virtual void AddValue(const TValueInfo& AInfo, Word AValue) = 0;
  virtual void AddValue(const TValueInfo& AInfo, SmallInt AValue) = 0;
  virtual void AddValue(const TValueInfo& AInfo, Cardinal AValue) = 0;
  virtual void AddValue(const TValueInfo& AInfo, Integer AValue) = 0;
  virtual void AddValue(const TValueInfo& AInfo, UInt64 AValue) = 0;
  virtual void AddValue(const TValueInfo& AInfo, Int64 AValue) = 0;
  virtual void AddValue(const TValueInfo& AInfo, Single AValue) = 0;
  virtual void AddValue(const TValueInfo& AInfo, Double AValue) = 0;
  virtual void AddValue(const TValueInfo& AInfo, Extended AValue) = 0;
  virtual void AddValue(const TValueInfo& AInfo, Currency AValue) = 0;
  virtual void AddValue(const TValueInfo& AInfo, Comp AValue) = 0;
  virtual void AddValue(const TValueInfo& AInfo, AnsiChar AValue) = 0;
  virtual void AddValue(const TValueInfo& AInfo, Char AValue) = 0;
  virtual void AddValue(const TValueInfo& AInfo, const AnsiString& AValue) = 0;
  virtual void AddValue(const TValueInfo& AInfo, const String& AValue) = 0;
  virtual void AddValue(const TValueInfo& AInfo, Boolean AValue) = 0;
  virtual void AddValue(const TValueInfo& AInfo, TDateTimeValue AValue) = 0;
  virtual void AddValue(const TValueInfo& AInfo, TClass AValue) = 0;
  virtual void AddBinaryValue(const TValueInfo& AInfo, const void* AValue, NativeUInt ASize) = 0;
  virtual void StartRecordType(const TValueInfo& AInfo) = 0;
  // The reference-capable openings answer whether contents follow: false
  // for nil or for a value written earlier in the run.
  virtual bool StartRecordPointerType(const TValueInfo& AInfo, Pointer APointer) = 0;
  virtual bool StartClassType(const TValueInfo& AInfo, TClass AClass, TObject* AObject) = 0;
  virtual void StartArrayType(const TValueInfo& AInfo, const TValueInfo& AElementInfo, NativeUInt AElementCount) = 0;
  virtual bool StartDynamicArrayType(const TValueInfo& AInfo, const TValueInfo& AElementInfo,
                                     NativeUInt AElementCount, Pointer AArray) = 0;
  virtual void EndComplexType() = 0;
};

struct IDeserializationContext : virtual IContext {
  virtual void GetValue(const TValueInfo& AInfo, Byte& AValue) = 0;
  virtual void GetValue(const TValueInfo& AInfo, ShortInt& AValue) = 0;
  virtual void GetValue(const TValueInfo& AInfo, Word& AValue) = 0;
  virtual void GetValue(const TValueInfo& AInfo, SmallInt& AValue) = 0;
  virtual void GetValue(const TValueInfo& AInfo, Cardinal& AValue) = 0;
  virtual void GetValue(const TValueInfo& AInfo, Integer& AValue) = 0;
  virtual void GetValue(const TValueInfo& AInfo, UInt64& AValue) = 0;
  virtual void GetValue(const TValueInfo& AInfo, Int64& AValue) = 0;
  virtual void GetValue(const TValueInfo& AInfo, Single& AValue) = 0;
  virtual void GetValue(const TValueInfo& AInfo, Double& AValue) = 0;
  virtual void GetValue(const TValueInfo& AInfo, Extended& AValue) = 0;
  virtual void GetValue(const TValueInfo& AInfo, Currency& AValue) = 0;
  virtual void GetValue(const TValueInfo& AInfo, Comp& AValue) = 0;
  virtual void GetValue(const TValueInfo& AInfo, AnsiChar& AValue) = 0;
  virtual void GetValue(const TValueInfo& AInfo, Char& AValue) = 0;
  virtual void GetValue(const TValueInfo& AInfo, AnsiString& AValue) = 0;
  virtual void GetValue(const TValueInfo& AInfo, String& AValue) = 0;
  virtual void GetValue(const TValueInfo& AInfo, Boolean& AValue) = 0;
  virtual void GetValue(const TValueInfo& AInfo, TDateTimeValue& AValue) = 0;
  virtual void GetValue(const TValueInfo& AInfo, TClass& AValue) = 0;
  // Calls the supplier once with the stored size and copies that many bytes
  // to where it points; nothing is copied when it raises.
  virtual void GetBinaryValue(const TValueInfo& AInfo, const TBinaryValueSupplier& ASupplier) = 0;
  virtual void ExpectRecordType(const TValueInfo& AInfo) = 0;
  // False when nil or a reference to an entity read earlier was stored; the
  // context has then set the variable.
  virtual bool ExpectRecordPointerType(const TValueInfo& AInfo, Pointer& APointer) = 0;
  // AClass comes in as the class expected and may come out as the stored one.
  virtual bool ExpectClassType(const TValueInfo& AInfo, TClass& AClass, TObject*& AObject) = 0;
  virtual void ExpectArrayType(const TValueInfo& AInfo, const TValueInfo& AElementInfo, NativeUInt& AElementCount) = 0;
  virtual bool ExpectDynamicArrayType(const TValueInfo& AInfo, const TValueInfo& AElementInfo,
                                      NativeUInt& AElementCount, Pointer& AArray) = 0;
  virtual void RegisterReference(Pointer AReference) = 0;
  virtual void EndComplexType() = 0;
};

namespace qm_detail {
// The nesting of blocks opened through one record: the element info saved
// by each opening, restored by its closing.
class TMicroStack {
 public:
  TMicroStack() : FMicroStack(16) {}
  // After the context's opening call: saves the current element info and
  // makes the indexed info current.
  void Push();
  // Before the context's closing call: an EndBlock with nothing open raises
  // EAssertionFailed and changes nothing.
  void CheckPop() const;
  void Pop();
  NativeUInt Depth() const { return FStackPtr; }
  NativeUInt Capacity() const { return FMicroStack.size(); }
  const TValueInfo& ElementInfo() const { return FElementInfo; }

 private:
  std::vector<TValueInfo> FMicroStack;
  NativeUInt FStackPtr = 0;
  TValueInfo FElementInfo;
};
}  // namespace qm_detail

// Hand-written serialization over a context: labelled values, unlabelled
// elements (under the indexed info) and nested blocks.
class TSerializationData {
 public:
  // Refuses a nil context ("AContext").
  explicit TSerializationData(ISerializationContext* AContext);
  TSerializationData(const TSerializationData&) = delete;
  TSerializationData& operator=(const TSerializationData&) = delete;

  ISerializationContext* Context() const { return FInContext.Get(); }
  const TValueInfo& ElementInfo() const { return FStack.ElementInfo(); }
  NativeUInt OpenBlocks() const { return FStack.Depth(); }
  NativeUInt StackCapacity() const { return FStack.Capacity(); }

  void AddValue(const String& ALabel, Byte AValue) { Add(ALabel, AValue); }
  void AddValue(const String& ALabel, ShortInt AValue) { Add(ALabel, AValue); }
  void AddValue(const String& ALabel, Word AValue) { Add(ALabel, AValue); }
  void AddValue(const String& ALabel, SmallInt AValue) { Add(ALabel, AValue); }
  void AddValue(const String& ALabel, Cardinal AValue) { Add(ALabel, AValue); }
  void AddValue(const String& ALabel, Integer AValue) { Add(ALabel, AValue); }
  void AddValue(const String& ALabel, UInt64 AValue) { Add(ALabel, AValue); }
  void AddValue(const String& ALabel, Int64 AValue) { Add(ALabel, AValue); }
  void AddValue(const String& ALabel, Single AValue) { Add(ALabel, AValue); }
  void AddValue(const String& ALabel, Double AValue) { Add(ALabel, AValue); }
  void AddValue(const String& ALabel, Extended AValue) { Add(ALabel, AValue); }
  void AddValue(const String& ALabel, Currency AValue) { Add(ALabel, AValue); }
  void AddValue(const String& ALabel, Comp AValue) { Add(ALabel, AValue); }
  void AddValue(const String& ALabel, AnsiChar AValue) { Add(ALabel, AValue); }
  void AddValue(const String& ALabel, Char AValue) { Add(ALabel, AValue); }
  void AddValue(const String& ALabel, const AnsiString& AValue) { Add(ALabel, AValue); }
  void AddValue(const String& ALabel, const String& AValue) { Add(ALabel, AValue); }
  void AddValue(const String& ALabel, Boolean AValue) { Add(ALabel, AValue); }
  void AddValue(const String& ALabel, TDateTimeValue AValue) { Add(ALabel, AValue); }
  // A text literal would otherwise become a Boolean.
  void AddValue(const String& ALabel, const Char* AValue) = delete;
  void AddValue(const String& ALabel, const void* AValue, NativeUInt ASize);

  void AddElement(Byte AValue) { AddEl(AValue); }
  void AddElement(ShortInt AValue) { AddEl(AValue); }
  void AddElement(Word AValue) { AddEl(AValue); }
  void AddElement(SmallInt AValue) { AddEl(AValue); }
  void AddElement(Cardinal AValue) { AddEl(AValue); }
  void AddElement(Integer AValue) { AddEl(AValue); }
  void AddElement(UInt64 AValue) { AddEl(AValue); }
  void AddElement(Int64 AValue) { AddEl(AValue); }
  void AddElement(Single AValue) { AddEl(AValue); }
  void AddElement(Double AValue) { AddEl(AValue); }
  void AddElement(Extended AValue) { AddEl(AValue); }
  void AddElement(Currency AValue) { AddEl(AValue); }
  void AddElement(Comp AValue) { AddEl(AValue); }
  void AddElement(AnsiChar AValue) { AddEl(AValue); }
  void AddElement(Char AValue) { AddEl(AValue); }
  void AddElement(const AnsiString& AValue) { AddEl(AValue); }
  void AddElement(const String& AValue) { AddEl(AValue); }
  void AddElement(Boolean AValue) { AddEl(AValue); }
  void AddElement(TDateTimeValue AValue) { AddEl(AValue); }
  void AddElement(const Char* AValue) = delete;
  void AddElement(const void* AValue, NativeUInt ASize);

  void StartBlock(const String& ALabel);
  void StartBlock();
  void StartListBlock(const String& ALabel, const String& AElementLabel, NativeUInt AElementCount);
  void StartListBlock(const String& ALabel, PTypeInfo AElementType, NativeUInt AElementCount);
  void StartListBlock(const String& AElementLabel, NativeUInt AElementCount);
  void StartListBlock(PTypeInfo AElementType, NativeUInt AElementCount);
  void EndBlock();

 private:
  template <class V>
  void Add(const String& ALabel, const V& AValue) {
    FInContext->AddValue(TValueInfo::Create(ALabel), AValue);
  }
  template <class V>
  void AddEl(const V& AValue) {
    FInContext->AddValue(FStack.ElementInfo(), AValue);
  }
  void StartList(const TValueInfo& AInfo, const TValueInfo& AElementInfo, NativeUInt AElementCount);

  Ref<ISerializationContext> FInContext;
  qm_detail::TMicroStack FStack;
};

// The mirror image for reading. String destinations are emptied before the
// context is asked, so a refused or failed read leaves them empty.
class TDeserializationData {
 public:
  explicit TDeserializationData(IDeserializationContext* AContext);
  TDeserializationData(const TDeserializationData&) = delete;
  TDeserializationData& operator=(const TDeserializationData&) = delete;

  IDeserializationContext* Context() const { return FOutContext.Get(); }
  const TValueInfo& ElementInfo() const { return FStack.ElementInfo(); }
  NativeUInt OpenBlocks() const { return FStack.Depth(); }
  NativeUInt StackCapacity() const { return FStack.Capacity(); }

  void GetValue(const String& ALabel, Byte& AValue) { Get(ALabel, AValue); }
  void GetValue(const String& ALabel, ShortInt& AValue) { Get(ALabel, AValue); }
  void GetValue(const String& ALabel, Word& AValue) { Get(ALabel, AValue); }
  void GetValue(const String& ALabel, SmallInt& AValue) { Get(ALabel, AValue); }
  void GetValue(const String& ALabel, Cardinal& AValue) { Get(ALabel, AValue); }
  void GetValue(const String& ALabel, Integer& AValue) { Get(ALabel, AValue); }
  void GetValue(const String& ALabel, UInt64& AValue) { Get(ALabel, AValue); }
  void GetValue(const String& ALabel, Int64& AValue) { Get(ALabel, AValue); }
  void GetValue(const String& ALabel, Single& AValue) { Get(ALabel, AValue); }
  void GetValue(const String& ALabel, Double& AValue) { Get(ALabel, AValue); }
  void GetValue(const String& ALabel, Extended& AValue) { Get(ALabel, AValue); }
  void GetValue(const String& ALabel, Currency& AValue) { Get(ALabel, AValue); }
  void GetValue(const String& ALabel, Comp& AValue) { Get(ALabel, AValue); }
  void GetValue(const String& ALabel, AnsiChar& AValue) { Get(ALabel, AValue); }
  void GetValue(const String& ALabel, Char& AValue) { Get(ALabel, AValue); }
  void GetValue(const String& ALabel, AnsiString& AValue) { Get(ALabel, AValue); }
  void GetValue(const String& ALabel, String& AValue) { Get(ALabel, AValue); }
  void GetValue(const String& ALabel, Boolean& AValue) { Get(ALabel, AValue); }
  void GetValue(const String& ALabel, TDateTimeValue& AValue) { Get(ALabel, AValue); }
  void GetValue(const String& ALabel, void* AValue, NativeUInt ASize);

  void GetElement(Byte& AValue) { GetEl(AValue); }
  void GetElement(ShortInt& AValue) { GetEl(AValue); }
  void GetElement(Word& AValue) { GetEl(AValue); }
  void GetElement(SmallInt& AValue) { GetEl(AValue); }
  void GetElement(Cardinal& AValue) { GetEl(AValue); }
  void GetElement(Integer& AValue) { GetEl(AValue); }
  void GetElement(UInt64& AValue) { GetEl(AValue); }
  void GetElement(Int64& AValue) { GetEl(AValue); }
  void GetElement(Single& AValue) { GetEl(AValue); }
  void GetElement(Double& AValue) { GetEl(AValue); }
  void GetElement(Extended& AValue) { GetEl(AValue); }
  void GetElement(Currency& AValue) { GetEl(AValue); }
  void GetElement(Comp& AValue) { GetEl(AValue); }
  void GetElement(AnsiChar& AValue) { GetEl(AValue); }
  void GetElement(Char& AValue) { GetEl(AValue); }
  void GetElement(AnsiString& AValue) { GetEl(AValue); }
  void GetElement(String& AValue) { GetEl(AValue); }
  void GetElement(Boolean& AValue) { GetEl(AValue); }
  void GetElement(TDateTimeValue& AValue) { GetEl(AValue); }
  void GetElement(void* AValue, NativeUInt ASize);

  void ExpectBlock(const String& ALabel);
  void ExpectBlock();
  NativeUInt ExpectListBlock(const String& AElementLabel);
  NativeUInt ExpectListBlock(const String& ALabel, const String& AElementLabel);
  NativeUInt ExpectListBlock(const String& ALabel, PTypeInfo AElementType);
  NativeUInt ExpectListBlock(PTypeInfo AElementType);
  void EndBlock();

 private:
  template <class V>
  static void Empty(V& AValue) {
    if constexpr (std::is_same_v<V, String> || std::is_same_v<V, AnsiString>) AValue.clear();
  }
  template <class V>
  void Get(const String& ALabel, V& AValue) {
    Empty(AValue);
    FOutContext->GetValue(TValueInfo::Create(ALabel), AValue);
  }
  template <class V>
  void GetEl(V& AValue) {
    Empty(AValue);
    FOutContext->GetValue(FStack.ElementInfo(), AValue);
  }
  void GetSized(const TValueInfo& AInfo, void* AValue, NativeUInt ASize);
  NativeUInt ExpectList(const TValueInfo& AInfo, const TValueInfo& AElementInfo);

  Ref<IDeserializationContext> FOutContext;
  qm_detail::TMicroStack FStack;
};

}  // namespace typesupport
