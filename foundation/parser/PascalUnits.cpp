#include "foundation/parser/PascalUnits.h"

#include "foundation/FileUtils.h"
#include "foundation/parser/PascalTokeniser.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/TextFiles.h"

namespace foundation {

namespace {

constexpr StringView EntrySeparators[] = {u",", u";"};

constexpr bool IsWhitespace(Char c) { return c == 9 || c == 32 || c == 13 || c == 10; }

// The tokeniser's whitespace taken off both ends.
String TrimWhitespace(const String& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsWhitespace(s[b])) ++b;
  while (e > b && IsWhitespace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

}  // namespace

TUnitInfo::TUnitInfo() : FUsedUnits(NewObject<TUsedUnitList>()) {}

TUnitInfo::~TUnitInfo() { FreeObject(FUsedUnits); }

// The tokeniser walks the reader's buffer, which is decoded part by part as
// far as the walk goes: most units are read only up to the uses clause of
// their implementation, and the rest of the file is only counted in lines.
class TPascalUnitExtractor::TFileText final : public TTokeniserText {
 public:
  static constexpr size_t kPartBytes = 8192;
  TTextFileReader Reader;
  StringView More() override {
    Reader.DecodeMore();
    return Reader.Text();
  }
};

TPascalUnitExtractor::TPascalUnitExtractor(TComponent* AOwner)
    : TComponent(AOwner), FTokeniser(NewObject<TPascalTokeniser>()), FTokeniser2(NewObject<TPascalTokeniser>()) {}

TPascalUnitExtractor::~TPascalUnitExtractor() {
  FreeObject(FTokeniser2);
  FreeObject(FTokeniser);
}

bool TPascalUnitExtractor::GetUsedUnits(const String& UnitFileName, Ref<IUnitInfo>& UnitInfo) {
  TUnitInfo* info = NewObject<TUnitInfo>();
  UnitInfo = Ref<IUnitInfo>(info);
  info->SetFilename(UnitFileName);
  // Every later reader of the file (the source panes, the rewriting) reads
  // it through the string list, whose text the reader gives exactly, so all
  // agree on the positions. The tokeniser walks the reader's own buffer,
  // which stays as it is until the next file.
  if (!FText) FText = std::make_unique<TFileText>();
  FTokeniser->UseCode(StringView());
  FText->Reader.OpenFile(UnitFileName, TFileText::kPartBytes);
  FTokeniser->UseCode(FText->Reader.Text(), FText.get());
  const bool known = ParseCode(*info);
  info->SetLineCount(FText->Reader.LineCount());
  return known;
}

bool TPascalUnitExtractor::ParseCode(TUnitInfo& info) {
  TPascalTokeniser& t = *FTokeniser;
  const String& keyword = t.TokenText();
  TDelphiFileType kind = ftUnknown;
  if (SameText(keyword, u"unit")) kind = ftPAS;
  else if (SameText(keyword, u"program")) kind = ftDPR;
  else if (SameText(keyword, u"package")) kind = ftDPK;
  else if (SameText(keyword, u"Library")) kind = ftLIB;
  info.SetDelphiFileType(kind);
  if (kind == ftUnknown) return false;

  t.Next();
  info.SetDelphiUnitName(t.TokenText());
  // A declared name that is empty has no place to point at.
  if (!t.TokenText().empty() && SameText(t.TokenText(), ExtractFileNameNoExt(info.Filename())))
    info.SetDelphiUnitNamePosition(t.Position() - 1);

  switch (kind) {
    case ftPAS:
      if (!t.FindNextToken(u"interface")) break;
      if (!t.FindNextToken({u"uses", u"implementation"})) break;
      if (SameText(t.TokenText(), u"uses")) {
        ReadClause(info, utInterface);
        if (!t.FindNextToken(u"implementation")) break;
      }
      if (t.FindNextToken(u"uses")) ReadClause(info, utImplementation);
      break;
    case ftDPR:
    case ftLIB:
      if (t.FindNextToken(u"uses")) ReadClause(info, utImplementation);
      break;
    case ftDPK:
      // The requires clause names packages, not units: it is not read.
      if (t.FindNextToken(u"contains")) ReadClause(info, utContains);
      break;
    default:
      break;
  }
  return true;
}

void TPascalUnitExtractor::ReadClause(TUnitInfo& info, TUsedUnitType usesType) {
  TPascalTokeniser& t = *FTokeniser;
  TPascalTokeniser& t2 = *FTokeniser2;
  String separator;
  while (!t.Eof()) {
    t.Next(EntrySeparators, separator);
    // An entry cut off by the end of the file, without its separator, is
    // not an entry. One whose separator is followed by nothing but
    // whitespace is, even though the code ends right after it.
    if (t.Eof() && separator.empty()) break;

    const String& entry = t.TokenText();
    const Integer entryPosition = t.Position();
    Ref<IUsedUnitInfo> used(NewObject<TUsedUnitInfo>());
    info.UsedUnits()->Add(used);

    t2.UseCode(entry);  // the entry stays as it is until t moves on
    String name;
    Integer position = entryPosition > 0 ? entryPosition - 1 : 0;  // an empty entry has no place
    Integer inFilePosition = 0;
    if (t2.Eof()) {
      // One word: the whole entry, but not the blanks and line breaks
      // between the word and its separator, or `SysUtils {$IFDEF X}, Foo`
      // would name a unit "SysUtils " that is never found.
      name = TrimWhitespace(entry);
    } else {
      name = t2.TokenText();
      // The first word's own place; the same as the entry's unless the
      // entry's text itself holds what reads as a comment.
      if (t2.Position() > 0) {
        Integer at = t.CodeIndexOfTokenChar(t2.Position() - 1);
        if (at >= 0) position = at;
      }
      t2.Next();
      if (SameText(t2.TokenText(), u"in")) {
        t2.Next();
        const Integer word = t2.Position() - 1;  // 0-based in the entry's text
        if (word >= 0 && !name.empty()) {
          // The file name inside the quotes, and its last part after any
          // folder: that part is what a rename replaces.
          size_t start = static_cast<size_t>(word), end;
          if (entry[start] == u'\'') {
            ++start;
            end = entry.find(u'\'', start);
            if (end == String::npos) end = entry.size();
          } else {
            end = start;
            while (end < entry.size() && !IsWhitespace(entry[end])) ++end;
          }
          size_t nameStart = start;
          for (size_t i = start; i < end; ++i)
            if (entry[i] == u'\\' || entry[i] == u'/') nameStart = i + 1;
          if (nameStart < end &&
              LowerCase(StringView(entry).substr(nameStart, end - nameStart)).find(LowerCase(name)) != String::npos) {
            Integer at = t.CodeIndexOfTokenChar(static_cast<Integer>(nameStart));
            if (at > 0) inFilePosition = at;
          }
        }
      }
    }
    used->SetDelphiUnitName(name);
    used->SetInFilePosition(inFilePosition);
    used->SetPosition(position);
    used->SetUsesType(usesType);
    used->SetOrder(info.UsedUnits()->Count() - 1);
    if (separator == u";") break;
  }
}

}  // namespace foundation

QM_CLASS_IMPL(foundation::TUnitInfo)
QM_CLASS_IMPL(foundation::TUsedUnitInfo)
QM_CLASS_IMPL(foundation::TPascalUnitExtractor)
