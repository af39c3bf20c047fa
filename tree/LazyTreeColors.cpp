// The tree's colours, its scroll-bar options and its list of clipboard
// formats.
#include <algorithm>

#include "tree/LazyTrees.h"

namespace tree {

namespace {

// Tells a setter whether it may act on the window. While the tree loads or has no window yet, a
// changed value is just stored.
bool Ready(TBaseLazyTree* owner) {
  return !owner->ComponentState().Contains(csLoading) && owner->HandleAllocated();
}

}  // namespace

// ---------------------------------------------------------------------------
// Colours

TLTColors::TLTColors(TBaseLazyTree* owner)
    : FOwner(owner),
      FColors{clBtnShadow, clHighlight, clHighlight, clHighlight, clBtnFace,   clBtnShadow, clBtnFace, clBtnFace,
              clWindowText, clHighlight, clBtnFace,  clHighlight, clHighlight, clHighlight, clBtnShadow,
              clHighlightText} {}

TPersistent* TLTColors::GetOwner() { return FOwner; }

void TLTColors::SetColor(Integer index, TColor value) {
  if (FColors[index] == value) return;
  // Stored before the readiness test, so a colour set during loading is kept although nothing is
  // repainted yet.
  FColors[index] = value;
  if (!Ready(FOwner)) return;
  if (index == 7) {
    // The border lives in the frame: redraw it with the client, children
    // left alone.
    RedrawWindow(FOwner->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOERASE | RDW_NOCHILDREN);
    return;
  }
  // The tree-line colour also colours the expand buttons, which the
  // painting rebuilds from it.
  FOwner->Invalidate();
}

void TLTColors::Assign(TPersistent* source) {
  if (auto* s = dynamic_cast<TLTColors*>(source)) {
    // Copies the table directly instead of calling SetColor for the entries, so one repaint covers
    // the whole change. Inside an update even that one is left out.
    std::copy(std::begin(s->FColors), std::end(s->FColors), std::begin(FColors));
    if (FOwner->UpdateCount() == 0) FOwner->Invalidate();
    return;
  }
  TPersistent::Assign(source);
}

// ---------------------------------------------------------------------------
// Scroll-bar options

TScrollBarOptions::TScrollBarOptions(TBaseLazyTree* owner) : FOwner(owner), FScrollBars(ssBoth) {}

TPersistent* TScrollBarOptions::GetOwner() { return FOwner; }

// The two visibility settings take effect by building the window anew. Without a window, or during
// loading, the stored value is enough.
void TScrollBarOptions::RecreateOwnerWindow() {
  if (Ready(FOwner)) FOwner->RecreateWnd();
}

void TScrollBarOptions::SetAlwaysVisible(bool value) {
  if (FAlwaysVisible == value) return;
  FAlwaysVisible = value;
  RecreateOwnerWindow();
}

void TScrollBarOptions::SetScrollBars(TScrollStyle value) {
  if (FScrollBars == value) return;
  FScrollBars = value;
  RecreateOwnerWindow();
}

// A new style is stored without recreating the window, unlike the two setters above.
void TScrollBarOptions::SetScrollBarStyle(TScrollBarStyle value) { FScrollBarStyle = value; }

void TScrollBarOptions::Assign(TPersistent* source) {
  if (auto* s = dynamic_cast<TScrollBarOptions*>(source)) {
    // Going through the setters lets a changed value reach the window, while an equal one returns
    // before the window is recreated. The increments are plain values and are copied directly.
    SetAlwaysVisible(s->FAlwaysVisible);
    SetScrollBars(s->FScrollBars);
    SetScrollBarStyle(s->FScrollBarStyle);
    FIncrementX = s->FIncrementX;
    FIncrementY = s->FIncrementY;
    return;
  }
  TPersistent::Assign(source);
}

// ---------------------------------------------------------------------------
// The tree's clipboard formats

TClipboardFormats::TClipboardFormats(TBaseLazyTree* owner) : TStringList(dupIgnore, true, false), FOwner(owner) {}

// A name passes when the registry knows a tree class for it and the owner is of that class or
// descends from it. An unknown name gives a null class and fails before the owner is asked.
bool TClipboardFormats::Accepts(const String& s) const {
  CLIPFORMAT format = 0;
  TLazyTreeClass cls = ClipboardFormatRegistry()->FindFormat(s, format);
  return cls && FOwner->InheritsFrom(cls);
}

// The result -1 tells the caller that the name was refused.
Integer TClipboardFormats::Add(const String& s) { return Accepts(s) ? TStringList::Add(s) : -1; }

// A refused name is dropped without a sign to the caller, as there is no result to carry it.
void TClipboardFormats::Insert(Integer index, const String& s) {
  if (Accepts(s)) TStringList::Insert(index, s);
}

}  // namespace tree
