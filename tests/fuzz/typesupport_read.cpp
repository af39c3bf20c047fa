// Reads a described record through the type objects from a context that
// answers every value, count, size, class and yes-or-no from the input
// bytes. Every failure must be an exception of the run-time or the
// type-support library; whatever the read made must be freed (the leak
// checker watches), and nothing may be written outside a value.
//
// Input: the answers one after the other, little-endian; a string is a
// length byte and that many bytes of UTF-8; a count or a size is 8 bytes
// (huge ones included); a class is one byte choosing among a few.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Rtti.h"
#include "platform/rtl/Startup.h"
#include "typesupport/Types.h"

using namespace typesupport;

namespace fuzzed {
struct TLeaf {
  Integer Id = 0;
  String Name;
};
QM_RECORD_INFO(TLeaf, "Fuzz", Id, Name) {}

class TNode : public TObject {
  QM_CLASS(TNode, TObject)
 public:
  Integer FWeight = 0;
  String FLabel;
};
QM_CLASS_INFO(TNode, "Fuzz") { QM_FIELDS(mvPublic, FWeight, FLabel); }
class TBigNode : public TNode {
  QM_CLASS(TBigNode, TNode)
 public:
  std::vector<Integer> FMore;
};
QM_CLASS_INFO(TBigNode, "Fuzz") { QM_FIELDS(mvPublic, FMore); }
class TOther : public TObject {
  QM_CLASS(TOther, TObject)
};
QM_CLASS_IMPL(TOther)

struct TSample {
  Integer A = 0;
  Int64 B = 0;
  Byte C = 0;
  String Text;
  Word Grid[2][3] = {};
  std::vector<Integer> List;
  TLeaf* Leaf = nullptr;
  TNode* Node = nullptr;
};
QM_RECORD_INFO(TSample, "Fuzz", A, B, C, Text, Grid, List, Leaf, Node) {}
}  // namespace fuzzed

namespace {

class TFuzzContext : public TInterfacedObject, public virtual IDeserializationContext {
  QM_CLASS(TFuzzContext, TInterfacedObject)
 public:
  TFuzzContext(const uint8_t* data, size_t size) : FData(data), FSize(size) {}
  ~TFuzzContext() override {
    for (TObject* obj : FTypeObjects) FreeObject(obj);
  }

  const TRttiType* GetTypeInformation(PTypeInfo ATypeInfo) override {
    return TRttiContext::Create().GetType(ATypeInfo);
  }
  TObject* GetTypeObject(PTypeInfo, const TTypeObjectFactory& AFactory) override {
    TObject* obj = AFactory();
    if (obj) FTypeObjects.push_back(obj);
    return obj;
  }

  void GetValue(const TValueInfo&, Byte& v) override { Take(v); }
  void GetValue(const TValueInfo&, ShortInt& v) override { Take(v); }
  void GetValue(const TValueInfo&, Word& v) override { Take(v); }
  void GetValue(const TValueInfo&, SmallInt& v) override { Take(v); }
  void GetValue(const TValueInfo&, Cardinal& v) override { Take(v); }
  void GetValue(const TValueInfo&, Integer& v) override { Take(v); }
  void GetValue(const TValueInfo&, UInt64& v) override { Take(v); }
  void GetValue(const TValueInfo&, Int64& v) override { Take(v); }
  void GetValue(const TValueInfo&, Single& v) override { Take(v); }
  void GetValue(const TValueInfo&, Double& v) override { Take(v); }
  void GetValue(const TValueInfo&, Extended& v) override {
    double d;
    Take(d);
    v = d;
  }
  void GetValue(const TValueInfo&, Currency& v) override { Take(v.Value); }
  void GetValue(const TValueInfo&, Comp& v) override { Take(v.Value); }
  void GetValue(const TValueInfo&, AnsiChar& v) override { Take(v); }
  void GetValue(const TValueInfo&, Char& v) override { Take(v); }
  void GetValue(const TValueInfo&, AnsiString& v) override { v = Text(); }
  void GetValue(const TValueInfo&, String& v) override { v = UTF8ToString(Text()); }
  void GetValue(const TValueInfo&, Boolean& v) override { v = Byte1() & 1; }
  void GetValue(const TValueInfo&, TDateTimeValue& v) override { Take(v.Value); }
  void GetValue(const TValueInfo&, TClass& v) override { v = ClassFor(Byte1()); }
  void GetBinaryValue(const TValueInfo&, const TBinaryValueSupplier& ASupplier) override {
    uint64_t size;
    Take(size);
    // A stored size is one of bytes the storage holds.
    if (size > FSize - FPos) throw EReadError("no more bytes");
    Pointer dest = ASupplier(static_cast<NativeUInt>(size));
    if (size) std::memcpy(dest, FData + FPos, static_cast<size_t>(size));
    FPos += static_cast<size_t>(size);
  }
  void ExpectRecordType(const TValueInfo&) override {}
  bool ExpectRecordPointerType(const TValueInfo&, Pointer& APointer) override {
    if (Byte1() & 1) return true;
    APointer = nullptr;
    return false;
  }
  bool ExpectClassType(const TValueInfo&, TClass& AClass, TObject*& AObject) override {
    Byte choice = Byte1();
    if (choice & 1) {
      if (TClass cls = ClassFor(choice >> 1); cls || (choice & 2)) AClass = cls;
      return true;
    }
    AObject = nullptr;
    return false;
  }
  void ExpectArrayType(const TValueInfo&, const TValueInfo&, NativeUInt& AElementCount) override {
    uint64_t n;
    Take(n);
    AElementCount = static_cast<NativeUInt>(n);
  }
  bool ExpectDynamicArrayType(const TValueInfo&, const TValueInfo&, NativeUInt& AElementCount,
                              Pointer& AArray) override {
    if (!(Byte1() & 1)) {
      AArray = nullptr;
      return false;
    }
    uint64_t n;
    Take(n);
    AElementCount = static_cast<NativeUInt>(n);
    return true;
  }
  void RegisterReference(Pointer) override {}
  void EndComplexType() override {}

 private:
  template <class V>
  void Take(V& v) {
    if (FSize - FPos < sizeof(V)) throw EReadError("no more bytes");
    std::memcpy(&v, FData + FPos, sizeof(V));
    FPos += sizeof(V);
  }
  Byte Byte1() {
    Byte b;
    Take(b);
    return b;
  }
  std::string Text() {
    size_t n = Byte1();
    if (FSize - FPos < n) throw EReadError("no more bytes");
    std::string s(reinterpret_cast<const char*>(FData + FPos), n);
    FPos += n;
    return s;
  }
  static TClass ClassFor(Byte b) {
    switch (b % 5) {
      case 0: return fuzzed::TNode::StaticClass();
      case 1: return fuzzed::TBigNode::StaticClass();
      case 2: return fuzzed::TOther::StaticClass();
      case 3: return TObject::StaticClass();
      default: return nullptr;
    }
  }

  const uint8_t* FData;
  size_t FSize;
  size_t FPos = 0;
  std::vector<TObject*> FTypeObjects;
};
QM_CLASS_IMPL(TFuzzContext)

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static TUnitsScope units;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzed::TSample sample;
  {
    Ref<TFuzzContext> context = NewObject<TFuzzContext>(data, size);
    try {
      TType<fuzzed::TSample>::Default()->Deserialize(TValueInfo::Create(u"sample"), sample, context.Get());
    } catch (const Exception&) {
      // Refused input: what was read so far is released below.
    }
  }
  // The read either made what the record points to or left nil; an object
  // of the wrong class must never arrive.
  if (sample.Node && !sample.Node->InheritsFrom(fuzzed::TNode::StaticClass())) std::abort();
  delete sample.Leaf;
  FreeObject(sample.Node);
  return 0;
}
