#include "platform/rtl/TypeInfo.h"

#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Strings.h"

namespace {

template <class T>
TOrdinalTypeInfo MakeOrdinal(TTypeKind kind, const char16_t* name, TOrdType ordType) {
  TOrdinalTypeInfo info;
  info.Kind = kind;
  info.Name = name;
  info.OrdType = ordType;
  // Cardinal's range does not fit the 32-bit bounds; Pascal keeps its bit
  // pattern, which is what the casts below do.
  info.MinValue = static_cast<int32_t>(std::numeric_limits<T>::min());
  info.MaxValue = static_cast<int32_t>(std::numeric_limits<T>::max());
  return info;
}

TFloatTypeInfo MakeFloat(const char16_t* name, TFloatType type) {
  TFloatTypeInfo info;
  info.Kind = tkFloat;
  info.Name = name;
  info.FloatType = type;
  return info;
}

String IntText(int64_t v) { return ToString(std::to_string(v)); }

// A decimal number with an optional sign; false for anything else or one
// that does not fit 32 bits.
bool ParseInt(const String& s, int& out) {
  size_t i = 0;
  bool neg = false;
  if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) neg = s[i++] == u'-';
  if (i == s.size()) return false;
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < u'0' || s[i] > u'9') return false;
    v = v * 10 + (s[i] - u'0');
    if (v > int64_t{1} << 32) return false;
  }
  if (neg) v = -v;
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
  out = static_cast<int>(v);
  return true;
}

const TSetTypeInfo& SetData(PTypeInfo info) {
  const TSetTypeInfo* data = GetTypeData<TSetTypeInfo>(info);
  if (!data) throw EPropertyConvertError(u"Invalid set type information");
  return *data;
}

bool IsWordChar(Char c) { return c != u',' && c != u' ' && c != u']'; }
bool IsSeparator(Char c) { return c == u',' || c == u' ' || c == u']'; }

}  // namespace

namespace qm_detail {

TEnumTypeInfo MakeEnumInfo(const char16_t* name, TOrdType ordType, std::initializer_list<const char*> names) {
  TEnumTypeInfo info;
  info.Kind = tkEnumeration;
  info.Name = name;
  info.OrdType = ordType;
  info.MinValue = 0;
  info.MaxValue = static_cast<int32_t>(names.size()) - 1;
  for (const char* n : names) info.Names.push_back(ToString(n));
  return info;
}

TSetTypeInfo MakeSetInfo(const char16_t* name, PTypeInfo compType, int size) {
  TSetTypeInfo info;
  info.Kind = tkSet;
  info.Name = name;
  info.CompType = compType;
  info.Size = size;
  return info;
}

#define QM_ORDINAL(T, KIND, NAME, ORD)                                      \
  PTypeInfo TypeInfoFor(const T*) {                                         \
    static const TOrdinalTypeInfo info = MakeOrdinal<T>(KIND, NAME, ORD);  \
    return &info;                                                           \
  }
QM_ORDINAL(int8_t, tkInteger, u"ShortInt", otSByte)
QM_ORDINAL(uint8_t, tkInteger, u"Byte", otUByte)
QM_ORDINAL(int16_t, tkInteger, u"SmallInt", otSWord)
QM_ORDINAL(uint16_t, tkInteger, u"Word", otUWord)
QM_ORDINAL(int32_t, tkInteger, u"Integer", otSLong)
QM_ORDINAL(uint32_t, tkInteger, u"Cardinal", otULong)
QM_ORDINAL(char, tkChar, u"AnsiChar", otUByte)
QM_ORDINAL(char16_t, tkWChar, u"Char", otUWord)
#undef QM_ORDINAL

PTypeInfo TypeInfoFor(const int64_t*) {
  static const TInt64TypeInfo info = [] {
    TInt64TypeInfo i;
    i.Kind = tkInt64;
    i.Name = u"Int64";
    i.MinValue = std::numeric_limits<int64_t>::min();
    i.MaxValue = std::numeric_limits<int64_t>::max();
    return i;
  }();
  return &info;
}

PTypeInfo TypeInfoFor(const uint64_t*) {
  static const TInt64TypeInfo info = [] {
    TInt64TypeInfo i;
    i.Kind = tkInt64;
    i.Name = u"UInt64";
    // Pascal keeps UInt64's bounds as the bit patterns 0 and -1.
    i.MinValue = 0;
    i.MaxValue = -1;
    i.Unsigned = true;
    return i;
  }();
  return &info;
}

PTypeInfo TypeInfoFor(const bool*) {
  static const TEnumTypeInfo info = MakeEnumInfo(u"Boolean", otUByte, {"False", "True"});
  return &info;
}

PTypeInfo TypeInfoFor(const float*) {
  static const TFloatTypeInfo info = MakeFloat(u"Single", ftSingle);
  return &info;
}
PTypeInfo TypeInfoFor(const double*) {
  static const TFloatTypeInfo info = MakeFloat(u"Double", ftDouble);
  return &info;
}
PTypeInfo TypeInfoFor(const long double*) {
  static const TFloatTypeInfo info = MakeFloat(u"Extended", ftExtended);
  return &info;
}
PTypeInfo TypeInfoFor(const Currency*) {
  static const TFloatTypeInfo info = MakeFloat(u"Currency", ftCurr);
  return &info;
}
PTypeInfo TypeInfoFor(const String*) {
  static const TTypeInfo info(tkUString, u"string");
  return &info;
}
PTypeInfo TypeInfoFor(const std::string*) {
  static const TTypeInfo info(tkLString, u"AnsiString");
  return &info;
}

}  // namespace qm_detail

// ---------------------------------------------------------------------------

bool IsOrdinalType(PTypeInfo info) { return GetTypeData<TOrdinalTypeInfo>(info) != nullptr; }

int GetOrdinalSize(PTypeInfo info) {
  if (!info) return 0;
  if (info->Kind == tkInt64) return 8;
  const TOrdinalTypeInfo* ord = GetTypeData<TOrdinalTypeInfo>(info);
  if (!ord) return 0;
  switch (ord->OrdType) {
    case otSByte:
    case otUByte: return 1;
    case otSWord:
    case otUWord: return 2;
    case otSLong:
    case otULong: return 4;
  }
  return 0;
}

String GetEnumName(PTypeInfo info, int value) {
  if (const TEnumTypeInfo* e = GetTypeData<TEnumTypeInfo>(info)) {
    int64_t i = int64_t{value} - e->MinValue;
    if (i < 0 || i >= static_cast<int64_t>(e->Names.size())) return String();
    return e->Names[static_cast<size_t>(i)];
  }
  if (IsOrdinalType(info) || (info && info->Kind == tkInt64)) return IntText(value);
  return String();
}

int GetEnumValue(PTypeInfo info, const String& name) {
  if (const TEnumTypeInfo* e = GetTypeData<TEnumTypeInfo>(info)) {
    for (size_t i = 0; i < e->Names.size(); ++i)
      if (SameText(e->Names[i], name)) return e->MinValue + static_cast<int>(i);
    return -1;
  }
  int v = -1;
  if (info && (info->Kind == tkInteger || info->Kind == tkInt64) && ParseInt(name, v)) return v;
  return -1;
}

int GetEnumNameCount(PTypeInfo info) {
  const TEnumTypeInfo* e = GetTypeData<TEnumTypeInfo>(info);
  return e ? static_cast<int>(e->Names.size()) : 0;
}

String SetToString(PTypeInfo setInfo, const void* data, bool brackets) {
  const TSetTypeInfo& set = SetData(setInfo);
  const auto* bytes = static_cast<const uint8_t*>(data);
  String out;
  for (int i = 0; i < set.Size * 8; ++i) {
    if (!((bytes[i >> 3] >> (i & 7)) & 1)) continue;
    if (!out.empty()) out += u',';
    String name = GetEnumName(set.CompType, i);
    out += name.empty() ? IntText(i) : name;
  }
  return brackets ? u"[" + out + u"]" : out;
}

void StringToSet(PTypeInfo setInfo, const String& text, void* data) {
  const TSetTypeInfo& set = SetData(setInfo);
  auto* bytes = static_cast<uint8_t*>(data);
  std::vector<uint8_t> result(static_cast<size_t>(set.Size), 0);
  size_t p = 0;
  while (p < text.size() && (text[p] == u'[' || text[p] == u' ')) ++p;
  while (p < text.size()) {
    size_t start = p;
    while (p < text.size() && IsWordChar(text[p])) ++p;
    String name = text.substr(start, p - start);
    while (p < text.size() && IsSeparator(text[p])) ++p;
    if (name.empty()) break;
    int v = GetEnumValue(set.CompType, name);
    if (v < 0 || v >= set.Size * 8) throw EPropertyConvertError(u"Invalid property element: " + name);
    result[static_cast<size_t>(v >> 3)] |= static_cast<uint8_t>(1u << (v & 7));
  }
  // The caller's set changes only once the whole text has been read.
  std::memcpy(bytes, result.data(), result.size());
}

String SetToString(PTypeInfo setInfo, uint32_t value, bool brackets) {
  const TSetTypeInfo& set = SetData(setInfo);
  uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                      static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  if (set.Size > 4) throw EPropertyConvertError(u"Set type " + set.Name + u" does not fit 32 bits");
  return SetToString(setInfo, bytes, brackets);
}

uint32_t StringToSet(PTypeInfo setInfo, const String& text) {
  const TSetTypeInfo& set = SetData(setInfo);
  if (set.Size > 4) throw EPropertyConvertError(u"Set type " + set.Name + u" does not fit 32 bits");
  uint8_t bytes[4] = {};
  StringToSet(setInfo, text, bytes);
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

PTypeInfo ClassTypeInfo(TClass cls) {
  if (!cls) return nullptr;
  static std::mutex lock;
  static std::map<TClass, std::unique_ptr<TClassTypeInfo>> infos;
  // The parent first, outside the lock, which is not reentrant.
  PTypeInfo parent = ClassTypeInfo(cls->Parent);
  std::lock_guard<std::mutex> guard(lock);
  auto& slot = infos[cls];
  if (!slot) {
    slot = std::make_unique<TClassTypeInfo>();
    slot->Kind = tkClass;
    slot->Name = cls->Name;
    slot->ClassType = cls;
    slot->ParentInfo = parent;
  }
  return slot.get();
}
