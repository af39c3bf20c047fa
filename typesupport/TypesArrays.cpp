// The dynamic-array type objects: any dynamic array, and code-point text.
// Both find a value by its address and read it through their own type
// information, since one object serves arrays of every element type.
#include <algorithm>
#include <cstring>

#include "platform/rtl/Format.h"
#include "platform/rtl/Rtti.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Variants.h"
#include "typesupport/Types.h"

namespace typesupport {

namespace {

// Orders, hashes, prints, converts and streams dynamic arrays of any element type, and arrays of
// code points treated as text. TDynArrayType hands the address of its array to the qm_detail
// functions, which take length and elements from the type information. TUCS4StringType turns its
// elements into UTF-16 with CodePointsToText, works on that text, and stores text back through
// TextToCodePoints. Reading an element array clears it first and then fills it in steps, so a read
// that fails among the elements leaves it empty.
struct TArrayView {
  const Byte* Data;
  NativeUInt Count;
};

// Takes the address of the array variable, not of its elements. The view only borrows the
// elements: DynArraySetLength can move them, so a view must not be kept across it.
TArrayView ViewOf(const void* array, PTypeInfo info) {
  void* a = const_cast<void*>(array);
  return TArrayView{static_cast<const Byte*>(DynArrayData(a, info)), DynArrayLength(array, info)};
}

// Missing type data gives 0, which makes the byte length 0 and so the hash 0.
NativeUInt ElementSizeOf(PTypeInfo info) {
  const auto* data = GetTypeData<TDynArrayTypeInfo>(info);
  return data ? static_cast<NativeUInt>(data->ElSize) : 0;
}

}  // namespace

TDynArrayType::TDynArrayType() { ExceptionHelper::Throw_DefaultConstructorNotAllowedError(); }

// The element size turns element counts into byte lengths for Compare and GenerateHashCode.
TDynArrayType::TDynArrayType(NativeUInt SizeOfElement, PTypeInfo TypeInfo)
    : FSizeOfElement(SizeOfElement), FArrayTypeInfo(TypeInfo) {
  FTypeFamily = tfArray;
}

namespace qm_detail {

// Compares the common prefix as raw bytes, then lets the shorter array sort first. With 4-byte
// elements and lengths 3 and 5 it compares 12 bytes and, if they match, answers 3 - 5 = -2.
// Elements that are references count by the stored reference, not by what it points to.
NativeInt DynArrayCompare(const TType<>& AType, NativeUInt AElementSize, const void* A, const void* B) {
  TArrayView a = ViewOf(A, AType.TypeInfo()), b = ViewOf(B, AType.TypeInfo());
  // An empty array equals another empty one and sorts before the rest. Settling that here keeps
  // the data pointers of empty arrays out of the comparison.
  if (a.Count == 0 || b.Count == 0) return a.Count == b.Count ? 0 : a.Count == 0 ? -1 : 1;
  NativeInt r = BinaryCompare(a.Data, b.Data, std::min(a.Count, b.Count) * AElementSize);
  return r != 0 ? r : NativeInt(a.Count) - NativeInt(b.Count);
}

// Hashes the full length of the array, so arrays that DynArrayCompare finds equal hash alike. An
// empty array has length 0, for which BinaryHash answers 0.
NativeInt DynArrayHash(const TType<>& AType, NativeUInt AElementSize, const void* AArray) {
  TArrayView a = ViewOf(AArray, AType.TypeInfo());
  return BinaryHash(a.Data, a.Count * AElementSize);
}

String DynArrayText(const TType<>& AType, const void* AArray) {
  return Format(SElementCount, {static_cast<Int64>(DynArrayLength(AArray, AType.TypeInfo()))});
}

bool DynArrayConvertToVariant(const TType<>& AType, const void* AArray, Variant& ORes) {
  ORes = Variant();
  try {
    ::DynArrayToVariant(ORes, AArray, AType.TypeInfo());
    return true;
  } catch (const Exception&) {
    // A conversion that raises half way may have left something in ORes; the caller gets an empty
    // Variant along with false.
    ORes = Variant();
    return false;
  }
}

bool DynArrayConvertFromVariant(const TType<>& AType, const Variant& AValue, void* AArray) {
  try {
    ::DynArrayFromVariant(AArray, AValue, AType.TypeInfo());
    return true;
  } catch (const Exception&) {
    return false;
  }
}

}  // namespace qm_detail

NativeInt TDynArrayType::Compare(const TBoundArray& AValue1, const TBoundArray& AValue2) const {
  return qm_detail::DynArrayCompare(*this, FSizeOfElement, &AValue1, &AValue2);
}

NativeInt TDynArrayType::GenerateHashCode(const TBoundArray& AValue) const {
  return qm_detail::DynArrayHash(*this, FSizeOfElement, &AValue);
}

String TDynArrayType::GetString(const TBoundArray& AValue) const { return qm_detail::DynArrayText(*this, &AValue); }

bool TDynArrayType::TryConvertToVariant(const TBoundArray& AValue, Variant& ORes) const {
  return qm_detail::DynArrayConvertToVariant(*this, &AValue, ORes);
}

bool TDynArrayType::TryConvertFromVariant(const Variant& AValue, TBoundArray& ORes) const {
  return qm_detail::DynArrayConvertFromVariant(*this, AValue, &ORes);
}

namespace {
// Whether values of the type hold a dynamic array by value: itself, or in
// the elements of a static array or the fields of a record.
bool HoldsDynamicArrays(const TRttiType* type) {
  switch (type->TypeKind()) {
    // The elements need no look here, which also ends the recursion for a record that holds a
    // dynamic array of its own type.
    case tkDynArray:
      return true;
    case tkArray: {
      const auto* array = dynamic_cast<const TRttiArrayType*>(type);
      return array && array->ElementType() && HoldsDynamicArrays(array->ElementType());
    }
    case tkRecord:
    case tkMRecord:
      for (const TRttiField* field : type->GetFields())
        if (field->FieldType() && HoldsDynamicArrays(field->FieldType())) return true;
      return false;
    default:
      return false;
  }
}

const TRttiType* ElementTypeOf(IContext* AContext, const TType<>& AType, const TValueInfo& AInfo) {
  // The cast gives null both for absent type information and for a type that is no dynamic array;
  // either way the caller gets an exception instead of a null element type.
  const auto* array = dynamic_cast<const TRttiDynamicArrayType*>(AContext->GetTypeInformation(AType.TypeInfo()));
  const TRttiType* element = array ? array->ElementType() : nullptr;
  if (!element) ExceptionHelper::Throw_WrongOrMissingRTTI(AInfo.Label(), AType.Name());
  return element;
}
}  // namespace

namespace qm_detail {

void DynArraySerialize(const TType<>& AType, const TValueInfo& AInfo, const void* AArray,
                       ISerializationContext* AContext) {
  // Resolved before the context is told of the array, so missing type information raises before
  // this function has written anything.
  const TRttiType* element = ElementTypeOf(AContext, AType, AInfo);
  TArrayView a = ViewOf(AArray, AType.TypeInfo());
  // On false there are no elements to write, and EndComplexType must be skipped because nothing
  // was opened.
  if (!AContext->StartDynamicArrayType(AInfo, TValueInfo::Create(element), a.Count, const_cast<Byte*>(a.Data))) return;
  TType<>::SerProcessFields(TType<>::TSerializationGuts::Create(element, AContext, nullptr), TValueInfo::Indexed(),
                            a.Count, const_cast<Byte*>(a.Data), true);
  AContext->EndComplexType();
}

void DynArrayDeserialize(const TType<>& AType, const TValueInfo& AInfo, void* AArray,
                         IDeserializationContext* AContext) {
  PTypeInfo info = AType.TypeInfo();
  void* array = AArray;
  // The old contents go first, so the nil answer below leaves an empty array, and so does an
  // exception from the lookups that follow.
  DynArraySetLength(array, info, 0);
  const TRttiType* element = ElementTypeOf(AContext, AType, AInfo);
  NativeUInt count = 0;
  Pointer earlier = nullptr;
  if (!AContext->ExpectDynamicArrayType(AInfo, TValueInfo::Create(element), count, earlier)) {
    // Nil, or an array read before: the context answers the latter by the
    // address of that array's variable.
    if (earlier) CopyValue(array, earlier, info);
    return;
  }
  NativeUInt size = static_cast<NativeUInt>(element->TypeSize());
  try {
    if (count != 0) {
      // Registered before the elements are read, so that an element referring back to this array
      // can be resolved. The address is that of the variable, which stays put while resizing moves
      // the elements.
      AContext->RegisterReference(array);
      // The array grows as its elements arrive rather than to the stored
      // count at once: a damaged count then fails when the elements run out,
      // not by asking for memory no stream can fill. Elements that hold
      // arrays are the exception: those arrays are registered by their
      // address, which growing would move while the context keeps it.
      NativeUInt step = HoldsDynamicArrays(element) ? count : 16;
      // For 100 plain elements the length goes 16, 32, 64, 100. When the elements hold arrays,
      // step equals count and a single round sets the full length.
      for (NativeUInt done = 0; done < count;) {
        NativeUInt next = std::min(count, std::max<NativeUInt>(step, done * 2));
        DynArraySetLength(array, info, next);
        // Fetched again each round, because the resize above can have moved the elements.
        Byte* data = static_cast<Byte*>(DynArrayData(array, info));
        // Only the elements added this round are read: with 16 done and 4-byte elements, the next
        // ones start 64 bytes in.
        TType<>::SerProcessFields(TType<>::TSerializationGuts::Create(element, nullptr, AContext),
                                  TValueInfo::Indexed(), next - done, data + done * size, false);
        done = next;
      }
    }
    AContext->EndComplexType();
  } catch (...) {
    // Drops the elements read so far, so the caller sees an empty array and the original
    // exception, not a partly filled one.
    DynArraySetLength(array, info, 0);
    throw;
  }
}

}  // namespace qm_detail

void TDynArrayType::DoSerialize(const TValueInfo& AInfo, const TBoundArray& AValue,
                                ISerializationContext* AContext) const {
  qm_detail::DynArraySerialize(*this, AInfo, &AValue, AContext);
}

void TDynArrayType::DoDeserialize(const TValueInfo& AInfo, TBoundArray& AValue,
                                  IDeserializationContext* AContext) const {
  qm_detail::DynArrayDeserialize(*this, AInfo, &AValue, AContext);
}

// ---------------------------------------------------------------------------

namespace {

// The code points of a UCS4 value as UTF-16: every element but the
// terminating 0; a 0 before it is the character U+0000 of the text.
String CodePointsToText(const void* array, PTypeInfo info) {
  TArrayView a = ViewOf(array, info);
  NativeUInt count = a.Count;
  if (count > 0) {
    uint32_t last;
    std::memcpy(&last, a.Data + (count - 1) * 4, 4);
    // Only one 0 is dropped: the elements 0x41, 0, 0 give a text of two characters, and an array
    // without a terminator is kept whole.
    if (last == 0) --count;
  }
  String text;
  for (NativeUInt i = 0; i < count; ++i) {
    uint32_t cp;
    std::memcpy(&cp, a.Data + i * 4, 4);
    // Beyond 16 bits a code point becomes a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose
    // upper bits 0x3D give 0xD83D and whose lower ten bits 0x200 give 0xDE00.
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
      cp -= 0x10000;
      text += static_cast<Char>(0xD800 + (cp >> 10));
      text += static_cast<Char>(0xDC00 + (cp & 0x3FF));
    } else {
      text += static_cast<Char>(cp);
    }
  }
  return text;
}

// The text as code points with the terminating 0 element.
void TextToCodePoints(const String& text, void* array, PTypeInfo info) {
  std::vector<uint32_t> points;
  for (size_t i = 0; i < text.size(); ++i) {
    Char c = text[i];
    // The index is checked before the second unit is read. A half without its partner stays as an
    // element of its own.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // The pair 0xD83D, 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      points.push_back(0x10000 + ((uint32_t(c) - 0xD800) << 10) + (uint32_t(text[i + 1]) - 0xDC00));
      ++i;
    } else {
      points.push_back(c);
    }
  }
  // Added for an empty text too, so the array gets at least one element and the copy below is
  // never of zero length.
  points.push_back(0);
  DynArraySetLength(array, info, points.size());
  std::memcpy(DynArrayData(array, info), points.data(), points.size() * 4);
}

}  // namespace

TUCS4StringType::TUCS4StringType(bool CaseInsensitive) : FCaseInsensitive(CaseInsensitive) {
  FTypeFamily = tfString;
}

NativeInt TUCS4StringType::Compare(const TBoundArray& AValue1, const TBoundArray& AValue2) const {
  String a = CodePointsToText(&AValue1, TypeInfo()), b = CodePointsToText(&AValue2, TypeInfo());
  return FCaseInsensitive ? CompareText(a, b) : CompareStr(a, b);
}

NativeInt TUCS4StringType::GenerateHashCode(const TBoundArray& AValue) const {
  TArrayView a = ViewOf(&AValue, TypeInfo());
  if (a.Count == 0) return 0;
  if (!FCaseInsensitive) return BinaryHash(a.Data, a.Count * ElementSizeOf(TypeInfo()));
  String folded = UpperCase(CodePointsToText(&AValue, TypeInfo()));
  folded.push_back(0);
  // The length is capped by the element count as well as by the folded text. Elements a, b, 0 hash
  // 6 bytes, terminator included; a, b alone hash 4 and leave out the 0 just appended.
  return BinaryHash(folded.data(), std::min<NativeUInt>(2 * a.Count, 2 * folded.size()));
}

String TUCS4StringType::GetString(const TBoundArray& AValue) const { return CodePointsToText(&AValue, TypeInfo()); }

bool TUCS4StringType::TryConvertToVariant(const TBoundArray& AValue, Variant& ORes) const {
  ORes = Variant(CodePointsToText(&AValue, TypeInfo()));
  return true;
}

bool TUCS4StringType::TryConvertFromVariant(const Variant& AValue, TBoundArray& ORes) const {
  try {
    // AsString runs before TextToCodePoints touches the array, so a Variant that gives no text
    // leaves ORes as it was.
    TextToCodePoints(AValue.AsString(), &ORes, TypeInfo());
    return true;
  } catch (const Exception&) {
    return false;
  }
}

void TUCS4StringType::DoSerialize(const TValueInfo& AInfo, const TBoundArray& AValue,
                                  ISerializationContext* AContext) const {
  // Goes out as one text value without the terminator. DoDeserialize adds it again, so an empty
  // text comes back as a single 0 element.
  AContext->AddValue(AInfo, CodePointsToText(&AValue, TypeInfo()));
}

void TUCS4StringType::DoDeserialize(const TValueInfo& AInfo, TBoundArray& AValue,
                                    IDeserializationContext* AContext) const {
  String text;
  AContext->GetValue(AInfo, text);
  TextToCodePoints(text, &AValue, TypeInfo());
}

}  // namespace typesupport
