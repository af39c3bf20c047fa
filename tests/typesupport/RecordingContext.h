#pragma once
// A context for tests of both directions: every call is written down as a
// line of text ("AddValue Integer [x] 5"), and reads are answered from a
// queue that the test fills in order. A call whose line starts with
// FailOn raises instead, after being written down.

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Rtti.h"
#include "typesupport/Serialization.h"

namespace typesupport::testing {

// A read's answer: a value of one kind, stored bytes, a count (for list and
// dynamic-array openings), or a Boolean opening verdict.
struct TCount {
  NativeUInt Value;
};
struct TOpens {
  bool Value;
};
using TAnswer = std::variant<Byte, ShortInt, Word, SmallInt, Cardinal, Integer, UInt64, Int64, Single, Double, Extended,
                             Currency, Comp, AnsiChar, Char, AnsiString, String, Boolean, TDateTimeValue, TClass,
                             TBytes, TCount, TOpens>;

class TRecordingContext : public TInterfacedObject,
                          public virtual ISerializationContext,
                          public virtual IDeserializationContext {
  QM_CLASS(TRecordingContext, TInterfacedObject)
 public:
  std::vector<std::string> Calls;
  std::deque<TAnswer> Answers;
  std::string FailOn;
  // What GetTypeInformation answers; absent types answer nil, unless the
  // context answers from the reflection model.
  std::map<PTypeInfo, const TRttiType*> Types;
  bool Reflect = false;
  // How often GetTypeObject was asked.
  int TypeObjectRequests = 0;
  // The class ExpectClassType stores, when set.
  TClass StoredClass = nullptr;

  ~TRecordingContext() override {
    for (TObject* obj : FTypeObjects) FreeObject(obj);
  }

  const TRttiType* GetTypeInformation(PTypeInfo ATypeInfo) override {
    auto it = Types.find(ATypeInfo);
    if (it != Types.end()) return it->second;
    return Reflect ? TRttiContext::Create().GetType(ATypeInfo) : nullptr;
  }
  TObject* GetTypeObject(PTypeInfo, const TTypeObjectFactory& AFactory) override {
    ++TypeObjectRequests;
    TObject* obj = AFactory();
    if (obj) FTypeObjects.push_back(obj);
    return obj;
  }

  void AddValue(const TValueInfo& AInfo, Byte AValue) override { Add("Byte", AInfo, +AValue); }
  void AddValue(const TValueInfo& AInfo, ShortInt AValue) override { Add("ShortInt", AInfo, +AValue); }
  void AddValue(const TValueInfo& AInfo, Word AValue) override { Add("Word", AInfo, AValue); }
  void AddValue(const TValueInfo& AInfo, SmallInt AValue) override { Add("SmallInt", AInfo, AValue); }
  void AddValue(const TValueInfo& AInfo, Cardinal AValue) override { Add("Cardinal", AInfo, AValue); }
  void AddValue(const TValueInfo& AInfo, Integer AValue) override { Add("Integer", AInfo, AValue); }
  void AddValue(const TValueInfo& AInfo, UInt64 AValue) override { Add("UInt64", AInfo, AValue); }
  void AddValue(const TValueInfo& AInfo, Int64 AValue) override { Add("Int64", AInfo, AValue); }
  void AddValue(const TValueInfo& AInfo, Single AValue) override { Add("Single", AInfo, AValue); }
  void AddValue(const TValueInfo& AInfo, Double AValue) override { Add("Double", AInfo, AValue); }
  void AddValue(const TValueInfo& AInfo, Extended AValue) override { Add("Extended", AInfo, AValue); }
  void AddValue(const TValueInfo& AInfo, Currency AValue) override { Add("Currency", AInfo, AValue.Value); }
  void AddValue(const TValueInfo& AInfo, Comp AValue) override { Add("Comp", AInfo, AValue.Value); }
  void AddValue(const TValueInfo& AInfo, AnsiChar AValue) override { Add("AnsiChar", AInfo, std::string(1, AValue)); }
  void AddValue(const TValueInfo& AInfo, Char AValue) override { Add("Char", AInfo, UTF8Encode(String(1, AValue))); }
  void AddValue(const TValueInfo& AInfo, const AnsiString& AValue) override { Add("AnsiString", AInfo, AValue); }
  void AddValue(const TValueInfo& AInfo, const String& AValue) override { Add("string", AInfo, UTF8Encode(AValue)); }
  void AddValue(const TValueInfo& AInfo, Boolean AValue) override {
    Add("Boolean", AInfo, AValue ? "True" : "False");
  }
  void AddValue(const TValueInfo& AInfo, TDateTimeValue AValue) override { Add("TDateTime", AInfo, AValue.Value); }
  void AddValue(const TValueInfo& AInfo, TClass AValue) override {
    Add("TClass", AInfo, AValue ? UTF8Encode(AValue->Name) : "nil");
  }
  void AddBinaryValue(const TValueInfo& AInfo, const void* AValue, NativeUInt ASize) override {
    std::string hex;
    for (NativeUInt i = 0; i < ASize; ++i) {
      static const char digits[] = "0123456789ABCDEF";
      Byte b = static_cast<const Byte*>(AValue)[i];
      hex += digits[b >> 4];
      hex += digits[b & 15];
    }
    Add("Binary", AInfo, std::to_string(ASize) + " " + hex);
  }
  void StartRecordType(const TValueInfo& AInfo) override { Log("StartRecordType", Describe(AInfo)); }
  bool StartRecordPointerType(const TValueInfo& AInfo, Pointer APointer) override {
    Log("StartRecordPointerType", Describe(AInfo) + (APointer ? " ptr" : " nil"));
    return APointer != nullptr;
  }
  bool StartClassType(const TValueInfo& AInfo, TClass AClass, TObject* AObject) override {
    Log("StartClassType", Describe(AInfo) + " " + UTF8Encode(AClass->Name) + (AObject ? " obj" : " nil"));
    return AObject != nullptr;
  }
  void StartArrayType(const TValueInfo& AInfo, const TValueInfo& AElementInfo, NativeUInt AElementCount) override {
    Log("StartArrayType", Describe(AInfo) + " " + Describe(AElementInfo) + " " + std::to_string(AElementCount));
  }
  bool StartDynamicArrayType(const TValueInfo& AInfo, const TValueInfo& AElementInfo, NativeUInt AElementCount,
                             Pointer AArray) override {
    Log("StartDynamicArrayType", Describe(AInfo) + " " + Describe(AElementInfo) + " " +
                                     std::to_string(AElementCount) + (AArray ? " arr" : " nil"));
    return AArray != nullptr;
  }
  // Both directions close the same way.
  void EndComplexType() override { Log("EndComplexType", ""); }

  void GetValue(const TValueInfo& AInfo, Byte& AValue) override { Get("Byte", AInfo, AValue); }
  void GetValue(const TValueInfo& AInfo, ShortInt& AValue) override { Get("ShortInt", AInfo, AValue); }
  void GetValue(const TValueInfo& AInfo, Word& AValue) override { Get("Word", AInfo, AValue); }
  void GetValue(const TValueInfo& AInfo, SmallInt& AValue) override { Get("SmallInt", AInfo, AValue); }
  void GetValue(const TValueInfo& AInfo, Cardinal& AValue) override { Get("Cardinal", AInfo, AValue); }
  void GetValue(const TValueInfo& AInfo, Integer& AValue) override { Get("Integer", AInfo, AValue); }
  void GetValue(const TValueInfo& AInfo, UInt64& AValue) override { Get("UInt64", AInfo, AValue); }
  void GetValue(const TValueInfo& AInfo, Int64& AValue) override { Get("Int64", AInfo, AValue); }
  void GetValue(const TValueInfo& AInfo, Single& AValue) override { Get("Single", AInfo, AValue); }
  void GetValue(const TValueInfo& AInfo, Double& AValue) override { Get("Double", AInfo, AValue); }
  void GetValue(const TValueInfo& AInfo, Extended& AValue) override { Get("Extended", AInfo, AValue); }
  void GetValue(const TValueInfo& AInfo, Currency& AValue) override { Get("Currency", AInfo, AValue); }
  void GetValue(const TValueInfo& AInfo, Comp& AValue) override { Get("Comp", AInfo, AValue); }
  void GetValue(const TValueInfo& AInfo, AnsiChar& AValue) override { Get("AnsiChar", AInfo, AValue); }
  void GetValue(const TValueInfo& AInfo, Char& AValue) override { Get("Char", AInfo, AValue); }
  void GetValue(const TValueInfo& AInfo, AnsiString& AValue) override { Get("AnsiString", AInfo, AValue); }
  void GetValue(const TValueInfo& AInfo, String& AValue) override { Get("string", AInfo, AValue); }
  void GetValue(const TValueInfo& AInfo, Boolean& AValue) override { Get("Boolean", AInfo, AValue); }
  void GetValue(const TValueInfo& AInfo, TDateTimeValue& AValue) override { Get("TDateTime", AInfo, AValue); }
  void GetValue(const TValueInfo& AInfo, TClass& AValue) override { Get("TClass", AInfo, AValue); }
  void GetBinaryValue(const TValueInfo& AInfo, const TBinaryValueSupplier& ASupplier) override {
    Log("GetBinaryValue", Describe(AInfo));
    TBytes bytes = Take<TBytes>();
    Pointer dest = ASupplier(bytes.size());
    if (!bytes.empty()) std::memcpy(dest, bytes.data(), bytes.size());
  }
  void ExpectRecordType(const TValueInfo& AInfo) override { Log("ExpectRecordType", Describe(AInfo)); }
  bool ExpectRecordPointerType(const TValueInfo& AInfo, Pointer& APointer) override {
    Log("ExpectRecordPointerType", Describe(AInfo));
    bool opens = Take<TOpens>().Value;
    if (!opens) APointer = nullptr;
    return opens;
  }
  bool ExpectClassType(const TValueInfo& AInfo, TClass& AClass, TObject*& AObject) override {
    Log("ExpectClassType", Describe(AInfo) + " " + UTF8Encode(AClass->Name));
    bool opens = Take<TOpens>().Value;
    if (!opens) AObject = nullptr;
    if (opens && StoredClass) AClass = StoredClass;
    return opens;
  }
  void ExpectArrayType(const TValueInfo& AInfo, const TValueInfo& AElementInfo, NativeUInt& AElementCount) override {
    Log("ExpectArrayType", Describe(AInfo) + " " + Describe(AElementInfo));
    AElementCount = Take<TCount>().Value;
  }
  bool ExpectDynamicArrayType(const TValueInfo& AInfo, const TValueInfo& AElementInfo, NativeUInt& AElementCount,
                              Pointer& AArray) override {
    Log("ExpectDynamicArrayType", Describe(AInfo) + " " + Describe(AElementInfo));
    bool opens = Take<TOpens>().Value;
    if (!opens) AArray = nullptr;
    else AElementCount = Take<TCount>().Value;
    return opens;
  }
  void RegisterReference(Pointer AReference) override { Log("RegisterReference", AReference ? "ptr" : "nil"); }

  // "[label]"; the indexed info shows as "[]".
  static std::string Describe(const TValueInfo& AInfo) { return "[" + UTF8Encode(AInfo.Label()) + "]"; }

 private:
  void Log(const std::string& op, const std::string& rest) {
    std::string line = rest.empty() ? op : op + " " + rest;
    Calls.push_back(line);
    if (!FailOn.empty() && line.rfind(FailOn, 0) == 0) throw Exception("context failure at " + line);
  }
  template <class V>
  void Add(const char* kind, const TValueInfo& AInfo, const V& value) {
    std::ostringstream out;
    out << value;
    Log(std::string("AddValue ") + kind, Describe(AInfo) + " " + out.str());
  }
  template <class V>
  V Take() {
    if (Answers.empty()) throw Exception("no answer left");
    TAnswer a = std::move(Answers.front());
    Answers.pop_front();
    if (!std::holds_alternative<V>(a)) throw Exception("answer of another kind");
    return std::get<V>(std::move(a));
  }
  template <class V>
  void Get(const char* kind, const TValueInfo& AInfo, V& AValue) {
    Log(std::string("GetValue ") + kind, Describe(AInfo));
    AValue = Take<V>();
  }

  std::vector<TObject*> FTypeObjects;
};

}  // namespace typesupport::testing
