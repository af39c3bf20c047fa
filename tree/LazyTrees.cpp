// The class references and descriptions of LazyTrees.h's classes.
#include "tree/LazyTrees.h"

QM_CLASS_INFO(tree::TCustomLazyTreeOptions, "LazyTrees") {}

QM_CLASS_INFO(tree::TCustomStringTreeOptions, "LazyTrees") {}

QM_CLASS_INFO(tree::TStringTreeOptions, "LazyTrees") {
  d.Property(u"AnimationOptions", &TStringTreeOptions::AnimationOptions, &TStringTreeOptions::SetAnimationOptions)
      .Default(TLTAnimationOptions{});
  d.Property(u"AutoOptions", &TStringTreeOptions::AutoOptions, &TStringTreeOptions::SetAutoOptions)
      .Default(TLTAutoOptions::FromBits(0x149));
  d.Property(u"ExportMode", &TStringTreeOptions::ExportMode, &TStringTreeOptions::SetExportMode).Default(emAll);
  d.Property(u"MiscOptions", &TStringTreeOptions::MiscOptions, &TStringTreeOptions::SetMiscOptions)
      .Default(TLTMiscOptions::FromBits(0x41A9));
  d.Property(u"PaintOptions", &TStringTreeOptions::PaintOptions, &TStringTreeOptions::SetPaintOptions)
      .Default(TLTPaintOptions::FromBits(0x1B60));
  d.Property(u"SelectionOptions", &TStringTreeOptions::SelectionOptions, &TStringTreeOptions::SetSelectionOptions)
      .Default(TLTSelectionOptions{});
  d.Property(u"StringOptions", &TStringTreeOptions::StringOptions, &TStringTreeOptions::SetStringOptions)
      .Default(TLTStringOptions::FromBits(0x5));
}

QM_CLASS_INFO(tree::TLTColors, "LazyTrees") {
  d.Property<alias::TColor>(u"BorderColor", &TLTColors::BorderColor, &TLTColors::SetBorderColor)
      .Default(clBtnFace);
  d.Property<alias::TColor>(u"DisabledColor", &TLTColors::DisabledColor, &TLTColors::SetDisabledColor)
      .Default(clBtnShadow);
  d.Property<alias::TColor>(u"DropMarkColor", &TLTColors::DropMarkColor, &TLTColors::SetDropMarkColor)
      .Default(clHighlight);
  d.Property<alias::TColor>(u"DropTargetColor", &TLTColors::DropTargetColor, &TLTColors::SetDropTargetColor)
      .Default(clHighlight);
  d.Property<alias::TColor>(u"DropTargetBorderColor", &TLTColors::DropTargetBorderColor,
                            &TLTColors::SetDropTargetBorderColor)
      .Default(clHighlight);
  d.Property<alias::TColor>(u"FocusedSelectionColor", &TLTColors::FocusedSelectionColor,
                            &TLTColors::SetFocusedSelectionColor)
      .Default(clHighlight);
  d.Property<alias::TColor>(u"FocusedSelectionBorderColor", &TLTColors::FocusedSelectionBorderColor,
                            &TLTColors::SetFocusedSelectionBorderColor)
      .Default(clHighlight);
  d.Property<alias::TColor>(u"GridLineColor", &TLTColors::GridLineColor, &TLTColors::SetGridLineColor)
      .Default(clBtnFace);
  d.Property<alias::TColor>(u"HeaderHotColor", &TLTColors::HeaderHotColor, &TLTColors::SetHeaderHotColor)
      .Default(clBtnShadow);
  d.Property<alias::TColor>(u"HotColor", &TLTColors::HotColor, &TLTColors::SetHotColor).Default(clWindowText);
  d.Property<alias::TColor>(u"SelectionRectangleBlendColor", &TLTColors::SelectionRectangleBlendColor,
                            &TLTColors::SetSelectionRectangleBlendColor)
      .Default(clHighlight);
  d.Property<alias::TColor>(u"SelectionRectangleBorderColor", &TLTColors::SelectionRectangleBorderColor,
                            &TLTColors::SetSelectionRectangleBorderColor)
      .Default(clHighlight);
  d.Property<alias::TColor>(u"SelectionTextColor", &TLTColors::SelectionTextColor,
                            &TLTColors::SetSelectionTextColor)
      .Default(clHighlightText);
  d.Property<alias::TColor>(u"TreeLineColor", &TLTColors::TreeLineColor, &TLTColors::SetTreeLineColor)
      .Default(clBtnShadow);
  d.Property<alias::TColor>(u"UnfocusedSelectionColor", &TLTColors::UnfocusedSelectionColor,
                            &TLTColors::SetUnfocusedSelectionColor)
      .Default(clBtnFace);
  d.Property<alias::TColor>(u"UnfocusedSelectionBorderColor", &TLTColors::UnfocusedSelectionBorderColor,
                            &TLTColors::SetUnfocusedSelectionBorderColor)
      .Default(clBtnFace);
}

QM_CLASS_INFO(tree::TScrollBarOptions, "LazyTrees") {
  d.Property(u"AlwaysVisible", &TScrollBarOptions::AlwaysVisible, &TScrollBarOptions::SetAlwaysVisible)
      .Default(0);
  d.Property(u"HorizontalIncrement", &TScrollBarOptions::HorizontalIncrement,
             &TScrollBarOptions::SetHorizontalIncrement)
      .Default(20);
  d.Property(u"ScrollBars", &TScrollBarOptions::ScrollBars, &TScrollBarOptions::SetScrollBars).Default(ssBoth);
  d.Property(u"ScrollBarStyle", &TScrollBarOptions::ScrollBarStyle, &TScrollBarOptions::SetScrollBarStyle)
      .Default(sbmRegular);
  d.Property(u"VerticalIncrement", &TScrollBarOptions::VerticalIncrement,
             &TScrollBarOptions::SetVerticalIncrement)
      .Default(20);
}

QM_CLASS_IMPL(tree::TClipboardFormats)

QM_CLASS_INFO(tree::TLazyTreeColumn, "LazyTrees") {}

QM_CLASS_IMPL(tree::TLazyTreeColumns)

QM_CLASS_INFO(tree::TLTHeader, "LazyTrees") {
  d.Property(u"Height", &TLTHeader::Height, &TLTHeader::SetHeight).Default(17);
  d.Property(u"Options", &TLTHeader::Options, &TLTHeader::SetOptions)
      .Default(TLTHeaderOptions{hoColumnResize, hoDrag, hoShowSortGlyphs});
}

QM_CLASS_IMPL(tree::TLTDragImage)

QM_CLASS_IMPL(tree::TLazyTreeHintWindow)

QM_CLASS_IMPL(tree::TBaseLazyTree)

QM_CLASS_IMPL(tree::TCustomLazyStringTree)

QM_CLASS_IMPL(tree::ELazyTreeError)
