// The binary form format's values, and the converters between the binary
// and the text form.

#include "platform/rtl/Streaming.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <mutex>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Rtti.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Variants.h"

namespace {

// Forms nest a few levels; a stream nested deeper than this is damaged or
// hostile and would otherwise exhaust the stack.
constexpr int MaxNesting = 256;

// A string of bytes decoded as UTF-8 when it is well-formed UTF-8, else as
// Windows-1252: older form files hold 8-bit text in the ANSI code page.
String DecodeBytes(const std::string& bytes) {
  // Judges the string as a whole: one malformed sequence sends all of it to the ANSI decoder. The
  // single byte E9 is not valid UTF-8 and goes through the code page to é, while C3 A9 decodes to
  // the same é as UTF-8. Pure ASCII reads alike both ways.
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  const uint8_t* end = p + bytes.size();
  for (const uint8_t* q = p; q < end;) {
    uint32_t cp;
    int n = DecodeUTF8(q, end, cp);
    if (n <= 0) return AnsiToString(bytes);
    q += n;
  }
  return UTF8ToString(bytes);
}

// Infinities and NaN in the text form: "+INF" and "-INF", which no name or
// number starts with, and "NAN", each followed by the value's type letter
// as numbers are. The text reader takes each back to a value of its kind.
String NonFiniteText(Extended v) {
  // NaN has to be tested first: it compares false with 0 and would otherwise come out as "+INF".
  if (std::isnan(v)) return u"NAN";
  return v < 0 ? u"-INF" : u"+INF";
}

// Whether a name read from a binary stream can stand in the text form:
// an identifier, or identifiers joined by dots where `dotted`. A stream
// with other names is damaged, and its text could not be read again.
bool IsTextName(const String& s, bool dotted) {
  if (s.empty()) return false;
  // Each round checks the part from start up to the next dot, or to the end when there is none.
  // "Frame1.Button1" is checked as Frame1 and then Button1. With dotted false no dot is looked
  // for, so the whole string has to be one identifier.
  size_t start = 0;
  for (;;) {
    size_t dot = dotted ? s.find(u'.', start) : String::npos;
    if (!IsValidIdent(s.substr(start, dot == String::npos ? String::npos : dot - start))) return false;
    if (dot == String::npos) return true;
    start = dot + 1;
  }
}

// Returns the name unchanged or raises, so it can be wrapped around a read right where the name is
// put out. mayBeEmpty is for the object name in a header, which an unnamed component leaves empty.
String CheckedName(const String& s, bool dotted, bool mayBeEmpty = false) {
  if ((mayBeEmpty && s.empty()) || IsTextName(s, dotted)) return s;
  throw EReadError(SInvalidStreamFormat);
}

// The writer chooses the string form by this. Up to 0x7F the ANSI and the UTF-8 bytes are the
// same, so such text can go out in the 8-bit forms.
bool IsAscii(const String& s) {
  for (Char c : s)
    if (c > 0x7F) return false;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// TReader

TReader::TReader(TStream* stream) : TFiler(stream) {}

// A count of zero or less reads nothing, so callers can pass the length of an empty string or
// block without a test of their own.
void TReader::Read(void* buffer, Integer count) {
  if (count > 0) Stream()->ReadBuffer(buffer, count);
}

Int64 TReader::Position() { return Stream()->Position(); }

// Peeks by reading the byte and stepping back over it, so the stream must be able to seek.
// ReadInt64 and the float readers build on this: they look at the marker first and consume it only
// when it is theirs.
TValueType TReader::NextValue() {
  TValueType v = ReadValue();
  Stream()->Seek(Int64(-1), soCurrent);
  return v;
}

// The byte as it stands: before a component it is a flag byte or a length,
// so only the readers of values judge it.
TValueType TReader::ReadValue() {
  uint8_t b;
  Read(&b, 1);
  return static_cast<TValueType>(b);
}

// On a mismatch the marker is put back and the whole value skipped before the raise. The stream
// then stands at whatever follows the value, so a caller that catches the error can go on from
// there. ReadInteger, ReadBoolean, ReadString and ReadIdent keep the same order.
void TReader::CheckValue(TValueType value) {
  if (ReadValue() != value) {
    Stream()->Seek(Int64(-1), soCurrent);
    SkipValue();
    throw EReadError(SInvalidPropertyValue);
  }
}

void TReader::ReadSignature() {
  char sig[4];
  Read(sig, 4);
  if (std::memcmp(sig, "TPF0", 4) != 0) throw EReadError(SInvalidStreamFormat);
}

// The prefix is optional. A byte with the high nibble F carries flags in its low bits; another
// byte is already the length of the class name and is put back for ReadStr. F2 followed by the
// stored integer 3 gives ffChildPos and childPos 3, while an object without a prefix gives no
// flags and childPos 0.
void TReader::ReadPrefix(TFilerFlags& flags, Integer& childPos) {
  flags = {};
  childPos = 0;
  uint8_t b;
  Read(&b, 1);
  if ((b & 0xF0) != 0xF0) {
    Stream()->Seek(Int64(-1), soCurrent);
    return;
  }
  if (b & 1) flags.Include(ffInherited);
  if (b & 2) flags.Include(ffChildPos);
  if (b & 4) flags.Include(ffInline);
  if (flags.Contains(ffChildPos)) childPos = ReadInteger();
}

// The bound is in bytes, which suits strings and blocks of one byte per unit. For vaWString, whose
// length counts two-byte characters, ReadString adds a tighter test.
Integer TReader::ReadLength() {
  Integer n;
  Read(&n, 4);
  // A length past what is left is a damaged stream, not a reason to allocate.
  if (n < 0 || n > Stream()->Size() - Stream()->Position()) throw EReadError(SReadError);
  return n;
}

// Accepts the three widths WriteInteger uses for values of up to 32 bits and sign-extends the
// narrower ones on return. vaInt64 is refused here; a caller that may meet one goes through
// ReadInt64.
Integer TReader::ReadInteger() {
  switch (ReadValue()) {
    case vaInt8: {
      int8_t v;
      Read(&v, 1);
      return v;
    }
    case vaInt16: {
      int16_t v;
      Read(&v, 2);
      return v;
    }
    case vaInt32: {
      int32_t v;
      Read(&v, 4);
      return v;
    }
    default:
      Stream()->Seek(Int64(-1), soCurrent);
      SkipValue();
      throw EReadError(SInvalidPropertyValue);
  }
}

// Takes the wide form itself and leaves the narrower ones to ReadInteger. Both are needed because
// the writer stores a 64-bit property in the smallest form that holds its value: an Int64 of 5
// arrives as vaInt8.
Int64 TReader::ReadInt64() {
  if (NextValue() == vaInt64) {
    ReadValue();
    Int64 v;
    Read(&v, 8);
    return v;
  }
  return ReadInteger();
}

bool TReader::ReadBoolean() {
  TValueType v = ReadValue();
  if (v == vaTrue) return true;
  if (v == vaFalse) return false;
  Stream()->Seek(Int64(-1), soCurrent);
  SkipValue();
  throw EReadError(SInvalidPropertyValue);
}

// Dispatches on the peeked marker without consuming it, since the specialised readers check the
// marker again. ReadDouble, ReadCurrency and ReadDate call back here for markers that are not
// their own, which cannot loop, as they keep their own marker for themselves. Whole numbers fall
// through to ReadInt64, so a float property stored as the integer 3 still reads.
Extended TReader::ReadFloat() {
  switch (NextValue()) {
    case vaExtended: {
      ReadValue();
      // Cleared first, because the ten stored bytes do not fill the variable where long double is
      // wider than that.
      long double v = 0;
      // The stored form is the 80-bit extended value.
      static_assert(sizeof(long double) >= 10);
      Read(&v, 10);
      return v;
    }
    case vaDouble:
      return ReadDouble();
    case vaSingle:
      return ReadSingle();
    case vaCurrency:
      return ReadCurrency().ToDouble();
    case vaDate:
      return ReadDate();
    default:
      return ReadInt64();
  }
}

// Besides vaSingle this takes integers alone; the other float markers end in ReadInteger's error.
Single TReader::ReadSingle() {
  if (NextValue() != vaSingle) return static_cast<Single>(ReadInt64());
  ReadValue();
  Single v;
  Read(&v, 4);
  return v;
}

Double TReader::ReadDouble() {
  if (NextValue() != vaDouble) return static_cast<Double>(ReadFloat());
  ReadValue();
  Double v;
  Read(&v, 8);
  return v;
}

Currency TReader::ReadCurrency() {
  if (NextValue() != vaCurrency) {
    // A number of another kind is scaled here to ten-thousandths and rounded: 1.25 becomes 12500.
    // The vaCurrency path below needs no scaling, since its eight bytes already hold the scaled
    // integer.
    Extended scaled = std::round(ReadFloat() * 10000);
    // A number no currency holds is a damaged value, not one to wrap around.
    if (!FitsInt64(scaled))
      throw EReadError(SInvalidPropertyValue);
    return Currency::FromScaled(static_cast<int64_t>(scaled));
  }
  ReadValue();
  int64_t v;
  Read(&v, 8);
  return Currency::FromScaled(v);
}

// A number without the date marker is taken as the date's own value, so the integer 1 and the
// float 1.0 give the same date.
TDateTime TReader::ReadDate() {
  if (NextValue() != vaDate) return static_cast<TDateTime>(ReadFloat());
  ReadValue();
  Double v;
  Read(&v, 8);
  return v;
}

// A short string has no marker in front, only a length byte and then up to 255 bytes. Class,
// component and property names are stored this way, and a zero length gives the empty string that
// ReadSet takes for its end.
String TReader::ReadStr() {
  uint8_t n;
  Read(&n, 1);
  std::string bytes(n, '\0');
  Read(bytes.data(), n);
  return DecodeBytes(bytes);
}

String TReader::ReadString() {
  switch (ReadValue()) {
    case vaString: {
      Stream()->Seek(Int64(-1), soCurrent);
      ReadValue();
      return ReadStr();
    }
    case vaLString:
    case vaUTF8String: {
      Integer n = ReadLength();
      std::string bytes(static_cast<size_t>(n), '\0');
      Read(bytes.data(), n);
      return DecodeBytes(bytes);
    }
    case vaWString: {
      Integer n = ReadLength();
      // n counts characters here, so it may be at most half the bytes left. Halving what is left
      // avoids doubling n, which could overflow a 32-bit integer.
      if (n > (Stream()->Size() - Stream()->Position()) / 2) throw EReadError(SReadError);
      String s(static_cast<size_t>(n), u'\0');
      for (Integer i = 0; i < n; ++i) {
        uint8_t b[2];
        Read(b, 2);
        // Low byte first: 41 00 gives 'A', whatever byte order the machine has.
        s[i] = static_cast<Char>(b[0] | (b[1] << 8));
      }
      return s;
    }
    default:
      Stream()->Seek(Int64(-1), soCurrent);
      SkipValue();
      throw EReadError(SInvalidPropertyValue);
  }
}

// Some identifiers are stored as a bare marker, and this gives them their names back. An
// enumeration value True, which WriteIdent stored as vaTrue, comes out as the text "True" and
// reaches the property like any other name.
String TReader::ReadIdent() {
  switch (ReadValue()) {
    case vaIdent: return ReadStr();
    case vaFalse: return u"False";
    case vaTrue: return u"True";
    case vaNil: return u"nil";
    case vaNull: return u"Null";
    default:
      Stream()->Seek(Int64(-1), soCurrent);
      SkipValue();
      throw EReadError(SInvalidPropertyValue);
  }
}

TBytes TReader::ReadBinary() {
  CheckValue(vaBinary);
  Integer n = ReadLength();
  TBytes data(static_cast<size_t>(n));
  Read(data.data(), n);
  return data;
}

// The elements follow the marker as short strings with no count in front, and an empty string ends
// them. The set [a, b] is the marker, then 1 a, 1 b and 0.
std::vector<String> TReader::ReadSet() {
  CheckValue(vaSet);
  std::vector<String> out;
  for (;;) {
    String s = ReadStr();
    if (s.empty()) return out;
    out.push_back(s);
  }
}

void TReader::SkipValue() {
  // Lists, collections and their items nest: keep a stack of what is open
  // instead of recursing, so that a deep stream cannot exhaust the stack.
  // A list holds values; a collection holds items, each an optional order
  // number and a list of named values.
  enum TOpen : uint8_t { opValues, opItems, opNamedValues };
  std::vector<TOpen> open;
  // Runs at least once, since with nothing open there is still the one value asked for. A pass
  // deals with one value, one item head or one end mark, and the loop stops when a pass leaves
  // nothing open.
  do {
    TOpen in = open.empty() ? opValues : open.back();
    // In a collection, or where a property name would begin, a null marker means the end. The
    // continue jumps to the loop test, so closing the outermost collection also ends the skip.
    if (in != opValues && NextValue() == vaNull) {
      ReadValue();
      open.pop_back();
      continue;
    }
    if (in == opItems) {
      TValueType v = NextValue();
      // The optional order number is consumed and dropped; what follows has to be the list begin
      // that opens the item's properties.
      if (v == vaInt8 || v == vaInt16 || v == vaInt32) ReadInteger();
      if (ReadValue() != vaList) throw EReadError(SInvalidPropertyValue);
      open.push_back(opNamedValues);
      continue;
    }
    // Inside an item a property name stands in front of the value and must be passed before the
    // value's marker can be read.
    if (in == opNamedValues) ReadStr();
    switch (ReadValue()) {
      case vaNull:
        // The end of a list; a Null value anywhere else.
        if (in == opValues && !open.empty()) open.pop_back();
        break;
      case vaList: open.push_back(opValues); break;
      case vaCollection: open.push_back(opItems); break;
      case vaInt8: Stream()->Seek(Int64(1), soCurrent); break;
      case vaInt16: Stream()->Seek(Int64(2), soCurrent); break;
      case vaInt32: case vaSingle: Stream()->Seek(Int64(4), soCurrent); break;
      case vaInt64: case vaCurrency: case vaDate: case vaDouble: Stream()->Seek(Int64(8), soCurrent); break;
      case vaExtended: Stream()->Seek(Int64(10), soCurrent); break;
      case vaString: case vaIdent: ReadStr(); break;
      case vaLString: case vaUTF8String: case vaBinary: Stream()->Seek(Int64(ReadLength()), soCurrent); break;
      case vaWString: {
        Integer n = ReadLength();
        Stream()->Seek(2 * Int64(n), soCurrent);
        break;
      }
      case vaSet:
        while (!ReadStr().empty()) {
        }
        break;
      case vaFalse: case vaTrue: case vaNil: break;
      default: throw EReadError(SInvalidPropertyValue);
    }
    // A seek may go past the end without an error, so the position is checked after each value.
    // Otherwise a damaged length would show only at some later read, or not at all when the value
    // is the last.
    if (Stream()->Position() > Stream()->Size()) throw EReadError(SReadError);
  } while (!open.empty());
}

// ReadProperty puts the wanted name in FPropName, then the object offers the names it defines
// itself, one call for each. The matching call reads, and the flag it sets tells ReadProperty that
// the value has been consumed and keeps a second match from reading again.
void TReader::DefineProperty(const String& name, TReaderProc readData, TWriterProc, bool) {
  if (readData && !FPropertyHandled && SameText(name, FPropName)) {
    readData(this);
    FPropertyHandled = true;
  }
}

void TReader::DefineBinaryProperty(const String& name, TStreamProc readData, TStreamProc, bool) {
  if (readData && !FPropertyHandled && SameText(name, FPropName)) {
    // The block is copied to a stream of its own and rewound. The callback can seek in it without
    // moving the form's stream, and what it leaves unread does not disturb the next property.
    TBytes data = ReadBinary();
    TOwned<TMemoryStream> stream = MakeOwned<TMemoryStream>();
    if (!data.empty()) stream->WriteBuffer(data.data(), static_cast<Integer>(data.size()));
    stream->SetPosition(0);
    readData(stream.get());
    FPropertyHandled = true;
  }
}

// ---------------------------------------------------------------------------
// TWriter

TWriter::TWriter(TStream* stream) : TFiler(stream) {}

void TWriter::Write(const void* buffer, Integer count) {
  if (count > 0) Stream()->WriteBuffer(buffer, count);
}

Int64 TWriter::Position() { return Stream()->Position(); }

void TWriter::WriteValue(TValueType value) {
  uint8_t b = value;
  Write(&b, 1);
}

void TWriter::WriteSignature() { Write("TPF0", 4); }

// Without flags no byte is written, and ReadPrefix then finds the class name's length straight
// away. The position follows only with its flag, so a childPos passed without ffChildPos is
// dropped.
void TWriter::WritePrefix(TFilerFlags flags, Integer childPos) {
  if (flags.Empty()) return;
  uint8_t b = 0xF0 | (flags.Contains(ffInherited) ? 1 : 0) | (flags.Contains(ffChildPos) ? 2 : 0) |
              (flags.Contains(ffInline) ? 4 : 0);
  Write(&b, 1);
  if (flags.Contains(ffChildPos)) WriteInteger(childPos);
}

// Picks the narrowest form by value: 127 takes vaInt8, 128 takes vaInt16 and 40000 takes vaInt32.
// A reader must therefore expect any of the widths, not the one of the property's type.
void TWriter::WriteInteger(Int64 value) {
  if (value >= -128 && value <= 127) {
    WriteValue(vaInt8);
    int8_t v = static_cast<int8_t>(value);
    Write(&v, 1);
  } else if (value >= -32768 && value <= 32767) {
    WriteValue(vaInt16);
    int16_t v = static_cast<int16_t>(value);
    Write(&v, 2);
  } else if (value >= INT32_MIN && value <= INT32_MAX) {
    WriteValue(vaInt32);
    int32_t v = static_cast<int32_t>(value);
    Write(&v, 4);
  } else {
    WriteValue(vaInt64);
    Write(&value, 8);
  }
}

void TWriter::WriteFloat(Extended value) {
  WriteValue(vaExtended);
  // The copy goes through a zeroed buffer and its first ten bytes are written, the number
  // ReadFloat takes back. Padding of the variable beyond them stays out of the stream.
  unsigned char bytes[16] = {};
  std::memcpy(bytes, &value, sizeof value < 16 ? sizeof value : 16);
  Write(bytes, 10);
}

void TWriter::WriteSingle(Single value) {
  WriteValue(vaSingle);
  Write(&value, 4);
}

void TWriter::WriteDouble(Double value) {
  WriteValue(vaDouble);
  Write(&value, 8);
}

void TWriter::WriteCurrency(Currency value) {
  WriteValue(vaCurrency);
  Write(&value.Value, 8);
}

void TWriter::WriteDate(TDateTime value) {
  WriteValue(vaDate);
  Write(&value, 8);
}

void TWriter::WriteStr(const String& value) {
  std::string bytes = IsAscii(value) ? StringToAnsi(value) : UTF8Encode(value);
  // The limit comes from the one-byte length and is tested on the encoded bytes, not the
  // characters: 130 characters of two bytes each make 260 and are refused.
  if (bytes.size() > 255) throw EWriteError(SInvalidPropertyValue);
  uint8_t n = static_cast<uint8_t>(bytes.size());
  Write(&n, 1);
  Write(bytes.data(), n);
}

// For text beyond ASCII, UTF-8 has to be strictly smaller to be chosen. "é" takes two bytes either
// way and goes out wide; "aé" takes three against four and goes out as UTF-8.
void TWriter::WriteString(const String& value) {
  if (!IsAscii(value)) {
    // Whichever form of the text takes fewer bytes.
    if (UTF8Encode(value).size() < value.size() * 2)
      WriteUTF8Str(value);
    else
      WriteWideString(value);
    return;
  }
  std::string bytes = StringToAnsi(value);
  Integer n = static_cast<Integer>(bytes.size());
  // A text of 255 bytes still fits the one-byte length; one of 256 takes the vaLString form with a
  // four-byte length.
  if (n <= 255) {
    WriteValue(vaString);
    uint8_t b = static_cast<uint8_t>(n);
    Write(&b, 1);
  } else {
    WriteValue(vaLString);
    Write(&n, 4);
  }
  Write(bytes.data(), n);
}

// The length counts characters, not bytes, and each goes out low byte first, as ReadString puts
// them together again.
void TWriter::WriteWideString(const String& value) {
  WriteValue(vaWString);
  Integer n = static_cast<Integer>(value.size());
  Write(&n, 4);
  for (Char c : value) {
    uint8_t b[2] = {static_cast<uint8_t>(c & 0xFF), static_cast<uint8_t>(c >> 8)};
    Write(b, 2);
  }
}

void TWriter::WriteUTF8Str(const String& value) {
  std::string bytes = UTF8Encode(value);
  WriteValue(vaUTF8String);
  Integer n = static_cast<Integer>(bytes.size());
  Write(&n, 4);
  Write(bytes.data(), n);
}

// The four reserved words shrink to their markers. The comparison ignores case, so "true" is
// stored as vaTrue and reads back as "True".
void TWriter::WriteIdent(const String& ident) {
  if (SameText(ident, u"False")) {
    WriteValue(vaFalse);
  } else if (SameText(ident, u"True")) {
    WriteValue(vaTrue);
  } else if (SameText(ident, u"nil")) {
    WriteValue(vaNil);
  } else if (SameText(ident, u"Null")) {
    WriteValue(vaNull);
  } else {
    WriteValue(vaIdent);
    WriteStr(ident);
  }
}

void TWriter::WriteBinary(const TBytes& data) {
  WriteValue(vaBinary);
  Integer n = static_cast<Integer>(data.size());
  Write(&n, 4);
  Write(data.data(), n);
}

// The callback writes to a memory stream first, because the length stands in front of the data and
// is known only when the callback is done.
void TWriter::WriteBinary(const TStreamProc& writeData) {
  TOwned<TMemoryStream> stream = MakeOwned<TMemoryStream>();
  writeData(stream.get());
  WriteValue(vaBinary);
  Integer n = static_cast<Integer>(stream->Size());
  Write(&n, 4);
  Write(stream->Memory(), n);
}

// An empty string ends the set for the reader, so the elements passed in must not be empty: those
// after an empty one would be read as something else.
void TWriter::WriteSet(const std::vector<String>& elements) {
  WriteValue(vaSet);
  for (const String& e : elements) WriteStr(e);
  WriteStr(u"");
}

// The writing half of the pair: the read callback is ignored, and nothing is written when hasData
// is false. FPropPath goes in front of the name, so that a property defined by a nested object is
// stored under its full dotted path, which ReadProperty follows back to that object.
void TWriter::DefineProperty(const String& name, TReaderProc, TWriterProc writeData, bool hasData) {
  if (hasData && writeData) {
    WriteStr(FPropPath + name);
    writeData(this);
  }
}

void TWriter::DefineBinaryProperty(const String& name, TStreamProc, TStreamProc writeData, bool hasData) {
  if (hasData && writeData) {
    WriteStr(FPropPath + name);
    WriteBinary(writeData);
  }
}

// ---------------------------------------------------------------------------
// Binary to text

namespace {

// Walks the binary form once and puts out text as it goes, so after an error the output holds what
// was written up to there. FNesting has two jobs: it gives the indentation, and Deeper holds it to
// MaxNesting, which bounds the recursion of ConvertValue and ConvertObject.
class TBinaryToText {
 public:
  TBinaryToText(TStream* input, TStream* output) : FReader(MakeOwned<TReader>(input)), FOutput(output) {}

  void Run() {
    FReader->ReadSignature();
    ConvertObject();
  }

 private:
  void Out(const String& s) {
    std::string bytes = StringToAnsi(s);  // the text form is ASCII
    FOutput->WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
  }
  void Indent() {
    for (int i = 0; i < FNesting; ++i) Out(u"  ");
  }
  void NewLine() {
    Out(u"\r\n");
    Indent();
  }
  void Deeper() {
    if (++FNesting > MaxNesting) throw EReadError(SInvalidStreamFormat);
  }

  // Puts out the opening line of an object, such as "inherited Button1: TButton [2]", or "object
  // TButton" for one without a name. Both names are read and checked before the line is begun.
  void ConvertHeader() {
    TFilerFlags flags;
    Integer position;
    FReader->ReadPrefix(flags, position);
    String className = CheckedName(FReader->ReadStr(), false);
    FObjectName = CheckedName(FReader->ReadStr(), false, true);
    Indent();
    Out(flags.Contains(ffInherited) ? u"inherited " : flags.Contains(ffInline) ? u"inline " : u"object ");
    if (!FObjectName.empty()) Out(FObjectName + u": ");
    Out(className);
    if (flags.Contains(ffChildPos)) Out(u" [" + IntToStr(position) + u"]");
    if (FObjectName.empty()) FObjectName = className;
    Out(u"\r\n");
  }

  void ConvertString(const String& s) {
    constexpr size_t LineLength = 64;
    if (s.empty()) {
      Out(u"''");
      return;
    }
    ++FNesting;
    // k marks where the current output line began in s, and i is the character at hand. A text of
    // 65 characters starts on a new line, gives 64 in quotes and " +", then the last on a line of
    // its own. One of exactly 64 stays on the property's line, as a break is taken only while
    // characters remain.
    size_t i = 0, l = s.size();
    if (l > LineLength) NewLine();
    size_t k = i;
    do {
      bool lineBreak = false;
      // Quotes, characters below the space and those above 127 fall to the # form: it's becomes
      // 'it'#39's'. Nothing stands between the parts, so the text reader takes them as one string.
      if (s[i] >= u' ' && s[i] != u'\'' && s[i] <= 127) {
        size_t j = i;
        do {
          ++i;
        } while (i < l && s[i] >= u' ' && s[i] != u'\'' && s[i] <= 127 && i - k < LineLength);
        if (i - k >= LineLength) lineBreak = true;
        Out(u"'" + s.substr(j, i - j) + u"'");
      } else {
        Out(u"#" + IntToStr(static_cast<Integer>(s[i])));
        ++i;
        if (i - k >= LineLength) lineBreak = true;
      }
      if (lineBreak && i < l) {
        Out(u" +");
        NewLine();
        k = i;
      }
    } while (i < l);
    --FNesting;
  }

  void ConvertBinary() {
    constexpr Integer BytesPerLine = 32;
    TBytes data = FReader->ReadBinary();
    Out(u"{");
    ++FNesting;
    // Fewer than 32 bytes stay on the property's line. With 40 bytes there are two lines of their
    // own, one of 64 hex digits and one of 16.
    bool multiLine = data.size() >= static_cast<size_t>(BytesPerLine);
    for (size_t at = 0; at < data.size(); at += BytesPerLine) {
      if (multiLine) NewLine();
      String line;
      AppendHexBytes(line, data.data() + at, std::min(data.size() - at, static_cast<size_t>(BytesPerLine)));
      Out(line);
    }
    --FNesting;
    Out(u"}");
  }

  // Consumes exactly one value, chosen by the peeked marker; lists and collections recurse. The
  // letters s, c and d after a number keep its type, so that TTextToBinary writes the same marker
  // again. A float without a letter goes back as vaExtended, also where the stream held vaDouble.
  void ConvertValue() {
    switch (FReader->NextValue()) {
      case vaList:
        FReader->ReadValue();
        Out(u"(");
        Deeper();
        while (!FReader->EndOfList()) {
          NewLine();
          ConvertValue();
        }
        FReader->ReadListEnd();
        --FNesting;
        Out(u")");
        break;
      case vaInt8: case vaInt16: case vaInt32:
        Out(IntToStr(FReader->ReadInteger()));
        break;
      case vaExtended: case vaDouble: {
        Extended v = FReader->ReadFloat();
        // Eighteen decimals show a number too small for them as 0: such a
        // number is written with its exponent, so that it reads again.
        bool tiny = v != 0 && std::fabs(v) < 5e-19L;
        // The limit is half of the last place shown: eighteen decimals go in steps of 1e-18, so a
        // value under 5e-19 would round to zero.
        Out(!std::isfinite(v) ? NonFiniteText(v) : tiny ? FloatToStrF(v, ffGeneral, 16, 0) : FloatToStrF(v, ffFixed, 16, 18));
        break;
      }
      case vaSingle: {
        Single v = FReader->ReadSingle();
        Out((std::isfinite(v) ? FloatToStr(v) : NonFiniteText(v)) + u"s");
        break;
      }
      // 12.34 is held as 123400 and written as 123400c. The text converter takes those digits as
      // the scaled value and does not multiply again.
      case vaCurrency:
        // The text holds the scaled value, as the form designer writes it.
        Out(IntToStr(FReader->ReadCurrency().Value) + u"c");
        break;
      case vaDate: {
        TDateTime v = FReader->ReadDate();
        Out((std::isfinite(v) ? FloatToStr(v) : NonFiniteText(v)) + u"d");
        break;
      }
      case vaString: case vaLString: case vaWString: case vaUTF8String:
        ConvertString(FReader->ReadString());
        break;
      case vaIdent: case vaFalse: case vaTrue: case vaNil: case vaNull:
        Out(CheckedName(FReader->ReadIdent(), true));
        break;
      case vaBinary:
        ConvertBinary();
        break;
      case vaSet: {
        std::vector<String> elems = FReader->ReadSet();
        Out(u"[");
        for (size_t i = 0; i < elems.size(); ++i) {
          // Elements are identifiers, or numbers for sets of integers. A
          // number is written as the text reader gives it back (leading
          // zeros dropped), and one past 64 bits, which that reader would
          // refuse, is a damaged stream.
          const String& e = elems[i];
          // A lone "-" is not a number: digitsFrom is 1, the size test fails and CheckedName
          // refuses it. "007" is put out as 7, and "-5" stays as it is.
          size_t digitsFrom = !e.empty() && e[0] == u'-' ? 1 : 0;
          bool number = e.size() > digitsFrom &&
                        std::all_of(e.begin() + static_cast<ptrdiff_t>(digitsFrom), e.end(),
                                    [](Char c) { return c >= u'0' && c <= u'9'; });
          Int64 value = 0;
          if (number && !TryStrToInt64(e, value)) throw EReadError(SInvalidStreamFormat);
          Out((i ? u", " : u"") + (number ? IntToStr(value) : CheckedName(e, false)));
        }
        Out(u"]");
        break;
      }
      case vaCollection:
        FReader->ReadValue();
        Out(u"<");
        Deeper();
        while (!FReader->EndOfList()) {
          NewLine();
          Out(u"item");
          // The order number is optional and stands before the item's list, so the marker is only
          // peeked at. ConvertValue then prints the number between the brackets.
          TValueType next = FReader->NextValue();
          if (next == vaInt8 || next == vaInt16 || next == vaInt32) {
            Out(u" [");
            ConvertValue();
            Out(u"]");
          }
          Out(u"\r\n");
          FReader->ReadListBegin();
          // A level of its own below the collection's, so that the properties stand one step
          // further in than "item" and the "end" that closes it.
          Deeper();
          while (!FReader->EndOfList()) ConvertProperty();
          FReader->ReadListEnd();
          --FNesting;
          Indent();
          Out(u"end");
        }
        FReader->ReadListEnd();
        --FNesting;
        Out(u">");
        break;
      case vaInt64:
        Out(IntToStr(FReader->ReadInt64()));
        break;
      default:
        throw EReadError(SInvalidPropertyValue);
    }
  }

  // The indentation comes from the nesting at the time of the call, so ConvertObject and the item
  // loop go one level deeper before they call this.
  void ConvertProperty() {
    Indent();
    FPropName = CheckedName(FReader->ReadStr(), true);
    Out(FPropName + u" = ");
    ConvertValue();
    Out(u"\r\n");
  }

  // An object is a header, a list of properties and a list of child objects, each list with its
  // own end mark. Both marks have to be consumed even when the lists are empty, or the parent
  // would take the second one for the end of its own children.
  void ConvertObject() {
    ConvertHeader();
    Deeper();
    while (!FReader->EndOfList()) ConvertProperty();
    FReader->ReadListEnd();
    while (!FReader->EndOfList()) ConvertObject();
    FReader->ReadListEnd();
    --FNesting;
    Indent();
    Out(u"end\r\n");
  }

  TOwned<TReader> FReader;
  TStream* FOutput;
  int FNesting = 0;
  String FObjectName, FPropName;
};

// ---------------------------------------------------------------------------
// Text to binary

enum TToken : int { toEOF = 0, toSymbol = 1, toString = 2, toInteger = 3, toFloat = 4, toWString = 5 };

// The tokens of the text form: symbols (dotted names are read as a symbol
// followed by "." and another), strings of quoted and #-coded parts,
// integers (decimal or $-hex), floats with an optional s, c or d suffix,
// and single characters.
class TFormParser {
 public:
  // Takes the rest of the input into memory and scans the first token, so Token can be tested
  // right after construction.
  explicit TFormParser(TStream* input) {
    Int64 n = input->Size() - input->Position();
    FText.resize(static_cast<size_t>(n));
    if (n > 0) input->ReadBuffer(FText.data(), static_cast<Integer>(n));
    // A form text saved as UTF-8 by an editor may start with the byte order mark.
    if (FText.compare(0, 3, "\xEF\xBB\xBF") == 0) FPos = 3;
    NextToken();
  }

  int Token() const { return FToken; }
  const String& TokenString() const { return FTokenString; }
  Int64 TokenInt() const { return FTokenInt; }
  Extended TokenFloat() const { return FTokenFloat; }
  Char FloatType() const { return FFloatType; }

  // Blanks are skipped at the start of NextToken, not at its end, so FLine still names the line of
  // the current token when a converter reports an error about it.
  [[noreturn]] void Error(const String& message) const {
    throw EParserError(Format(SParseError, {message, FLine}));
  }
  // Token kinds and single characters share one int: the kinds are 0 to 5, and a sign such as ']'
  // stands as its own code and can be passed directly. The token expected, not the one found,
  // picks the message.
  void CheckToken(int t) const {
    if (FToken == t) return;
    switch (t) {
      case toSymbol: Error(SIdentifierExpected);
      case toString: case toWString: Error(SStringExpected);
      case toInteger: case toFloat: Error(SNumberExpected);
      default: Error(Format(SCharExpected, {String(1, static_cast<Char>(t))}));
    }
  }
  bool TokenSymbolIs(const char16_t* s) const { return FToken == toSymbol && SameText(FTokenString, s); }
  void CheckTokenSymbol(const char16_t* s) const {
    if (!TokenSymbolIs(s)) Error(Format(SCharExpected, {String(s)}));
  }

  // Scans one token and leaves its text or number in the field for its kind. The text is cleared
  // on each call, so a converter that needs a name later has to copy it before moving on, as
  // ConvertHeader and ConvertProperty do.
  int NextToken() {
    SkipBlanks();
    FTokenString.clear();
    FFloatType = 0;
    if (FPos >= FText.size()) return FToken = toEOF;
    unsigned char c = static_cast<unsigned char>(FText[FPos]);
    if (std::isalpha(c) || c == '_') {
      size_t start = FPos;
      while (FPos < FText.size() && (std::isalnum(static_cast<unsigned char>(FText[FPos])) || FText[FPos] == '_')) ++FPos;
      FTokenString = AnsiToString(FText.substr(start, FPos - start));
      return FToken = toSymbol;
    }
    if (c == '\'' || c == '#') return FToken = ReadString();
    if (c == '$') {
      // Up to sixteen digits are taken, a full 64-bit pattern: $FF is 255, and sixteen F digits
      // come out as -1.
      size_t start = ++FPos;
      while (FPos < FText.size() && std::isxdigit(static_cast<unsigned char>(FText[FPos]))) ++FPos;
      if (FPos == start || FPos - start > 16) Error(SNumberExpected);
      FTokenInt = static_cast<Int64>(std::stoull(FText.substr(start, FPos - start), nullptr, 16));
      return FToken = toInteger;
    }
    // Tested before the single characters, since a "+" without INF after it must stay the sign
    // that joins strings. The comparison may start at the very end of the text, where it finds no
    // match.
    if ((c == '+' || c == '-') && FText.compare(FPos + 1, 3, "INF") == 0) {
      FTokenFloat = c == '-' ? -std::numeric_limits<Extended>::infinity() : std::numeric_limits<Extended>::infinity();
      FPos += 4;
      ReadFloatType();
      // "+INFINITY" or "+INF1" is no number of ours.
      if (FPos < FText.size() && (std::isalnum(static_cast<unsigned char>(FText[FPos])) || FText[FPos] == '_'))
        Error(SNumberExpected);
      return FToken = toFloat;
    }
    if (std::isdigit(c) || (c == '-' && FPos + 1 < FText.size() && std::isdigit(static_cast<unsigned char>(FText[FPos + 1])))) {
      size_t start = FPos++;
      bool isFloat = false;
      // Collects what may belong to a number and leaves the judgement to the conversions below. In
      // 1.5e-3 the minus is taken because an e stands before it; in 5-3 it ends the number at 5.
      while (FPos < FText.size()) {
        char d = FText[FPos];
        if (std::isdigit(static_cast<unsigned char>(d))) {
          ++FPos;
        } else if (d == '.' || d == 'e' || d == 'E' ||
                   ((d == '+' || d == '-') && (FText[FPos - 1] == 'e' || FText[FPos - 1] == 'E'))) {
          isFloat = true;
          ++FPos;
        } else {
          break;
        }
      }
      std::string number = FText.substr(start, FPos - start);
      // The letter alone makes it a float: 123400c has no point, yet it must reach the currency
      // branch and not WriteInteger.
      if (ReadFloatType()) isFloat = true;
      if (isFloat) {
        if (!TryStrToFloat(AnsiToString(number), FTokenFloat)) Error(SNumberExpected);
        return FToken = toFloat;
      }
      // strtoll reports an overflow through errno, which has to be cleared beforehand. A number
      // past 64 bits is then refused instead of being held at the limit.
      errno = 0;
      char* end = nullptr;
      long long v = std::strtoll(number.c_str(), &end, 10);
      if (errno == ERANGE || *end) Error(SNumberExpected);
      FTokenInt = v;
      return FToken = toInteger;
    }
    ++FPos;
    return FToken = c;
  }

  // A number's type letter (s, c or d) where one follows; whether one did.
  bool ReadFloatType() {
    // strchr also finds the zero that ends its set, so a zero byte in the text has to be excluded
    // by a test of its own.
    if (FPos >= FText.size() || !std::strchr("sScCdD", FText[FPos]) || FText[FPos] == 0) return false;
    FFloatType = static_cast<Char>(FText[FPos++]);
    return true;
  }

  // The NaN of the text form ("NAN", and "NANs", "NANc", "NANd" with a
  // type letter) where the symbol just read is one; the parser then stands
  // on a float token of that type.
  bool TokenIsNaN() {
    // ConvertValue alone asks this, at the start of a value, so NAN can still serve as the name of
    // a property or component. Case counts here: "nan" stays an identifier.
    if (FToken != toSymbol || FTokenString.size() > 4 || FTokenString.compare(0, 3, u"NAN") != 0) return false;
    if (FTokenString.size() == 4 && !std::strchr("sScCdD", static_cast<char>(FTokenString[3]))) return false;
    FFloatType = FTokenString.size() == 4 ? FTokenString[3] : 0;
    FTokenFloat = std::numeric_limits<Extended>::quiet_NaN();
    FToken = toFloat;
    return true;
  }

  // The bytes of a { } block, the parser standing on "{"; ends after "}".
  TBytes HexToBinary() {
    TBytes out;
    // Holds the first digit of a pair, or -1 between pairs: 4 and then F give 4 << 4 | 15, which
    // is 0x4F. Blanks may stand anywhere, even inside a pair, while a digit left over at the
    // closing brace is an error.
    int half = -1;
    for (;;) {
      if (FPos >= FText.size()) Error(SInvalidBinary);
      char c = FText[FPos++];
      if (c == '}') break;
      if (c == '\n') ++FLine;
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
      int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
              : (c >= 'A' && c <= 'F')                   ? c - 'A' + 10
              : (c >= 'a' && c <= 'f')                   ? c - 'a' + 10
                                                         : -1;
      if (v < 0) Error(SInvalidBinary);
      if (half < 0) {
        half = v;
      } else {
        out.push_back(static_cast<uint8_t>(half << 4 | v));
        half = -1;
      }
    }
    if (half >= 0) Error(SInvalidBinary);
    // The closing brace becomes the current token without scanning on. ConvertValue's last
    // NextToken then moves past it, as it does for the other closing signs.
    FToken = '}';
    return out;
  }

 private:
  void SkipBlanks() {
    while (FPos < FText.size()) {
      char c = FText[FPos];
      if (c == '\n') ++FLine;
      if (c != ' ' && c != '\t' && c != '\r' && c != '\n') break;
      ++FPos;
    }
  }

  int ReadString() {
    // Joins quoted and coded parts as long as they touch: 'it'#39's' is one token, it's. Two
    // quotes inside a quoted part stand for one. A blank or another character ends the token, and
    // the "+" that continues a string is left to ConvertValue.
    bool wide = false;
    while (FPos < FText.size()) {
      char c = FText[FPos];
      if (c == '\'') {
        ++FPos;
        // The bytes between quotes are text in the file's own encoding,
        // judged as the binary form's 8-bit strings are.
        std::string bytes;
        for (;;) {
          // A quoted part has to close on its own line, so a forgotten quote is reported there
          // instead of swallowing the lines after it.
          if (FPos >= FText.size() || FText[FPos] == '\r' || FText[FPos] == '\n') Error(SInvalidString);
          char d = FText[FPos++];
          if (d == '\'') {
            if (FPos < FText.size() && FText[FPos] == '\'') {
              bytes += '\'';
              ++FPos;
              continue;
            }
            break;
          }
          bytes += d;
        }
        FTokenString += DecodeBytes(bytes);
      } else if (c == '#') {
        ++FPos;
        size_t start = FPos;
        bool hex = FPos < FText.size() && FText[FPos] == '$';
        if (hex) start = ++FPos;
        while (FPos < FText.size() && (hex ? std::isxdigit(static_cast<unsigned char>(FText[FPos]))
                                           : std::isdigit(static_cast<unsigned char>(FText[FPos]))))
          ++FPos;
        // At most six digits keep stoul within its range, and the next test then limits the code
        // to one 16-bit character. #233 and #$E9 are the same character.
        if (FPos == start || FPos - start > 6) Error(SInvalidString);
        unsigned long code = std::stoul(FText.substr(start, FPos - start), nullptr, hex ? 16 : 10);
        if (code > 0xFFFF) Error(SInvalidString);
        if (code > 0xFF) wide = true;
        FTokenString += static_cast<Char>(code);
      } else {
        break;
      }
    }
    return wide ? toWString : toString;
  }

  std::string FText;
  size_t FPos = 0;
  int FLine = 1;
  int FToken = toEOF;
  String FTokenString;
  Int64 FTokenInt = 0;
  Extended FTokenFloat = 0;
  Char FFloatType = 0;
};

// Goes down through the tokens and writes each construct as it is recognised. A converter starts
// with the parser on the first token of its construct and leaves it on the first one after it. A
// new branch has to keep to this, or its caller misreads what follows.
class TTextToBinary {
 public:
  TTextToBinary(TStream* input, TStream* output) : FParser(input), FWriter(MakeOwned<TWriter>(output)) {}

  void Run() {
    FWriter->WriteSignature();
    ConvertObject();
  }

 private:
  void Deeper() {
    if (++FNesting > MaxNesting) FParser.Error(SInvalidStreamFormat);
  }

  // Gives -1 when no bracket stands here, and then consumes nothing. "[3]" gives 3 and is passed
  // over whole.
  Integer OrderModifier() {
    if (FParser.Token() != '[') return -1;
    FParser.NextToken();
    FParser.CheckToken(toInteger);
    Integer result = static_cast<Integer>(FParser.TokenInt());
    FParser.NextToken();
    FParser.CheckToken(']');
    FParser.NextToken();
    return result;
  }

  void ConvertHeader(bool isInherited, bool isInline) {
    FParser.CheckToken(toSymbol);
    // What the first name is shows only with the next token. After a colon it was the object's
    // name and the class follows, as in "Button1: TButton"; "TButton" alone is the class, and the
    // object name stays empty.
    String className = FParser.TokenString(), objectName;
    if (FParser.NextToken() == ':') {
      FParser.NextToken();
      FParser.CheckToken(toSymbol);
      objectName = className;
      className = FParser.TokenString();
      FParser.NextToken();
    }
    TFilerFlags flags;
    Integer position = OrderModifier();
    if (isInherited) flags.Include(ffInherited);
    if (isInline) flags.Include(ffInline);
    if (position >= 0) flags.Include(ffChildPos);
    // The text has the name first and the position last, while the binary form wants prefix, class
    // and name in this order. Hence the whole header is parsed before any of it is written.
    FWriter->WritePrefix(flags, position);
    FWriter->WriteStr(Stored(className));
    FWriter->WriteStr(Stored(objectName));
  }

  void ConvertValue() {
    int t = FParser.Token();
    if (t == toString || t == toWString) {
      String s = FParser.TokenString();
      // Parts joined by "+" become one string again, which undoes the line breaks ConvertString
      // makes. The search for a "+" has already moved past the string, so this branch returns
      // instead of going on to the last NextToken.
      while (FParser.NextToken() == '+') {
        FParser.NextToken();
        if (FParser.Token() != toString && FParser.Token() != toWString) FParser.CheckToken(toString);
        s += FParser.TokenString();
      }
      FWriter->WriteString(s);
      return;
    }
    // The call turns the parser's token into a float, and t has to follow, or the switch would
    // still take the symbol branch and store an identifier.
    if (FParser.TokenIsNaN()) t = toFloat;
    switch (t) {
      case toSymbol: {
        // A reference to another form's component is a dotted name.
        String ident = FParser.TokenString();
        while (FParser.NextToken() == '.') {
          FParser.NextToken();
          FParser.CheckToken(toSymbol);
          ident += u"." + FParser.TokenString();
        }
        FWriter->WriteIdent(Stored(ident));
        return;
      }
      case toInteger:
        FWriter->WriteInteger(FParser.TokenInt());
        break;
      case toFloat:
        switch (FParser.FloatType()) {
          case u's': case u'S': FWriter->WriteSingle(static_cast<Single>(FParser.TokenFloat())); break;
          case u'c': case u'C': {
            // A scaled value no currency holds is damaged text, not one to wrap around.
            Extended scaled = std::round(FParser.TokenFloat());
            if (!FitsInt64(scaled)) FParser.Error(SInvalidPropertyValue);
            FWriter->WriteCurrency(Currency::FromScaled(static_cast<int64_t>(scaled)));
            break;
          }
          case u'd': case u'D': FWriter->WriteDate(static_cast<TDateTime>(FParser.TokenFloat())); break;
          default: FWriter->WriteFloat(FParser.TokenFloat());
        }
        break;
      case '[': {
        FParser.NextToken();
        std::vector<String> elems;
        if (FParser.Token() != ']') {
          for (;;) {
            // An element may be a name or an integer. An integer is stored by its decimal text, so
            // $10 becomes "16".
            if (FParser.Token() != toInteger) FParser.CheckToken(toSymbol);
            elems.push_back(FParser.Token() == toInteger ? IntToStr(FParser.TokenInt()) : FParser.TokenString());
            if (FParser.NextToken() == ']') break;
            FParser.CheckToken(',');
            FParser.NextToken();
          }
        }
        // Checked before WriteSet starts, so that a name that is too long is reported with its
        // line and not as a write error.
        for (const String& e : elems) Stored(e);
        FWriter->WriteSet(elems);
        break;
      }
      case '(':
        FParser.NextToken();
        Deeper();
        FWriter->WriteListBegin();
        while (FParser.Token() != ')') {
          // At the end of the text this raises and names the missing sign; ConvertValue would only
          // complain of an invalid value.
          if (FParser.Token() == toEOF) FParser.CheckToken(')');
          ConvertValue();
        }
        FWriter->WriteListEnd();
        --FNesting;
        break;
      case '{':
        FWriter->WriteBinary(FParser.HexToBinary());
        break;
      case '<':
        FParser.NextToken();
        Deeper();
        FWriter->WriteValue(vaCollection);
        while (FParser.Token() != '>') {
          FParser.CheckTokenSymbol(u"item");
          FParser.NextToken();
          // A written [3] becomes a plain integer in front of the item's list, where
          // ReadCollection and SkipValue look for it.
          Integer order = OrderModifier();
          if (order != -1) FWriter->WriteInteger(order);
          FWriter->WriteListBegin();
          while (!FParser.TokenSymbolIs(u"end")) {
            if (FParser.Token() == toEOF) FParser.CheckTokenSymbol(u"end");
            ConvertProperty();
          }
          FWriter->WriteListEnd();
          FParser.NextToken();
        }
        FWriter->WriteListEnd();
        --FNesting;
        break;
      default:
        FParser.Error(SInvalidPropertyValue);
    }
    // Numbers and closing signs are still the current token here and are passed now. The string
    // and identifier branches had to look one token ahead and have returned above.
    FParser.NextToken();
  }

  // A name as the binary form stores it, in at most 255 bytes: a longer one
  // is damaged text, told with its line.
  const String& Stored(const String& name) const {
    if (name.size() > 255) FParser.Error(u"A name of more than 255 characters");
    return name;
  }

  void ConvertProperty() {
    FParser.CheckToken(toSymbol);
    String name = FParser.TokenString();
    FParser.NextToken();
    // A dotted path becomes one stored name: "Font.Size = 8" writes the single string Font.Size,
    // which ReadProperty takes apart again.
    while (FParser.Token() == '.') {
      FParser.NextToken();
      FParser.CheckToken(toSymbol);
      name += u"." + FParser.TokenString();
      FParser.NextToken();
    }
    FWriter->WriteStr(Stored(name));
    FParser.CheckToken('=');
    FParser.NextToken();
    ConvertValue();
  }

  void ConvertObject() {
    bool isInherited = false, isInline = false;
    // TokenSymbolIs ignores case, so these match the lower-case words the other converter puts
    // out.
    if (FParser.TokenSymbolIs(u"INHERITED"))
      isInherited = true;
    else if (FParser.TokenSymbolIs(u"INLINE"))
      isInline = true;
    else
      FParser.CheckTokenSymbol(u"OBJECT");
    Deeper();
    FParser.NextToken();
    ConvertHeader(isInherited, isInline);
    auto startsObject = [this] {
      return FParser.TokenSymbolIs(u"OBJECT") || FParser.TokenSymbolIs(u"INHERITED") ||
             FParser.TokenSymbolIs(u"INLINE");
    };
    // Properties come first, children after them. The first object keyword ends the properties for
    // good: in the second loop a token that starts no child and is not END is an error.
    while (!FParser.TokenSymbolIs(u"END") && !startsObject()) {
      if (FParser.Token() == toEOF) FParser.CheckTokenSymbol(u"END");
      ConvertProperty();
    }
    FWriter->WriteListEnd();
    while (!FParser.TokenSymbolIs(u"END")) {
      if (!startsObject()) FParser.CheckTokenSymbol(u"END");
      ConvertObject();
    }
    FWriter->WriteListEnd();
    FParser.NextToken();
    --FNesting;
  }

  TFormParser FParser;
  TOwned<TWriter> FWriter;
  int FNesting = 0;
};

}  // namespace

void ObjectBinaryToText(TStream* input, TStream* output) { TBinaryToText(input, output).Run(); }

void ObjectTextToBinary(TStream* input, TStream* output) { TTextToBinary(input, output).Run(); }

// ---------------------------------------------------------------------------
// Named integer values

namespace {

// The two converters of one integer type, from name to number and back. ReadPropValue and
// WriteProperty look them up by the property's type.
struct TIntConsts {
  PTypeInfo Type;
  TIdentToInt IdentToInt;
  TIntToIdent IntToIdent;
};

std::vector<TIntConsts>& IntConsts() {
  static std::vector<TIntConsts> list;
  return list;
}
// Guards the list above; the four functions that register, unregister and look up converters take
// it.
std::mutex& IntConstsLock() {
  static std::mutex lock;
  return lock;
}

// The caller must hold the lock and be done with the pointer before letting it go, since a
// registration may move the elements. The two lookups below therefore copy the converter out while
// the lock is held.
const TIntConsts* FindIntConsts(PTypeInfo type) {
  for (const TIntConsts& c : IntConsts())
    if (c.Type == type) return &c;
  return nullptr;
}

}  // namespace

void RegisterIntegerConsts(PTypeInfo intType, TIdentToInt identToInt, TIntToIdent intToIdent) {
  std::lock_guard<std::mutex> guard(IntConstsLock());
  // An earlier entry of the same type goes first, so a second registration replaces the first and
  // a lookup has one entry at most to find.
  std::erase_if(IntConsts(), [&](const TIntConsts& c) { return c.Type == intType; });
  IntConsts().push_back(TIntConsts{intType, identToInt, intToIdent});
}

void UnregisterIntegerConsts(PTypeInfo intType) {
  std::lock_guard<std::mutex> guard(IntConstsLock());
  std::erase_if(IntConsts(), [&](const TIntConsts& c) { return c.Type == intType; });
}

TIdentToInt FindIdentToInt(PTypeInfo intType) {
  std::lock_guard<std::mutex> guard(IntConstsLock());
  const TIntConsts* c = FindIntConsts(intType);
  return c ? c->IdentToInt : nullptr;
}

TIntToIdent FindIntToIdent(PTypeInfo intType) {
  std::lock_guard<std::mutex> guard(IntConstsLock());
  const TIntConsts* c = FindIntConsts(intType);
  return c ? c->IntToIdent : nullptr;
}

// ---------------------------------------------------------------------------
// Reading components

namespace {

// vaInt64 is left out, because ReadInteger does not take it.
bool IsIntegerValue(TValueType v) { return v == vaInt8 || v == vaInt16 || v == vaInt32; }
bool IsStringValue(TValueType v) { return v == vaString || v == vaLString || v == vaWString || v == vaUTF8String; }

// A component of the class a form names, made under `owner`. A registered
// class that is no component is refused before anything is made of it.
TComponent* MakeComponent(const String& className, TComponent* owner) {
  TClass cls = FindClass(className);
  // The class is tested before anything is created. The cast below then covers both ways to fail,
  // a class that is no component and an instance that could not be made.
  TObject* made = TObject::ClassInheritsFrom(cls, TComponent::StaticClass()) ? CreateInstance(cls, owner) : nullptr;
  auto* component = dynamic_cast<TComponent*>(made);
  if (!component) {
    FreeObject(made);
    throw EReadError(Format(u"Class %s not found", {className}));
  }
  return component;
}

// Joins the elements into the text handed to SetSetProp, such as "a,b". An empty set gives an
// empty string.
String SetText(const std::vector<String>& elems) {
  String text;
  for (const String& e : elems) text += (text.empty() ? u"" : u",") + e;
  return text;
}

}  // namespace

// The counterpart of the markers WriteProperty chooses for variants: vaNil becomes Empty and
// vaNull becomes Null, so the two stay apart. A marker with no variant here was only peeked at, so
// its value is skipped before the raise.
Variant TReader::ReadVariant() {
  switch (NextValue()) {
    case vaNil: case vaNull:
      return ReadValue() == vaNull ? Null() : Variant();
    case vaFalse: case vaTrue:
      return Variant(ReadBoolean());
    case vaInt8: case vaInt16: case vaInt32:
      return Variant(ReadInteger());
    case vaInt64:
      return Variant(static_cast<long long>(ReadInt64()));
    case vaExtended: case vaDouble:
      return Variant(static_cast<double>(ReadFloat()));
    case vaSingle:
      return Variant(ReadSingle());
    case vaCurrency:
      return Variant(ReadCurrency());
    case vaDate:
      return Variant::FromDateTime(ReadDate());
    case vaString: case vaLString: case vaWString: case vaUTF8String:
      return Variant(ReadString());
    default:
      SkipValue();
      throw EReadError(SInvalidPropertyValue);
  }
}

// The kind of the property, not the marker, picks the reader, and the readers convert between
// related markers. An integer 3 in the stream thus suits an Int64 property and a float one as
// well.
void TReader::ReadPropValue(TPersistent* instance, PPropInfo prop) {
  PTypeInfo type = prop->PropType();
  if (!type) throw EReadError(SInvalidPropertyValue);
  switch (type->Kind) {
    case tkInteger: case tkChar: case tkWChar:
      // A name in place of a number needs a converter registered for this very type. Without one,
      // or when the converter does not know the name, the value is refused.
      if (NextValue() == vaIdent) {
        String ident = ReadIdent();
        Integer value = 0;
        TIdentToInt toInt = FindIdentToInt(type);
        if (!toInt || !toInt(ident, value)) throw EReadError(SInvalidPropertyValue);
        SetOrdProp(instance, prop, value);
      } else if (type->Kind != tkInteger && IsStringValue(NextValue())) {
        // A character as form files commonly hold it: a string of one ('*',
        // #9). We write the code as a number; both read alike.
        String text = ReadString();
        // For tkChar the text goes to ANSI and back and has to come out unchanged. A character the
        // code page lacks would otherwise be stored as some substitute.
        std::string ansi = type->Kind == tkChar ? StringToAnsi(text) : std::string();
        if (text.size() != 1 || (type->Kind == tkChar && (ansi.size() != 1 || AnsiToString(ansi) != text)))
          throw EReadError(SInvalidPropertyValue);
        // The cast keeps codes above 127 positive: the byte E9 is 233, where a signed char would
        // give -23.
        SetOrdProp(instance, prop, type->Kind == tkChar ? static_cast<uint8_t>(ansi[0]) : text[0]);
      } else {
        SetOrdProp(instance, prop, ReadInteger());
      }
      break;
    case tkEnumeration:
      SetEnumProp(instance, prop, ReadIdent());
      break;
    case tkSet:
      SetSetProp(instance, prop, SetText(ReadSet()));
      break;
    case tkFloat:
      SetFloatProp(instance, prop, ReadFloat());
      break;
    case tkString: case tkLString: case tkWString: case tkUString:
      SetStrProp(instance, prop, ReadString());
      break;
    case tkInt64:
      SetInt64Prop(instance, prop, ReadInt64());
      break;
    case tkVariant:
      SetVariantProp(instance, prop, ReadVariant());
      break;
    case tkClass:
      switch (NextValue()) {
        case vaNil:
          ReadValue();
          SetObjectProp(instance, prop, nullptr);
          break;
        // A collection is filled, not replaced: the object must already hold one, and the items
        // read go into it.
        case vaCollection: {
          auto* collection = dynamic_cast<TCollection*>(GetObjectProp(instance, prop));
          if (!collection) {
            SkipValue();
            throw EReadError(SInvalidPropertyValue);
          }
          ReadCollection(collection);
          break;
        }
        // The entry carries the current component's name for a later error message, and the items
        // open now, so that ReadCollection can drop it when one of them is freed before the
        // references are set.
        default:
          // A component named here is set once every component is read.
          FFixups.push_back(TFixup{instance, prop, ReadIdent(), FCurrent ? FCurrent->Name() : String(), FItems});
      }
      break;
    case tkMethod:
      if (NextValue() == vaNil) {
        ReadValue();
        SetMethodProp(instance, prop, TMethod{});
      } else {
        String name = ReadIdent();
        // The root's own method is bound by name, which checks that its
        // signature is the event's.
        if (Root() && FindPublishedMethod(Root()->ClassType(), name)) {
          SetMethodProp(instance, prop->Name, Root(), name);
        } else {
          TMethod method = FindMethod(Root(), name);
          // A null method at this point means that OnFindMethod cleared the error without giving a
          // method; the event then stays as it is.
          if (!method.IsNull()) SetMethodProp(instance, prop, method);
        }
      }
      break;
    default:
      SkipValue();
      throw EReadError(Format(SInvalidPropertyType, {type->Name}));
  }
}

// Starts from the root's own answer, which OnFindMethod may overrule both ways: supply a method
// and clear the error, or set the error for a method that was found.
TMethod TReader::FindMethod(TComponent* root, const String& methodName) {
  TMethod method = root ? root->MethodAddress(methodName) : TMethod();
  bool error = method.IsNull();
  if (OnFindMethod) OnFindMethod(this, methodName, method, error);
  if (error) throw EReadError(Format(SUnknownMethod, {methodName}));
  return method;
}

void TReader::ReadProperty(TPersistent* instance) {
  String path = ReadStr();
  TPersistent* target = instance;
  try {
    // For "Font.Color" the loop moves target from the instance to its Font object, and start ends
    // up at Color. A name without a dot runs no round and is looked up on the instance itself.
    size_t start = 0;
    for (size_t dot; (dot = path.find(u'.', start)) != String::npos; start = dot + 1) {
      String part = path.substr(start, dot - start);
      PPropInfo p = GetPropInfo(target, part);
      // A name the object does not publish is told as such; only a property
      // that holds no persistent object makes the path itself wrong.
      if (!p) {
        SkipValue();
        throw EReadError(Format(SUnknownProperty, {part}));
      }
      TObject* sub = p->PropType() && p->PropType()->Kind == tkClass ? GetObjectProp(target, p) : nullptr;
      target = dynamic_cast<TPersistent*>(sub);
      if (!target) throw EReadError(SInvalidPropertyPath);
    }
    String name = path.substr(start);
    if (PPropInfo prop = GetPropInfo(target, name)) {
      ReadPropValue(target, prop);
      return;
    }
    // Not published: perhaps one the object defines itself.
    FPropName = name;
    // Cleared right before the object is asked, so that a true left by an earlier property is not
    // taken for this one.
    FPropertyHandled = false;
    CallDefineProperties(target, this);
    // No callback took the name, so its value is still unread and has to be skipped before the
    // raise.
    if (!FPropertyHandled) {
      SkipValue();
      throw EReadError(Format(SUnknownProperty, {name}));
    }
  } catch (const EReadError& e) {
    // An error in an item's property also passes through the ReadProperty that reads the
    // collection. A message already worded this way goes on unchanged, so it keeps the innermost
    // path and is not wrapped once more at each level.
    if (e.Message().rfind(u"Error reading ", 0) == 0) throw;
    throw EReadError(Format(SPropertyException, {FCurrent ? FCurrent->Name() : String(), path, e.Message()}));
  } catch (const Exception& e) {
    throw EReadError(Format(SPropertyException, {FCurrent ? FCurrent->Name() : String(), path, e.Message()}));
  }
}

void TReader::ReadCollection(TCollection* collection) {
  CheckValue(vaCollection);
  collection->BeginUpdate();
  TScopeExit endUpdate([collection] { collection->EndUpdate(); });
  // A collection named twice (damaged data) frees the items read the first
  // time: the references they, and what they hold, wait for go with them.
  if (collection->Count() > 0) {
    std::vector<TCollectionItem*> freed;
    for (int i = 0; i < collection->Count(); ++i) freed.push_back(collection->Items(i));
    std::erase_if(FFixups, [&freed](const TFixup& f) {
      return std::any_of(f.Items.begin(), f.Items.end(), [&freed](TCollectionItem* item) {
        return std::find(freed.begin(), freed.end(), item) != freed.end();
      });
    });
  }
  collection->Clear();
  while (!EndOfList()) {
    // The order number is read and dropped; items are added in the order of the stream.
    if (IsIntegerValue(NextValue())) ReadInteger();
    TCollectionItem* item = collection->Add();
    // References read while this item is open record it, together with the items around it when
    // collections nest.
    FItems.push_back(item);
    TScopeExit leave([this] { FItems.pop_back(); });
    ReadListBegin();
    while (!EndOfList()) ReadProperty(item);
    ReadListEnd();
  }
  ReadListEnd();
}

// Reads one component with its properties and children. With a null argument the component is
// looked up when the stream marks it inherited and made otherwise. ReadData calls it so for each
// child, with FOwner and FParent set for that level.
TComponent* TReader::ReadComponent(TComponent* component) {
  if (++FDepth > MaxNesting) throw EReadError(SInvalidStreamFormat);
  TScopeExit leave([this] { --FDepth; });
  TFilerFlags flags;
  Integer childPos;
  ReadPrefix(flags, childPos);
  String className = ReadStr();
  String name = ReadStr();
  TComponent* result = component;
  bool made = false;
  if (!result && flags.Contains(ffInherited)) {
    // The ancestor's form data made it already.
    result = FOwner ? FOwner->FindComponent(name) : nullptr;
    if (!result) throw EReadError(Format(u"Ancestor for '%s' not found", {name}));
  }
  if (!result) {
    result = MakeComponent(className, FOwner);
    made = true;
  }
  try {
    // Both states are set before the first property, so a setter can tell loading from a change by
    // code. csReading ends with the component's own data, while csLoading is not cleared here, as
    // the references are still to come.
    result->SetComponentState(csLoading, true);
    result->SetComponentState(csReading, true);
    if (flags.Contains(ffInline)) result->SetComponentState(csInline, true);
    if (!flags.Contains(ffInherited)) result->SetName(name);
    // Name and parent are in place before ReadData, so the property setters already find them.
    if (FParent && result->HasParent()) result->SetParentComponent(FParent);
    // Naming the component set the root's field of its name; a field that
    // cannot hold it means the form does not fit its class.
    if (result->Owner() == Root() && !result->SetReference(true))
      throw EReadError(Format(SPropertyException, {Root()->Name(), result->Name(), SInvalidPropertyValue}));
    if (std::find(FLoaded.begin(), FLoaded.end(), result) == FLoaded.end()) FLoaded.push_back(result);
    ReadData(result);
    result->SetComponentState(csReading, false);
    // Written at another place among its parent's children than the
    // ancestor's data put it (moved, or added before inherited ones).
    if (flags.Contains(ffChildPos)) {
      // The parent the component itself reports comes first; one that reports none falls back to
      // the parent being read into, then to the root.
      TComponent* parent = result->GetParentComponent();
      if (!parent) parent = FParent ? FParent : Root();
      if (parent) parent->SetChildOrder(result, childPos);
    }
  } catch (...) {
    if (made) {
      // Both lists hold plain pointers, so the component's entries go before it is freed. One that
      // was found or passed in is left alive.
      std::erase(FLoaded, result);
      std::erase_if(FFixups, [result](const TFixup& f) { return f.Instance == result; });
      FreeObject(result);
    }
    throw;
  }
  return result;
}

void TReader::ReadData(TComponent* instance) {
  // FCurrent gives the component's name to error messages and reference entries. Reading a child
  // changes it, so the previous one is put back at the end.
  TComponent* previous = FCurrent;
  FCurrent = instance;
  TScopeExit restore([this, previous] { FCurrent = previous; });
  while (!EndOfList()) ReadProperty(instance);
  ReadListEnd();
  TComponent* oldParent = FParent;
  TComponent* oldOwner = FOwner;
  // From here on the children are read: the instance says which parent and owner they get, and the
  // root owns them when it names no owner. The old pair comes back at the end, also after a raise,
  // for the siblings that follow.
  FParent = instance->GetChildParent();
  FOwner = instance->GetChildOwner();
  if (!FOwner) FOwner = Root();
  TScopeExit back([this, oldParent, oldOwner] {
    FParent = oldParent;
    FOwner = oldOwner;
  });
  while (!EndOfList()) ReadComponent(nullptr);
  ReadListEnd();
}

void TReader::FixupReferences() {
  // Taken out of the member first, so that the reader keeps no entries even when setting one of
  // them raises.
  std::vector<TFixup> fixups = std::move(FFixups);
  FFixups.clear();
  for (const TFixup& f : fixups) {
    TComponent* root = Root();
    TComponent* target = nullptr;
    if (root && SameText(f.Name, root->Name())) {
      target = root;
    } else if (root) {
      // A dotted name leads through the components that own one another, as
      // the writer names a component that one of the root's own owns
      // ("Frame1.Button1").
      target = root;
      // For "Frame1.Button1" the root is asked for Frame1, and what it finds is asked for Button1.
      // A part that is not there makes target null, which ends the loop.
      for (size_t start = 0; target;) {
        size_t dot = f.Name.find(u'.', start);
        target = target->FindComponent(f.Name.substr(start, dot == String::npos ? String::npos : dot - start));
        if (dot == String::npos) break;
        start = dot + 1;
      }
    }
    // A name of another form ("Form2.Button1") or one not there stays unset;
    // a component of another class than the property's is refused.
    if (!target) continue;
    try {
      SetObjectProp(f.Instance, f.Prop, target);
    } catch (const Exception& e) {
      throw EReadError(Format(SPropertyException, {f.Where, f.Prop->Name, e.Message()}));
    }
  }
}

namespace {

// What reading form data raises: the errors of the data as they are, and
// anything else that making its components or setting their properties
// raised (a name taken twice, a value a setter refuses) as EReadError with
// its message, so that a caller has one kind of failure to handle for
// damaged form data.
[[noreturn]] void RaiseAsReadError() {
  // The bare throw raises the exception now being handled again, so this function may be called
  // only from inside a catch block. An exception not derived from Exception matches no clause here
  // and goes on unchanged.
  try {
    throw;
  } catch (const EReadError&) {
    throw;
  } catch (const EParserError&) {
    throw;
  } catch (const EClassNotFound&) {
    throw;
  } catch (const EAbort&) {
    throw;
  } catch (const Exception& e) {
    throw EReadError(e.Message());
  }
}

}  // namespace

TComponent* TReader::ReadRootComponent(TComponent* root) {
  ReadSignature();
  TFilerFlags flags;
  Integer childPos;
  // The root's flags and position are read just to get past them, and the class name matters only
  // when no root was passed in.
  ReadPrefix(flags, childPos);
  String className = ReadStr();
  String name = ReadStr();
  bool made = false;
  if (!root) {
    root = MakeComponent(className, nullptr);
    made = true;
  }
  try {
    SetRoot(root);
    SetLookupRoot(root);
    root->SetComponentState(csLoading, true);
    root->SetComponentState(csReading, true);
    // A second form of one class under one owner (two windows the
    // application owns) cannot take the name the first has: it becomes
    // "Name_1", "Name_2", ... as the first free one.
    if (root->Name().empty()) {
      String unique = name;
      TComponent* owner = root->Owner();
      // With "Main" taken, the first round makes it "Main_1", and the next looks whether that is
      // free. Without an owner there is nothing to clash with, and the name stays as it is.
      for (int i = 1; owner && !name.empty() && owner->FindComponent(unique); ++i)
        unique = name + u"_" + IntToStr(i);
      root->SetName(unique);
    }
    FLoaded.clear();
    FLoaded.push_back(root);
    FOwner = root;
    FParent = root;
    ReadData(root);
    root->SetComponentState(csReading, false);
    // Runs when the components have all been read and before Loaded is called, so a Loaded
    // override finds its references set.
    FixupReferences();
    // Moved to a local list, so the loop does not depend on the member while Loaded runs foreign
    // code. The root comes first, and a parent stands before its children, as they were listed
    // before their data was read.
    std::vector<TComponent*> loaded = std::move(FLoaded);
    FLoaded.clear();
    for (TComponent* c : loaded) c->Loaded();
  } catch (...) {
    // The lists may point to components freed on the way out, so they are emptied first. A root
    // made here is freed; the caller's own stays alive and has its reading states taken back.
    FFixups.clear();
    FLoaded.clear();
    if (made) {
      FreeObject(root);
    } else {
      root->SetComponentState(csReading, false);
      root->SetComponentState(csLoading, false);
    }
    RaiseAsReadError();
  }
  return root;
}

// ---------------------------------------------------------------------------
// Writing components

void TWriter::WriteDescendent(TComponent* root, TComponent* ancestor) {
  SetRoot(root);
  SetLookupRoot(root);
  SetAncestor(ancestor);
  // Stays the same for the whole write, while Ancestor() changes with each component: children
  // find their counterparts in it by name.
  FRootAncestor = ancestor;
  FAncestorList.clear();
  FAncestorPos = 0;
  FChildPos = 0;
  root->SetComponentState(csWriting, true);
  TScopeExit done([root] { root->SetComponentState(csWriting, false); });
  WriteSignature();
  WriteComponent(root);
}

String TWriter::ReferenceName(TComponent* component) {
  // Names a component the way FixupReferences looks it up from the root. The root's own components
  // need just their name; one that Frame1 owns is written as "Frame1.Button1".
  if (component == Root()) return component->Name();
  if (component->Owner() == Root() || component->Owner() == LookupRoot()) return component->Name();
  if (component->Owner() && !component->Owner()->Name().empty())
    return component->Owner()->Name() + u"." + component->Name();
  return component->Name();
}

void TWriter::WriteComponent(TComponent* component) {
  TComponent* ancestor = dynamic_cast<TComponent*>(Ancestor());
  TFilerFlags flags;
  // A component below the root that has a counterpart in the ancestor is marked inherited, and the
  // reader then looks it up instead of making it.
  if (ancestor && component != Root()) flags.Include(ffInherited);
  if (component->ComponentState().Contains(csInline) && component != Root()) flags.Include(ffInline);
  // Positions are written only where the order departs from the ancestor's. With children A, B
  // there and A, X, B here, A matches place 0; X has no counterpart and is written with position
  // 1; B then matches, as X did not advance FAncestorPos. A child after the last of the ancestor's
  // needs no position, since the reader appends it anyway.
  bool placed = FAncestorPos < FAncestorList.size();
  if (placed && (!ancestor || FAncestorList[FAncestorPos] != ancestor)) flags.Include(ffChildPos);
  WritePrefix(flags, FChildPos);
  if (placed) {
    if (ancestor && std::find(FAncestorList.begin(), FAncestorList.end(), ancestor) != FAncestorList.end())
      ++FAncestorPos;
    ++FChildPos;
  }
  WriteStr(component->ClassName());
  WriteStr(component->Name());
  // Each component knows while it is being written, as the root does, so
  // that a value it only inherits from elsewhere can stay out of its data.
  const bool wasWriting = component->ComponentState().Contains(csWriting);
  component->SetComponentState(csWriting, true);
  TScopeExit written([component, wasWriting] {
    if (!wasWriting) component->SetComponentState(csWriting, false);
  });
  WriteProperties(component);
  WriteListEnd();
  // Children: each compared with the ancestor's component of its name, and
  // placed against the order of the ancestor's children.
  std::vector<TComponent*> outerList = std::move(FAncestorList);
  size_t outerPos = FAncestorPos;
  Integer outerChildPos = FChildPos;
  TScopeExit restore([&] {
    FAncestorList = std::move(outerList);
    FAncestorPos = outerPos;
    FChildPos = outerChildPos;
  });
  FAncestorList.clear();
  FAncestorPos = 0;
  FChildPos = 0;
  if (ancestor && FRootAncestor)
    ancestor->GetChildren([this](TComponent* child) { FAncestorList.push_back(child); }, FRootAncestor);
  TComponent* root = Root();
  component->GetChildren(
      [&](TComponent* child) {
        TPersistent* saved = Ancestor();
        TComponent* childAncestor = nullptr;
        // The counterpart is looked up by name in the root ancestor, not among the parent's
        // children, so a child moved to another parent still finds it. The old ancestor returns
        // after the child for the next sibling.
        if (FRootAncestor) childAncestor = FRootAncestor->FindComponent(child->Name());
        SetAncestor(childAncestor);
        WriteComponent(child);
        SetAncestor(saved);
      },
      root);
  WriteListEnd();
}

void TWriter::WriteProperties(TPersistent* instance) {
  TPersistent* ancestor = Ancestor();
  // Only an ancestor of exactly the same class is compared with, since its values are read through
  // the same property entries. With another class the values are held against their defaults.
  if (ancestor && ancestor->ClassType() != instance->ClassType()) ancestor = nullptr;
  for (PPropInfo prop : GetPropList(instance))
    if (prop->Getter && IsStoredProp(instance, prop)) WriteProperty(instance, prop, ancestor);
  CallDefineProperties(instance, this);
}

void TWriter::WriteCollection(TCollection* value) {
  WriteValue(vaCollection);
  TPersistent* saved = Ancestor();
  String savedPath = FPropPath;
  // Items are written against defaults, under names that start afresh at the item, so the ancestor
  // and the path prefix are both put aside. A null collection is written as an empty one.
  SetAncestor(nullptr);
  FPropPath.clear();
  if (value)
    for (int i = 0; i < value->Count(); ++i) {
      WriteListBegin();
      WriteProperties(value->Items(i));
      WriteListEnd();
    }
  SetAncestor(saved);
  FPropPath = savedPath;
  WriteListEnd();
}

namespace {

// Two collections are equal when they write the same bytes.
bool CollectionsEqual(TCollection* a, TCollection* b) {
  if (!a || !b) return a == b;
  if (a->Count() != b->Count()) return false;
  // Compares what would be stored rather than the objects, so a difference in something that is
  // not written does not count.
  auto bytes = [](TCollection* c) {
    TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
    TOwned<TWriter> w = MakeOwned<TWriter>(s.get());
    w->WriteCollection(c);
    return std::string(static_cast<const char*>(s->Memory()), s->Size());
  };
  return bytes(a) == bytes(b);
}

// Whether the event holds a handler, also one with no method behind it.
bool HandlerAssigned(const TObject* instance, PPropInfo prop) {
  if (!prop->Getter) return false;
  // Reads the event through its getter into a raw temporary, because a handler without a method
  // behind it shows as null in the TMethod that the caller already has.
  qm_detail::TTempValue value(prop->PropType());
  prop->Getter(*prop, instance, value.Data);
  return qm_detail::MethodAssigned(value.Data, value.Info);
}

// Whether a variant property needs no writing beside its ancestor's: what
// a reader of the ancestor's data has already. Empty and Null are values
// of their own (Empty is not 0 here), a date is not the number it holds,
// and values that cannot be compared differ.
bool SameVariant(const Variant& value, const Variant& ancestor) {
  if (value.VType() != ancestor.VType()) return false;
  if (value.VType() == varEmpty || value.VType() == varNull) return true;
  try {
    return value == ancestor;
  } catch (const Exception&) {
    return false;
  }
}

}  // namespace

void TWriter::WriteProperty(TPersistent* instance, PPropInfo prop, TPersistent* ancestor) {
  PTypeInfo type = prop->PropType();
  if (!type) return;
  String name = FPropPath + prop->Name;
  // A value nothing could set is not written, or the form would not read
  // again; an object's own persistent or collection is filled in place.
  bool readOnly = !prop->SetAccess && prop->GetAccess;
  if (readOnly && type->Kind != tkClass) return;
  switch (type->Kind) {
    case tkInteger: case tkChar: case tkWChar: case tkEnumeration: case tkSet: {
      Int64 value = GetOrdProp(instance, prop);
      // Against an ancestor any difference counts, so a value set back to its default is written
      // too. Without one the declared default is left out, and a property with NoDefault is
      // written whatever it holds.
      if (ancestor ? value == GetOrdProp(ancestor, prop) : (prop->Default != NoDefault && value == prop->Default))
        return;
      WriteStr(name);
      if (type->Kind == tkEnumeration) {
        WriteIdent(GetEnumProp(instance, prop));
      } else if (type->Kind == tkSet) {
        String text = GetSetProp(instance, prop);
        std::vector<String> elems;
        // Takes the text apart at the commas, the reverse of SetText: "a,b" gives a and b, the
        // second ending at the end of the text. An empty text gives no elements, and WriteSet then
        // writes the empty set.
        for (size_t start = 0; start < text.size();) {
          size_t comma = text.find(u',', start);
          if (comma == String::npos) comma = text.size();
          elems.push_back(Trim(text.substr(start, comma - start)));
          start = comma + 1;
        }
        WriteSet(elems);
      } else {
        String ident;
        TIntToIdent toIdent = FindIntToIdent(type);
        // A number the converter has a name for is stored by that name; one without goes out as a
        // number, which ReadPropValue accepts just as well.
        if (toIdent && toIdent(static_cast<Integer>(value), ident))
          WriteIdent(ident);
        else
          WriteInteger(value);
      }
      return;
    }
    case tkFloat: {
      Extended value = GetFloatProp(instance, prop);
      // Without an ancestor zero is the assumed value and is left out. With one, a zero is written
      // where the ancestor has something else, or the reader would keep the ancestor's value.
      if (ancestor ? value == GetFloatProp(ancestor, prop) : value == 0) return;
      WriteStr(name);
      WriteFloat(value);
      return;
    }
    case tkInt64: {
      Int64 value = GetInt64Prop(instance, prop);
      if (ancestor ? value == GetInt64Prop(ancestor, prop) : value == 0) return;
      WriteStr(name);
      WriteInteger(value);
      return;
    }
    case tkString: case tkLString: case tkWString: case tkUString: {
      String value = GetStrProp(instance, prop);
      if (ancestor ? value == GetStrProp(ancestor, prop) : value.empty()) return;
      WriteStr(name);
      WriteString(value);
      return;
    }
    case tkVariant: {
      Variant value = GetVariantProp(instance, prop);
      if (ancestor ? SameVariant(value, GetVariantProp(ancestor, prop)) : value.VType() == varEmpty) return;
      WriteStr(name);
      // Each in the value type that reads back as the same variant type.
      switch (value.VType()) {
        // Reached only when the ancestor's variant is not Empty; vaNil then resets it on reading.
        case varEmpty: WriteValue(vaNil); break;
        case varNull: WriteValue(vaNull); break;
        case varBoolean: WriteBoolean(value.AsInt64() != 0); break;
        case varSingle: WriteSingle(static_cast<Single>(value.AsDouble())); break;
        case varDouble: WriteFloat(value.AsDouble()); break;
        case varCurrency: WriteCurrency(value.AsCurrency()); break;
        case varDate: WriteDate(value.AsDateTime()); break;
        case varOleStr: case varString: case varUString: WriteString(value.AsString()); break;
        default: WriteInteger(value.AsInt64());
      }
      return;
    }
    case tkMethod: {
      TMethod value = GetMethodProp(instance, prop);
      // A handler set in code with no method behind it (a lambda) has no
      // name a form text could hold: the event is left out.
      if (value.IsNull() && HandlerAssigned(instance, prop)) return;
      String method = value.IsNull() || !Root() ? String() : Root()->MethodName(value);
      if (ancestor) {
        // The ancestor's handlers are bound to the ancestor's root: the same
        // handler is the one of the same name.
        TMethod old = GetMethodProp(ancestor, prop);
        String oldName = old.IsNull() || !FRootAncestor ? String() : FRootAncestor->MethodName(old);
        if (old.IsNull() == value.IsNull() && oldName == method) return;
      }
      // An empty event is worth writing only to undo a handler of the ancestor, which the vaNil
      // below does. A method for which the root has no name cannot be stored and is left out.
      if (value.IsNull() ? !ancestor : method.empty()) return;
      WriteStr(name);
      if (value.IsNull())
        WriteValue(vaNil);
      else
        WriteIdent(method);
      return;
    }
    case tkClass: {
      TObject* value = GetObjectProp(instance, prop);
      if (auto* component = dynamic_cast<TComponent*>(value)) {
        if (readOnly) return;
        TObject* before = ancestor ? GetObjectProp(ancestor, prop) : nullptr;
        auto* old = dynamic_cast<TComponent*>(before);
        // References are the same when the names are: the ancestor's component is another object,
        // living in the ancestor's own form.
        if (old && old->Name() == component->Name()) return;
        // An unnamed component has no name a form could hold it by.
        String reference = ReferenceName(component);
        if (reference.empty()) return;
        WriteStr(name);
        WriteIdent(reference);
        return;
      }
      if (auto* collection = dynamic_cast<TCollection*>(value)) {
        auto* old = ancestor ? dynamic_cast<TCollection*>(GetObjectProp(ancestor, prop)) : nullptr;
        if (ancestor ? CollectionsEqual(collection, old) : collection->Count() == 0) return;
        WriteStr(name);
        WriteCollection(collection);
        return;
      }
      if (auto* sub = dynamic_cast<TPersistent*>(value)) {
        // A persistent the object owns: its properties under a dotted name.
        TPersistent* savedAncestor = Ancestor();
        TPersistent* subAncestor = ancestor ? dynamic_cast<TPersistent*>(GetObjectProp(ancestor, prop)) : nullptr;
        String savedPath = FPropPath;
        // The path grows with each level, so the Color of a Font goes out as "Font.Color". The
        // sub-object is compared with the ancestor's object of the same property, and path and
        // ancestor are both put back for the next property.
        FPropPath = name + u".";
        SetAncestor(subAncestor);
        WriteProperties(sub);
        SetAncestor(savedAncestor);
        FPropPath = savedPath;
        return;
      }
      // The reference is null here but set in the ancestor; without this nil the reader would keep
      // the ancestor's.
      if (!value && ancestor && GetObjectProp(ancestor, prop)) {
        WriteStr(name);
        WriteValue(vaNil);
      }
      return;
    }
    default:
      return;
  }
}

// ---------------------------------------------------------------------------
// Form data from resources

TComponent* ReadComponentFromStream(TStream* stream, TComponent* instance) {
  // Looks at the first four bytes to tell the binary form from text and goes back to where it
  // began, since both readers want the data from its start. Fewer than four bytes count as text.
  char sig[4] = {};
  Int64 start = stream->Position();
  Integer got = stream->Read(sig, 4);
  stream->SetPosition(start);
  if (got == 4 && std::memcmp(sig, "TPF0", 4) == 0) {
    TOwned<TReader> reader = MakeOwned<TReader>(stream);
    return reader->ReadRootComponent(instance);
  }
  // Form text: made binary first.
  TOwned<TMemoryStream> binary = MakeOwned<TMemoryStream>();
  ObjectTextToBinary(stream, binary.get());
  // Back to the start, as the conversion leaves the stream at its end.
  binary->SetPosition(0);
  TOwned<TReader> reader = MakeOwned<TReader>(binary.get());
  return reader->ReadRootComponent(instance);
}

bool ReadComponentRes(const String& resName, TComponent* instance) {
  TResourceData data;
  // A missing resource is an answer, not an error: false lets InitInheritedComponent go on to
  // classes that do have form data. Damaged data in a resource that exists still raises.
  if (!FindResourceData(u"RCDATA", resName, data)) return false;
  TOwned<TResourceStream> stream = MakeOwned<TResourceStream>(nullptr, resName, u"RCDATA");
  ReadComponentFromStream(stream.get(), instance);
  return true;
}

bool InitInheritedComponent(TComponent* instance, TClass rootAncestor) {
  // A class whose text places an instance of itself (a frame `inline` in
  // its own text, or through another frame's) would be made and read again
  // without end; each read has a reader of its own, so only a count kept
  // across readers on this thread sees it.
  thread_local std::vector<TClass> reading;
  TClass cls = instance->ClassType();
  if (std::find(reading.begin(), reading.end(), cls) != reading.end())
    throw EReadError(Format(u"A frame of class %s is placed inside itself", {cls->Name}));
  reading.push_back(cls);
  TScopeExit done([] { reading.pop_back(); });
  // Collected from the instance's class upwards and read in reverse, ancestors first, because a
  // form marks components as inherited that its ancestor's data must already have made. For TMain
  // derived from TBase, TBase is read and then TMain. rootAncestor itself is not read.
  std::vector<TClass> chain;
  for (TClass c = instance->ClassType(); c && c != rootAncestor && c != TComponent::StaticClass(); c = c->Parent)
    chain.push_back(c);
  bool found = false;
  // |= does not stop at the first success, so the data of each class in the chain is read.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) found |= ReadComponentRes((*it)->Name, instance);
  return found;
}

QM_CLASS_IMPL(TReader)
QM_CLASS_IMPL(TWriter)
