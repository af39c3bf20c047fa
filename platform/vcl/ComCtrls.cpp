// The common controls unit's start and end.

#include "platform/vcl/ComCtrls.h"

// Ties the common controls to the form text system: one pair of functions adds and removes the
// classes that can be looked up by name, and the blocks after them publish each class's
// properties. The start and end functions pass the same six classes, so a class added to one list
// belongs in the other too. The panel, its collection, the abstract tab base and the action link
// are not in those lists. Each property names a reader and a writer, so a value set by name runs
// the same setter as code does, with its clamping and repainting.
void InitializeComCtrlsUnit() {
  RegisterClasses({TStatusBar::StaticClass(), TTabControl::StaticClass(), TTabSheet::StaticClass(),
                   TPageControl::StaticClass(), TToolButton::StaticClass(), TToolBar::StaticClass()});
}

void FinalizeComCtrlsUnit() {
  UnRegisterClasses({TStatusBar::StaticClass(), TTabControl::StaticClass(), TTabSheet::StaticClass(),
                     TPageControl::StaticClass(), TToolButton::StaticClass(), TToolBar::StaticClass()});
}

// These two classes publish no properties of their own, so they take the plain implementation and
// have no property block below.
QM_CLASS_IMPL(TStatusPanels)
QM_CLASS_IMPL(TToolButtonActionLink)

QM_CLASS_INFO(TStatusPanel, "ComCtrls") {
  // A Default has to equal the value a new object starts with, here the field initialisers in the
  // header. A writer that leaves out default values would otherwise bring back a different panel.
  d.Property(u"Alignment", &TStatusPanel::Alignment, &TStatusPanel::SetAlignment).Default(taLeftJustify);
  d.Property(u"Bevel", &TStatusPanel::Bevel, &TStatusPanel::SetBevel).Default(pbLowered);
  d.Property(u"Style", &TStatusPanel::Style, &TStatusPanel::SetStyle).Default(psText);
  d.Property(u"Text", &TStatusPanel::Text, &TStatusPanel::SetText);
  // Width carries no Default, although a new panel starts 50 wide.
  d.Property(u"Width", &TStatusPanel::Width, &TStatusPanel::SetWidth);
}

QM_CLASS_INFO(TStatusBar, "ComCtrls") {
  // alBottom matches the SetAlign call in the bar's constructor; change the two together.
  d.Property(u"Align", &TStatusBar::Align, &TStatusBar::SetAlign).Default(alBottom);
  d.Property(u"Panels", &TStatusBar::Panels, &TStatusBar::SetPanels);
  d.Property(u"SimplePanel", &TStatusBar::SimplePanel, &TStatusBar::SetSimplePanel).Default(0);
  d.Property(u"SimpleText", &TStatusBar::SimpleText, &TStatusBar::SetSimpleText);
  d.Property(u"SizeGrip", &TStatusBar::SizeGrip, &TStatusBar::SetSizeGrip).Default(1);
  // An event is a public data member, so the same member pointer serves for both reading and
  // writing.
  d.Property(u"OnDrawPanel", &TStatusBar::OnDrawPanel, &TStatusBar::OnDrawPanel);
}

QM_CLASS_INFO(TCustomTabControl, "ComCtrls") {
  d.Property(u"HotTrack", &TCustomTabControl::HotTrack, &TCustomTabControl::SetHotTrack).Default(0);
  d.Property(u"TabHeight", &TCustomTabControl::TabHeight, &TCustomTabControl::SetTabHeight).Default(0);
  d.Property(u"TabStop", &TCustomTabControl::TabStop, &TCustomTabControl::SetTabStop).Default(1);
  d.Property(u"TabWidth", &TCustomTabControl::TabWidth, &TCustomTabControl::SetTabWidth).Default(0);
  d.Property(u"OnChange", &TCustomTabControl::OnChange, &TCustomTabControl::OnChange);
  d.Property(u"OnChanging", &TCustomTabControl::OnChanging, &TCustomTabControl::OnChanging);
}

QM_CLASS_INFO(TTabControl, "ComCtrls") {
  // Tabs stands before TabIndex, because an index outside the list is ignored: with properties set
  // in this order, TabIndex 2 finds its three strings already there.
  d.Property(u"Tabs", &TTabControl::Tabs, &TTabControl::SetTabs);
  d.Property(u"TabIndex", &TTabControl::TabIndex, &TTabControl::SetTabIndex).Default(-1);
}

QM_CLASS_INFO(TTabSheet, "ComCtrls") {
  d.Property(u"ImageIndex", &TTabSheet::ImageIndex, &TTabSheet::SetImageIndex).Default(-1);
  // Reads through StoredPageIndex, the const wrapper, as PageIndex() itself is not const. The
  // position follows from the page control's list of pages, hence Stored(false).
  d.Property(u"PageIndex", &TTabSheet::StoredPageIndex, &TTabSheet::SetPageIndex).Stored(false);
  d.Property(u"TabVisible", &TTabSheet::TabVisible, &TTabSheet::SetTabVisible).Default(1);
  d.Property(u"OnHide", &TTabSheet::OnHide, &TTabSheet::OnHide);
  d.Property(u"OnShow", &TTabSheet::OnShow, &TTabSheet::OnShow);
}

QM_CLASS_INFO(TPageControl, "ComCtrls") {
  d.Property(u"ActivePage", &TPageControl::ActivePage, &TPageControl::SetActivePage);
}

QM_CLASS_INFO(TToolButton, "ComCtrls") {
  d.Property(u"AllowAllUp", &TToolButton::AllowAllUp, &TToolButton::SetAllowAllUp).Default(0);
  d.Property(u"Down", &TToolButton::Down, &TToolButton::SetDown).Default(0);
  d.Property(u"Grouped", &TToolButton::Grouped, &TToolButton::SetGrouped).Default(0);
  d.Property(u"ImageIndex", &TToolButton::ImageIndex, &TToolButton::SetImageIndex).Default(-1);
  d.Property(u"Indeterminate", &TToolButton::Indeterminate, &TToolButton::SetIndeterminate).Default(0);
  d.Property(u"Style", &TToolButton::Style, &TToolButton::SetStyle).Default(tbsButton);
  d.Property(u"Wrap", &TToolButton::Wrap, &TToolButton::SetWrap).Default(0);
}

QM_CLASS_INFO(TToolBar, "ComCtrls") {
  d.Property(u"Align", &TToolBar::Align, &TToolBar::SetAlign).Default(alTop);
  // 22 and 23 repeat the initial FButtonHeight and FButtonWidth.
  d.Property(u"ButtonHeight", &TToolBar::ButtonHeight, &TToolBar::SetButtonHeight).Default(22);
  d.Property(u"ButtonWidth", &TToolBar::ButtonWidth, &TToolBar::SetButtonWidth).Default(23);
  d.Property(u"Flat", &TToolBar::Flat, &TToolBar::SetFlat).Default(1);
  d.Property(u"Images", &TToolBar::Images, &TToolBar::SetImages);
  d.Property(u"Indent", &TToolBar::Indent, &TToolBar::SetIndent).Default(0);
  d.Property(u"ShowCaptions", &TToolBar::ShowCaptions, &TToolBar::SetShowCaptions).Default(0);
  d.Property(u"Wrapable", &TToolBar::Wrapable, &TToolBar::SetWrapable).Default(1);
}
