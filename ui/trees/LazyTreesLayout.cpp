// The maker's tree: its header layout in the configuration store and the
// columns made from captions and widths.

#include <algorithm>
#include <vector>

#include "foundation/config/Interfaces.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Strings.h"
#include "tree/LazyTreeHeader.h"
#include "ui/trees/LazyTrees.h"

using namespace tree;
using foundation::ITarvixConfiguration;

namespace ui {

namespace {

constexpr const char16_t* kHeader = u"Header";
constexpr const char16_t* kColumn = u"Column-%d";
constexpr const char16_t* kColumnPrefix = u"Column-";
constexpr const char16_t* kCount = u"Count";
constexpr const char16_t* kText = u"Text";
constexpr const char16_t* kWidth = u"Width";
constexpr const char16_t* kPosition = u"Position";
constexpr const char16_t* kSortColumnIndex = u"SortColumnIndex";
constexpr const char16_t* kSortColumnDirection = u"SortColumnDirection";
constexpr const char16_t* kColumnsMismatch = u"Number of column names must match the number of column widths.";

// The indices of the "Column-%d" sections below the header's that lie in
// 0..count-1, ascending: a damaged "Count" must not make the load walk
// billions of sections that are not there.
std::vector<Integer> SavedColumns(ITarvixConfiguration* config, const String& headerPath, Integer count) {
  TOwned<TStringList> names = MakeOwned<TStringList>();
  config->GetSectionNames(headerPath, names.get(), false);
  std::vector<Integer> found;
  const String prefix = kColumnPrefix;
  for (Integer i = 0; i < names->Count(); ++i) {
    const String& name = names->Strings(i);
    Integer index;
    if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
        TryStrToInt(StringView(name).substr(prefix.size()), index) && index >= 0 && index < count &&
        Format(kColumn, {index}) == name)
      found.push_back(index);
  }
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

// A number the store holds as text of another kind reads as the default:
// a damaged value changes nothing.
Integer ReadNumber(ITarvixConfiguration* config, const String& path, const String& name, Integer defaultValue) {
  try {
    return config->ReadInteger(path, name, defaultValue);
  } catch (const EConvertError&) {
    return defaultValue;
  }
}

}  // namespace

void TTarvixBaseCustomLazyTree::SaveHeaderLayout(ITarvixConfiguration* Config, const String& RootKey) {
  Ref<ITarvixConfiguration> hold(Config);
  TLTHeader* header = Header();
  TLazyTreeColumns* columns = header->Columns();
  const String headerPath = Config->AppendSection(RootKey, kHeader);
  Config->DeleteSection(headerPath);
  Config->WriteInteger(headerPath, kCount, columns->Count());
  for (Integer i = 0; i < columns->Count(); ++i) {
    TLazyTreeColumn* column = columns->Items(i);
    const String columnPath = Config->AppendSection(headerPath, Format(kColumn, {i}));
    Config->WriteString(columnPath, kText, column->Text());
    Config->WriteInteger(columnPath, kWidth, column->Width());
    Config->WriteInteger(columnPath, kPosition, static_cast<Integer>(column->Position()));
  }
  Config->WriteInteger(headerPath, kSortColumnIndex, header->SortColumn());
  const TSortDirection direction = header->SortDirection();
  Config->WriteEnumeratedType(headerPath, kSortColumnDirection, TypeInfo<TSortDirection>(), &direction);
}

void TTarvixBaseCustomLazyTree::LoadHeaderLayout(ITarvixConfiguration* Config, const String& RootKey) {
  Ref<ITarvixConfiguration> hold(Config);
  TLTHeader* header = Header();
  TLazyTreeColumns* columns = header->Columns();
  const String headerPath = Config->AppendSection(RootKey, kHeader);
  const Integer count = ReadNumber(Config, headerPath, kCount, 0);
  for (Integer i : SavedColumns(Config, headerPath, count)) {
    const String columnPath = Config->AppendSection(headerPath, Format(kColumn, {i}));
    const String caption = Config->ReadString(columnPath, kText, String());
    TLazyTreeColumn* column = nullptr;
    for (Integer c = 0; c < columns->Count() && !column; ++c)
      if (SameText(columns->Items(c)->Text(), caption)) column = columns->Items(c);
    if (!column) continue;
    column->SetWidth(ReadNumber(Config, columnPath, kWidth, column->Width()));
    const Integer position = ReadNumber(Config, columnPath, kPosition, static_cast<Integer>(column->Position()));
    // A position no column has would leave the position order with a gap.
    if (position >= 0 && position < columns->Count()) column->SetPosition(static_cast<TColumnPosition>(position));
  }
  const Integer sortColumn = ReadNumber(Config, headerPath, kSortColumnIndex, header->SortColumn());
  // A sort column that names no column reads as none.
  header->SetSortColumn(sortColumn >= -1 && sortColumn < columns->Count() ? sortColumn : ColumnNone);
  header->SetSortDirection(
      static_cast<TSortDirection>(Config->ReadEnumeratedType(headerPath, kSortColumnDirection, TypeInfo<TSortDirection>())));
}

void TTarvixBaseCustomLazyTree::DefineColumns(const std::vector<String>& Names, const std::vector<Integer>& Widths) {
  TLTHeader* header = Header();
  header->Columns()->Clear();
  if (Names.size() != Widths.size()) throw Exception(kColumnsMismatch);
  for (size_t i = 0; i < Names.size(); ++i) {
    TLazyTreeColumn* column = header->Columns()->Add();
    column->SetText(Names[i]);
    if (Widths[i] <= 0) {
      header->SetAutoSizeIndex(column->Index());
      header->SetOptions(header->Options() + hoAutoResize);
    } else {
      column->SetWidth(Widths[i]);
    }
  }
}

}  // namespace ui
