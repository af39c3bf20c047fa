// The process-wide registry of the clipboard formats trees offer: which
// tree classes render each and in which order they are offered.
#include <algorithm>

#include "platform/rtl/Strings.h"
#include "platform/win/Clipboard.h"
#include "tree/LazyTrees.h"

namespace tree {

// The index is the predefined clipboard format number, so the order must not change:
// CF_UNICODETEXT is 13 and reads "Unicode text". The length 18 goes with the limit tested in
// RegisterTreeClipboardFormat.
const char16_t* const StandardFormatNames[18] = {
    u"",
    u"Plain text",
    u"Windows bitmap",
    u"Windows metafile",
    u"Symbolic link",
    u"Data interchange format",
    u"Tiff image",
    u"OEM text",
    u"DIB image",
    u"Palette data",
    u"Pen data",
    u"Riff audio data",
    u"Wav audio data",
    u"Unicode text",
    u"Enhanced metafile image",
    u"File name(s)",
    u"Locale descriptor",
    u"DIB image V5",
};

// These stay 0, which is no valid clipboard format, until InitializeTreeGlobals registers the
// names.
Word LazyTreeReferenceFormat = 0;
Word LazyTreeDataFormat = 0;
Word HtmlFormat = 0;
Word RtfNoObjectsFormat = 0;
Word RtfFormat = 0;
Word CsvFormat = 0;

namespace tree_registry {
TClipboardFormatList* Registry = nullptr;
}

// The list is made by the first caller, so registration needs no earlier setup step.
TClipboardFormatList* ClipboardFormatRegistry() {
  if (!tree_registry::Registry) tree_registry::Registry = new TClipboardFormatList;
  return tree_registry::Registry;
}

// Resetting the pointer lets a later ClipboardFormatRegistry call start a new, empty list instead
// of returning the deleted one.
void FreeClipboardFormatRegistry() {
  delete tree_registry::Registry;
  tree_registry::Registry = nullptr;
}

void TClipboardFormatList::Clear() { FList.clear(); }

// Sorting after each insertion keeps FList ordered by priority, which the enumerations and
// searches below rely on. A description that is already present is not replaced; both entries
// stay.
void TClipboardFormatList::Add(const String& formatString, TLazyTreeClass aClass, uint32_t priority,
                               const FORMATETC& aFormatEtc) {
  auto entry = std::make_unique<TClipboardFormatListEntry>();
  entry->Description = formatString;
  entry->TreeClass = aClass;
  entry->Priority = priority;
  entry->FormatEtc = aFormatEtc;
  FList.push_back(std::move(entry));
  Sort();
}

void TClipboardFormatList::Sort() {
  // Equal priorities keep no particular order.
  std::sort(FList.begin(), FList.end(), [](const auto& a, const auto& b) { return a->Priority < b->Priority; });
}

// An entry applies to the class it was registered for and to its descendants. A null
// allowedFormats means no filter; otherwise the entry's description must be in that list too.
void TClipboardFormatList::EnumerateFormats(TLazyTreeClass treeClass, TFormatEtcArray& formats,
                                            const TClipboardFormats* allowedFormats) const {
  formats.clear();
  for (const auto& e : FList) {
    if (!TObject::ClassInheritsFrom(treeClass, e->TreeClass)) continue;
    if (allowedFormats && allowedFormats->IndexOf(e->Description) < 0) continue;
    formats.push_back(e->FormatEtc);
  }
}

// Unlike the array form, this one appends and leaves what the caller's list already holds.
void TClipboardFormatList::EnumerateFormats(TLazyTreeClass treeClass, TStrings* formats) const {
  for (const auto& e : FList)
    if (TObject::ClassInheritsFrom(treeClass, e->TreeClass)) formats->Add(e->Description);
}

// The search runs from the back, so of two entries with the same name, say at priorities 50 and
// 90, the one at 90 is returned. The entry still belongs to the list, so the pointer must not
// outlive it.
const TClipboardFormatListEntry* TClipboardFormatList::FindFormat(const String& formatString) const {
  for (auto it = FList.rbegin(); it != FList.rend(); ++it)
    if (SameText((*it)->Description, formatString)) return it->get();
  return nullptr;
}

// When nothing matches, the result is null and fmt keeps the caller's value.
TLazyTreeClass TClipboardFormatList::FindFormat(const String& formatString, CLIPFORMAT& fmt) const {
  const TClipboardFormatListEntry* e = FindFormat(formatString);
  if (!e) return nullptr;
  fmt = e->FormatEtc.cfFormat;
  return e->TreeClass;
}

TLazyTreeClass TClipboardFormatList::FindFormat(CLIPFORMAT fmt, String& description) const {
  for (auto it = FList.rbegin(); it != FList.rend(); ++it) {
    if ((*it)->FormatEtc.cfFormat == fmt) {
      description = (*it)->Description;
      return (*it)->TreeClass;
    }
  }
  return nullptr;
}

void RegisterTreeClipboardFormat(CLIPFORMAT aFormat, TLazyTreeClass treeClass, uint32_t priority) {
  TClipboardFormatList* registry = ClipboardFormatRegistry();
  FORMATETC fe;
  fe.cfFormat = aFormat;
  fe.ptd = nullptr;
  fe.dwAspect = DVASPECT_CONTENT;
  fe.lindex = -1;
  fe.tymed = TYMED_HGLOBAL;
  String name;
  // Numbers below 18 take their name from the table, and 0 leaves without adding an entry. Higher
  // numbers ask the system for the name they were registered under.
  if (aFormat < 18) {
    if (aFormat == 0) return;
    name = StandardFormatNames[aFormat];
  } else {
    Char buffer[2049];
    const int n = GetClipboardFormatName(aFormat, buffer, 2049);
    name.assign(buffer, n > 0 ? static_cast<size_t>(n) : 0);
  }
  registry->Add(name, treeClass, priority, fe);
}

Word RegisterTreeClipboardFormat(const String& description, TLazyTreeClass treeClass, uint32_t priority, DWORD tymed,
                                 DVTARGETDEVICE* ptd, DWORD dwAspect, LONG lindex) {
  TClipboardFormatList* registry = ClipboardFormatRegistry();
  FORMATETC fe;
  // Windows returns the same number for the same name in every process, which is how source and
  // target of a transfer agree on it.
  fe.cfFormat = static_cast<CLIPFORMAT>(RegisterClipboardFormat(description.c_str()));
  fe.ptd = ptd;
  fe.dwAspect = dwAspect;
  fe.lindex = lindex;
  fe.tymed = tymed;
  registry->Add(description, treeClass, priority, fe);
  return fe.cfFormat;
}

}  // namespace tree
