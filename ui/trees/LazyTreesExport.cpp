// The maker's tree as an export provider: the cursor over the rows, the
// columns with their widths in characters, and each cell's value.

#include "foundation/Utils.h"
#include "platform/rtl/Collections.h"
#include "tree/LazyTreeHeader.h"
#include "ui/trees/LazyTrees.h"

using namespace tree;

namespace ui {

namespace {

constexpr const char16_t* kTreeDescription = u"Tree";
constexpr const char16_t* kValueColumn = u"Value";

}  // namespace

String TTarvixBaseCustomLazyTree::ExportText(PLazyNode node, TColumnIndex column) {
  String text;
  DoGetText(node, column, ttNormal, text);
  // Only what the renderer reads as a tag goes: "a<b and c>d" is text.
  return FTreeOptions2.Contains(toHTMLSupport) ? StripMarkupTags(text) : text;
}

bool TTarvixBaseCustomLazyTree::HasComputedWidth(Integer index) const {
  return index >= 0 && index < FExportColumnWidths->Count();
}

void TTarvixBaseCustomLazyTree::GetDefaultExportDescription(String& Description) {
  Description = kTreeDescription;
  if (OnGetExportDescription) OnGetExportDescription(this, Description);
}

void TTarvixBaseCustomLazyTree::GetExportDescription(String& Description) {
  Description.clear();
  if (OnGetExportDescription) OnGetExportDescription(this, Description);
}

TExportType TTarvixBaseCustomLazyTree::GetExportType() {
  TExportType type = etLazyGrid;
  if (OnGetExportType) OnGetExportType(this, type);
  return type;
}

void TTarvixBaseCustomLazyTree::ExportFirst() {
  FExportNode = FExportOptions.Contains(eoSelectedOnly) ? GetFirstSelected() : GetFirstVisible(nullptr);
}

void TTarvixBaseCustomLazyTree::ExportNext() {
  if (!FExportNode) return ExportFirst();
  FExportNode = FExportOptions.Contains(eoSelectedOnly) ? GetNextSelected(FExportNode) : GetNextVisible(FExportNode);
}

Integer TTarvixBaseCustomLazyTree::GetExportRecordCount() {
  if (FExportOptions.Contains(eoSelectedOnly)) return GetExportSelectedCount();
  return static_cast<Integer>(VisibleCount());
}

void TTarvixBaseCustomLazyTree::SetExportOptions(TExportOptions Options) {
  FExportOptions = Options;
  if (Options.Contains(eoFixedWidthColumns) || Options.Contains(eoCalculateColumnWidthsInChars))
    ComputeExportColumnWidths(Options.Contains(eoAddColumnHeadings));
  else
    FExportColumnWidths->Clear();
}

TExportOptions TTarvixBaseCustomLazyTree::GetSupportedExportOptions() {
  TExportOptions all{eoFixedWidthColumns, eoCalculateColumnWidthsInChars, eoAddColumnHeadings, eoSelectedOnly,
                     eoIncludeHierarchy};
  const TLTPaintOptions paint = TreeOptions()->PaintOptions();
  if (paint.Contains(toShowButtons) || paint.Contains(toShowRoot)) return all;
  return all - eoIncludeHierarchy;
}

bool TTarvixBaseCustomLazyTree::GetHasColumnHeadings() {
  return Header()->Options().Contains(hoVisible) && Header()->Columns()->Count() > 0;
}

void TTarvixBaseCustomLazyTree::ComputeExportColumnWidths(bool includeHeadings) {
  TLazyTreeColumns* columns = Header()->Columns();
  FExportColumnWidths->Clear();
  for (Integer i = 0; i < columns->Count(); ++i)
    FExportColumnWidths->Add(includeHeadings ? static_cast<Integer>(columns->Items(i)->Text().size()) : 0);
  const bool staticText = TreeOptions()->StringOptions().Contains(toShowStaticText);
  const bool hierarchy = FExportOptions.Contains(eoIncludeHierarchy);
  const bool showRoot = TreeOptions()->PaintOptions().Contains(toShowRoot);
  const TColumnIndex mainColumn = Header()->MainColumn();
  for (PLazyNode node = GetFirstVisible(nullptr); node; node = GetNextVisible(node)) {
    for (Integer i = 0; i < columns->Count(); ++i) {
      Integer length = static_cast<Integer>(ExportText(node, i).size());
      if (staticText) {
        String extra;
        DoGetText(node, i, ttStatic, extra);
        if (!extra.empty()) length += static_cast<Integer>(extra.size()) + 3;
      }
      if (hierarchy && i == mainColumn) length += static_cast<Integer>(GetNodeLevel(node)) + (showRoot ? 1 : 0);
      if (length > FExportColumnWidths->Items(i)) FExportColumnWidths->SetItems(i, length);
    }
  }
}

void TTarvixBaseCustomLazyTree::GetExportColumns(TExportColumns* Columns) {
  TLazyTreeColumns* columns = Header()->Columns();
  if (columns->Count() == 0) {
    TExportColumn* item = Columns->AddExportColumn();
    item->SetIndex(0);
    item->SetName(kValueColumn);
    return;
  }
  const bool padCaptions = FExportOptions.Contains(eoFixedWidthColumns) && FExportOptions.Contains(eoAddColumnHeadings);
  for (Integer i = 0; i < columns->Count(); ++i) {
    TLazyTreeColumn* column = columns->Items(i);
    TExportColumn* item = Columns->AddExportColumn();
    String caption = column->Text();
    item->SetWidth(column->Width());
    item->SetIndex(i);
    item->SetName(caption);
    item->SetVisible(column->Options().Contains(coVisible));
    if (padCaptions && HasComputedWidth(i)) caption = foundation::PadRight(caption, FExportColumnWidths->Items(i) + 1);
    item->SetCaption(caption);
    item->SetDisplayName(caption);
    if (HasComputedWidth(i)) item->SetWidth(FExportColumnWidths->Items(i));
  }
}

void TTarvixBaseCustomLazyTree::GetExportValue(TExportColumn* Column, Variant& Value) {
  PLazyNode node = FExportNode;
  if (!node) {
    Value = Variant(String());
    return;
  }
  const bool hasColumns = Header()->Columns()->Count() > 0;
  const TColumnIndex k = hasColumns ? Column->Index() : ColumnNone;
  String text;
  DoGetText(node, k, ttNormal, text);
  if (TreeOptions()->StringOptions().Contains(toShowStaticText)) {
    String extra;
    DoGetText(node, k, ttStatic, extra);
    if (!extra.empty()) text += u" (" + extra + u")";
  }
  if (FTreeOptions2.Contains(toHTMLSupport)) text = StripMarkupTags(text);
  const TColumnIndex mainColumn = Header()->MainColumn();
  if (FExportOptions.Contains(eoIncludeHierarchy) && (mainColumn == ColumnNone || Column->Index() == mainColumn)) {
    const TLTPaintOptions paint = TreeOptions()->PaintOptions();
    String prefix(GetNodeLevel(node) + 1, u' ');
    if (!paint.Contains(toShowRoot)) prefix.pop_back();
    if (!prefix.empty() && paint.Contains(toShowButtons)) {
      if (node->ChildCount > 0 || node->States.Contains(vsHasChildren))
        prefix.back() = node->States.Contains(vsExpanded) ? u'-' : u'+';
      else
        prefix.back() = u' ';
    }
    text = prefix + text;
  }
  if (hasColumns && FExportOptions.Contains(eoFixedWidthColumns) && HasComputedWidth(Column->Index()))
    text = foundation::PadRight(text, FExportColumnWidths->Items(Column->Index()) + 1);
  Value = Variant(text);
}

}  // namespace ui
