#pragma once
// Variant: a value that carries its type, with the type codes, conversions,
// comparisons and text of Pascal's Variants.
//
// Conversions follow Pascal's rules: Empty (Unassigned) reads as 0, '' or
// False; Null reads as nothing and raises EVariantTypeCastError "Could not
// convert variant of type (Null) into type (Integer)" (only VarToStr and
// VarToStrDef turn it into text); a string converts to a number when it holds
// one ("12" -> 12, "1.5" -> 1.5, rounded half to even for an integer), to a
// date when it holds a number or a date and time by the format settings
// ("2/29/2024 1:45:10 PM"), and to a Boolean when it holds "True"/"False" in
// any case or a number; True reads as -1 as a number, and as all bits set
// in an unsigned one (255 as a Byte). A value that does not fit the target (5000000000 as an
// Integer) raises EVariantOverflowError "Variant overflow".
//
// Comparison: Null equals Null and nothing else, and is neither less nor
// greater than anything; Empty compares as 0 or ''; a string compared with a
// number is converted to a number; strings compare by code unit.
//
// Custom variant types (a big-number type, say) derive from
// TCustomVariantType, which takes a type code from CFirstUserType upward and
// manages the payload that a Variant of that type holds.

#include <initializer_list>
#include <iosfwd>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Objects.h"
#include "platform/rtl/Types.h"

using TVarType = uint16_t;

inline constexpr TVarType varEmpty = 0x0000;
inline constexpr TVarType varNull = 0x0001;
inline constexpr TVarType varSmallint = 0x0002;
inline constexpr TVarType varInteger = 0x0003;
inline constexpr TVarType varSingle = 0x0004;
inline constexpr TVarType varDouble = 0x0005;
inline constexpr TVarType varCurrency = 0x0006;
inline constexpr TVarType varDate = 0x0007;
inline constexpr TVarType varOleStr = 0x0008;
inline constexpr TVarType varBoolean = 0x000B;
inline constexpr TVarType varVariant = 0x000C;
inline constexpr TVarType varShortInt = 0x0010;
inline constexpr TVarType varByte = 0x0011;
inline constexpr TVarType varWord = 0x0012;
inline constexpr TVarType varLongWord = 0x0013;
inline constexpr TVarType varInt64 = 0x0014;
inline constexpr TVarType varUInt64 = 0x0015;
inline constexpr TVarType varString = 0x0100;   // 8-bit text in the ANSI code page
inline constexpr TVarType varUString = 0x0102;  // UTF-16 text
inline constexpr TVarType varTypeMask = 0x0FFF;
inline constexpr TVarType varArray = 0x2000;  // with the element type: varArray | varInteger
inline constexpr TVarType CFirstUserType = 0x010F;
inline constexpr TVarType CMaxVarType = 0x0FFF;

QM_EXCEPTION(EVariantTypeCastError, EVariantError)
QM_EXCEPTION(EVariantInvalidOpError, EVariantError)
QM_EXCEPTION(EVariantOverflowError, EVariantError)
QM_EXCEPTION(EVariantBadIndexError, EVariantError)
QM_EXCEPTION(EVariantArrayCreateError, EVariantError)
QM_EXCEPTION(EVariantArrayLockedError, EVariantError)

enum TVariantRelationship : uint8_t { vrEqual, vrLessThan, vrGreaterThan, vrNotEqual };

enum TVarOp : uint8_t {
  opAdd, opSubtract, opMultiply, opDivide, opIntDivide, opModulus, opShiftLeft, opShiftRight, opAnd, opOr,
  opXor, opCompare, opNegate, opNot, opCmpEQ, opCmpNE, opCmpLT, opCmpLE, opCmpGT, opCmpGE
};

struct TVarArrayData;

// A dimension of a variant array.
struct TVarArrayBound {
  Integer ElementCount;
  Integer LowBound;
};

class Variant {
 public:
  Variant() noexcept { FValue.Int = 0; }
  Variant(const Variant& other);
  Variant(Variant&& other) noexcept;
  Variant& operator=(const Variant& other);
  Variant& operator=(Variant&& other) noexcept;
  ~Variant() { Clear(); }

  Variant(bool v) : FType(varBoolean) { FValue.Bool = v; }
  Variant(int8_t v) : FType(varShortInt) { FValue.Int = v; }
  Variant(uint8_t v) : FType(varByte) { FValue.Int = v; }
  Variant(int16_t v) : FType(varSmallint) { FValue.Int = v; }
  Variant(uint16_t v) : FType(varWord) { FValue.Int = v; }
  Variant(int32_t v) : FType(varInteger) { FValue.Int = v; }
  Variant(uint32_t v) : FType(varLongWord) { FValue.Int = v; }
  Variant(long v) : FType(varInt64) { FValue.Int = v; }
  Variant(long long v) : FType(varInt64) { FValue.Int = v; }
  Variant(unsigned long v) : FType(varUInt64) { FValue.UInt = v; }
  Variant(unsigned long long v) : FType(varUInt64) { FValue.UInt = v; }
  Variant(float v) : FType(varSingle) { FValue.Single = v; }
  Variant(double v) : FType(varDouble) { FValue.Double = v; }
  Variant(Currency v) : FType(varCurrency) { FValue.Int = v.Value; }
  Variant(const String& v);
  Variant(const char16_t* v) : Variant(String(v)) {}
  // 8-bit text in the ANSI code page (varString).
  explicit Variant(const AnsiString& v);
  // An array of bytes (varArray | varByte) with the bounds 0 .. size - 1.
  explicit Variant(const TBytes& v);
  // A pointer would quietly become a Boolean.
  template <class T>
  Variant(T*) = delete;

  static Variant FromDateTime(TDateTime v);
  static Variant FromOleStr(const String& v);

  TVarType VType() const { return FType; }
  void Clear();

  Integer AsInteger() const;
  Int64 AsInt64() const;
  UInt64 AsUInt64() const;
  Double AsDouble() const;
  bool AsBoolean() const;
  String AsString() const;
  AnsiString AsAnsiString() const;
  Currency AsCurrency() const;
  TDateTime AsDateTime() const;
  // The bytes of a byte array (of any dimensions, in memory order).
  TBytes AsBytes() const;

  // The payload of a custom type's value, for that type's own code.
  void* VPointer() const { return FValue.Ptr; }
  // Makes this a value of the registered custom type `type` holding
  // `payload`, which the type then owns (it clears and copies it).
  void SetCustom(TVarType type, void* payload);

  friend bool operator==(const Variant& a, const Variant& b);
  friend bool operator!=(const Variant& a, const Variant& b) { return !(a == b); }
  friend bool operator<(const Variant& a, const Variant& b);
  friend bool operator<=(const Variant& a, const Variant& b);
  friend bool operator>(const Variant& a, const Variant& b) { return b < a; }
  friend bool operator>=(const Variant& a, const Variant& b) { return b <= a; }
  // Numbers add, strings join; a string and a number add as numbers; Null
  // with anything gives Null; Empty gives the other operand.
  friend Variant operator+(const Variant& a, const Variant& b);

 private:
  friend struct TVariantAccess;
  TVarType FType = varEmpty;
  union {
    int64_t Int;
    uint64_t UInt;
    double Double;
    float Single;
    bool Bool;
    void* Ptr;  // String for OleStr and UString, AnsiString, TBytes, or a custom payload
  } FValue;
};

Variant Null();
Variant Unassigned();

TVarType VarType(const Variant& v);
bool VarIsType(const Variant& v, TVarType type);
bool VarIsNull(const Variant& v);
bool VarIsEmpty(const Variant& v);
bool VarIsStr(const Variant& v);
// Integers and Booleans are ordinal; with Single, Double and Currency they
// are numeric (a Date is neither).
bool VarIsOrdinal(const Variant& v);
bool VarIsFloat(const Variant& v);
bool VarIsNumeric(const Variant& v);
bool VarIsArray(const Variant& v);
bool VarIsCustom(const Variant& v);

// Variant arrays: any number of dimensions, each with its own bounds, of
// one element type (integers, floats, Currency, Date, Boolean, OleStr or
// Variant). Copies copy the elements; comparing or adding arrays raises
// EVariantInvalidOpError; an array converts only to its own type.
//
// VarArrayCreate takes a low and a high bound per dimension:
// VarArrayCreate({0, 1, 0, 2}, varInteger) is a 2 by 3 array of zeros. Bad
// bounds or an element type arrays cannot hold raise
// EVariantArrayCreateError "Error creating variant or safe array".
// VarArrayOf makes a varVariant array with the bounds 0 .. count - 1.
Variant VarArrayCreate(std::initializer_list<Integer> bounds, TVarType varType);
Variant VarArrayCreate(const std::vector<Integer>& bounds, TVarType varType);
Variant VarArrayOf(std::initializer_list<Variant> values);
Variant VarArrayOf(const std::vector<Variant>& values);
// Dimensions count from 1; 0 dimensions for a value that is no array. A
// dimension or index outside the array raises EVariantBadIndexError
// "Variant or safe array index out of bounds"; asking a value that is no
// array raises EVariantInvalidOpError.
Integer VarArrayDimCount(const Variant& v);
Integer VarArrayLowBound(const Variant& v, Integer dim);
Integer VarArrayHighBound(const Variant& v, Integer dim);
// One element by its indexes, one per dimension; a value stored is first
// converted to the element type (EVariantTypeCastError when it cannot be,
// the element unchanged).
Variant VarArrayGet(const Variant& v, std::initializer_list<Integer> indices);
void VarArrayPut(Variant& v, const Variant& value, std::initializer_list<Integer> indices);
// The elements' memory, the first index varying fastest, as OLE lays out
// safe arrays (Booleans as 16-bit 0 and -1, OleStr elements as String);
// valid until the matching unlock. Unlocking an unlocked array raises
// EVariantArrayLockedError.
void* VarArrayLock(const Variant& v);
void VarArrayUnlock(const Variant& v);
// A new high bound of the last dimension: kept elements stay, new ones are
// zero or empty. A locked array raises EVariantArrayLockedError "Variant or
// safe array is locked".
void VarArrayRedim(Variant& v, Integer highBound);

// The text of a value; Null gives '' (VarToStr) or `def` (VarToStrDef).
String VarToStr(const Variant& v);
String VarToStrDef(const Variant& v, const String& def);
// The value converted to another type; EVariantTypeCastError when it cannot be.
Variant VarAsType(const Variant& v, TVarType type);
// "Integer", "UnicodeString", "Null", "Array Byte", a custom type's name.
String VarTypeAsText(TVarType type);
// Empty and Null equal only themselves here (vrEqual for two of a kind,
// vrNotEqual against anything else), while the operators read Empty as 0
// or ''; EVariantInvalidOpError for values that cannot be compared (arrays).
TVariantRelationship VarCompareValue(const Variant& a, const Variant& b);

// A dynamic array (known by its address and type information) as a one-
// dimensional variant array with the bounds 0 .. length - 1 of the variant
// type of its elements, and back: the array is emptied, then takes the
// elements, each converted to its element type. An element type a variant
// cannot hold (records, objects, pointers, arrays), a variant that is no
// one-dimensional array (Empty and Null give an empty array) or an element
// that does not convert raises EVariantTypeCastError "Invalid variant type
// conversion", and the dynamic array is left empty.
void DynArrayToVariant(Variant& v, const void* dynArray, const struct TTypeInfo* typeInfo);
void DynArrayFromVariant(void* dynArray, const Variant& v, const struct TTypeInfo* typeInfo);

// For test failure messages: the type and the text.
void PrintTo(const Variant& v, std::ostream* os);

// The handler of a custom variant type. It registers itself under a new
// type code when made and unregisters when freed; variants of its type must
// be gone by then.
class TCustomVariantType : public TObject {
  QM_CLASS(TCustomVariantType, TObject)
 public:
  TCustomVariantType();                             // the next free code from CFirstUserType
  explicit TCustomVariantType(TVarType requested);  // EVariantError when taken or out of range
  ~TCustomVariantType() override;
  TCustomVariantType(const TCustomVariantType&) = delete;
  TCustomVariantType& operator=(const TCustomVariantType&) = delete;

  TVarType VarType() const { return FVarType; }

  // Frees v's payload (VPointer); the variant empties itself afterwards.
  // It must not change v otherwise.
  virtual void Clear(Variant& v) const = 0;
  // Gives the empty `dest` a copy of `source`'s payload through SetCustom.
  virtual void Copy(Variant& dest, const Variant& source, bool indirect) const = 0;
  // `source`, of another type, as a value of this type; the base raises
  // EVariantTypeCastError.
  virtual void Cast(Variant& dest, const Variant& source) const;
  // `source`, of this type, as a value of `varType`; conversions and text
  // (varUString) come from here. The base raises EVariantTypeCastError.
  virtual void CastTo(Variant& dest, const Variant& source, TVarType varType) const;
  // Both operands are of this type. The base raises EVariantInvalidOpError.
  virtual void Compare(const Variant& left, const Variant& right, TVariantRelationship& relationship) const;
  // The base answers from Compare.
  virtual bool CompareOp(const Variant& left, const Variant& right, TVarOp op) const;
  // left := left op right, both of this type. The base raises EVariantInvalidOpError.
  virtual void BinaryOp(Variant& left, const Variant& right, TVarOp op) const;
  // The name in messages; the base gives the class name without its "T".
  virtual String TypeName() const;

 private:
  TVarType FVarType;
};

bool FindCustomVariantType(TVarType type, TCustomVariantType*& handler);
