/*
 * Walks the node tree depth first, passing style and colour down by value, and hands strings and
 * breaks to a text handler that does the layout and drawing. Each pass has its own handler. Areas
 * record the style, colour and starting point they were drawn with, which lets RenderNode later
 * begin at a single link.
 */
#include "support/LinkLabelRenderer.h"

#include "platform/rtl/ScopeGuard.h"

namespace support {

void TDefaultRenderer::RenderTree(TCanvas* canvas, const TRect& rect, TNodeTree* tree) {
  // Set first: RenderNode starts the text there, and the text handler adds it to the positions it
  // draws at.
  tree->Root()->SetStartingPoint(Point(rect.Left, rect.Top));
  RenderNode(canvas, rect, tree->Root());
  tree->Root()->RetrieveRectsOfTLinkNodeChildren();
}

void TDefaultRenderer::RenderNode(TCanvas* canvas, const TRect& rect, TAreaNode* node) {
  const TPoint start = node->StartingPoint();
  FTextHandler = Ref<ITextHandler>(NewObject<TTextHandler>(rect, start.X, start.Y, canvas));
  TScopeExit release([&] { FTextHandler = nullptr; });
  DoRenderNode(node, node->GetStyles(), node->GetColor());
  // The last run may still be buffered, waiting for the rest of its word; without this it would
  // not be drawn or counted in the height.
  FTextHandler->EmptyBuffer();
  FTextHeight = FTextHandler->GetTextHeight();
}

void TDefaultRenderer::StartingPosUpdated(Integer x, Integer y, TAreaNode* node) {
  node->SetStartingPoint(Point(x, y));
}

TColor TDefaultRenderer::TranslateColor(TColor color) {
  if (color == clLinkNormal) return FLinkColor;
  if (color == clLinkClicked) return FLinkColorClicked;
  if (color == clLinkHot) return FLinkColorHot;
  return color;
}

void TDefaultRenderer::DoRenderNode(TAreaNode* node, TFontStyles styles, TColor color) {
  // While text is buffered the position is not known yet; the handler then reports it through
  // StartingPosUpdated when it lays out the area's first string.
  if (FTextHandler->IsPosCurrent())
    node->SetStartingPoint(Point(FTextHandler->GetPosX(), FTextHandler->GetPosY()));
  else
    FTextHandler->AddStartingPosObserver(Ref<IStartingPosObserver>(this), node);
  node->SetStyles(styles);
  node->SetColor(TranslateColor(color));
  TNodeList& children = node->Children();
  for (Integer i = 0; i < children.Count(); ++i) {
    TNode* child = children[i];
    TFontStyles childStyles = styles;
    TColor childColor = TranslateColor(color);
    switch (child->GetNodeType()) {
      case ntStyleNode:
        childStyles.Include(static_cast<TStyleNode*>(child)->Style());
        break;
      case ntColorNode:
        childColor = static_cast<TColorNode*>(child)->Color();
        break;
      case ntLinkNode:
        childStyles += FLinkStyle;
        // As a child, a link gets the normal colour whatever its state; a state colour applies
        // when the pass starts at the link itself.
        childColor = FLinkColor;
        break;
      case ntStringNode:
        FTextHandler->TextOut(static_cast<TStringNode*>(child), childStyles, childColor);
        break;
      case ntActionNode:
        if (static_cast<TActionNode*>(child)->Action() == atLineBreak)
          FTextHandler->DoLineBreak();
        else
          FTextHandler->DoParagraphBreak();
        break;
      default:
        break;
    }
    if (auto* area = NodeCast<TAreaNode>(child)) DoRenderNode(area, childStyles, childColor);
  }
}

}  // namespace support

QM_CLASS_IMPL(support::TDefaultRenderer)
