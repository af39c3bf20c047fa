#include "platform/win/internal/RegistryFile.h"

#include <atomic>
#include <memory>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "platform/win/RegistryApi.h"

namespace {

// The reader's messages, as the log shows them with the file and line.
constexpr const Char* SOddLength = u"the file ends in the middle of a character";
constexpr const Char* SUnknownRoot = u"unknown root key \"%s\"";
constexpr const Char* SEmptyKeyName = u"empty key name in \"%s\"";
constexpr const Char* SKeyNameTooLong = u"key name longer than 255 characters";
constexpr const Char* SKeyTooDeep = u"key nested deeper than 512 levels";
constexpr const Char* SBadEscape = u"a backslash that escapes neither a backslash nor a quote";
constexpr const Char* SNoClosingQuote = u"missing closing quote";
constexpr const Char* SNotHexByte = u"\"%s\" is not a hexadecimal byte";
constexpr const Char* SValueNameTooLong = u"value name longer than 16,383 characters";
constexpr const Char* SEqualsExpected = u"\"=\" expected after the value name";
constexpr const Char* STextAfterQuote = u"text after the closing quote";
constexpr const Char* SBadDword = u"a dword needs one to eight hexadecimal digits";
constexpr const Char* SBadHexType = u"a hex type is written hex(n) with up to eight hexadecimal digits";
constexpr const Char* SColonExpected = u"\":\" expected after hex";
constexpr const Char* SUnrecognisedValue = u"unrecognised value \"%s\"";
constexpr const Char* SEmptyFile = u"the file is empty";
constexpr const Char* SHeaderExpected = u"\"Windows Registry Editor Version 5.00\" expected";
constexpr const Char* SBracketExpected = u"\"]\" expected at the end of the key";
constexpr const Char* SEmptyKey = u"empty key";
constexpr const Char* SRootNotDeletable = u"a root key cannot be deleted";
constexpr const Char* SKeyOrValueExpected = u"a key in brackets or a value expected";
constexpr const Char* SValueOutsideKey = u"a value outside a key";

const char16_t* const kRootNames[RegRootCount] = {u"HKEY_CURRENT_USER", u"HKEY_LOCAL_MACHINE", u"HKEY_USERS"};

// Every step of the reader answers with a TRegFileError: an empty reason
// when the text was sound, else what is wrong with it. Steps that see only
// part of a line leave the line number at 0 and ParseFile puts it in.
bool Sound(const TRegFileError& r) { return r.Reason.empty(); }
TRegFileError Fault(String reason, Integer line = 0) { return {line, std::move(reason)}; }
TRegFileError AtLine(Integer line, TRegFileError r) {
  r.Line = line;
  return r;
}

// ---------------------------------------------------------------------------
// Decoding the file into lines.

// A line is a view into the decoded text, so that a large file is not held
// twice over while it is parsed.
struct TLine {
  StringView Text;
  Integer Number;
};

TRegFileError DecodeText(std::string_view b, String& text) {
  const TByteOrderMark mark = DetectByteOrderMark(b);
  b.remove_prefix(ByteOrderMarkLength(mark));
  if (mark == TByteOrderMark::UTF16LE || mark == TByteOrderMark::UTF16BE) {
    if (b.size() % 2 != 0) return Fault(SOddLength);
    text = UTF16BytesToString(reinterpret_cast<const uint8_t*>(b.data()), b.size(),
                              mark == TByteOrderMark::UTF16BE);
    return {};
  }
  // Without a mark a file may be written by hand in UTF-8, or be an older
  // export in the ANSI code page: UTF-8 when it reads as UTF-8, else
  // Windows-1252, which holds every byte, so that nothing is changed on
  // the next save.
  text = mark == TByteOrderMark::None && !IsValidUTF8(b) ? AnsiToString(b) : UTF8ToString(b);
  return {};
}

std::vector<TLine> SplitLines(const String& text) {
  std::vector<TLine> lines;
  StringView all(text);
  size_t start = 0;
  Integer number = 1;
  for (size_t i = 0; i < all.size(); ++i) {
    Char c = all[i];
    if (c == u'\r' || c == u'\n') {
      lines.push_back({all.substr(start, i - start), number++});
      if (c == u'\r' && i + 1 < all.size() && all[i + 1] == u'\n') ++i;
      start = i + 1;
    }
  }
  if (start < all.size()) lines.push_back({all.substr(start), number});
  return lines;
}

bool IsBlank(Char c) { return c == u' ' || c == u'\t'; }

StringView TrimBlanks(StringView s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

int HexDigit(Char c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// ---------------------------------------------------------------------------
// The parsed operations, applied only once the whole file has been read.

// The path of a section's key is shared by the section's operations: a key
// hundreds of levels deep with thousands of values would otherwise be held
// once a value, far more than the file itself.
using TKeyPath = std::shared_ptr<const std::vector<String>>;

struct TOp {
  enum TKind : uint8_t { CreateKey, DeleteKey, SetValue, DeleteValue } Kind;
  TRegRoot Root;
  TKeyPath Path;
  TRegValueData Value;
};

struct TKeyRef {
  TRegRoot Root = rrCurrentUser;
  std::vector<String> Path;
  bool WholeRoot = false;  // the section names a root itself
};

TRegFileError ParseKeyPath(StringView s, TKeyRef& ref) {
  std::vector<String> parts;
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == u'\\') {
      parts.emplace_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  // The registry editor accepts a key written with a closing delimiter.
  if (parts.size() > 1 && parts.back().empty()) parts.pop_back();
  String root = RegFoldName(parts.front());
  std::vector<String> prefix;
  if (root == u"HKEY_CURRENT_USER" || root == u"HKCU") ref.Root = rrCurrentUser;
  else if (root == u"HKEY_LOCAL_MACHINE" || root == u"HKLM") ref.Root = rrLocalMachine;
  else if (root == u"HKEY_USERS" || root == u"HKU") ref.Root = rrUsers;
  else if (root == u"HKEY_CLASSES_ROOT" || root == u"HKCR") {
    ref.Root = rrLocalMachine;
    prefix = {u"SOFTWARE", u"Classes"};
  } else {
    return Fault(Format(SUnknownRoot, {parts.front()}));
  }
  ref.Path = std::move(prefix);
  ref.WholeRoot = parts.size() == 1;
  for (size_t i = 1; i < parts.size(); ++i) {
    if (parts[i].empty()) return Fault(Format(SEmptyKeyName, {String(s)}));
    if (parts[i].size() > RegMaxKeyNameLength) return Fault(SKeyNameTooLong);
    ref.Path.push_back(std::move(parts[i]));
  }
  if (ref.Path.size() > RegMaxDepth) return Fault(SKeyTooDeep);
  return {};
}

// Reads a quoted text with the editor's two escapes, \\ and \", from s at
// pos (which is at the opening quote); pos ends after the closing quote.
TRegFileError ParseQuoted(StringView s, size_t& pos, String& out) {
  ++pos;
  while (pos < s.size()) {
    Char c = s[pos++];
    if (c == u'"') return {};
    if (c == u'\\') {
      if (pos >= s.size() || (s[pos] != u'\\' && s[pos] != u'"'))
        return Fault(SBadEscape);
      c = s[pos++];
    }
    out.push_back(c);
  }
  return Fault(SNoClosingQuote);
}

TRegFileError ParseHexBytes(StringView s, TBytes& out) {
  s = TrimBlanks(s);
  if (s.empty()) return {};
  out.reserve(s.size() / 3 + 1);  // "xx," for each byte
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i < s.size() && s[i] != u',') continue;
    StringView tok = TrimBlanks(s.substr(start, i - start));
    start = i + 1;
    if (tok.empty() || tok.size() > 2 || HexDigit(tok[0]) < 0 || (tok.size() == 2 && HexDigit(tok[1]) < 0))
      return Fault(Format(SNotHexByte, {String(tok)}));
    int v = HexDigit(tok[0]);
    if (tok.size() == 2) v = v * 16 + HexDigit(tok[1]);
    out.push_back(static_cast<uint8_t>(v));
  }
  return {};
}

TBytes StringBytes(StringView s) {
  TBytes b;
  AppendUTF16Bytes(b, s);
  b.resize(b.size() + 2, 0);  // the terminating zero
  return b;
}

// name=value after the section; the text is one logical line (continuations
// already joined).
TRegFileError ParseValueLine(StringView s, TOp& op) {
  size_t pos = 0;
  if (s[0] == u'@') {
    pos = 1;
  } else if (TRegFileError r = ParseQuoted(s, pos, op.Value.Name); !Sound(r)) {
    return r;
  }
  if (op.Value.Name.size() > RegMaxValueNameLength) return Fault(SValueNameTooLong);
  while (pos < s.size() && IsBlank(s[pos])) ++pos;
  if (pos >= s.size() || s[pos] != u'=') return Fault(SEqualsExpected);
  ++pos;
  while (pos < s.size() && IsBlank(s[pos])) ++pos;
  StringView rest = s.substr(pos);
  if (TrimBlanks(rest) == u"-") {
    op.Kind = TOp::DeleteValue;
    return {};
  }
  op.Kind = TOp::SetValue;
  if (!rest.empty() && rest[0] == u'"') {
    String text;
    size_t p = 0;
    if (TRegFileError r = ParseQuoted(rest, p, text); !Sound(r)) return r;
    if (!TrimBlanks(rest.substr(p)).empty()) return Fault(STextAfterQuote);
    op.Value.Type = REG_SZ;
    op.Value.Data = StringBytes(text);
    return {};
  }
  String lower = LowerCase(rest.substr(0, std::min<size_t>(rest.size(), 6)));
  if (StartsStr(u"dword:", lower)) {
    StringView digits = TrimBlanks(rest.substr(6));
    if (digits.empty() || digits.size() > 8) return Fault(SBadDword);
    uint32_t v = 0;
    for (Char c : digits) {
      if (HexDigit(c) < 0) return Fault(SBadDword);
      v = v * 16 + static_cast<uint32_t>(HexDigit(c));
    }
    op.Value.Type = REG_DWORD;
    op.Value.Data = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                     static_cast<uint8_t>(v >> 24)};
    return {};
  }
  if (StartsStr(u"hex", lower)) {
    size_t p = 3;
    DWORD type = REG_BINARY;
    if (p < rest.size() && rest[p] == u'(') {
      size_t close = rest.find(u')', p);
      if (close == StringView::npos || close == p + 1 || close > p + 9) return Fault(SBadHexType);
      type = 0;
      for (size_t i = p + 1; i < close; ++i) {
        if (HexDigit(rest[i]) < 0) return Fault(SBadHexType);
        type = type * 16 + static_cast<DWORD>(HexDigit(rest[i]));
      }
      p = close + 1;
    }
    if (p >= rest.size() || rest[p] != u':') return Fault(SColonExpected);
    op.Value.Type = type;
    return ParseHexBytes(rest.substr(p + 1), op.Value.Data);
  }
  return Fault(Format(SUnrecognisedValue, {String(rest.substr(0, 40))}));
}

TRegFileError ParseFile(const std::vector<TLine>& lines, std::vector<TOp>& ops) {
  size_t i = 0;
  while (i < lines.size() && TrimBlanks(lines[i].Text).empty()) ++i;
  if (i == lines.size()) return Fault(SEmptyFile);
  StringView header = TrimBlanks(lines[i].Text);
  if (header != u"Windows Registry Editor Version 5.00")
    return Fault(SHeaderExpected, lines[i].Number);
  bool inKey = false;  // false also after a "[-key]" section
  TKeyRef key;
  TKeyPath path;
  for (++i; i < lines.size(); ++i) {
    Integer number = lines[i].Number;
    StringView t = TrimBlanks(lines[i].Text);
    if (t.empty() || t[0] == u';') continue;
    if (t[0] == u'[') {
      if (t.back() != u']') return Fault(SBracketExpected, number);
      StringView inner = t.substr(1, t.size() - 2);
      bool del = !inner.empty() && inner[0] == u'-';
      if (del) inner.remove_prefix(1);
      if (inner.empty()) return Fault(SEmptyKey, number);
      if (TRegFileError r = ParseKeyPath(inner, key); !Sound(r)) return AtLine(number, std::move(r));
      if (del && key.WholeRoot) return Fault(SRootNotDeletable, number);
      path = std::make_shared<const std::vector<String>>(std::move(key.Path));
      ops.push_back({del ? TOp::DeleteKey : TOp::CreateKey, key.Root, path, {}});
      inKey = !del;
      continue;
    }
    if (t[0] != u'"' && t[0] != u'@') return Fault(SKeyOrValueExpected, number);
    // The editor wraps long data with a backslash at the end of each line.
    String logical(t);
    while (!logical.empty() && logical.back() == u'\\' && i + 1 < lines.size()) {
      logical.pop_back();
      logical += TrimBlanks(lines[++i].Text);
    }
    if (!inKey) return Fault(SValueOutsideKey, number);
    TOp op{TOp::SetValue, key.Root, path, {}};
    if (TRegFileError r = ParseValueLine(logical, op); !Sound(r)) return AtLine(number, std::move(r));
    ops.push_back(std::move(op));
  }
  return {};
}

TRegKeyNode* Walk(TRegKeyNode& root, const std::vector<String>& path, bool create) {
  TRegKeyNode* node = &root;
  for (const String& part : path) {
    TRegKeyNode* next = node->FindSubKey(part);
    if (!next) {
      if (!create) return nullptr;
      next = &node->AddSubKey(part);
    }
    node = next;
  }
  return node;
}

// ---------------------------------------------------------------------------
// Writing.

String EscapeQuoted(StringView s) {
  String out = u"\"";
  for (Char c : s) {
    if (c == u'\\' || c == u'"') out.push_back(u'\\');
    out.push_back(c);
  }
  out.push_back(u'"');
  return out;
}

// The text of a string value when it can be written as "text" and read back
// to the very same bytes: an even length, one closing zero, no other zero and
// no line break.
bool PlainText(const TBytes& d, String& text) {
  if (d.size() < 2 || d.size() % 2 != 0) return false;
  size_t n = d.size() / 2;
  for (size_t i = 0; i < n; ++i) {
    Char c = static_cast<Char>(d[2 * i] | (d[2 * i + 1] << 8));
    if (i + 1 == n) return c == 0;
    if (c == 0 || c == u'\r' || c == u'\n') return false;
    text.push_back(c);
  }
  return false;
}

// The registry editor writes its hex digits in lower case.
String LowerHex(Cardinal v, Integer digits) { return LowerCase(IntToHex(v, digits)); }

void PutHex(String& out, String line, const TBytes& data) {
  for (size_t i = 0; i < data.size(); ++i) {
    String tok = LowerHex(data[i], 2);
    if (i + 1 < data.size()) tok.push_back(u',');
    if (line.size() + tok.size() > 77) {
      line += u"\\\r\n";
      out += line;
      line = u"  ";
    }
    line += tok;
  }
  out += line;
  out += u"\r\n";
}

void PutValue(String& out, const TRegValueData& v) {
  String name = v.Name.empty() ? String(u"@") : EscapeQuoted(v.Name);
  String text;
  if (v.Type == REG_SZ && PlainText(v.Data, text)) {
    out += name + u"=" + EscapeQuoted(text) + u"\r\n";
    return;
  }
  if (v.Type == REG_DWORD && v.Data.size() == 4) {
    uint32_t x = v.Data[0] | (v.Data[1] << 8) | (v.Data[2] << 16) | (static_cast<uint32_t>(v.Data[3]) << 24);
    out += name + u"=dword:" + LowerHex(x, 8) + u"\r\n";
    return;
  }
  String head = name + u"=hex";
  if (v.Type != REG_BINARY) head += u"(" + LowerHex(v.Type, 1) + u")";
  head += u":";
  PutHex(out, head, v.Data);
}

void PutKey(String& out, const String& path, const TRegKeyNode& node, bool isRoot) {
  if (node.Volatile) return;
  if (!isRoot || !node.Values().empty()) {
    out += u"[" + path + u"]\r\n";
    for (const auto& v : node.Values()) PutValue(out, v);
    out += u"\r\n";
  }
  for (const auto& [folded, sub] : node.SubKeys()) PutKey(out, path + u"\\" + sub->Name, *sub, false);
}

}  // namespace

String RegRootName(TRegRoot root) { return kRootNames[root]; }

String RegFoldName(StringView name) { return AnsiUpperCase(name); }

TRegKeyNode* TRegKeyNode::FindSubKey(StringView name) const {
  auto it = FSubKeys.find(RegFoldName(name));
  return it == FSubKeys.end() ? nullptr : it->second.get();
}

TRegKeyNode& TRegKeyNode::AddSubKey(StringView name) {
  static std::atomic<uint64_t> lastSerial{0};
  auto& slot = FSubKeys[RegFoldName(name)];
  if (!slot) {
    slot = std::make_unique<TRegKeyNode>();
    slot->Name = String(name);
    slot->Serial = ++lastSerial;
  }
  return *slot;
}

bool TRegKeyNode::RemoveSubKey(StringView name) { return FSubKeys.erase(RegFoldName(name)) > 0; }

TRegValueData* TRegKeyNode::FindValue(StringView name) {
  auto it = FValueIndex.find(RegFoldName(name));
  return it == FValueIndex.end() ? nullptr : &FValues[it->second];
}

void TRegKeyNode::SetValue(StringView name, DWORD type, TBytes data) {
  auto [it, added] = FValueIndex.try_emplace(RegFoldName(name), FValues.size());
  if (!added) {
    TRegValueData& v = FValues[it->second];
    v.Type = type;
    v.Data = std::move(data);
    return;
  }
  FValues.push_back({String(name), type, std::move(data)});
  FGone.push_back(false);
}

bool TRegKeyNode::RemoveValue(StringView name) {
  auto it = FValueIndex.find(RegFoldName(name));
  if (it == FValueIndex.end()) return false;
  size_t at = it->second;
  FValueIndex.erase(it);
  FGone[at] = true;
  FValues[at] = TRegValueData{};  // its data goes now
  ++FRemoved;
  return true;
}

void TRegKeyNode::Compact() const {
  size_t to = 0;
  for (size_t from = 0; from < FValues.size(); ++from) {
    if (FGone[from]) continue;
    if (to != from) {
      FValues[to] = std::move(FValues[from]);
      FValueIndex[RegFoldName(FValues[to].Name)] = to;
    }
    ++to;
  }
  FValues.resize(to);
  FGone.assign(to, false);
  FRemoved = 0;
}

void TRegKeyNode::Clear() {
  FValues.clear();
  FGone.clear();
  FRemoved = 0;
  FValueIndex.clear();
  FSubKeys.clear();
}

bool ApplyRegFile(std::string_view bytes, TRegKeyNode (&roots)[RegRootCount], TRegFileError& error,
                  bool (*touched)[RegRootCount]) {
  String text;
  error = DecodeText(bytes, text);
  if (!Sound(error)) return false;
  std::vector<TOp> ops;
  error = ParseFile(SplitLines(text), ops);
  if (!Sound(error)) return false;
  // The key of the section's last value, so that each value of a deep key
  // is not walked to from the root again; a deleted key may have been it.
  const std::vector<String>* lastPath = nullptr;
  TRegKeyNode* lastKey = nullptr;
  auto keyOf = [&](TRegKeyNode& root, const TOp& op) {
    if (op.Path.get() != lastPath) {
      lastKey = Walk(root, *op.Path, true);
      lastPath = op.Path.get();
    }
    return lastKey;
  };
  for (TOp& op : ops) {
    if (touched) (*touched)[op.Root] = true;
    TRegKeyNode& root = roots[op.Root];
    const std::vector<String>& path = *op.Path;
    switch (op.Kind) {
      case TOp::CreateKey:
        keyOf(root, op);
        break;
      case TOp::DeleteKey: {
        lastPath = nullptr;
        std::vector<String> parent(path.begin(), path.end() - 1);
        if (TRegKeyNode* p = Walk(root, parent, false)) p->RemoveSubKey(path.back());
        break;
      }
      case TOp::SetValue:
        keyOf(root, op)->SetValue(op.Value.Name, op.Value.Type, std::move(op.Value.Data));
        break;
      case TOp::DeleteValue:
        if (TRegKeyNode* k = Walk(root, path, false)) k->RemoveValue(op.Value.Name);
        break;
    }
  }
  return true;
}

std::string SaveRegFile(TRegRoot root, const TRegKeyNode& tree) {
  String out = u"Windows Registry Editor Version 5.00\r\n\r\n";
  PutKey(out, kRootNames[root], tree, true);
  std::string bytes = "\xFF\xFE";
  AppendUTF16Bytes(bytes, out);
  return bytes;
}
