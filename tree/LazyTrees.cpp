// The class references and descriptions of LazyTrees.h's classes.
#include "platform/vcl/Menus.h"
#include "tree/LazyDrawTree.h"
#include "tree/LazyStringTree.h"
#include "tree/LazyTreeHeader.h"
#include "tree/LazyTrees.h"

// Describes the tree's option, colour, column and header classes to the class library, tying
// property names to getters, setters and default values. The blocks work on a class description
// and not on an object, so a default listed here sets nothing: the constructors must start with
// the same values. By the library's streaming rule a form leaves out a property that equals its
// default or is marked as not stored. Changing a default therefore changes what forms that omit
// the property mean. Classes with an empty body, or declared without one, add no properties of
// their own.
QM_CLASS_INFO(tree::TCustomLazyTreeOptions, "LazyTrees") {}

QM_CLASS_INFO(tree::TCustomStringTreeOptions, "LazyTrees") {}

// The two custom option classes above have empty lists, so the options are published for this
// class alone. An option that is to be kept in a form needs its entry here.
QM_CLASS_INFO(tree::TStringTreeOptions, "LazyTrees") {
  d.Property(u"AnimationOptions", &TStringTreeOptions::AnimationOptions, &TStringTreeOptions::SetAnimationOptions)
      .Default(TLTAnimationOptions{});
  // The set defaults are given as bit masks: 0x149 has bits 0, 3, 6 and 8 set. If the options in a
  // set are renumbered, its mask must be worked out again.
  d.Property(u"AutoOptions", &TStringTreeOptions::AutoOptions, &TStringTreeOptions::SetAutoOptions)
      .Default(TLTAutoOptions::FromBits(0x149));
  d.Property(u"ExportMode", &TStringTreeOptions::ExportMode, &TStringTreeOptions::SetExportMode).Default(emAll);
  d.Property(u"MiscOptions", &TStringTreeOptions::MiscOptions, &TStringTreeOptions::SetMiscOptions)
      .Default(TLTMiscOptions::FromBits(0x41A9));
  // 0x1B60 has bits 5, 6, 8, 9, 11 and 12 set. A form that differs in a single one of them stores
  // the property, as the whole set is compared with the default.
  d.Property(u"PaintOptions", &TStringTreeOptions::PaintOptions, &TStringTreeOptions::SetPaintOptions)
      .Default(TLTPaintOptions::FromBits(0x1B60));
  d.Property(u"SelectionOptions", &TStringTreeOptions::SelectionOptions, &TStringTreeOptions::SetSelectionOptions)
      .Default(TLTSelectionOptions{});
  d.Property(u"StringOptions", &TStringTreeOptions::StringOptions, &TStringTreeOptions::SetStringOptions)
      .Default(TLTStringOptions::FromBits(0x5));
}

// The colour properties name their type as alias::TColor explicitly, where most others leave it to
// be deduced from the accessors; a new colour should be added in the same way. The defaults are
// system colours, which stand for the user's current colour scheme and not for fixed values.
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
  // By default the selection is drawn with clHighlight while the tree has the focus and with
  // clBtnFace while it has not. The fill and border colours are separate properties, so changing
  // one leaves the other as it was.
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
  // The horizontal and the vertical increment share the default of 20, so a form holds only the
  // one that was changed.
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

QM_CLASS_INFO(tree::TLazyTreeColumn, "LazyTrees") {
  d.Property(u"Alignment", &TLazyTreeColumn::Alignment, &TLazyTreeColumn::SetAlignment).Default(taLeftJustify);
  // There is no default here: IsBiDiModeStored alone decides whether the value is written.
  d.Property(u"BiDiMode", &TLazyTreeColumn::BiDiMode, &TLazyTreeColumn::SetBiDiMode)
      .Stored(&TLazyTreeColumn::IsBiDiModeStored);
  // Both conditions apply. A centred caption is written if IsCaptionAlignmentStored agrees, while
  // taLeftJustify is left out even then, because it equals the default.
  d.Property(u"CaptionAlignment", &TLazyTreeColumn::CaptionAlignment, &TLazyTreeColumn::SetCaptionAlignment)
      .Stored(&TLazyTreeColumn::IsCaptionAlignmentStored)
      .Default(taLeftJustify);
  // With a getter and no setter this property can only be read, and it is never written to a form.
  d.Property(u"CaptionText", &TLazyTreeColumn::CaptionText).Stored(false);
  d.Property(u"CheckType", &TLazyTreeColumn::CheckType, &TLazyTreeColumn::SetCheckType).Default(ctCheckBox);
  d.Property(u"CheckState", &TLazyTreeColumn::CheckState, &TLazyTreeColumn::SetCheckState)
      .Default(csUncheckedNormal);
  d.Property(u"CheckBox", &TLazyTreeColumn::CheckBox, &TLazyTreeColumn::SetCheckBox).Default(false);
  d.Property<alias::TColor>(u"Color", &TLazyTreeColumn::Color, &TLazyTreeColumn::SetColor)
      .Stored(&TLazyTreeColumn::IsColorStored);
  d.Property(u"DefaultSortDirection", &TLazyTreeColumn::DefaultSortDirection,
             &TLazyTreeColumn::SetDefaultSortDirection)
      .Default(sdAscending);
  // Hint can be set in code, but Stored(false) keeps it out of the form as a property. The same
  // holds for Text below.
  d.Property(u"Hint", &TLazyTreeColumn::Hint, &TLazyTreeColumn::SetHint).Stored(false);
  // The value -1 is no valid index, so a new column starts without an image.
  d.Property(u"ImageIndex", &TLazyTreeColumn::ImageIndex, &TLazyTreeColumn::SetImageIndex).Default(-1);
  d.Property(u"Layout", &TLazyTreeColumn::Layout, &TLazyTreeColumn::SetLayout).Default(blGlyphLeft);
  d.Property(u"Margin", &TLazyTreeColumn::Margin, &TLazyTreeColumn::SetMargin).Default(4);
  // The three width defaults must agree with each other: 50 lies between the minimum of 10 and the
  // maximum of 10000.
  d.Property(u"MaxWidth", &TLazyTreeColumn::MaxWidth, &TLazyTreeColumn::SetMaxWidth).Default(10000);
  d.Property(u"MinWidth", &TLazyTreeColumn::MinWidth, &TLazyTreeColumn::SetMinWidth).Default(10);
  d.Property(u"Options", &TLazyTreeColumn::Options, &TLazyTreeColumn::SetOptions).Default(DefaultColumnOptions);
  // Without a default the position is written even when it is 0. TBaseLazyTree::Loaded needs these
  // values when it rebuilds the column order after all the columns have been read.
  d.Property(u"Position", &TLazyTreeColumn::Position, &TLazyTreeColumn::SetPosition);
  d.Property(u"Spacing", &TLazyTreeColumn::Spacing, &TLazyTreeColumn::SetSpacing).Default(4);
  d.Property(u"Style", &TLazyTreeColumn::Style, &TLazyTreeColumn::SetStyle).Default(vsText);
  d.Property(u"Tag", &TLazyTreeColumn::Tag, &TLazyTreeColumn::SetTag).Default(0);
  d.Property(u"Text", &TLazyTreeColumn::Text, &TLazyTreeColumn::SetText).Stored(false);
  d.Property(u"Width", &TLazyTreeColumn::Width, &TLazyTreeColumn::SetWidth).Default(50);
}

QM_CLASS_IMPL(tree::TLazyTreeColumns)

QM_CLASS_INFO(tree::TLTFixedAreaConstraints, "LazyTrees") {
  // The four limits default to 0, so constraints that were never touched add nothing to a form.
  d.Property(u"MaxHeightPercent", &TLTFixedAreaConstraints::MaxHeightPercent,
             &TLTFixedAreaConstraints::SetMaxHeightPercent)
      .Default(0);
  d.Property(u"MaxWidthPercent", &TLTFixedAreaConstraints::MaxWidthPercent,
             &TLTFixedAreaConstraints::SetMaxWidthPercent)
      .Default(0);
  d.Property(u"MinHeightPercent", &TLTFixedAreaConstraints::MinHeightPercent,
             &TLTFixedAreaConstraints::SetMinHeightPercent)
      .Default(0);
  d.Property(u"MinWidthPercent", &TLTFixedAreaConstraints::MinWidthPercent,
             &TLTFixedAreaConstraints::SetMinWidthPercent)
      .Default(0);
}

QM_CLASS_INFO(tree::TLTHeader, "LazyTrees") {
  // There is no default, so the index is written whatever its value.
  d.Property(u"AutoSizeIndex", &TLTHeader::AutoSizeIndex, &TLTHeader::SetAutoSizeIndex);
  d.Property<alias::TColor>(u"Background", &TLTHeader::Background, &TLTHeader::SetBackground).Default(clBtnFace);
  // The columns can be assigned through this property, but they are not stored through it.
  d.Property(u"Columns", &TLTHeader::Columns, &TLTHeader::SetColumns).Stored(false);
  // DefaultHeight and Height both start at 17, inside the limits of 10 and 10000 listed below.
  // Changing one of these numbers means checking the others.
  d.Property(u"DefaultHeight", &TLTHeader::DefaultHeight, &TLTHeader::SetDefaultHeight).Default(17);
  d.Property(u"FixedAreaConstraints", &TLTHeader::FixedAreaConstraints, &TLTHeader::SetFixedAreaConstraints);
  d.Property(u"Font", &TLTHeader::Font, &TLTHeader::SetFont);
  d.Property(u"Height", &TLTHeader::Height, &TLTHeader::SetHeight).Default(17);
  // The image list, like the popup menu below, is a separate component that may be freed before
  // the header. TBaseLazyTree::Notification then sets the reference to null.
  d.Property(u"Images", &TLTHeader::Images, &TLTHeader::SetImages);
  // The index may be read before the columns exist, so it is checked only in
  // TBaseLazyTree::Loaded, which calls ClampMainColumn when the header uses columns.
  d.Property(u"MainColumn", &TLTHeader::MainColumn, &TLTHeader::SetMainColumn).Default(0);
  d.Property(u"MaxHeight", &TLTHeader::MaxHeight, &TLTHeader::SetMaxHeight).Default(10000);
  d.Property(u"MinHeight", &TLTHeader::MinHeight, &TLTHeader::SetMinHeight).Default(10);
  d.Property(u"Options", &TLTHeader::Options, &TLTHeader::SetOptions).Default(DefaultHeaderOptions);
  d.Property(u"ParentFont", &TLTHeader::ParentFont, &TLTHeader::SetParentFont).Default(false);
  d.Property(u"PopupMenu", &TLTHeader::PopupMenu, &TLTHeader::SetPopupMenu);
  // The default of -1 names no column. EndUpdate hands this value and SortDirection to SortTree
  // when toAutoSort is set.
  d.Property(u"SortColumn", &TLTHeader::SortColumn, &TLTHeader::SetSortColumn).Default(-1);
  d.Property(u"SortDirection", &TLTHeader::SortDirection, &TLTHeader::SetSortDirection).Default(sdAscending);
  d.Property(u"Style", &TLTHeader::Style, &TLTHeader::SetStyle).Default(hsThickButtons);
}

// The drag image, the hint window and the tree base classes below are declared without a property
// list, so nothing is published for them here. Properties for a concrete tree belong in the
// description of the class derived from them.
QM_CLASS_IMPL(tree::TLTDragImage)

QM_CLASS_IMPL(tree::TLazyTreeHintWindow)

QM_CLASS_IMPL(tree::TBaseLazyTree)

QM_CLASS_IMPL(tree::TCustomLazyStringTree)

QM_CLASS_IMPL(tree::TCustomLazyDrawTree)

QM_CLASS_IMPL(tree::ELazyTreeError)
