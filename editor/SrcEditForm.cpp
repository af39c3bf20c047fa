// The editor in form data: its published description and the key strokes
// stored as their differences from a reference table.
#include "editor/SrcEdit.h"
#include "platform/rtl/Streaming.h"

namespace editor {

namespace {

// Both key pairs, both shift states and the command must agree. Keys rebound to another command
// therefore count as a different stroke: one removed and one added.
bool SameStroke(const TSrcEditKeyStroke* a, const TSrcEditKeyStroke* b) {
  return a->Key() == b->Key() && a->Shift() == b->Shift() && a->Key2() == b->Key2() && a->Shift2() == b->Shift2() &&
         a->Command() == b->Command();
}

// A linear search that ignores position, so Missing compares the tables as sets. An empty list
// gives false.
bool HasStroke(const TSrcEditKeyStrokes* list, const TSrcEditKeyStroke* stroke) {
  for (int i = 0; i < list->Count(); ++i)
    if (SameStroke(list->Items(i), stroke)) return true;
  return false;
}

// Position by position, unlike HasStroke: two tables with the same strokes in another order are
// unequal here.
bool SameStrokes(const TSrcEditKeyStrokes* a, const TSrcEditKeyStrokes* b) {
  if (a->Count() != b->Count()) return false;
  for (int i = 0; i < a->Count(); ++i)
    if (!SameStroke(a->Items(i), b->Items(i))) return false;
  return true;
}

// The strokes of From that Others lacks, in a collection of their own.
TOwned<TSrcEditKeyStrokes> Missing(const TSrcEditKeyStrokes* From, const TSrcEditKeyStrokes* Others) {
  // The collection has no owner, so the TOwned alone frees it. It is returned even when nothing is
  // missing, as an empty collection rather than null.
  TOwned<TSrcEditKeyStrokes> result = MakeOwned<TSrcEditKeyStrokes>(nullptr);
  // With A, B, C in From and B in Others, the result is A, C in From's order.
  for (int i = 0; i < From->Count(); ++i)
    if (!HasStroke(Others, From->Items(i))) result->Add()->Assign(From->Items(i));
  return result;
}

// A collection value read whole into a table of its own, so that a damaged
// one leaves the editor's strokes as they were; nil for another value,
// which is passed over.
TOwned<TSrcEditKeyStrokes> ReadStrokes(TReader* Reader) {
  if (Reader->NextValue() != vaCollection) {
    // The unwanted value must still be consumed, or the reader would take its bytes for the next
    // property.
    Reader->SkipValue();
    return nullptr;
  }
  TOwned<TSrcEditKeyStrokes> strokes = MakeOwned<TSrcEditKeyStrokes>(nullptr);
  Reader->ReadCollection(strokes.get());
  return strokes;
}

}  // namespace

// The reference is the ancestor's table for an inherited form, otherwise the default one. Reading
// applies the two lists to the table as it stands, so the saved table comes back only if it then
// equals the reference.
void TCustomSrcEdit::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  // Declared out here because reference may point into it: the table has to outlive the else
  // branch and both DefineProperty calls.
  TOwned<TSrcEditKeyStrokes> defaults;
  const TSrcEditKeyStrokes* reference = nullptr;
  // The cast gives null both for no ancestor and for one of another class; either way the defaults
  // serve.
  if (auto* ancestor = dynamic_cast<TCustomSrcEdit*>(Filer->Ancestor())) {
    reference = ancestor->Keystrokes();
  } else {
    defaults = MakeOwned<TSrcEditKeyStrokes>(nullptr);
    defaults->ResetDefaults();
    reference = defaults.get();
  }
  // Passed as the has-data flag of both properties, so a table equal to its reference adds nothing
  // to the form.
  const bool differs = !SameStrokes(fKeyStrokes.get(), reference);
  // If the reference binds a key to X and the editor binds it to Y, the X stroke goes here and the
  // Y stroke under AddedKeystrokes. The write lambdas hold a bare pointer and must not be kept
  // beyond this call.
  Filer->DefineProperty(
      u"RemovedKeystrokes", [this](TReader* r) { ReadRemovedKeystrokes(r); },
      [this, reference](TWriter* w) { w->WriteCollection(Missing(reference, fKeyStrokes.get()).get()); }, differs);
  Filer->DefineProperty(
      u"AddedKeystrokes", [this](TReader* r) { ReadAddedKeystrokes(r); },
      [this, reference](TWriter* w) { w->WriteCollection(Missing(fKeyStrokes.get(), reference).get()); }, differs);
}

void TCustomSrcEdit::ReadRemovedKeystrokes(TReader* Reader) {
  const TOwned<TSrcEditKeyStrokes> removed = ReadStrokes(Reader);
  if (!removed) return;
  for (int i = 0; i < removed->Count(); ++i) {
    const TSrcEditKeyStroke* stroke = removed->Items(i);
    // Backwards, since Delete moves the later items down. The loop does not stop at a match, so
    // duplicates go too, and a stroke not found is passed over.
    for (int j = fKeyStrokes->Count() - 1; j >= 0; --j)
      if (SameStroke(fKeyStrokes->Items(j), stroke)) fKeyStrokes->Delete(j);
  }
}

void TCustomSrcEdit::ReadAddedKeystrokes(TReader* Reader) {
  const TOwned<TSrcEditKeyStrokes> added = ReadStrokes(Reader);
  if (!added) return;
  // Appended after the strokes already there, so a table's original order is not restored.
  for (int i = 0; i < added->Count(); ++i) fKeyStrokes->Add()->Assign(added->Items(i));
}

}  // namespace editor

// By the VCL's rule, Default names the value that need not be stored and sets nothing itself. It
// has to match what a new editor starts with.
QM_CLASS_INFO(editor::TSrcEdit, "SrcEdit") {
  d.Property<alias::TColor>(u"ActiveLineColor", &TSrcEdit::ActiveLineColor, &TSrcEdit::SetActiveLineColor)
      .Default(clNone);
  d.Property(u"BookMarkOptions", &TSrcEdit::BookMarkOptions, &TSrcEdit::SetBookMarkOptions);
  d.Property(u"BorderStyle", &TSrcEdit::BorderStyle, &TSrcEdit::SetBorderStyle).Default(bsSingle);
  d.Property(u"ExtraLineSpacing", &TSrcEdit::ExtraLineSpacing, &TSrcEdit::SetExtraLineSpacing).Default(0);
  d.Property(u"Gutter", &TSrcEdit::Gutter, &TSrcEdit::SetGutter);
  d.Property(u"HideSelection", &TSrcEdit::HideSelection, &TSrcEdit::SetHideSelection).Default(0);
  d.Property(u"Highlighter", &TSrcEdit::Highlighter, &TSrcEdit::SetHighlighter);
  d.Property(u"InsertCaret", &TSrcEdit::InsertCaret, &TSrcEdit::SetInsertCaret).Default(ctVerticalLine);
  d.Property(u"InsertMode", &TSrcEdit::InsertMode, &TSrcEdit::SetInsertMode).Default(1);
  // Stored as their differences from the defaults, by DefineProperties.
  d.Property(u"Keystrokes", &TSrcEdit::Keystrokes, &TSrcEdit::SetKeystrokes).Stored(false);
  // Read through StoredLines but written through the ordinary SetLines.
  d.Property(u"Lines", &TSrcEdit::StoredLines, &TSrcEdit::SetLines);
  // Below the 0x7FFF scroll limit, so at this width WMHScroll takes the thumb position unscaled.
  d.Property(u"MaxScrollWidth", &TSrcEdit::MaxScrollWidth, &TSrcEdit::SetMaxScrollWidth).Default(1024);
  d.Property(u"MaxUndo", &TSrcEdit::MaxUndo, &TSrcEdit::SetMaxUndo).Default(1024);
  d.Property(u"Options", &TSrcEdit::Options, &TSrcEdit::SetOptions);
  d.Property(u"OverwriteCaret", &TSrcEdit::OverwriteCaret, &TSrcEdit::SetOverwriteCaret).Default(ctBlock);
  d.Property(u"ReadOnly", &TSrcEdit::ReadOnly, &TSrcEdit::SetReadOnly).Default(0);
  // The painter draws the edge at the left of column 81 for this value, and draws none for zero or
  // less.
  d.Property(u"RightEdge", &TSrcEdit::RightEdge, &TSrcEdit::SetRightEdge).Default(80);
  d.Property<alias::TColor>(u"RightEdgeColor", &TSrcEdit::RightEdgeColor, &TSrcEdit::SetRightEdgeColor)
      .Default(clSilver);
  d.Property(u"ScrollBars", &TSrcEdit::ScrollBars, &TSrcEdit::SetScrollBars).Default(ssBoth);
  d.Property<alias::TColor>(u"ScrollHintColor", &TSrcEdit::ScrollHintColor, &TSrcEdit::SetScrollHintColor)
      .Default(clInfoBk);
  d.Property(u"ScrollHintFormat", &TSrcEdit::ScrollHintFormat, &TSrcEdit::SetScrollHintFormat)
      .Default(shfTopLineOnly);
  d.Property(u"SelectionMode", &TSrcEdit::SelectionMode, &TSrcEdit::SetSelectionMode).Default(smNormal);
  d.Property(u"SelectedColor", &TSrcEdit::SelectedColor, &TSrcEdit::SetSelectedColor);
  d.Property(u"TabWidth", &TSrcEdit::TabWidth, &TSrcEdit::SetTabWidth).Default(8);
  // With these two defaults WM_GETDLGCODE claims Enter for the editor and leaves Tab to the
  // dialog's navigation.
  d.Property(u"WantReturns", &TSrcEdit::WantReturns, &TSrcEdit::SetWantReturns).Default(1);
  d.Property(u"WantTabs", &TSrcEdit::WantTabs, &TSrcEdit::SetWantTabs).Default(0);
  d.Property(u"WordWrapGlyph", &TSrcEdit::WordWrapGlyph, &TSrcEdit::SetWordWrapGlyph);
  d.Property(u"WordWrap", &TSrcEdit::WordWrap, &TSrcEdit::SetWordWrap).Default(0);
}
