/*
 * Shows a caption with markup as text with clickable links. The parser turns the caption into a
 * node tree, the renderer lays it out and draws it, and the mouse methods look up links in that
 * same tree. Paint records in the root's starting point where the drawing landed, and TreePoint
 * subtracts it, so hit tests rest on the last paint. FActiveLinkNode points into the tree without
 * owning anything, so it has to be cleared before the nodes under it are destroyed. Event handlers
 * can replace the tree or free the label, and the mouse methods allow for both.
 */
#include "support/LinkLabel.h"

#include <algorithm>

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringLists.h"
#include "platform/vcl/StdCtrls.h"
#include "support/Themes.h"

namespace support {

namespace {

// Walks the whole subtree: string nodes drop their measurements, parent nodes are entered in turn,
// and other nodes are passed over.
void ClearWordInfoBelow(TParentNode* node) {
  TNodeList& children = node->Children();
  for (Integer i = 0; i < children.Count(); ++i) {
    if (auto* s = NodeCast<TStringNode>(children[i]))
      s->ClearWordInfo();
    else if (auto* p = NodeCast<TParentNode>(children[i]))
      ClearWordInfoBelow(p);
  }
}

// The walk starts at the node itself, so a node counts as below itself; a null node gives false.
bool IsBelow(TNode* node, TNode* ancestor) {
  for (TNode* n = node; n; n = n->Parent())
    if (n == ancestor) return true;
  return false;
}

}  // namespace

TAuxCustomLinkLabel::TAuxCustomLinkLabel(TComponent* owner)
    : TAuxExGraphicControl(owner), FText(MakeOwned<TStringList>()), FLayout(tlTop) {
  SetControlStyle(ControlStyle() + csOpaque + csReplicatable);
  AddThemeControlStyle(this, {csParentBackground});
  SetWidth(160);
  SetHeight(17);
  // SetCaption returns early when the caption is unchanged, so setting an empty caption on a new
  // label builds nothing. This empty tree serves until the first caption with content.
  FNodeTree = std::make_unique<TNodeTree>();
  FParser = CreateParser();
  FParser->SetDynamicNodeHandler(Ref<IDynamicNodeHandler>(this));
  FRenderer = CreateRenderer();
  FRenderer->SetLinkColor(clBlue);
  FRenderer->SetLinkColorClicked(clRed);
  FRenderer->SetLinkColorHot(clPurple);
  FRenderer->SetLinkStyle({fsUnderline});
}

TAuxCustomLinkLabel::~TAuxCustomLinkLabel() {
  FActiveLinkNode = nullptr;
  FNodeTree.reset();
  // The parser holds the label as its handler; it goes first.
  FParser = nullptr;
}

Ref<IParser> TAuxCustomLinkLabel::CreateParser() { return Ref<IParser>(NewObject<TDefaultParser>()); }
Ref<IRenderer> TAuxCustomLinkLabel::CreateRenderer() { return Ref<IRenderer>(NewObject<TDefaultRenderer>()); }

void TAuxCustomLinkLabel::DoCaptionChanged() {
  if (OnCaptionChanged) OnCaptionChanged(this);
}

void TAuxCustomLinkLabel::DoLinkClick(Integer linkNumber, const String& linkText, const String& linkParam) {
  if (OnLinkClick) OnLinkClick(this, linkNumber, linkText, linkParam);
}

// The string is emptied first, so without a handler a place holder gets no content instead of
// whatever the caller's string held.
void TAuxCustomLinkLabel::DoDynamicTagInit(String& source, Integer number) {
  source.clear();
  if (OnDynamicTagInit) OnDynamicTagInit(this, source, number);
}

// The cursor set at design time is known only once the properties have been read. MouseMove puts
// this one back when the mouse is no longer on a link.
void TAuxCustomLinkLabel::Loaded() {
  TAuxExGraphicControl::Loaded();
  FOriginalCursor = Cursor();
}

// ---------------------------------------------------------------------------
// Properties

void TAuxCustomLinkLabel::SetCaption(const String& value) {
  // An equal caption keeps the tree, its measurements and the active link, and fires no event.
  if (value == FCaption) return;
  FText->Clear();
  FText->Add(value);
  FCaption = value;
  // From here until Parse returns there is no tree. A place holder's handler that runs meanwhile
  // may cause a paint or a hit test, which is why Paint, TreePoint and LinkAt check for null.
  FActiveLinkNode = nullptr;
  FNodeTree.reset();
  // Numbering starts over with a new caption, so the numbers that reach OnLinkClick and the place
  // holder methods do not depend on earlier captions.
  ResetNodeNumbering();
  FNodeTree = FParser->Parse(value);
  // The new root knows nothing of the label's font yet; without this the text would ignore the
  // font's style and colour until the next font change.
  SynchronizeRootAndFont();
  Invalidate();
  // Comes last, when caption and tree agree, so a handler can read place holders or set another
  // caption.
  DoCaptionChanged();
}

TStrings* TAuxCustomLinkLabel::Text() const { return FText.get(); }

void TAuxCustomLinkLabel::SetText(TStrings* value) {
  FText->Assign(value);
  SetCaption(FText->Text());
}

// csOpaque tells the class library that the control fills its whole area, so it has to go when the
// background is to show through.
void TAuxCustomLinkLabel::SetTransparent(bool value) {
  if (value == Transparent()) return;
  if (value) {
    SetControlStyle(ControlStyle() - csOpaque);
    RemoveThemeControlStyle(this, {csParentBackground});
  } else {
    SetControlStyle(ControlStyle() + csOpaque);
    AddThemeControlStyle(this, {csParentBackground});
  }
  Invalidate();
}

void TAuxCustomLinkLabel::SetLayout(TTextLayout value) {
  if (value == FLayout) return;
  FLayout = value;
  Invalidate();
}

void TAuxCustomLinkLabel::SetAutoHeight(bool value) {
  if (value == FAutoHeight) return;
  FAutoHeight = value;
  Invalidate();
}

void TAuxCustomLinkLabel::SetMarginWidth(Integer value) {
  if (value == FMarginWidth) return;
  FMarginWidth = value;
  Resize();
  Invalidate();
}

void TAuxCustomLinkLabel::SetMarginHeight(Integer value) {
  if (value == FMarginHeight) return;
  FMarginHeight = value;
  Resize();
  Invalidate();
}

void TAuxCustomLinkLabel::SetLinkColor(TColor value) {
  if (value == FRenderer->GetLinkColor()) return;
  FRenderer->SetLinkColor(value);
  Invalidate();
}

// Does not repaint, and neither does SetLinkColorHot: these colours show only on a link in that
// state and take effect when one is next drawn. The normal link colour is visible at once, so
// SetLinkColor invalidates.
void TAuxCustomLinkLabel::SetLinkColorClicked(TColor value) {
  if (value != FRenderer->GetLinkColorClicked()) FRenderer->SetLinkColorClicked(value);
}

void TAuxCustomLinkLabel::SetLinkColorHot(TColor value) { FRenderer->SetLinkColorHot(value); }

void TAuxCustomLinkLabel::SetLinkStyle(TFontStyles value) {
  if (value == FRenderer->GetLinkStyle()) return;
  FRenderer->SetLinkStyle(value);
  // Link words were measured in the old style: a bold link would keep
  // plain widths and overlap what follows.
  ClearWordMeasurements();
  Invalidate();
}

void TAuxCustomLinkLabel::SynchronizeRootAndFont() {
  if (!FNodeTree) return;
  FNodeTree->Root()->SetStyles(Font()->Style());
  FNodeTree->Root()->SetColor(Font()->Color());
}

// Only forgets the stored sizes. Both callers invalidate afterwards, so the words are measured
// again in the next paint.
void TAuxCustomLinkLabel::ClearWordMeasurements() {
  if (FNodeTree) ClearWordInfoBelow(FNodeTree->Root());
}

void TAuxCustomLinkLabel::NotifyTextChanged() {
  TAuxExGraphicControl::NotifyTextChanged();
  Invalidate();
}

// The root takes the new style and colour, and the words lose their sizes from the old font;
// otherwise the text would be laid out with widths that no longer fit.
void TAuxCustomLinkLabel::NotifyFontChanged() {
  TAuxExGraphicControl::NotifyFontChanged();
  SynchronizeRootAndFont();
  ClearWordMeasurements();
  Invalidate();
}

// ---------------------------------------------------------------------------
// Place holders

void TAuxCustomLinkLabel::SupplyDynamicSource(String& source, TDynamicNode* node) {
  source.clear();
  if (node) DoDynamicTagInit(source, node->Number());
}

String TAuxCustomLinkLabel::GetDynamicTagContents(Integer number) {
  // The search is limited to TDynamicNode, which is what makes the unchecked cast valid. An
  // unknown number gives null and ends in the exception below.
  auto* node = static_cast<TAreaNode*>(FNodeTree->GetSpecificNodeOfClass(number, TDynamicNode::StaticClass()));
  if (!node) throw ELinkLabelError(SNodeNotFound);
  return node->Text();
}

// Replaces the content of one place holder and leaves the rest of the tree alone. The search stops
// at the first dynamic node with the number, and an unknown number throws before anything has
// changed.
void TAuxCustomLinkLabel::UpdateDynamicTag(Integer number, const String& source) {
  TDynamicNode* found = nullptr;
  Ref<INodeEnumerator> nodes = FNodeTree->GetTopLevelNodeEnumerator(TDynamicNode::StaticClass());
  while (nodes->HasNext() && !found) {
    auto* node = static_cast<TDynamicNode*>(nodes->GetNext());
    if (node->Number() == number) found = node;
  }
  if (!found) throw ELinkLabelError(STagNotFound);
  // A link shown hot or clicked inside the old content goes with it.
  if (FActiveLinkNode && IsBelow(FActiveLinkNode, found)) FActiveLinkNode = nullptr;
  found->DestroyChildren();
  CreateParser()->AddSourceTreeToDynamicNode(found, source);
  // Repaint draws at once, where Invalidate would wait for the next paint message.
  Repaint();
}

// ---------------------------------------------------------------------------
// Painting

TRect TAuxCustomLinkLabel::MarginRect() {
  TRect r = ClientRect();
  return Rect(r.Left + FMarginWidth, r.Top + FMarginHeight, r.Right - FMarginWidth, r.Bottom - FMarginHeight);
}

// Renders the tree into a bitmap first, because the text height is known only after rendering, and
// both the automatic height and the vertical layout depend on it. The bitmap is then drawn at its
// final place.
void TAuxCustomLinkLabel::Paint() {
  if (!FNodeTree) return;
  const TRect client = ClientRect();
  if (!Transparent()) {
    Canvas()->Brush()->SetColor(Color());
    Canvas()->Brush()->SetStyle(bsSolid);
    FillControlBackground(this, Canvas(), client, TParentBackgroundUse::WhenStyled);
  }
  Canvas()->SetFont(Font());
  // A client height of 17 with a margin of 2 gives 17 - 4 + 1 = 14 rows. The renderer gets a
  // rectangle that ends at 13, one less than the bitmap's size.
  const Integer bitmapHeight = client.Bottom - 2 * FMarginHeight + 1;
  const Integer bitmapWidth = client.Right - 2 * FMarginWidth + 1;
  // Margins wider than the label leave no room: nothing to draw.
  if (bitmapHeight <= 0 || bitmapWidth <= 0) return;
  TOwned<TBitmap> bitmap = MakeOwned<TBitmap>();
  TCanvas* bc = bitmap->Canvas();
  bc->Brush()->SetColor(Color());
  bc->Brush()->SetStyle(bsSolid);
  bitmap->SetHeight(bitmapHeight);
  bitmap->SetWidth(bitmapWidth);
  bc->SetFont(Canvas()->Font());
  bc->SetPen(Canvas()->Pen());
  if (Transparent()) {
    bc->CopyRect(client, Canvas(), client);
    bc->Brush()->SetStyle(bsClear);
  }
  Canvas()->Brush()->SetStyle(bsClear);
  // Inside the bitmap the tree starts at the corner; its start on the label is set below, once the
  // top is known.
  FNodeTree->Root()->SetStartingPoint(Point(0, 0));
  FRenderer->RenderTree(bc, Rect(0, 0, bitmapWidth - 1, bitmapHeight - 1), FNodeTree.get());
  const Integer textHeight = FRenderer->GetTextHeight();
  // With the other alignments the height is not the label's to choose. A text height of 30 with a
  // margin of 2 asks for 34.
  if (FAutoHeight && (Align() == alNone || Align() == alTop || Align() == alBottom)) {
    const Integer wanted = textHeight + 2 * FMarginHeight;
    const Integer before = ClientHeight();
    if (wanted != before) {
      SetClientHeight(wanted);
      // The new size repaints; when constraints or the alignment kept the
      // old one, this paint is the last and must go on.
      if (ClientHeight() != before) return;
    }
  }
  const TRect r = MarginRect();
  Integer top = r.Top;
  // Take a client height of 40, a margin of 2 and a text height of 16: the room runs from 2 to 38,
  // so centred text starts at 2 + (36 - 16) / 2 = 12 and bottom text at 22. For text taller than
  // the room the result would fall above the margin, and max holds it there.
  if (FLayout == tlCenter)
    top = std::max(r.Top + (r.Bottom - r.Top - textHeight) / 2, FMarginHeight);
  else if (FLayout == tlBottom)
    top = std::max(r.Bottom - textHeight, FMarginHeight);
  // Has to be the same point as in the Draw call below, or clicks would be tested beside the links
  // that are shown.
  FNodeTree->Root()->SetStartingPoint(Point(r.Left, top));
  Canvas()->Draw(r.Left, top, bitmap.get());
}

// ---------------------------------------------------------------------------
// Links under the mouse

TPoint TAuxCustomLinkLabel::TreePoint(Integer x, Integer y) const {
  // With a start of (4, 12), a mouse position of (10, 20) becomes (6, 8) in the tree. Without a
  // tree the start is (0, 0).
  const TPoint start = FNodeTree ? FNodeTree->Root()->StartingPoint() : TPoint{};
  return Point(x - start.X, y - start.Y);
}

bool TAuxCustomLinkLabel::IsPointInLink(const TPoint& treePoint) const {
  return FNodeTree && FNodeTree->IsPointInNodeClass(treePoint, TLinkNode::StaticClass());
}

TLinkNode* TAuxCustomLinkLabel::LinkAt(const TPoint& treePoint) const {
  if (!FNodeTree) return nullptr;
  return NodeCast<TLinkNode>(FNodeTree->GetNodeAtPointOfClass(treePoint, TLinkNode::StaticClass()));
}

void TAuxCustomLinkLabel::EraseLinkBackground(TLinkNode* node) {
  // A windowless control draws on its parent's window, so without a parent that has a handle there
  // is nothing to erase.
  if (!node || !Parent() || !Parent()->HandleAllocated()) return;
  Ref<IRectEnumerator> rects = node->GetRectEnumerator();
  // Tells the first rectangle from the later ones. The zero rectangle in r must not join the
  // union, as it would stretch it to the corner (0, 0). A link without rectangles leaves nothing
  // to erase.
  bool any = false;
  TRect r{};
  while (rects->HasNext()) {
    TRect next;
    rects->GetNext(next);
    r = any ? Rect(std::min(r.Left, next.Left), std::min(r.Top, next.Top), std::max(r.Right, next.Right),
                   std::max(r.Bottom, next.Bottom))
            : next;
    any = true;
  }
  if (!any) return;
  // The rectangles are the tree's; the link is drawn at the root's start.
  const TPoint start = FNodeTree->Root()->StartingPoint();
  r = Rect(r.Left + start.X, r.Top + start.Y, r.Right + start.X, r.Bottom + start.Y);
  if (Transparent()) {
    // The clip is in the parent window's pixels; the parent paints at its
    // own origin, which lies at (-Left, -Top) in the label's coordinates.
    const TRect onParent = Rect(r.Left + Left(), r.Top + Top(), r.Right + Left(), r.Bottom + Top());
    PaintParentBackground(this, Canvas()->Handle(), onParent);
  } else {
    const TColor oldColor = Canvas()->Brush()->Color();
    Canvas()->Brush()->SetColor(Color());
    Canvas()->Brush()->SetStyle(bsSolid);
    Canvas()->FillRect(r);
    Canvas()->Brush()->SetColor(oldColor);
  }
}

// Redraws one link without a full paint. The old look is erased first because the text is drawn
// with a clear brush and would otherwise lie over the previous state. The scope exit unlocks the
// canvas even when drawing throws.
void TAuxCustomLinkLabel::DrawLinkAlone(TLinkNode* node) {
  Canvas()->Lock();
  TScopeExit unlock([&] { Canvas()->Unlock(); });
  EraseLinkBackground(node);
  Canvas()->SetFont(Font());
  Canvas()->Brush()->SetStyle(bsClear);
  FRenderer->RenderNode(Canvas(), MarginRect(), node);
}

void TAuxCustomLinkLabel::ActivateLinkNodeAtPos(const TPoint& p, TLinkState state) {
  const TPoint tp = TreePoint(p.X, p.Y);
  if (!IsPointInLink(tp)) return;
  TLinkNode* node = LinkAt(tp);
  // A link already shown in the wanted state is left alone, so moving the mouse along a hot link
  // does not redraw it each time.
  if (!node || (node == FActiveLinkNode && node->State() == state)) return;
  // Has to come before the new state is set: when a hot link is clicked, the old and the new node
  // are the same, and a later call would reset it to normal and forget it.
  DeactivateActiveLinkNode();
  node->SetState(state);
  FActiveLinkNode = node;
  DrawLinkAlone(node);
}

void TAuxCustomLinkLabel::DeactivateActiveLinkNode() {
  if (!FActiveLinkNode) return;
  TLinkNode* node = FActiveLinkNode;
  // Forgets the node when the method ends, also when drawing throws, so no link stays marked as
  // active after a failed redraw.
  TScopeExit forget([&] { FActiveLinkNode = nullptr; });
  node->SetState(lsNormal);
  DrawLinkAlone(node);
}

// The clicked state does not depend on FHotLinks, unlike the hot state in MouseMove. The inherited
// call may run a handler that frees the label, hence the watch.
void TAuxCustomLinkLabel::MouseDown(TMouseButton button, TShiftState shift, Integer x, Integer y) {
  const auto alive = FLife.Watch();
  TAuxExGraphicControl::MouseDown(button, shift, x, y);
  if (*alive) ActivateLinkNodeAtPos(Point(x, y), lsClicked);
}

void TAuxCustomLinkLabel::MouseMove(TShiftState shift, Integer x, Integer y) {
  const auto alive = FLife.Watch();
  TAuxExGraphicControl::MouseMove(shift, x, y);
  if (!*alive) return;
  if (IsPointInLink(TreePoint(x, y))) {
    // The label's own cursor, as it is when the mouse comes onto a link.
    if (Cursor() != FLinkCursor) FOriginalCursor = Cursor();
    SetCursor(FLinkCursor);
    // While the active link is clicked, moving the mouse neither makes a link hot nor resets the
    // clicked one; it keeps its look until MouseUp.
    if (FHotLinks && !IsActiveLinkNodeClicked()) ActivateLinkNodeAtPos(Point(x, y), lsHot);
  } else {
    SetCursor(FOriginalCursor);
    if (FHotLinks && !IsActiveLinkNodeClicked()) DeactivateActiveLinkNode();
  }
}

void TAuxCustomLinkLabel::MouseUp(TMouseButton button, TShiftState shift, Integer x, Integer y) {
  const auto alive = FLife.Watch();
  TAuxExGraphicControl::MouseUp(button, shift, x, y);
  if (!*alive) return;
  const TPoint tp = TreePoint(x, y);
  if (IsPointInLink(tp)) {
    if (TLinkNode* node = LinkAt(tp)) {
      // Copies: the handler may set a new caption, which frees the node,
      // or free the label itself.
      const Integer number = node->Number();
      const String text = node->Text();
      const String param = node->Param();
      DoLinkClick(number, text, param);
      if (!*alive) return;
    }
  }
  // If the handler set a new caption, the active node was already cleared there and this call does
  // nothing.
  DeactivateActiveLinkNode();
}

// Once the mouse is outside, no MouseMove arrives to cool a hot link, so it is reset here. A
// clicked link keeps its state until the button is released.
void TAuxCustomLinkLabel::HandleMouseLeave(TControl* control) {
  const auto alive = FLife.Watch();
  TAuxExGraphicControl::HandleMouseLeave(control);
  if (*alive && FHotLinks && !IsActiveLinkNodeClicked()) DeactivateActiveLinkNode();
}

}  // namespace support

QM_CLASS_IMPL(support::TAuxCustomLinkLabel)

QM_CLASS_IMPL(support::ELinkLabelError)
