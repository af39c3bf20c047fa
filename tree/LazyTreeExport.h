#pragma once
// What the string tree's exports share: the growable text buffers they
// write into, the kinds of node walk an export takes, and the UTF-8 and
// clipboard-HTML helpers of the HTML export.

#include "platform/rtl/Classes.h"
#include "platform/vcl/Graphics.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/rtl/Types.h"

namespace tree {

// Which nodes an export walks, in the tree's order for that kind.
enum TVSTTextSourceType : uint8_t { tstAll, tstInitialized, tstSelected, tstCutCopySet, tstVisible, tstChecked };
QM_ENUM_INFO(TVSTTextSourceType, "TVSTTextSourceType",
             {"tstAll", "tstInitialized", "tstSelected", "tstCutCopySet", "tstVisible", "tstChecked"})

// A text that grows at its end. The storage doubles as it fills, so that
// an export of many cells stays linear in the size of its output.
class TBufferedAnsiString : public TObject {
  QM_CLASS(TBufferedAnsiString, TObject)
 public:
  void Add(std::string_view s) { FText.append(s); }
  void AddNewLine() { FText.append("\r\n"); }
  AnsiString AsString() const { return FText; }
  size_t Length() const { return FText.size(); }

 private:
  AnsiString FText;
};

class TWideBufferedString : public TObject {
  QM_CLASS(TWideBufferedString, TObject)
 public:
  void Add(StringView s) { FText.append(s); }
  void AddNewLine() { FText.append(u"\r\n"); }
  String AsString() const { return FText; }
  size_t Length() const { return FText.size(); }

 private:
  String FText;
};

// UTF-16 to UTF-8 for the HTML export: a high surrogate followed by a low
// one is one code point; any other surrogate becomes U+FFFD.
AnsiString EncodeUtf8(StringView text);
// Wraps an HTML fragment into the payload of the "HTML Format" clipboard
// format: the description header with its byte offsets, then a document
// around the fragment.
void AddCfHtmlHeader(AnsiString& html);
// "#RRGGBB" for a colour (system colours resolved).
AnsiString HtmlColor(TColor color);
// A font as CSS: the class rule ".name{...}", or a style attribute when
// the name is empty.
AnsiString WriteFontStyle(const AnsiString& name, TFont* font);
// The RTF page size for the locale's LOCALE_IMEASURE answer: A4 landscape
// for "0" (metric), US Letter landscape for anything else.
AnsiString RtfPaperSize(StringView measure);

}  // namespace tree
