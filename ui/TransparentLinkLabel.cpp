#include "ui/TransparentLinkLabel.h"

#include "platform/vcl/StdCtrls.h"

using namespace support;

namespace ui {

TTransparentLinkLabel::TTransparentLinkLabel(TComponent* owner) : TAuxCustomLinkLabel(owner) {
  SetTransparent(true);
  SetLinkColor(clBlue);
  SetLinkColorClicked(clBlue);
  SetLinkColorHot(clBlue);
}

void TTransparentLinkLabel::MouseDown(TMouseButton, TShiftState, Integer, Integer) {}

void TTransparentLinkLabel::MouseUp(TMouseButton, TShiftState, Integer x, Integer y) {
  TNodeTree* tree = NodeTree();
  if (!tree) return;
  const TPoint start = tree->Root()->StartingPoint();
  const TPoint p = Point(x - start.X, y - start.Y);
  if (!tree->IsPointInNodeClass(p, TLinkNode::StaticClass())) return;
  auto* node = NodeCast<TLinkNode>(tree->GetNodeAtPointOfClass(p, TLinkNode::StaticClass()));
  if (!node) return;
  // Copies: the handler may set a new caption, which frees the node, or
  // free the label itself.
  const Integer number = node->Number();
  const String text = node->Text();
  const String param = node->Param();
  DoLinkClick(number, text, param);
}

}  // namespace ui

// The properties the forms set; the rest come from the control classes.
QM_CLASS_INFO(ui::TTransparentLinkLabel, "TransparentLinkLabel") {
  using T = ui::TTransparentLinkLabel;
  d.Property(u"Caption", &T::Caption, &T::SetCaption);
  d.Property(u"Text", &T::Text, &T::SetText);
  d.Property(u"Transparent", &T::Transparent, &T::SetTransparent).Default(0);
  d.Property(u"Layout", &T::Layout, &T::SetLayout).Default(tlTop);
  d.Property(u"LinkCursor", &T::LinkCursor, &T::SetLinkCursor).Default(crHandPoint);
  d.Property(u"LinkStyle", &T::LinkStyle, &T::SetLinkStyle).Default(TFontStyles{fsUnderline});
  d.Property(u"HotLinks", &T::HotLinks, &T::SetHotLinks).Default(0);
  d.Property(u"AutoHeight", &T::AutoHeight, &T::SetAutoHeight).Default(1);
  d.Property(u"MarginWidth", &T::MarginWidth, &T::SetMarginWidth).Default(0);
  d.Property(u"MarginHeight", &T::MarginHeight, &T::SetMarginHeight).Default(0);
  d.Property(u"OnDynamicTagInit", &T::OnDynamicTagInit, &T::OnDynamicTagInit);
  d.Property(u"OnCaptionChanged", &T::OnCaptionChanged, &T::OnCaptionChanged);
  d.Property(u"OnLinkClick", &T::OnLinkClick, &T::OnLinkClick);
}
