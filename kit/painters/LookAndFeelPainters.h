/*
 * Gives controls a single base painter class to draw through: its virtual methods answer colours,
 * metrics and yes/no questions and do the drawing, and a look overrides the parts in which it
 * differs. What a look leaves alone falls back along its class chain; Office 2003 sits on
 * ultra-flat and native on standard, while standard, flat and ultra-flat derive straight from the
 * base. The unit's initialization has to run before the painters manager exists; a caller then
 * gets a painter by style or by name and passes it the canvas, the rectangles and the state with
 * each call. Since painters hold no fields, what a drawing depends on has to arrive in its
 * arguments or come from the shared images and patterns declared at the end.
 */
#pragma once
// The painters of the component family: the one drawing interface through
// which every control paints its standard elements and asks for their
// metrics and default colours, the five built-in looks (standard, flat,
// ultra-flat, Office 2003 and native), the manager that owns them, and the
// shared radio-button images the non-native looks draw from.

#include <vector>

#include "kit/Forward.h"
#include "kit/core/Classes.h"
#include "kit/core/ThemeManager.h"
#include "kit/graphics/Graphics.h"
#include "platform/rtl/Interfaces.h"
#include "platform/rtl/Objects.h"
#include "platform/rtl/Sets.h"
#include "platform/rtl/Types.h"

// The RTL classes are used here as pointers or inside owning members, so a declaration is enough
// and their headers stay out of the many units that include this one. Code that calls into them
// has to include their headers itself.
class TFont;
class TBitmap;
class TControl;
class TCustomImageList;
class TImageList;
// An enum can be declared ahead of its definition because its underlying type is fixed; the
// uint8_t here has to match the full definition or the compiler rejects the pair.
enum TAlignment : uint8_t;

namespace kit {
// Declared without its values, so this header can pass the kind around but cannot name one;
// sources that test for a particular kind need the full definition.
enum TwkLookAndFeelKind : uint8_t;
// The four values are the elements of TwkArrowDirections, so TSetTraits below states their count.
// A fifth direction needs that count raised as well.
enum TwkArrowDirection : uint8_t { adUp, adDown, adLeft, adRight };
// Names the sides on which an element has a neighbour. Headers receive these as a set, so a middle
// header in a row can pass nLeft and nRight together and a lone one the empty set.
enum TwkNeighbor : uint8_t { nLeft, nTop, nRight, nBottom };
}  // namespace kit
// The specialization stands outside namespace kit because TSetTraits is a global template, and a
// specialization must be declared in a namespace that encloses its template. It also has to come
// before the first use of the set type, which is why kit is closed and opened again here.
template <>
struct TSetTraits<kit::TwkArrowDirection> {
  // Equals the number of enumerators, adUp (0) to adRight (3). It is written by hand and the
  // compiler does not compare it with the enum.
  static constexpr int Count = 4;
};
// Same arrangement for the neighbour set: declared before TwkNeighbors is named, since a
// specialization that follows an implicit use of the template is an error.
template <>
struct TSetTraits<kit::TwkNeighbor> {
  // Covers nLeft (0) to nBottom (3); keep it in step with TwkNeighbor.
  static constexpr int Count = 4;
};

namespace kit {

// The key for looking a painter up by style. There are six values but five look classes in this
// header: lfsSkin has no class here, so code that asks for a style must be ready for one without a
// painter.
enum TwkLookAndFeelStyle : uint8_t { lfsFlat, lfsStandard, lfsUltraFlat, lfsNative, lfsOffice11, lfsSkin };
// wkbsDefault is 0, so a zeroed state means the default button and not a normal one; parameters
// that offer a default argument name wkbsNormal (1) for that reason. Functions that switch on the
// state have five cases to cover.
enum TwkButtonState : uint8_t { wkbsDefault, wkbsNormal, wkbsHot, wkbsPressed, wkbsDisabled };
using TwkArrowDirections = TSet<TwkArrowDirection>;
using TwkArrowPoints = TPoint[3];
// The third state is why DrawCheckButton has a second overload beside the one with a bool. The
// prefix cbs is shared with TwkContainerBorderStyle, and both enums are unscoped in the same
// namespace, so a new value in either must not repeat a name of the other.
enum TwkCheckBoxState : uint8_t { cbsUnchecked, cbsChecked, cbsGrayed };
using TwkNeighbors = TSet<TwkNeighbor>;
// The parts are named as for a vertical bar, and DrawScrollBarPart takes the orientation
// separately: on a horizontal bar the two line parts are the left and right ends.
// ScrollBarArrowDirection turns the pair of orientation and part into an arrow.
enum TwkScrollBarPart : uint8_t { sbpNone, sbpLineUp, sbpLineDown, sbpThumbnail, sbpPageUp, sbpPageDown };
// The kind chooses what an editor button shows, while its TwkButtonState is passed beside it. The
// four spin kinds are separate values because the direction is part of the kind.
enum TwkEditBtnKind : uint8_t {
  wkbkCloseBtn, wkbkComboBtn, wkbkEditorBtn, wkbkEllipsisBtn,
  wkbkSpinUpBtn, wkbkSpinDownBtn, wkbkSpinLeftBtn, wkbkSpinRightBtn
};
enum TwkEditBtnPosition : uint8_t { wkbpLeft, wkbpRight };
// Four states for the colour getters whose names end in Ex. The getters that take a bool can tell
// disabled from not disabled and nothing more, so read-only and inactive editors have to go
// through the Ex forms.
enum TwkEditStateColorKind : uint8_t { esckNormal, esckDisabled, esckInactive, esckReadOnly };
// The digits are consecutive, so the kind for a digit is cbNum0 plus the digit: cbNum0 is 7 and
// cbNum7 is 14. Putting a value between them would break such arithmetic. Unlike the enums that
// begin with a none value, cbNone comes last, so a zeroed variable means cbBack.
enum TwkCalcButtonKind : uint8_t {
  cbBack, cbCancel, cbClear, cbMC, cbMR, cbMS, cbMP,
  cbNum0, cbNum1, cbNum2, cbNum3, cbNum4, cbNum5, cbNum6, cbNum7, cbNum8, cbNum9,
  cbSign, cbDecimal, cbDiv, cbMul, cbSub, cbAdd, cbSqrt, cbPercent, cbRev, cbEqual, cbNone
};
// ikNone is 0 and stands for an item without an image. The other six follow in the same order in
// which the indicator images are listed at wkIndicatorImages.
enum TwkIndicatorKind : uint8_t { ikNone, ikArrow, ikEdit, ikInsert, ikMultiDot, ikMultiArrow, ikFilter };
// The side of the box the caption occupies. Callers of the group box, panel and layout record
// methods must pass the same position for the border size, the frame, the caption and the content
// of one box, or the pieces do not meet.
enum TwkGroupBoxCaptionPosition : uint8_t { wkgpTop, wkgpBottom, wkgpLeft, wkgpRight, wkgpCenter };
enum TwkTrackBarTicksAlign : uint8_t { tbtaUp, tbtaDown, tbtaBoth };
// Tells the layout view which kind of element it wants padding or spacing for. Groups with and
// without borders are separate values, so a look can give them different distances.
enum TwkLayoutElement : uint8_t {
  leGroup, leGroupWithoutBorders, leTabbedGroup, leRootGroup, leRootGroupWithoutBorders, leItem
};
// Holds both frames and single lines. The shape is independent of TqmBevelStyle, which says
// whether it looks lowered or raised.
enum TqmBevelShape : uint8_t {
  qmbsNone, qmbsBox, qmbsFrame, qmbsLineTop, qmbsLineBottom, qmbsLineLeft, qmbsLineRight,
  qmbsLineCenteredHorz, qmbsLineCenteredVert
};
enum TqmBevelStyle : uint8_t { qmbsLowered, qmbsRaised };
// State of a single button or node inside the breadcrumb edit. Its prefix differs by one letter
// from that of the whole edit's states below, and the numbers differ too: disabled is 4 here and 3
// there, so casting one to the other gives a wrong state.
enum TqmBreadcrumbEditButtonState : uint8_t {
  qmbcbsNormal, qmbcbsFocused, qmbcbsHot, qmbcbsPressed, qmbcbsDisabled
};
// State of the edit as a whole, used for its background, its borders and the button area
// separator. There is no pressed value, since pressing belongs to the buttons.
enum TqmBreadcrumbEditState : uint8_t { qmbcsNormal, qmbcsFocused, qmbcsHot, qmbcsDisabled };
// The glyph size and the content offsets are asked per kind. The pin and the dropdown can also
// stay down, which a TwkButtonState cannot express; DrawAlertWindowButton has a separate flag for
// that.
enum TqmAlertWindowButtonKind : uint8_t { awbkClose, awbkPin, awbkDropdown, awbkPrevious, awbkNext, awbkCustom };
// fstsParentHot is for a tag whose surrounding element is hot while the tag itself is not, so the
// tag can show without looking hot.
enum TwkFilterSmartTagState : uint8_t { fstsNormal, fstsHot, fstsPressed, fstsParentHot };
// A style alone does not fix how the border is drawn: DrawContainerBorder also takes the width,
// the colour and the sides. GetContainerBorderWidth answers the width for a style.
enum TwkContainerBorderStyle : uint8_t {
  cbsNone, cbsSingle, cbsThick, cbsFlat, cbs3D, cbsUltraFlat, cbsOffice11
};
// Registers the names of the enum's values. The seven strings are in the order of the enumerators,
// so a value that is added, removed or moved above needs the same change in this list.
QM_ENUM_INFO(TwkContainerBorderStyle, "TwkContainerBorderStyle",
             {"cbsNone", "cbsSingle", "cbsThick", "cbsFlat", "cbs3D", "cbsUltraFlat", "cbsOffice11"})
enum TwkEditPopupBorderStyle : uint8_t { epbsDefault, epbsSingle, epbsFrame3D, epbsFlat };
// The answer of PopupBorderStyle, separate from the border styles of edit popups above, whose
// first value asks for a default and not for no border.
enum TwkPopupBorderStyle : uint8_t { pbsNone, pbsUltraFlat, pbsFlat, pbs3D };

// Flags that can hold at the same time, for example checked, hot and focused, which a single state
// enum could not express. A fresh value describes an enabled item with nothing else set.
struct TqmGalleryItemViewState {
  // The one flag that starts true; code that fills the structure has to clear it for a disabled
  // item.
  bool Enabled = true;
  bool Checked = false;
  bool Hover = false;
  bool Pressed = false;
  bool Focused = false;
};

using TPointArray = std::vector<TPoint>;
// A caller's hook that paints a background itself; true when it did.
using TwkDrawBackgroundEvent = TDelegate<bool(TwkCanvas* ACanvas, const TRect& ABounds)>;

// The interface and the base behaviour of every look. Painters hold no
// state: one of each class exists, made and freed by the painters manager.
class TwkCustomLookAndFeelPainter : public TPersistent {
  // Names the class and its parent for the class information. In every class below the second
  // argument repeats the C++ base, and the two have to agree.
  QM_CLASS(TwkCustomLookAndFeelPainter, TPersistent)
 public:
  // --- identity
  virtual bool GetPainterData(void*& data);
  // Hands back an untyped pointer through details, with the answer as the return value. Whoever
  // reads it must already know the type behind it, since the compiler cannot check the cast.
  virtual bool GetPainterDetails(void*& details);
  // None of the five looks overrides it, so they share the base's answer.
  virtual bool IsInternalPainter();
  // The key under which the manager stores and sorts the painter. A look has to override it: a
  // class derived from an existing look would otherwise carry that look's name, and Register frees
  // a painter whose name is taken.
  virtual String LookAndFeelName();
  // Lets the manager find a painter by style. All five looks override it, the two that derive from
  // another look included, as they would otherwise answer their parent's style.
  virtual TwkLookAndFeelStyle LookAndFeelStyle();
  // Lets a control ask whether a size change calls for a full repaint. The Office 2003 and native
  // looks override it; the others take the base's answer.
  virtual bool NeedRedrawOnResize();

  // --- default colours
  virtual TColor DefaultContentColor();
  // Even and odd content have their own getters beside the plain content colour, so a control that
  // stripes its rows must ask for the colour by row and not reuse one value.
  virtual TColor DefaultContentEvenColor();
  virtual TColor DefaultContentOddColor();
  virtual TColor DefaultContentTextColor();
  // Knows two states. For read-only or inactive editors use the Ex form, which takes one of four
  // kinds.
  virtual TColor DefaultEditorBackgroundColor(bool isDisabled);
  virtual TColor DefaultEditorBackgroundColorEx(TwkEditStateColorKind kind);
  virtual TColor DefaultEditorTextColor(bool isDisabled);
  virtual TColor DefaultEditorTextColorEx(TwkEditStateColorKind kind);
  // From here to the scheduler colours most answers are the base's own. The Office 2003 look
  // replaces those of the filter box, the footer, the group-by box, the group and the header
  // background; the flat look overrides no default colour at all.
  virtual TColor DefaultFilterBoxColor();
  virtual TColor DefaultFilterBoxTextColor();
  virtual TColor DefaultFixedSeparatorColor();
  virtual TColor DefaultFooterColor();
  virtual TColor DefaultFooterTextColor();
  virtual TColor DefaultGridDetailsSiteColor();
  // Grid, tree list and vertical grid lines each have their own getter, and none of the five looks
  // overrides them, so changing one in the base changes it in every look.
  virtual TColor DefaultGridLineColor();
  virtual TColor DefaultGroupByBoxColor();
  virtual TColor DefaultGroupByBoxTextColor();
  virtual TColor DefaultGroupColor();
  virtual TColor DefaultGroupTextColor();
  virtual TColor DefaultHeaderBackgroundColor();
  virtual TColor DefaultHeaderBackgroundTextColor();
  virtual TColor DefaultHeaderColor();
  virtual TColor DefaultHeaderTextColor();
  virtual TColor DefaultHyperlinkTextColor();
  virtual TColor DefaultInactiveColor();
  virtual TColor DefaultInactiveTextColor();
  virtual TColor DefaultPreviewTextColor();
  virtual TColor DefaultRecordSeparatorColor();
  virtual TColor DefaultSizeGripAreaColor();
  virtual TColor DefaultTreeListGridLineColor();
  virtual TColor DefaultTreeListTreeLineColor();
  virtual TColor DefaultVGridBandLineColor();
  virtual TColor DefaultVGridCategoryColor();
  virtual TColor DefaultVGridCategoryTextColor();
  virtual TColor DefaultVGridHeaderColor();
  virtual TColor DefaultVGridHeaderTextColor();
  virtual TColor DefaultVGridLineColor();
  virtual TColor DefaultDateNavigatorContentColor();
  virtual TColor DefaultDateNavigatorHeaderColor();
  // The highlighted colour has a hook of its own, the protected
  // DefaultDateNavigatorHeaderHighlightTextColor. The Office 2003 look overrides that hook and
  // leaves this method alone, so a change to the highlighted text belongs there.
  virtual TColor DefaultDateNavigatorHeaderTextColor(bool isHighlight);
  virtual TColor DefaultDateNavigatorHolydayTextColor();
  virtual TColor DefaultDateNavigatorInactiveTextColor();
  virtual TColor DefaultDateNavigatorSelectionColor();
  virtual TColor DefaultDateNavigatorSelectionTextColor();
  virtual TColor DefaultDateNavigatorSeparator1Color();
  virtual TColor DefaultDateNavigatorSeparator2Color();
  virtual TColor DefaultDateNavigatorTextColor();
  virtual TColor DefaultDateNavigatorTodayFrameColor();
  virtual TColor DefaultDateNavigatorTodayTextColor();
  virtual TColor DefaultSchedulerBackgroundColor();
  // The ultra-flat look overrides it and Office 2003 overrides it again. For the frame itself see
  // DrawSchedulerBorder, which Office 2003 also replaces.
  virtual TColor DefaultSchedulerBorderColor();
  // Takes an index so that resources shown side by side can differ in colour. The same resource
  // must be asked for with the same index each time, or its colour changes between paints.
  virtual TColor DefaultSchedulerContentColor(Integer resourceIndex);
  virtual TColor DefaultSchedulerControlColor();
  virtual TColor DefaultSchedulerNavigatorColor();
  virtual TColor DefaultSchedulerTextColor();
  virtual TColor DefaultSchedulerTimeRulerColor();
  virtual TColor DefaultSchedulerTimeRulerTextColor();
  // One of the few default colours the standard look overrides. The native look overrides it too,
  // since it would otherwise inherit the standard answer and not the base's.
  virtual TColor DefaultSchedulerViewContentColor();
  virtual TColor DefaultSchedulerViewSelectedTextColor();
  virtual TColor DefaultSchedulerViewTextColor();
  virtual TColor DefaultSchedulerYearViewUnusedContentColor(bool isWorkTime);
  virtual TColor DefaultSelectionColor();
  virtual TColor DefaultSelectionTextColor();
  virtual TColor DefaultSeparatorColor();
  virtual TColor DefaultTabColor();
  virtual TColor DefaultTabTextColor();
  virtual TColor DefaultTabsBackgroundColor();
  virtual TColor DefaultRootTabsBackgroundColor();
  // Text and background of a scale are separate calls and belong together. Office 2003 replaces
  // the minor scale's background and the selection bar but neither text colour, so its backgrounds
  // have to stay readable under the inherited text colours.
  virtual TColor DefaultTimeGridMajorScaleColor();
  virtual TColor DefaultTimeGridMajorScaleTextColor();
  virtual TColor DefaultTimeGridMinorScaleColor();
  virtual TColor DefaultTimeGridMinorScaleTextColor();
  virtual TColor DefaultTimeGridSelectionBarColor();
  // The chart colours from here to the tool box separator are not overridden by any of the five
  // looks; charts get the same default colours in all of them.
  virtual TColor DefaultChartDiagramValueBorderColor();
  virtual TColor DefaultChartDiagramValueCaptionTextColor();
  virtual TColor DefaultChartHistogramAxisColor();
  virtual TColor DefaultChartHistogramGridLineColor();
  virtual TColor DefaultChartHistogramPlotColor();
  virtual TColor DefaultChartPieDiagramSeriesSiteBorderColor();
  virtual TColor DefaultChartPieDiagramSeriesSiteCaptionColor();
  virtual TColor DefaultChartPieDiagramSeriesSiteCaptionTextColor();
  virtual TColor DefaultChartToolBoxDataLevelInfoBorderColor();
  virtual TColor DefaultChartToolBoxItemSeparatorColor();
  virtual TColor DefaultLayoutViewContentColor();
  virtual TColor DefaultLayoutViewContentTextColor();
  virtual TColor DefaultLayoutViewSelectionTextColor();
  virtual TColor DefaultGridOptionsTreeViewCategoryColor(bool selected);
  virtual TColor DefaultGridOptionsTreeViewCategoryTextColor(bool selected);

  // --- arrows
  // Non-virtual: the points of a filled triangle in r.
  void CalculateArrowPoints(const TRect& r, TwkArrowPoints& p, TwkArrowDirection arrowDirection, bool proportional,
                            Integer arrowSize = 0);
  // Two overloads share this name: this one takes a ready colour, the next one a button state. No
  // look overrides either; a descendant that overrides one hides the other for callers that hold
  // the descendant's type, unless it adds a using declaration.
  virtual void DrawArrow(TwkCanvas* canvas, const TRect& r, TwkArrowDirection arrowDirection, TColor color);
  // The state version can also draw the arrow's border. A caller that has already drawn a border
  // passes false for drawBorder.
  virtual void DrawArrow(TwkCanvas* canvas, const TRect& r, TwkButtonState state, TwkArrowDirection arrowDirection,
                         bool drawBorder = true);
  virtual void DrawArrowBorder(TwkCanvas* canvas, const TRect& r, TwkButtonState state);
  // Takes the rectangle by value, as many drawing methods here do: the method may shrink or move
  // its copy while it works and the caller's rectangle stays as it was.
  virtual void DrawCollapseArrow(TwkCanvas* canvas, TRect r, TColor color, Integer lineWidth = 1);
  // Gets a finished direction and not a scroll bar part; ScrollBarArrowDirection supplies it from
  // the orientation and the part.
  virtual void DrawScrollBarArrow(TwkCanvas* canvas, TRect r, TwkButtonState state, TwkArrowDirection arrowDirection);

  // --- borders and separators
  virtual Integer BorderSize();
  // Space a separator takes, which a control reserves before it calls DrawSeparator. The flat,
  // Office 2003 and native looks override it, while the drawing is overridden by ultra-flat and
  // Office 2003, so check both when the thickness changes.
  virtual Integer SeparatorSize();
  // Has to stay within the width that BorderSize answers, because controls lay out their content
  // from that number. Office 2003 overrides this method but inherits ultra-flat's BorderSize, so
  // its border must fit the same width.
  virtual void DrawBorder(TwkCanvas* canvas, TRect r);
  // The sides in borders are drawn and the others left out, so adjoining containers can share an
  // edge. Width and colour come from the caller; GetContainerBorderWidth and
  // GetContainerBorderColor give a look's own values.
  virtual void DrawContainerBorder(TwkCanvas* canvas, const TRect& r, TwkContainerBorderStyle style, Integer width,
                                   TColor color, TwkBorders borders);
  // The part a look overrides. Callers use the non-virtual DrawSeparator, which leaves one fixed
  // entry point whatever the look.
  virtual void DoDrawSeparator(TwkCanvas* canvas, TRect r, bool isVertical);
  void DrawSeparator(TwkCanvas* canvas, const TRect& r, bool isVertical);

  // --- buttons
  virtual Integer ButtonBorderSize(TwkButtonState state = wkbsNormal);
  // Ultra-flat and Office 2003 override it. The standard, flat and native looks share the base's
  // answer, so a change in the base reaches those three together.
  virtual TColor ButtonColor(TwkButtonState state);
  // Takes the canvas as well as the rectangle. The answer is a new rectangle and r is left
  // untouched; ultra-flat overrides it and Office 2003 inherits that.
  virtual TRect ButtonFocusRect(TwkCanvas* canvas, const TRect& r);
  // Room kept around the text, whereas ButtonTextShift is the displacement of the text. The
  // standard, flat, ultra-flat and native looks override both, each as a pair with
  // ButtonBorderSize.
  virtual Integer ButtonTextOffset();
  virtual Integer ButtonTextShift();
  // defaultColor is what the caller would like the symbol to have, and clDefault means it has no
  // wish. Default arguments of a virtual method are taken from the type the caller holds, not from
  // the object, so every override must repeat the same default, as the two here do.
  virtual TColor ButtonSymbolColor(TwkButtonState state, TColor defaultColor = clDefault);
  // Translates the button's state into the state its symbol is drawn in, so a look can keep a
  // symbol unchanged while the button changes. Ultra-flat overrides it.
  virtual TwkButtonState ButtonSymbolState(TwkButtonState state);
  // No look overrides the whole button; they override parts of it, such as ButtonColor,
  // DrawButtonBorder and the text metrics. A new look should normally do the same, so that
  // captions, wrapping and colours given by the caller go on working alike.
  virtual void DrawButton(TwkCanvas* canvas, TRect r, const String& caption, TwkButtonState state,
                          bool drawBorder = true, TColor color = clDefault, TColor textColor = clDefault,
                          bool wordWrap = false, bool isToolButton = false);
  // Not virtual, so the cross has one shape in every look; the colour and the state are the
  // caller's to choose.
  void DrawButtonCross(TwkCanvas* canvas, const TRect& r, TColor color, TwkButtonState state);
  virtual void DrawButtonBorder(TwkCanvas* canvas, TRect r, TwkButtonState state);
  // The plain expand button, which the standard, flat, ultra-flat and Office 2003 looks draw
  // themselves. It has to fill the size that ExpandButtonSize answers, and the same four looks
  // override that.
  virtual void DrawExpandButton(TwkCanvas* canvas, TRect r, bool expanded, TColor color = clDefault);
  // Adds a state and a rotation to the expand button. No look overrides it.
  virtual void DrawExpandButtonEx(TwkCanvas* canvas, const TRect& r, TwkButtonState state, bool expanded,
                                  TwkRotationAngle rotationAngle = ra0);
  // Answers an order of drawing: whether the expand button goes before what surrounds it. A
  // control must ask it and not assume one order, as the Office 2003 and native looks answer for
  // themselves.
  virtual bool DrawExpandButtonFirst();
  virtual void DrawGroupExpandButton(TwkCanvas* canvas, const TRect& r, bool expanded, TwkButtonState state);
  // The border colour has no default, so the caller must supply it, while the fill may be left at
  // clDefault. Office 2003 overrides this together with SmallExpandButtonSize; native overrides
  // the drawing and keeps the base's size.
  virtual void DrawSmallExpandButton(TwkCanvas* canvas, TRect r, bool expanded, TColor borderColor,
                                     TColor color = clDefault);
  virtual Integer ExpandButtonSize();
  virtual Integer GroupExpandButtonSize();
  // Tells a control whether buttons look different under the pointer, and so whether it has to
  // track the pointer and repaint at all. Office 2003 takes ultra-flat's answer.
  virtual bool IsButtonHotTrack();
  // The hit test for the button that DrawGroupExpandButton draws. Pass both the same rectangle, or
  // clicks land beside the picture.
  virtual bool IsPointOverGroupExpandButton(const TRect& r, const TPoint& p);
  virtual Integer SmallExpandButtonSize();

  // --- headers
  virtual void DrawHeader(TwkCanvas* canvas, const TRect& bounds, const TRect& textAreaBounds, TwkNeighbors neighbors,
                          TwkBorders borders, TwkButtonState state, TAlignment alignmentHorz,
                          TwkAlignmentVert alignmentVert, bool multiLine, bool showEndEllipsis, const String& text,
                          TFont* font, TColor textColor, TColor bkColor,
                          const TwkDrawBackgroundEvent& onDrawBackground = {}, bool isLast = false,
                          bool isGroup = false);
  // The same parameters as DrawHeader without isLast and isGroup. Ultra-flat changes headers here
  // while Office 2003 overrides DrawHeader and inherits this one, so a change to ultra-flat's
  // version reaches Office 2003 as well.
  virtual void DrawHeaderEx(TwkCanvas* canvas, const TRect& bounds, const TRect& textAreaBounds,
                            TwkNeighbors neighbors, TwkBorders borders, TwkButtonState state,
                            TAlignment alignmentHorz, TwkAlignmentVert alignmentVert, bool multiLine,
                            bool showEndEllipsis, const String& text, TFont* font, TColor textColor, TColor bkColor,
                            const TwkDrawBackgroundEvent& onDrawBackground = {});
  // neighbors and borders are different questions: the first says where another header adjoins,
  // the second which edges to draw. The standard and flat looks can share one drawing of these
  // edges, declared in the internal header as DrawClassicHeaderBorder.
  virtual void DrawHeaderBorder(TwkCanvas* canvas, const TRect& r, TwkNeighbors neighbors, TwkBorders borders);
  // An overlay for a header that is held down, given just the bounds. Native is the one look that
  // overrides it.
  virtual void DrawHeaderPressed(TwkCanvas* canvas, const TRect& bounds);
  // The header control's variant, split into border, content and text so that a look can replace
  // one step. It has no background hook, unlike DrawHeader. Office 2003 and native override the
  // whole, the other looks one or both of the parts.
  virtual void DrawHeaderControlSection(TwkCanvas* canvas, const TRect& bounds, const TRect& textAreaBounds,
                                        TwkNeighbors neighbors, TwkBorders borders, TwkButtonState state,
                                        TAlignment alignmentHorz, TwkAlignmentVert alignmentVert, bool multiLine,
                                        bool showEndEllipsis, const String& text, TFont* font, TColor textColor,
                                        TColor bkColor);
  // Has no neighbors parameter, so a section's edges depend on the requested sides and the state
  // alone. The standard, flat and ultra-flat looks override it.
  virtual void DrawHeaderControlSectionBorder(TwkCanvas* canvas, const TRect& r, TwkBorders borders,
                                              TwkButtonState state);
  // Fills and labels a section without its edges, hence no neighbors or borders. Ultra-flat is the
  // one look that replaces it; Office 2003 inherits that version unless its own
  // DrawHeaderControlSection goes another way.
  virtual void DrawHeaderControlSectionContent(TwkCanvas* canvas, const TRect& bounds, const TRect& textAreaBounds,
                                               TwkButtonState state, TAlignment alignmentHorz,
                                               TwkAlignmentVert alignmentVert, bool multiLine, bool showEndEllipsis,
                                               const String& text, TFont* font, TColor textColor, TColor bkColor);
  // The last step, with the text area, the alignment and the font but no background colour: the
  // background has to be painted before it is called, or it covers the text.
  virtual void DrawHeaderControlSectionText(TwkCanvas* canvas, const TRect& textAreaBounds, TwkButtonState state,
                                            TAlignment alignmentHorz, TwkAlignmentVert alignmentVert, bool multiLine,
                                            bool showEndEllipsis, const String& text, TFont* font, TColor textColor);
  virtual void DrawHeaderSeparator(TwkCanvas* canvas, const TRect& bounds, Integer indentSize, TColor color,
                                   const TwkViewParams& viewParams);
  // Each of the five looks draws its own mark, and the marks differ in size between them. Reserve
  // the place with SortingMarkSize or SortingMarkAreaSize of the same painter.
  virtual void DrawSortingMark(TwkCanvas* canvas, const TRect& r, bool ascendingSorting);
  virtual void DrawSummarySortingMark(TwkCanvas* canvas, const TRect& r, bool ascendingSorting);
  // Decides which edges a header draws from where its neighbours lie, so that two headers side by
  // side need not draw the shared edge twice. Ultra-flat and Office 2003 override it.
  virtual TwkBorders HeaderBorders(TwkNeighbors neighbors);
  // The width of one header edge. Office 2003 overrides it although it derives from ultra-flat, so
  // do not take the two to be alike.
  virtual Integer HeaderBorderSize();
  virtual TRect HeaderBounds(const TRect& bounds, TwkNeighbors neighbors, TwkBorders borders = wkAllBorders);
  // The area left for content inside the edges named in borders. Pass the same set that is passed
  // for drawing the header, or the content overlaps an edge or leaves a gap.
  virtual TRect HeaderContentBounds(const TRect& bounds, TwkBorders borders);
  // Answers whether cells go before the rest of the header, an order the caller has to keep. None
  // of the five looks overrides it.
  virtual bool HeaderDrawCellsFirst();
  virtual Integer HeaderHeight(Integer fontHeight);
  // The size may depend on the state, so ask again when a section is pressed and do not keep the
  // value for the normal state. The standard and native looks override it.
  virtual Integer HeaderControlSectionBorderSize(TwkButtonState state = wkbsNormal);
  virtual TRect HeaderControlSectionTextAreaBounds(const TRect& bounds, TwkButtonState state);
  virtual TRect HeaderControlSectionContentBounds(const TRect& bounds, TwkButtonState state);
  // Needs the canvas and the font because the width depends on the measured text, unlike
  // HeaderHeight, which works from a font height the caller already has.
  virtual Integer HeaderWidth(TwkCanvas* canvas, TwkBorders borders, const String& text, TFont* font);
  // As IsButtonHotTrack, for headers. The Office 2003 and native looks answer for themselves.
  virtual bool IsHeaderHotTrack();
  // A size returned as a point: X is the width and Y the height. Several older metrics here do the
  // same, while others return a TSize, so check the type before mixing them.
  virtual TPoint SortingMarkAreaSize();
  virtual TPoint SortingMarkSize();
  virtual TPoint SummarySortingMarkSize();

  // --- grid parts and layout view
  virtual void DrawGroupByBox(TwkCanvas* canvas, const TRect& r, bool transparent, TColor backgroundColor,
                              TBitmap* backgroundBitmap);
  // How far neighbouring cell borders lie over each other. It has to be taken off when positions
  // are summed, or lines that should coincide show twice. Ultra-flat and Office 2003 override it.
  virtual Integer GridBordersOverlapSize();
  // The three colours for the Office 11 group row style are asked of any painter, since a grid can
  // use that row style under another look. No look overrides them, Office 2003 included.
  virtual TColor GridGroupRowStyleOffice11ContentColor(bool hasData);
  virtual TColor GridGroupRowStyleOffice11SeparatorColor();
  virtual TColor GridGroupRowStyleOffice11TextColor();
  virtual bool GridDrawHeaderCellsFirst();
  virtual TColor PivotGridHeadersAreaColor();
  virtual TColor PivotGridHeadersAreaTextColor();
  // The pieces of a layout record are separate calls: border, content, caption and expand button.
  // Keep the caption position and the sides the same over the calls for one record.
  virtual void LayoutViewDrawItem(TwkCanvas* canvas, const TRect& bounds, TwkButtonState state, TwkBorders borders);
  virtual void LayoutViewDrawRecordCaption(TwkCanvas* canvas, const TRect& bounds,
                                           TwkGroupBoxCaptionPosition position, TwkButtonState state);
  virtual void LayoutViewDrawRecordBorder(TwkCanvas* canvas, const TRect& bounds, TwkButtonState state,
                                          TwkBorders borders);
  virtual void LayoutViewDrawRecordContent(TwkCanvas* canvas, const TRect& bounds,
                                           TwkGroupBoxCaptionPosition captionPosition, TwkButtonState state,
                                           TwkBorders borders = wkAllBorders);
  virtual void LayoutViewDrawRecordExpandButton(TwkCanvas* canvas, const TRect& bounds, TwkButtonState state,
                                                bool expanded);
  // The rectangle holds four distances, not a position: Left is the padding at the left side and
  // Right that at the right, so it must not be drawn or hit-tested as a rectangle.
  virtual TRect LayoutViewGetPadding(TwkLayoutElement element);
  virtual TRect LayoutViewGetSpacing(TwkLayoutElement element);
  virtual Integer LayoutViewRecordCaptionTailSize(TwkGroupBoxCaptionPosition captionPosition);
  virtual Integer ChartToolBoxDataLevelInfoBorderSize();

  // --- footers
  virtual TwkBorders FooterBorders();
  virtual Integer FooterBorderSize();
  // The width of a cell's own border, apart from FooterBorderSize for the footer around it and
  // FooterCellOffset for the gap between. The standard, flat and ultra-flat looks override the
  // three together; change them together.
  virtual Integer FooterCellBorderSize();
  virtual Integer FooterCellOffset();
  // As with headers, an order the caller has to keep: whether the footer's cells are drawn before
  // the rest. Native overrides it.
  virtual bool FooterDrawCellsFirst();
  virtual TColor FooterSeparatorColor();
  virtual Integer FooterSeparatorSize();
  // The non-virtual way in for a footer panel. A look varies it through the virtual border and
  // content methods.
  void DrawFooterPanel(TwkCanvas* canvas, const TRect& bounds, const TwkViewParams& viewParams, TwkBorders borders);
  // Draws a whole footer cell, while DrawFooterCellContent leaves out the word border from its
  // duty; both take the same arguments. An onDrawBackground that answers true has painted the
  // background itself, so it must not be filled again.
  virtual void DrawFooterCell(TwkCanvas* canvas, const TRect& bounds, TAlignment alignmentHorz,
                              TwkAlignmentVert alignmentVert, bool multiLine, const String& text, TFont* font,
                              TColor textColor, TColor bkColor, const TwkDrawBackgroundEvent& onDrawBackground = {});
  virtual void DrawFooterCellContent(TwkCanvas* canvas, const TRect& bounds, TAlignment alignmentHorz,
                                     TwkAlignmentVert alignmentVert, bool multiLine, const String& text, TFont* font,
                                     TColor textColor, TColor bkColor,
                                     const TwkDrawBackgroundEvent& onDrawBackground = {});
  virtual void DrawFooterBorder(TwkCanvas* canvas, const TRect& r);
  // The form with a choice of sides. Ultra-flat overrides it beside DrawFooterBorder, so a change
  // to its footer edges usually concerns both.
  virtual void DrawFooterBorderEx(TwkCanvas* canvas, const TRect& r, TwkBorders borders);
  virtual void DrawFooterCellBorder(TwkCanvas* canvas, const TRect& r);
  virtual void DrawFooterContent(TwkCanvas* canvas, const TRect& r, const TwkViewParams& viewParams);
  virtual void DrawFooterSeparator(TwkCanvas* canvas, const TRect& r);

  // --- filter
  virtual void DrawFilterActivateButton(TwkCanvas* canvas, const TRect& r, TwkButtonState state, bool checked);
  virtual void DrawFilterCloseButton(TwkCanvas* canvas, const TRect& r, TwkButtonState state);
  // isFilterActive is independent of the state: a button can be normal and active at once.
  // Standard, flat and ultra-flat override it, and Office 2003 changes its border through
  // FilterDropDownButtonBorderColor.
  virtual void DrawFilterDropDownButton(TwkCanvas* canvas, const TRect& r, TwkButtonState state,
                                        bool isFilterActive);
  virtual void DrawFilterPanel(TwkCanvas* canvas, const TRect& r, bool transparent, TColor backgroundColor,
                               TBitmap* backgroundBitmap);
  // The glyph and its colour are protected steps, DrawFilterSmartTagGlyph and
  // FilterSmartTagGlyphColor, so a descendant can change either without redrawing the tag.
  virtual void DrawFilterSmartTag(TwkCanvas* canvas, const TRect& r, TwkFilterSmartTagState state,
                                  bool isFilterActive);
  virtual TPoint FilterActivateButtonSize();
  // Ultra-flat alone overrides this size, which Office 2003 inherits; the other filter button
  // sizes are the base's in all five looks.
  virtual TPoint FilterCloseButtonSize();
  virtual TPoint FilterDropDownButtonSize();
  virtual TSize FilterSmartTagSize();

  // --- popup windows, hints and screen tips
  virtual void DrawEditPopupWindowBorder(TwkCanvas* canvas, TRect& r, TwkEditPopupBorderStyle borderStyle,
                                         bool clientEdge);
  virtual void DrawWindowContent(TwkCanvas* canvas, const TRect& r);
  // The border and the client edge are separate widths. DrawEditPopupWindowBorder takes its
  // rectangle by non-const reference, so the caller's rectangle can come back changed; these
  // getters give the sizes without drawing.
  virtual Integer GetEditPopupWindowBorderWidth(TwkEditPopupBorderStyle style);
  virtual Integer GetEditPopupWindowClientEdgeWidth(TwkEditPopupBorderStyle style);
  virtual TwkPopupBorderStyle PopupBorderStyle();
  virtual TColor GetHintBorderColor();
  virtual void DrawHintBackground(TwkCanvas* canvas, const TRect& r, TColor color = clDefault);
  virtual TColor ScreenTipGetDescriptionTextColor();
  virtual TColor ScreenTipGetTitleTextColor();
  virtual Integer ScreenTipGetFooterLineSize();
  virtual void ScreenTipDrawBackground(TwkCanvas* canvas, const TRect& r);
  virtual void ScreenTipDrawFooterLine(TwkCanvas* canvas, const TRect& r);
  Integer PopupPanelSize();
  // Computes the rectangles that the two panel drawing methods below need, so call it first. The
  // first four parameters are references it can write to; borders and panelBorders hold widths of
  // the sides. The corner decides where the grip goes, and the two flags say which of close button
  // and grip are shown.
  void CalculatePopupPanelClientRect(TRect& clientRect, TRect& panelRect, TRect& gripRect, TRect& closeButtonRect,
                                     TqmCorner corner, const TRect& borders, const TRect& panelBorders,
                                     Integer panelHeight = 0, bool showCloseButton = true, bool showGripSize = true);
  // Works on a window handle and not on a canvas. Takes the rectangles by value, and they have to
  // come from the same corner that was passed to CalculatePopupPanelClientRect.
  void DrawPopupNCPanel(HWND handle, bool mouseAboveCloseButton, bool closeButtonIsTracking, TqmCorner corner,
                        TRect closeButtonRect, TRect gripRect, TColor borderColor);
  // The same panel on a given canvas, with the close button's appearance as a button state.
  // showGripSize and showCloseButton must agree with the flags used when the rectangles were
  // computed.
  void DrawPopupPanelBand(TwkCanvas* canvas, const TRect& bounds, const TRect& gripRect,
                          const TRect& closeButtonRect, TqmCorner gripCorner, TwkButtonState closeButtonState,
                          const TRect& borders, TColor borderColor, bool showGripSize = true,
                          bool showCloseButton = true);

  // --- tabs
  virtual void DrawTab(TwkCanvas* canvas, const TRect& r, TwkBorders borders, const String& text,
                       TwkButtonState state, bool vertical, TFont* font, TColor textColor, TColor bkColor,
                       bool showPrefix = false);
  // r comes by value and can be narrowed edge by edge. Office 2003 inherits ultra-flat's version
  // and changes its colours through TabBorderLightColor and BorderHighlightColor.
  virtual void DrawTabBorder(TwkCanvas* canvas, TRect r, TwkBorder border, TwkBorders borders, bool vertical);
  virtual void DrawTabsRoot(TwkCanvas* canvas, const TRect& r, TwkBorders borders, bool vertical);
  // Ask this before DrawTab: a look may draw tabs in one direction and not in the other, which is
  // why it takes vertical.
  virtual bool IsDrawTabImplemented(bool vertical);
  virtual bool IsTabHotTrack(bool vertical);
  // Width of a tab's edge, which depends on the orientation. Ask with the same vertical that is
  // passed to DrawTabBorder.
  virtual Integer TabBorderSize(bool vertical);

  // --- indicator
  virtual void DrawIndicatorCustomizationMark(TwkCanvas* canvas, const TRect& r, TColor color);
  virtual void DrawIndicatorImage(TwkCanvas* canvas, const TRect& r, TwkIndicatorKind kind);
  // Background and image of one indicator cell. Native overrides this form, while the Ex form with
  // the same parameters is the base's in every look, so the two can differ there.
  virtual void DrawIndicatorItem(TwkCanvas* canvas, const TRect& r, TwkIndicatorKind kind, TColor color,
                                 const TwkDrawBackgroundEvent& onDrawBackground = {});
  virtual void DrawIndicatorItemEx(TwkCanvas* canvas, const TRect& r, TwkIndicatorKind kind, TColor color,
                                   const TwkDrawBackgroundEvent& onDrawBackground = {});
  virtual bool IndicatorDrawItemsFirst();

  // --- scroll bars, size grip, slider and small buttons
  virtual Integer ScrollBarMinimalThumbSize(bool vertical);
  virtual void DrawScrollBarBackground(TwkCanvas* canvas, const TRect& r, bool horizontal);
  // Called once per part, with the part's own rectangle and state, so one arrow can be pressed
  // while the rest is normal. Standard, flat, ultra-flat and Office 2003 draw their own; native
  // inherits the standard one.
  virtual void DrawScrollBarPart(TwkCanvas* canvas, bool horizontal, TRect r, TwkScrollBarPart part,
                                 TwkButtonState state);
  virtual TSize SizeGripSize();
  // The step that Office 2003 overrides. DrawSizeGrip in front of it adds a background colour,
  // where clNone means none is given, and a corner.
  virtual void DoDrawSizeGrip(TwkCanvas* canvas, const TRect& r);
  virtual void DrawSizeGrip(TwkCanvas* canvas, const TRect& r, TColor backgroundColor = clNone,
                            TqmCorner corner = coBottomRight);
  // The size depends on the direction, because a button pointing sideways may be a vertical one
  // turned round. Ask with the direction that is then drawn.
  virtual TSize SliderButtonSize(TwkArrowDirection direction);
  virtual void DrawSliderButton(TwkCanvas* canvas, const TRect& r, TwkArrowDirection direction,
                                TwkButtonState state);
  virtual TSize SmallCloseButtonSize();
  virtual void DrawSmallButton(TwkCanvas* canvas, TRect r, TwkButtonState state);
  virtual void DrawSmallCloseButton(TwkCanvas* canvas, const TRect& r, TwkButtonState state);

  // --- scheduler and date navigator
  virtual void CalculateSchedulerNavigationButtonRects(bool isNextButton, bool collapsed,
                                                       const TSize& prevButtonTextSize,
                                                       const TSize& nextButtonTextSize, TRect& bounds,
                                                       TRect& textRect, TRect& arrowRect);
  // arrows is a set, so a header can show none, one or more, each in a strip of sideWidth at the
  // side. Descendants share DrawMonthHeaderArrows for them.
  virtual void DrawMonthHeader(TwkCanvas* canvas, const TRect& bounds, const String& text, TwkNeighbors neighbors,
                               const TwkViewParams& viewParams, TwkArrowDirections arrows, Integer sideWidth,
                               const TwkDrawBackgroundEvent& onDrawBackground = {});
  virtual void DrawSchedulerBorder(TwkCanvas* canvas, const TRect& r);
  // bounds is the whole event and progress the part done. Both are needed to tell the finished
  // stretch from the rest.
  virtual void DrawSchedulerEventProgress(TwkCanvas* canvas, const TRect& bounds, const TRect& progress,
                                          const TwkViewParams& viewParams, bool transparent);
  virtual void DrawSchedulerGroup(TwkCanvas* canvas, const TRect& r, TColor color);
  virtual void DrawSchedulerMilestone(TwkCanvas* canvas, const TRect& r);
  // textRect and arrowRect are the ones CalculateSchedulerNavigationButtonRects produces; pass
  // isNextButton alike to both calls.
  virtual void DrawSchedulerNavigationButton(TwkCanvas* canvas, const TRect& r, bool isNextButton,
                                             TwkButtonState state, const String& text, const TRect& textRect,
                                             const TRect& arrowRect);
  virtual void DrawSchedulerNavigationButtonArrow(TwkCanvas* canvas, const TRect& r, bool isNextButton,
                                                  TColor color);
  virtual void DrawSchedulerNavigatorButton(TwkCanvas* canvas, const TRect& r, TwkButtonState state);
  // Takes r by value; the standard, flat and ultra-flat looks draw their own edges and Office 2003
  // inherits those of ultra-flat.
  virtual void DrawSchedulerSplitterBorder(TwkCanvas* canvas, TRect r, const TwkViewParams& viewParams,
                                           bool isHorizontal);
  virtual TRect SchedulerEventProgressOffsets();
  virtual TColor SchedulerNavigationButtonTextColor(bool isNextButton, TwkButtonState state,
                                                    TColor defaultColor = clDefault);
  // Returns three things through references: the border widths, the arrow size and whether there
  // is an area for text. Without a text area the caption has no room, so read hasTextArea before
  // laying it out.
  virtual void SchedulerNavigationButtonSizes(bool isNextButton, TRect& borders, TSize& arrowSize,
                                              bool& hasTextArea);
  // --- editor buttons and containers
  virtual void DrawEditorButton(TwkCanvas* canvas, const TRect& r, TwkEditBtnKind buttonKind,
                                TwkButtonState state, TwkEditBtnPosition position = wkbpRight);
  virtual Integer EditButtonTextOffset();
  virtual TSize EditButtonSize();
  virtual TColor EditButtonTextColor();
  // For the border of an editor's container; the flag tells a highlighted border from a normal
  // one. Use the result as the colour argument of DrawContainerBorder.
  virtual TColor GetContainerBorderColor(bool isHighlightBorder);
  virtual Integer GetContainerBorderWidth(TwkContainerBorderStyle borderStyle);
  // --- clock and zoom
  virtual TSize ClockSize();
  virtual void DrawClock(TwkCanvas* canvas, const TRect& r, TDateTime dateTime, TColor backgroundColor);
  virtual TSize GetZoomInButtonSize();
  virtual TSize GetZoomOutButtonSize();
  // r is a non-const reference, unlike in most drawing methods here. A caller that needs its
  // rectangle afterwards should pass a copy.
  virtual void DrawZoomInButton(TwkCanvas* canvas, TRect& r, TwkButtonState state);
  virtual void DrawZoomOutButton(TwkCanvas* canvas, TRect& r, TwkButtonState state);
  // Also takes the caller's rectangle by reference, so what is drawn next should use the value it
  // holds after the call. The flat and Office 2003 looks override it.
  virtual void DrawDateNavigatorDateHeader(TwkCanvas* canvas, TRect& r);
  // --- navigator
  virtual void DrawNavigatorBorder(TwkCanvas* canvas, const TRect& r, bool selected);
  virtual void DrawNavigatorButton(TwkCanvas* canvas, const TRect& r, TwkButtonState state,
                                   TColor backgroundColor);
  // userGlyphs tells images supplied by the user from the built-in ones, which may need other
  // treatment when disabled. The index has to be valid for the given list.
  virtual void DrawNavigatorButtonGlyph(TwkCanvas* canvas, TCustomImageList* imageList, Integer imageIndex,
                                        const TRect& glyphRect, bool enabled, bool userGlyphs);
  // Whether neighbouring navigator buttons share a border. If so, a layout must let them overlap
  // by NavigatorBorderSize, or the shared line is twice as thick.
  virtual bool NavigatorBorderOverlap();
  virtual Integer NavigatorBorderSize();
  virtual TRect NavigatorButtonGlyphPadding();
  virtual TSize NavigatorButtonGlyphSize();
  // How far the glyph moves when its button is pressed, X across and Y down. Native overrides it
  // because it does not follow the standard displacement.
  virtual TPoint NavigatorButtonPressedGlyphOffset();
  virtual TSize NavigatorButtonMinSize();
  // --- progress bar
  virtual void DrawProgressBarBorder(TwkCanvas* canvas, const TRect& r, bool vertical);
  virtual void DrawProgressBarChunk(TwkCanvas* canvas, const TRect& r, bool vertical);
  // Gets the chunk as well as the bar and the text, since a text can lie partly over the filled
  // stretch. ProgressBarTextColorEx has one colour for the filled area and one for the rest.
  virtual void DrawProgressBarText(TwkCanvas* canvas, bool vertical, bool solid, const String& text,
                                   const TRect& textRect, const TRect& progressBarRect,
                                   const TRect& progressChunkRect, TColor textColor = clDefault);
  // Four side widths in a rectangle, not a position. They depend on the orientation, so ask with
  // the same vertical as when drawing.
  virtual TRect ProgressBarBorderSize(bool vertical);
  virtual TColor ProgressBarTextColor();
  virtual TColor ProgressBarTextColorEx(bool isFilledArea);
  // --- group box and panel
  virtual void DrawGroupBoxBackground(TwkCanvas* canvas, const TRect& bounds, const TRect& r);
  virtual void DrawGroupBoxCaption(TwkCanvas* canvas, const TRect& captionRect, const TRect& textRect,
                                   TwkGroupBoxCaptionPosition captionPosition);
  virtual void DrawGroupBoxContent(TwkCanvas* canvas, const TRect& borderRect,
                                   TwkGroupBoxCaptionPosition captionPosition, TwkBorders borders = wkAllBorders);
  virtual void DrawGroupBoxExpandButton(TwkCanvas* canvas, const TRect& r, TwkButtonState state, bool expanded,
                                        TwkRotationAngle rotationAngle = ra0);
  // Frame for the whole box, with r by value. Standard, flat, ultra-flat and Office 2003 override
  // it and native inherits the standard one. Sides missing from borders are not drawn.
  virtual void DrawGroupBoxFrame(TwkCanvas* canvas, TRect r, bool enabled, TwkGroupBoxCaptionPosition captionPosition,
                                 TwkBorders borders = wkAllBorders);
  // Four widths again; the side that carries the caption is wider when caption is true, so ask
  // again when a caption is shown or hidden.
  virtual TRect GroupBoxBorderSize(bool caption, TwkGroupBoxCaptionPosition captionPosition);
  virtual Integer GroupBoxCaptionTailSize(TwkGroupBoxCaptionPosition captionPosition);
  virtual TColor GroupBoxTextColor(bool enabled, TwkGroupBoxCaptionPosition captionPosition);
  // Asked separately for the caption and the rest, as one can show the parent's background while
  // the other does not. Where it answers true, the parent's background has to be painted first.
  virtual bool IsGroupBoxTransparent(bool isCaption, TwkGroupBoxCaptionPosition captionPosition);

  // --- check boxes, radio buttons and the label line
  virtual Integer CheckBorderSize();
  // Office 2003 overrides this colour and RadioButtonBodyColor, so check boxes and radio buttons
  // stay alike there; change them together.
  virtual TColor CheckButtonColor(TwkButtonState state);
  virtual TSize CheckButtonSize();
  // Draws just the check mark and the field, in a rectangle already inside the border;
  // DrawCheckBorder does the edge, whose width CheckBorderSize answers.
  virtual void DrawCheck(TwkCanvas* canvas, const TRect& r, TwkButtonState state, bool checked, TColor color);
  virtual void DrawCheckBorder(TwkCanvas* canvas, TRect r, TwkButtonState state);
  // The overload for two states. An integer converts silently to bool and picks this one, so a
  // stored value of 2 (cbsGrayed) would be drawn as checked; cast it to TwkCheckBoxState first.
  virtual void DrawCheckButton(TwkCanvas* canvas, TRect r, TwkButtonState state, bool checked);
  // The overload that can show the grayed state. As with DrawArrow, overriding one of the two in a
  // descendant hides the other.
  virtual void DrawCheckButton(TwkCanvas* canvas, TRect r, TwkButtonState state, TwkCheckBoxState checkState);
  // Takes a position and no rectangle, because the picture has a fixed size; RadioButtonSize
  // answers it for the layout.
  virtual void DrawRadioButton(TwkCanvas* canvas, Integer x, Integer y, TwkButtonState buttonState, bool checked,
                               bool focused, TColor brushColor, bool isDesigning = false);
  virtual TColor RadioButtonBodyColor(TwkButtonState state);
  virtual TSize RadioButtonSize();
  virtual void DrawLabelLine(TwkCanvas* canvas, const TRect& r, TColor outerColor, TColor innerColor,
                             bool isVertical);
  virtual Integer LabelLineHeight();

  // --- panel, track bar, splitter and the rest
  virtual void DrawPanelBackground(TwkCanvas* canvas, TControl* control, const TRect& bounds,
                                   TColor colorFrom = clDefault, TColor colorTo = clDefault);
  virtual void DrawPanelBorders(TwkCanvas* canvas, const TRect& borderRect);
  virtual void DrawPanelCaption(TwkCanvas* canvas, const TRect& captionRect,
                                TwkGroupBoxCaptionPosition captionPosition);
  virtual void DrawPanelContent(TwkCanvas* canvas, const TRect& borderRect, bool border);
  virtual TRect PanelBorderSize();
  virtual TColor PanelTextColor();
  // Changes r in place to the rectangle the thumb is drawn in, so call it before DrawTrackBarThumb
  // and pass that the corrected rectangle with the same orientation and ticks.
  virtual void CorrectThumbRect(TwkCanvas* canvas, TRect& r, bool horizontal, TwkTrackBarTicksAlign ticks);
  virtual void DrawTrackBarTrack(TwkCanvas* canvas, const TRect& r, const TRect& selection, bool showSelection,
                                 bool enabled, bool horizontal, TColor trackColor);
  virtual void DrawTrackBarTrackBounds(TwkCanvas* canvas, const TRect& r);
  virtual void DrawTrackBarThumb(TwkCanvas* canvas, const TRect& r, TwkButtonState state, bool horizontal,
                                 TwkTrackBarTicksAlign ticks, TColor thumbColor);
  // The thumb's outline as three open or closed lines, one per shade. The point lists are computed
  // by the caller, so a look chooses colours here and not the shape; DrawTrackBarThumbBorderBoth
  // is for the plain rectangular thumb with ticks on both sides.
  virtual void DrawTrackBarThumbBorderUpDown(TwkCanvas* canvas, const TPointArray& lightPolyLine,
                                             const TPointArray& shadowPolyLine, const TPointArray& darkPolyLine);
  virtual void DrawTrackBarThumbBorderBoth(TwkCanvas* canvas, const TRect& r);
  virtual TSize TrackBarThumbSize(bool horizontal);
  virtual TColor TrackBarTicksColor(bool text);
  virtual Integer TrackBarTrackSize();
  // Inner and outer colour of the splitter. Office 2003 overrides both, flat and ultra-flat just
  // the outer one.
  virtual TColor GetSplitterInnerColor(bool highlighted);
  virtual TColor GetSplitterOuterColor(bool highlighted);
  // highlighted and clicked are separate, so a splitter can be both while it is dragged. Native
  // overrides it.
  virtual void DrawSplitter(TwkCanvas* canvas, const TRect& r, bool highlighted, bool clicked, bool horizontal);
  virtual TSize GetSplitterSize(bool horizontal);
  virtual TColor LayoutControlEmptyAreaColor();
  virtual void DrawLayoutControlBackground(TwkCanvas* canvas, const TRect& r);
  virtual void DrawScrollBoxBackground(TwkCanvas* canvas, const TRect& r, TColor color);
  virtual TRect PrintPreviewPageBordersWidth();
  virtual void DrawPrintPreviewBackground(TwkCanvas* canvas, const TRect& r);
  virtual void DrawPrintPreviewPageBackground(TwkCanvas* canvas, const TRect& borderRect, const TRect& contentRect,
                                              bool selected, bool drawContent);
  virtual TColor CalcEditButtonTextColor(TwkCalcButtonKind buttonKind);
  virtual TColor GetCustomizationFormListBackgroundColor();
  // font may be nullptr and color clNone, which are the values for a caller that has none to give;
  // an override must accept both.
  virtual void DrawMessageBox(TwkCanvas* canvas, const TRect& bounds, const String& message, TFont* font = nullptr,
                              TColor color = clNone);

  // --- breadcrumb edit
  virtual TColor BreadcrumbEditBackgroundColor(TqmBreadcrumbEditState state);
  virtual TRect BreadcrumbEditBordersSize();
  virtual Integer BreadcrumbEditButtonAreaSeparatorSize();
  // The first and the last button can have other offsets than those in between, and a single
  // button is first and last at once. Pass the same flags to DrawBreadcrumbEditButton.
  virtual TRect BreadcrumbEditButtonContentOffsets(bool isFirst, bool isLast);
  virtual Integer BreadcrumbEditDropDownButtonWidth();
  // Tells the edit whether to fade between button states. Native is the one look that answers for
  // itself.
  virtual bool BreadcrumbEditIsFadingSupports();
  virtual Integer BreadcrumbEditNodeDelimiterSize();
  virtual TColor BreadcrumbEditNodeTextColor(TqmBreadcrumbEditButtonState state);
  virtual TRect BreadcrumbEditNodeTextOffsets();
  virtual TSize BreadcrumbEditProgressChunkOverlaySize();
  virtual TRect BreadcrumbEditProgressChunkPadding();
  // Takes the state of the whole edit, not of a button. Ultra-flat draws its own borders and
  // Office 2003 replaces those again.
  virtual void DrawBreadcrumbEditBorders(TwkCanvas* canvas, const TRect& r, TwkBorders borders,
                                         TqmBreadcrumbEditState state);
  virtual void DrawBreadcrumbEditButtonAreaSeparator(TwkCanvas* canvas, const TRect& r,
                                                     TqmBreadcrumbEditState state);
  virtual void DrawBreadcrumbEditButton(TwkCanvas* canvas, const TRect& r, TqmBreadcrumbEditButtonState state,
                                        bool isFirst, bool isLast);
  // isInEditor tells the dropdown button inside the edit's own frame from one used elsewhere. The
  // glyph is a separate virtual method, so a look can change the button and keep the glyph.
  virtual void DrawBreadcrumbEditDropDownButton(TwkCanvas* canvas, const TRect& r,
                                                TqmBreadcrumbEditButtonState state, bool isInEditor);
  virtual void DrawBreadcrumbEditDropDownButtonGlyph(TwkCanvas* canvas, const TRect& r,
                                                     TqmBreadcrumbEditButtonState state, bool isInEditor);
  virtual void DrawBreadcrumbEditNode(TwkCanvas* canvas, const TRect& r, TqmBreadcrumbEditButtonState state,
                                      bool hasDelimiter);
  virtual void DrawBreadcrumbEditNodeDelimiter(TwkCanvas* canvas, const TRect& r,
                                               TqmBreadcrumbEditButtonState state);
  // Split from DrawBreadcrumbEditNodeDelimiter so that native can replace the glyph and keep the
  // button behind it.
  virtual void DrawBreadcrumbEditNodeDelimiterGlyph(TwkCanvas* canvas, const TRect& r,
                                                    TqmBreadcrumbEditButtonState state);
  virtual void DrawBreadcrumbEditNodeMoreButtonGlyph(TwkCanvas* canvas, const TRect& r,
                                                     TqmBreadcrumbEditButtonState state);
  // The chunk, and next the overlay that lies on top of it; draw them in that order or the chunk
  // covers the overlay.
  virtual void DrawBreadcrumbEditProgressChunk(TwkCanvas* canvas, const TRect& r);
  virtual void DrawBreadcrumbEditProgressChunkOverlay(TwkCanvas* canvas, const TRect& r);
  // --- drop-down list box
  virtual void DrawDropDownListBoxBackground(TwkCanvas* canvas, const TRect& r, bool hasBorders);
  virtual void DrawDropDownListBoxGutterBackground(TwkCanvas* canvas, const TRect& r);
  // Takes the gutter too, since a selection may run over it or stop at it. Ultra-flat overrides it
  // and Office 2003 overrides that; the item text on it needs DropDownListBoxItemTextColor(true).
  virtual void DrawDropDownListBoxSelection(TwkCanvas* canvas, const TRect& r, const TRect& gutterRect);
  virtual void DrawDropDownListBoxSeparator(TwkCanvas* canvas, const TRect& r, const TRect& gutterRect);
  virtual Integer DropDownListBoxBordersSize();
  virtual TRect DropDownListBoxItemImageOffsets();
  virtual TColor DropDownListBoxItemTextColor(bool selected);
  virtual TRect DropDownListBoxItemTextOffsets();
  virtual Integer DropDownListBoxSeparatorSize();
  // --- alert window
  virtual TRect AlertWindowButtonContentOffsets(TqmAlertWindowButtonKind kind);
  // Reports through size and returns nothing. The value has to be read after the call.
  virtual void AlertWindowButtonGlyphSize(TqmAlertWindowButtonKind kind, TSize& size);
  virtual TRect AlertWindowContentOffsets();
  // Native overrides it. A window region that is cut with this radius has to follow the painter
  // when the look changes.
  virtual Integer AlertWindowCornerRadius();
  virtual TColor AlertWindowNavigationPanelTextColor();
  virtual TColor AlertWindowTextColor();
  virtual void DrawAlertWindowBackground(TwkCanvas* canvas, const TRect& bounds);
  // down is for a button that stays pressed, such as a pin that is set, and is independent of
  // state, so a button can be down and hot.
  virtual void DrawAlertWindowButton(TwkCanvas* canvas, const TRect& bounds, TwkButtonState state,
                                     TqmAlertWindowButtonKind kind, bool down = false);
  virtual void DrawAlertWindowNavigationPanel(TwkCanvas* canvas, const TRect& bounds);
  // Non-virtual, so the pin looks alike in every look, in the colour the caller gives.
  void DrawPin(TwkCanvas* canvas, const TRect& bounds, TColor color, bool pinned);
  // --- gallery
  virtual TColor GetGalleryItemImageFrameColor();
  virtual TColor GetGalleryItemTextColor(const TqmGalleryItemViewState& state);
  virtual void DrawGalleryBackground(TwkCanvas* canvas, const TRect& bounds);
  virtual void DrawGalleryGroupHeader(TwkCanvas* canvas, const TRect& bounds, const TRect& textAreaBounds,
                                      const String& text, TFont* font, TColor textColor);
  // Says whether the selection goes under or over an item's image. The caller has to follow it:
  // the wrong order hides the image or the selection.
  virtual bool DrawGalleryItemSelectionFirst();
  virtual void DrawGalleryItemSelection(TwkCanvas* canvas, const TRect& r, const TqmGalleryItemViewState& viewState);
  virtual void DrawGalleryItemImageFrame(TwkCanvas* canvas, const TRect& r);
  virtual TColor GetColorGalleryGlyphFrameColor();
  virtual void DrawColorGalleryItemSelection(TwkCanvas* canvas, const TRect& r,
                                             const TqmGalleryItemViewState& viewState);
  // --- bevels
  virtual TSize GetBevelMinimalShapeSize(TqmBevelShape shape);
  // Writes the two colours of a bevel through its references. DrawBevelFrame and DrawBevelLine
  // take them as arguments, and a raised and a lowered bevel can use the same pair the other way
  // round.
  virtual void GetBevelShapeColors(TColor& color1, TColor& color2);
  virtual void DrawBevelFrame(TwkCanvas* canvas, const TRect& r, TColor color1, TColor color2, bool boxStyle);
  virtual void DrawBevelLine(TwkCanvas* canvas, const TRect& r, TColor color1, TColor color2, bool isVertical);
  virtual void DrawBevelShape(TwkCanvas* canvas, const TRect& r, TqmBevelShape shape, TqmBevelStyle style);

 protected:
  virtual TColor DefaultDateNavigatorHeaderHighlightTextColor();
  // The base's way of painting the background of the group-by box and the filter panel kind:
  // bitmap, colour and transparency arrive together, so the rule for choosing among them can be
  // kept in one place.
  virtual void PaintBackgroundArea(TwkCanvas* canvas, const TRect& r, TBitmap* backgroundBitmap,
                                   TColor backgroundColor, bool transparent);
  virtual void DrawDropDownGlyph(TwkCanvas* canvas, const TRect& r, TColor color);
  // The common step for filling and labelling a cell, which Office 2003 overrides. plainFill has
  // no default, so each call states whether a plain fill is wanted and not the look's own
  // background.
  virtual void DrawCellContent(TwkCanvas* canvas, const TRect& bounds, const TRect& textAreaBounds,
                               TwkButtonState state, TAlignment alignmentHorz, TwkAlignmentVert alignmentVert,
                               bool multiLine, bool showEndEllipsis, const String& text, TFont* font,
                               TColor textColor, TColor bkColor, const TwkDrawBackgroundEvent& onDrawBackground,
                               bool plainFill);
  virtual void DrawFilterSmartTagGlyph(TwkCanvas* canvas, const TRect& r, TwkFilterSmartTagState state,
                                       bool isFilterActive);
  // The inside of a scheduler navigation button. Ultra-flat and Office 2003 override it as a
  // protected step, so the public DrawSchedulerNavigationButton need not change.
  virtual void DrawSchedulerNavigationButtonContent(TwkCanvas* canvas, const TRect& r, const TRect& arrowRect,
                                                    bool isNextButton, TwkButtonState state);
  virtual TRect FooterCellContentRect(const TRect& bounds);
  virtual TRect FooterCellTextRect(const TRect& bounds);
  virtual TColor FilterSmartTagGlyphColor(TwkFilterSmartTagState state, bool isFilterActive);
  // Reduces r to the strip a separator of the given size takes in the given orientation.
  virtual TRect SeparatorRect(const TRect& r, Integer size, bool isVertical);

  // Shared by the descendants, never overridden.
  void DrawSortingArrow(TwkCanvas* canvas, const TRect& r, bool ascending, TColor color1, TColor color2);
  void DrawSummarySortingArrow(TwkCanvas* canvas, const TRect& r, bool ascending, TColor color1, TColor color2);
  // Static, since it needs nothing of the painter: everything it uses comes in the arguments.
  static void wkDrawExpandSign(TwkCanvas* canvas, const TRect& r, TColor color, bool expanded);
  // Meaningful for the two line parts, the ones with an arrow: sbpLineUp points up or left and
  // sbpLineDown down or right, by orientation.
  static TwkArrowDirection ScrollBarArrowDirection(bool horizontal, TwkScrollBarPart part);
  // The month arrows of a month header, shared by the descendants' headers.
  void DrawMonthHeaderArrows(TwkCanvas* canvas, const TRect& bounds, TwkArrowDirections arrows, Integer sideWidth,
                             TColor color);
  // The two chevrons of a group-expand button.
  void DrawGroupExpandChevrons(TwkCanvas* canvas, const TRect& r, bool expanded, TwkButtonState state);
};

// ---------------------------------------------------------------------------
// The built-in looks

// The classic raised and sunken 3-D look.
class TwkStandardLookAndFeelPainter : public TwkCustomLookAndFeelPainter {
  // Parent of the native look as well, so each override below also changes the native look, except
  // where that overrides the same method again.
  QM_CLASS(TwkStandardLookAndFeelPainter, TwkCustomLookAndFeelPainter)
 public:
  String LookAndFeelName() override;
  TwkLookAndFeelStyle LookAndFeelStyle() override;
  TColor DefaultSchedulerViewContentColor() override;
  Integer BorderSize() override;
  void DrawBorder(TwkCanvas* canvas, TRect r) override;
  // The border, the text offset and the text shift go together: DrawButtonBorder has to fit this
  // size, and text placed by the other two has to clear it. Native overrides the three again.
  Integer ButtonBorderSize(TwkButtonState state = wkbsNormal) override;
  Integer ButtonTextOffset() override;
  Integer ButtonTextShift() override;
  void DrawButtonBorder(TwkCanvas* canvas, TRect r, TwkButtonState state) override;
  void DrawExpandButton(TwkCanvas* canvas, TRect r, bool expanded, TColor color = clDefault) override;
  void DrawGroupExpandButton(TwkCanvas* canvas, const TRect& r, bool expanded, TwkButtonState state) override;
  Integer ExpandButtonSize() override;
  bool IsButtonHotTrack() override;
  // Its edges can be shared with the flat look through DrawClassicHeaderBorder; a change there
  // shows in both.
  void DrawHeaderBorder(TwkCanvas* canvas, const TRect& r, TwkNeighbors neighbors, TwkBorders borders) override;
  void DrawHeaderControlSectionBorder(TwkCanvas* canvas, const TRect& r, TwkBorders borders,
                                      TwkButtonState state) override;
  void DrawSortingMark(TwkCanvas* canvas, const TRect& r, bool ascendingSorting) override;
  void DrawSummarySortingMark(TwkCanvas* canvas, const TRect& r, bool ascendingSorting) override;
  Integer HeaderBorderSize() override;
  Integer HeaderControlSectionBorderSize(TwkButtonState state = wkbsNormal) override;
  TPoint SortingMarkSize() override;
  TPoint SummarySortingMarkSize() override;
  Integer FooterBorderSize() override;
  Integer FooterCellBorderSize() override;
  Integer FooterCellOffset() override;
  void DrawFooterBorder(TwkCanvas* canvas, const TRect& r) override;
  void DrawFooterCellBorder(TwkCanvas* canvas, const TRect& r) override;
  void DrawFilterDropDownButton(TwkCanvas* canvas, const TRect& r, TwkButtonState state,
                                bool isFilterActive) override;
  void DrawTabBorder(TwkCanvas* canvas, TRect r, TwkBorder border, TwkBorders borders, bool vertical) override;
  void DrawTabsRoot(TwkCanvas* canvas, const TRect& r, TwkBorders borders, bool vertical) override;
  Integer TabBorderSize(bool vertical) override;
  // Native has no override of its own, so it draws its scroll bars with this method. The two
  // patterns of wkScrollBarPatternBitmap belong to it.
  void DrawScrollBarPart(TwkCanvas* canvas, bool horizontal, TRect r, TwkScrollBarPart part,
                         TwkButtonState state) override;
  void DrawMonthHeader(TwkCanvas* canvas, const TRect& bounds, const String& text, TwkNeighbors neighbors,
                       const TwkViewParams& viewParams, TwkArrowDirections arrows, Integer sideWidth,
                       const TwkDrawBackgroundEvent& onDrawBackground = {}) override;
  void DrawSchedulerSplitterBorder(TwkCanvas* canvas, TRect r, const TwkViewParams& viewParams,
                                   bool isHorizontal) override;
  void DrawGroupBoxFrame(TwkCanvas* canvas, TRect r, bool enabled, TwkGroupBoxCaptionPosition captionPosition,
                         TwkBorders borders = wkAllBorders) override;
  void DrawCheckBorder(TwkCanvas* canvas, TRect r, TwkButtonState state) override;
  void DrawTrackBarTrackBounds(TwkCanvas* canvas, const TRect& r) override;
  void DrawTrackBarThumbBorderUpDown(TwkCanvas* canvas, const TPointArray& lightPolyLine,
                                     const TPointArray& shadowPolyLine, const TPointArray& darkPolyLine) override;
  void DrawTrackBarThumbBorderBoth(TwkCanvas* canvas, const TRect& r) override;
  void DrawBreadcrumbEditButton(TwkCanvas* canvas, const TRect& r, TqmBreadcrumbEditButtonState state,
                                bool isFirst, bool isLast) override;
};

// One-pixel raised and sunken edges.
class TwkFlatLookAndFeelPainter : public TwkCustomLookAndFeelPainter {
  // Derives straight from the base, not from the standard look, although it overrides much the
  // same methods. A change to the standard look does not reach it.
  QM_CLASS(TwkFlatLookAndFeelPainter, TwkCustomLookAndFeelPainter)
 public:
  String LookAndFeelName() override;
  TwkLookAndFeelStyle LookAndFeelStyle() override;
  Integer BorderSize() override;
  Integer SeparatorSize() override;
  void DrawBorder(TwkCanvas* canvas, TRect r) override;
  Integer ButtonBorderSize(TwkButtonState state = wkbsNormal) override;
  Integer ButtonTextOffset() override;
  Integer ButtonTextShift() override;
  void DrawButtonBorder(TwkCanvas* canvas, TRect r, TwkButtonState state) override;
  void DrawExpandButton(TwkCanvas* canvas, TRect r, bool expanded, TColor color = clDefault) override;
  Integer ExpandButtonSize() override;
  bool IsButtonHotTrack() override;
  void DrawHeaderBorder(TwkCanvas* canvas, const TRect& r, TwkNeighbors neighbors, TwkBorders borders) override;
  void DrawHeaderControlSectionBorder(TwkCanvas* canvas, const TRect& r, TwkBorders borders,
                                      TwkButtonState state) override;
  void DrawSortingMark(TwkCanvas* canvas, const TRect& r, bool ascendingSorting) override;
  void DrawSummarySortingMark(TwkCanvas* canvas, const TRect& r, bool ascendingSorting) override;
  Integer HeaderBorderSize() override;
  TPoint SortingMarkSize() override;
  TPoint SummarySortingMarkSize() override;
  Integer FooterBorderSize() override;
  Integer FooterCellBorderSize() override;
  Integer FooterCellOffset() override;
  void DrawFooterBorder(TwkCanvas* canvas, const TRect& r) override;
  void DrawFooterCellBorder(TwkCanvas* canvas, const TRect& r) override;
  void DrawFilterDropDownButton(TwkCanvas* canvas, const TRect& r, TwkButtonState state,
                                bool isFilterActive) override;
  void DrawTabBorder(TwkCanvas* canvas, TRect r, TwkBorder border, TwkBorders borders, bool vertical) override;
  void DrawTabsRoot(TwkCanvas* canvas, const TRect& r, TwkBorders borders, bool vertical) override;
  Integer TabBorderSize(bool vertical) override;
  void DrawScrollBarPart(TwkCanvas* canvas, bool horizontal, TRect r, TwkScrollBarPart part,
                         TwkButtonState state) override;
  void DrawSchedulerSplitterBorder(TwkCanvas* canvas, TRect r, const TwkViewParams& viewParams,
                                   bool isHorizontal) override;
  void DrawDateNavigatorDateHeader(TwkCanvas* canvas, TRect& r) override;
  void DrawGroupBoxFrame(TwkCanvas* canvas, TRect r, bool enabled, TwkGroupBoxCaptionPosition captionPosition,
                         TwkBorders borders = wkAllBorders) override;
  void DrawCheckBorder(TwkCanvas* canvas, TRect r, TwkButtonState state) override;
  void DrawTrackBarTrackBounds(TwkCanvas* canvas, const TRect& r) override;
  void DrawTrackBarThumbBorderUpDown(TwkCanvas* canvas, const TPointArray& lightPolyLine,
                                     const TPointArray& shadowPolyLine, const TPointArray& darkPolyLine) override;
  void DrawTrackBarThumbBorderBoth(TwkCanvas* canvas, const TRect& r) override;
  // The flat look replaces just the outer splitter colour; the inner one stays the base's.
  TColor GetSplitterOuterColor(bool highlighted) override;
};

// One-pixel frames in plain system colours, hot and pressed in mixed
// highlight colours.
class TwkUltraFlatLookAndFeelPainter : public TwkCustomLookAndFeelPainter {
  // Parent of the Office 2003 look. An override here also serves Office 2003 unless that replaces
  // it, so a change has to be checked in both.
  QM_CLASS(TwkUltraFlatLookAndFeelPainter, TwkCustomLookAndFeelPainter)
 public:
  String LookAndFeelName() override;
  TwkLookAndFeelStyle LookAndFeelStyle() override;
  TColor DefaultSchedulerBorderColor() override;
  Integer BorderSize() override;
  void DrawBorder(TwkCanvas* canvas, TRect r) override;
  void DoDrawSeparator(TwkCanvas* canvas, TRect r, bool isVertical) override;
  Integer ButtonBorderSize(TwkButtonState state = wkbsNormal) override;
  TColor ButtonColor(TwkButtonState state) override;
  TRect ButtonFocusRect(TwkCanvas* canvas, const TRect& r) override;
  Integer ButtonTextOffset() override;
  Integer ButtonTextShift() override;
  TColor ButtonSymbolColor(TwkButtonState state, TColor defaultColor = clDefault) override;
  TwkButtonState ButtonSymbolState(TwkButtonState state) override;
  void DrawButtonBorder(TwkCanvas* canvas, TRect r, TwkButtonState state) override;
  void DrawExpandButton(TwkCanvas* canvas, TRect r, bool expanded, TColor color = clDefault) override;
  Integer ExpandButtonSize() override;
  bool IsButtonHotTrack() override;
  void DrawHeaderEx(TwkCanvas* canvas, const TRect& bounds, const TRect& textAreaBounds, TwkNeighbors neighbors,
                    TwkBorders borders, TwkButtonState state, TAlignment alignmentHorz,
                    TwkAlignmentVert alignmentVert, bool multiLine, bool showEndEllipsis, const String& text,
                    TFont* font, TColor textColor, TColor bkColor,
                    const TwkDrawBackgroundEvent& onDrawBackground = {}) override;
  void DrawHeaderBorder(TwkCanvas* canvas, const TRect& r, TwkNeighbors neighbors, TwkBorders borders) override;
  void DrawHeaderControlSectionBorder(TwkCanvas* canvas, const TRect& r, TwkBorders borders,
                                      TwkButtonState state) override;
  void DrawHeaderControlSectionContent(TwkCanvas* canvas, const TRect& bounds, const TRect& textAreaBounds,
                                       TwkButtonState state, TAlignment alignmentHorz,
                                       TwkAlignmentVert alignmentVert, bool multiLine, bool showEndEllipsis,
                                       const String& text, TFont* font, TColor textColor, TColor bkColor) override;
  void DrawSortingMark(TwkCanvas* canvas, const TRect& r, bool ascendingSorting) override;
  void DrawSummarySortingMark(TwkCanvas* canvas, const TRect& r, bool ascendingSorting) override;
  // Together with GridBordersOverlapSize this keeps one-pixel lines from doubling where headers
  // meet; a change to one normally needs the other.
  TwkBorders HeaderBorders(TwkNeighbors neighbors) override;
  Integer HeaderBorderSize() override;
  TPoint SortingMarkSize() override;
  TPoint SummarySortingMarkSize() override;
  Integer GridBordersOverlapSize() override;
  TwkBorders FooterBorders() override;
  Integer FooterBorderSize() override;
  Integer FooterCellBorderSize() override;
  Integer FooterCellOffset() override;
  void DrawFooterBorder(TwkCanvas* canvas, const TRect& r) override;
  void DrawFooterBorderEx(TwkCanvas* canvas, const TRect& r, TwkBorders borders) override;
  void DrawFooterCellBorder(TwkCanvas* canvas, const TRect& r) override;
  void DrawFilterDropDownButton(TwkCanvas* canvas, const TRect& r, TwkButtonState state,
                                bool isFilterActive) override;
  TPoint FilterCloseButtonSize() override;
  void DrawTabBorder(TwkCanvas* canvas, TRect r, TwkBorder border, TwkBorders borders, bool vertical) override;
  void DrawTabsRoot(TwkCanvas* canvas, const TRect& r, TwkBorders borders, bool vertical) override;
  Integer TabBorderSize(bool vertical) override;
  void DrawScrollBarPart(TwkCanvas* canvas, bool horizontal, TRect r, TwkScrollBarPart part,
                         TwkButtonState state) override;
  void DrawSchedulerNavigatorButton(TwkCanvas* canvas, const TRect& r, TwkButtonState state) override;
  void DrawSchedulerSplitterBorder(TwkCanvas* canvas, TRect r, const TwkViewParams& viewParams,
                                   bool isHorizontal) override;
  void DrawNavigatorBorder(TwkCanvas* canvas, const TRect& r, bool selected) override;
  void DrawNavigatorButton(TwkCanvas* canvas, const TRect& r, TwkButtonState state,
                           TColor backgroundColor) override;
  // Goes with NavigatorBorderSize and DrawNavigatorBorder. Office 2003 inherits this answer but
  // has its own border size.
  bool NavigatorBorderOverlap() override;
  Integer NavigatorBorderSize() override;
  void DrawGroupBoxFrame(TwkCanvas* canvas, TRect r, bool enabled, TwkGroupBoxCaptionPosition captionPosition,
                         TwkBorders borders = wkAllBorders) override;
  void DrawCheckBorder(TwkCanvas* canvas, TRect r, TwkButtonState state) override;
  TColor RadioButtonBodyColor(TwkButtonState state) override;
  void DrawTrackBarTrackBounds(TwkCanvas* canvas, const TRect& r) override;
  void DrawTrackBarThumbBorderUpDown(TwkCanvas* canvas, const TPointArray& lightPolyLine,
                                     const TPointArray& shadowPolyLine, const TPointArray& darkPolyLine) override;
  void DrawTrackBarThumbBorderBoth(TwkCanvas* canvas, const TRect& r) override;
  TColor GetSplitterOuterColor(bool highlighted) override;
  TSize GetSplitterSize(bool horizontal) override;
  void DrawPrintPreviewBackground(TwkCanvas* canvas, const TRect& r) override;
  Integer BreadcrumbEditButtonAreaSeparatorSize() override;
  TRect BreadcrumbEditButtonContentOffsets(bool isFirst, bool isLast) override;
  void DrawBreadcrumbEditBorders(TwkCanvas* canvas, const TRect& r, TwkBorders borders,
                                 TqmBreadcrumbEditState state) override;
  void DrawBreadcrumbEditButtonAreaSeparator(TwkCanvas* canvas, const TRect& r,
                                             TqmBreadcrumbEditState state) override;
  void DrawBreadcrumbEditButton(TwkCanvas* canvas, const TRect& r, TqmBreadcrumbEditButtonState state,
                                bool isFirst, bool isLast) override;
  void DrawBreadcrumbEditDropDownButton(TwkCanvas* canvas, const TRect& r, TqmBreadcrumbEditButtonState state,
                                        bool isInEditor) override;
  void DrawDropDownListBoxBackground(TwkCanvas* canvas, const TRect& r, bool hasBorders) override;
  void DrawDropDownListBoxGutterBackground(TwkCanvas* canvas, const TRect& r) override;
  void DrawDropDownListBoxSelection(TwkCanvas* canvas, const TRect& r, const TRect& gutterRect) override;
  void DrawDropDownListBoxSeparator(TwkCanvas* canvas, const TRect& r, const TRect& gutterRect) override;
  TColor DropDownListBoxItemTextColor(bool selected) override;
  TSize GetBevelMinimalShapeSize(TqmBevelShape shape) override;
  void GetBevelShapeColors(TColor& color1, TColor& color2) override;

  // Added by this look.
  virtual TColor FilterDropDownButtonBorderColor(TwkButtonState state);
  // The frame step of the breadcrumb buttons, made virtual so that Office 2003 can replace it and
  // keep the rest of the button. Being new in this class, it cannot be called through a base
  // painter pointer.
  virtual void DrawBreadcrumbEditButtonFrame(TwkCanvas* canvas, const TRect& r, TwkBorders borders,
                                             TqmBreadcrumbEditButtonState state);
  // The three colours are hooks for descendants. Office 2003 overrides the light and the highlight
  // colour and keeps the dark one, so that has to suit both looks.
  virtual TColor TabBorderLightColor();
  virtual TColor TabBorderDarkColor();
  virtual TColor BorderHighlightColor();

 protected:
  void DrawSchedulerNavigationButtonContent(TwkCanvas* canvas, const TRect& r, const TRect& arrowRect,
                                            bool isNextButton, TwkButtonState state) override;
};

// The Office 2003 look over the ultra-flat one.
class TwkOffice11LookAndFeelPainter : public TwkUltraFlatLookAndFeelPainter {
  // Much of this look comes from ultra-flat: it overrides colours and selected drawings and takes,
  // among others, the footer, the tab edges and the check border from its parent.
  QM_CLASS(TwkOffice11LookAndFeelPainter, TwkUltraFlatLookAndFeelPainter)
 public:
  String LookAndFeelName() override;
  TwkLookAndFeelStyle LookAndFeelStyle() override;
  bool NeedRedrawOnResize() override;
  TColor DefaultFilterBoxColor() override;
  TColor DefaultFilterBoxTextColor() override;
  TColor DefaultFooterColor() override;
  TColor DefaultFooterTextColor() override;
  TColor DefaultGroupByBoxColor() override;
  TColor DefaultGroupByBoxTextColor() override;
  TColor DefaultGroupColor() override;
  TColor DefaultHeaderBackgroundColor() override;
  TColor DefaultHeaderColor() override;
  TColor DefaultDateNavigatorHeaderColor() override;
  TColor DefaultDateNavigatorSelectionColor() override;
  TColor DefaultDateNavigatorSelectionTextColor() override;
  TColor DefaultSchedulerBorderColor() override;
  TColor DefaultSchedulerControlColor() override;
  TColor DefaultTabColor() override;
  TColor DefaultTabsBackgroundColor() override;
  TColor DefaultTimeGridMinorScaleColor() override;
  TColor DefaultTimeGridSelectionBarColor() override;
  Integer SeparatorSize() override;
  // Draws its own border in the width inherited from ultra-flat, so it must not use more room than
  // that.
  void DrawBorder(TwkCanvas* canvas, TRect r) override;
  void DoDrawSeparator(TwkCanvas* canvas, TRect r, bool isVertical) override;
  TColor ButtonColor(TwkButtonState state) override;
  TColor ButtonSymbolColor(TwkButtonState state, TColor defaultColor = clDefault) override;
  void DrawButtonBorder(TwkCanvas* canvas, TRect r, TwkButtonState state) override;
  void DrawExpandButton(TwkCanvas* canvas, TRect r, bool expanded, TColor color = clDefault) override;
  bool DrawExpandButtonFirst() override;
  void DrawSmallExpandButton(TwkCanvas* canvas, TRect r, bool expanded, TColor borderColor,
                             TColor color = clDefault) override;
  Integer ExpandButtonSize() override;
  Integer SmallExpandButtonSize() override;
  // Overridden at this level because isLast and isGroup exist here and not in DrawHeaderEx.
  void DrawHeader(TwkCanvas* canvas, const TRect& bounds, const TRect& textAreaBounds, TwkNeighbors neighbors,
                  TwkBorders borders, TwkButtonState state, TAlignment alignmentHorz, TwkAlignmentVert alignmentVert,
                  bool multiLine, bool showEndEllipsis, const String& text, TFont* font, TColor textColor,
                  TColor bkColor, const TwkDrawBackgroundEvent& onDrawBackground = {}, bool isLast = false,
                  bool isGroup = false) override;
  void DrawHeaderBorder(TwkCanvas* canvas, const TRect& r, TwkNeighbors neighbors, TwkBorders borders) override;
  void DrawHeaderControlSection(TwkCanvas* canvas, const TRect& bounds, const TRect& textAreaBounds,
                                TwkNeighbors neighbors, TwkBorders borders, TwkButtonState state,
                                TAlignment alignmentHorz, TwkAlignmentVert alignmentVert, bool multiLine,
                                bool showEndEllipsis, const String& text, TFont* font, TColor textColor,
                                TColor bkColor) override;
  // Draws its own marks but inherits ultra-flat's SortingMarkSize and SummarySortingMarkSize, so
  // the marks must fit those sizes.
  void DrawSortingMark(TwkCanvas* canvas, const TRect& r, bool ascendingSorting) override;
  void DrawSummarySortingMark(TwkCanvas* canvas, const TRect& r, bool ascendingSorting) override;
  TwkBorders HeaderBorders(TwkNeighbors neighbors) override;
  Integer HeaderBorderSize() override;
  bool IsHeaderHotTrack() override;
  Integer GridBordersOverlapSize() override;
  void LayoutViewDrawRecordCaption(TwkCanvas* canvas, const TRect& bounds, TwkGroupBoxCaptionPosition position,
                                   TwkButtonState state) override;
  TColor FooterSeparatorColor() override;
  Integer ScrollBarMinimalThumbSize(bool vertical) override;
  void DrawScrollBarPart(TwkCanvas* canvas, bool horizontal, TRect r, TwkScrollBarPart part,
                         TwkButtonState state) override;
  void DoDrawSizeGrip(TwkCanvas* canvas, const TRect& r) override;
  void DrawMonthHeader(TwkCanvas* canvas, const TRect& bounds, const String& text, TwkNeighbors neighbors,
                       const TwkViewParams& viewParams, TwkArrowDirections arrows, Integer sideWidth,
                       const TwkDrawBackgroundEvent& onDrawBackground = {}) override;
  void DrawSchedulerBorder(TwkCanvas* canvas, const TRect& r) override;
  void DrawSchedulerNavigatorButton(TwkCanvas* canvas, const TRect& r, TwkButtonState state) override;
  void DrawDateNavigatorDateHeader(TwkCanvas* canvas, TRect& r) override;
  Integer NavigatorBorderSize() override;
  void DrawGroupBoxFrame(TwkCanvas* canvas, TRect r, bool enabled, TwkGroupBoxCaptionPosition captionPosition,
                         TwkBorders borders = wkAllBorders) override;
  TColor GroupBoxTextColor(bool enabled, TwkGroupBoxCaptionPosition captionPosition) override;
  TColor CheckButtonColor(TwkButtonState state) override;
  TColor RadioButtonBodyColor(TwkButtonState state) override;
  void DrawPanelBackground(TwkCanvas* canvas, TControl* control, const TRect& bounds, TColor colorFrom = clDefault,
                           TColor colorTo = clDefault) override;
  void DrawTrackBarTrackBounds(TwkCanvas* canvas, const TRect& r) override;
  void DrawTrackBarThumbBorderUpDown(TwkCanvas* canvas, const TPointArray& lightPolyLine,
                                     const TPointArray& shadowPolyLine, const TPointArray& darkPolyLine) override;
  void DrawTrackBarThumbBorderBoth(TwkCanvas* canvas, const TRect& r) override;
  TColor GetSplitterInnerColor(bool highlighted) override;
  TColor GetSplitterOuterColor(bool highlighted) override;
  void DrawLayoutControlBackground(TwkCanvas* canvas, const TRect& r) override;
  TColor BreadcrumbEditBackgroundColor(TqmBreadcrumbEditState state) override;
  void DrawBreadcrumbEditBorders(TwkCanvas* canvas, const TRect& r, TwkBorders borders,
                                 TqmBreadcrumbEditState state) override;
  void DrawDropDownListBoxBackground(TwkCanvas* canvas, const TRect& r, bool hasBorders) override;
  void DrawDropDownListBoxGutterBackground(TwkCanvas* canvas, const TRect& r) override;
  void DrawDropDownListBoxSelection(TwkCanvas* canvas, const TRect& r, const TRect& gutterRect) override;
  void DrawDropDownListBoxSeparator(TwkCanvas* canvas, const TRect& r, const TRect& gutterRect) override;
  void DrawAlertWindowBackground(TwkCanvas* canvas, const TRect& bounds) override;
  TSize GetBevelMinimalShapeSize(TqmBevelShape shape) override;
  void GetBevelShapeColors(TColor& color1, TColor& color2) override;

  // Recolours the inherited filter dropdown button: the drawing itself stays ultra-flat's.
  TColor FilterDropDownButtonBorderColor(TwkButtonState state) override;
  void DrawBreadcrumbEditButtonFrame(TwkCanvas* canvas, const TRect& r, TwkBorders borders,
                                     TqmBreadcrumbEditButtonState state) override;
  TColor TabBorderLightColor() override;
  TColor BorderHighlightColor() override;

  // Added by this look.
  virtual TColor HeaderGradientEndColor();
  // The header's colours are virtual getters, so a descendant can recolour headers without drawing
  // them anew.
  virtual TColor HeaderDarkEdgeColor();
  virtual TColor HeaderLightEdgeColor();
  virtual TColor HeaderFaceColor();

 protected:
  TColor DefaultDateNavigatorHeaderHighlightTextColor() override;
  void DrawCellContent(TwkCanvas* canvas, const TRect& bounds, const TRect& textAreaBounds, TwkButtonState state,
                       TAlignment alignmentHorz, TwkAlignmentVert alignmentVert, bool multiLine,
                       bool showEndEllipsis, const String& text, TFont* font, TColor textColor, TColor bkColor,
                       const TwkDrawBackgroundEvent& onDrawBackground, bool plainFill) override;
  void DrawSchedulerNavigationButtonContent(TwkCanvas* canvas, const TRect& r, const TRect& arrowRect,
                                            bool isNextButton, TwkButtonState state) override;
};

// The native look. The layer has no visual styles, so every theme handle
// is 0 and each operation draws what it draws without one: the Standard
// look where that overrides it, the base otherwise, and the operations
// that are the same with and without themes as they are.
class TwkWinXPLookAndFeelPainter : public TwkStandardLookAndFeelPainter {
  // The parent is the standard look, so methods not listed here come from there first and from the
  // base after that.
  QM_CLASS(TwkWinXPLookAndFeelPainter, TwkStandardLookAndFeelPainter)
 public:
  String LookAndFeelName() override;
  TwkLookAndFeelStyle LookAndFeelStyle() override;
  bool NeedRedrawOnResize() override;
  TColor DefaultSchedulerViewContentColor() override;
  Integer SeparatorSize() override;
  // Overrides the same three button metrics as the standard look; keep them consistent with the
  // inherited DrawButtonBorder.
  Integer ButtonBorderSize(TwkButtonState state = wkbsNormal) override;
  Integer ButtonTextOffset() override;
  Integer ButtonTextShift() override;
  bool DrawExpandButtonFirst() override;
  void DrawSmallExpandButton(TwkCanvas* canvas, TRect r, bool expanded, TColor borderColor,
                             TColor color = clDefault) override;
  bool IsButtonHotTrack() override;
  void DrawHeaderPressed(TwkCanvas* canvas, const TRect& bounds) override;
  void DrawHeaderControlSection(TwkCanvas* canvas, const TRect& bounds, const TRect& textAreaBounds,
                                TwkNeighbors neighbors, TwkBorders borders, TwkButtonState state,
                                TAlignment alignmentHorz, TwkAlignmentVert alignmentVert, bool multiLine,
                                bool showEndEllipsis, const String& text, TFont* font, TColor textColor,
                                TColor bkColor) override;
  void DrawSortingMark(TwkCanvas* canvas, const TRect& r, bool ascendingSorting) override;
  void DrawSummarySortingMark(TwkCanvas* canvas, const TRect& r, bool ascendingSorting) override;
  Integer HeaderControlSectionBorderSize(TwkButtonState state = wkbsNormal) override;
  bool IsHeaderHotTrack() override;
  // Overrides the plain mark's size but not the summary mark's, which stays the standard look's
  // while the drawing is its own.
  TPoint SortingMarkSize() override;
  void LayoutViewDrawRecordCaption(TwkCanvas* canvas, const TRect& bounds, TwkGroupBoxCaptionPosition position,
                                   TwkButtonState state) override;
  bool FooterDrawCellsFirst() override;
  // r is the caller's rectangle and can be changed. Keep it in step with the two width getters
  // below, which layouts use without drawing.
  void DrawEditPopupWindowBorder(TwkCanvas* canvas, TRect& r, TwkEditPopupBorderStyle borderStyle,
                                 bool clientEdge) override;
  Integer GetEditPopupWindowBorderWidth(TwkEditPopupBorderStyle style) override;
  Integer GetEditPopupWindowClientEdgeWidth(TwkEditPopupBorderStyle style) override;
  TColor ScreenTipGetTitleTextColor() override;
  void DrawIndicatorItem(TwkCanvas* canvas, const TRect& r, TwkIndicatorKind kind, TColor color,
                         const TwkDrawBackgroundEvent& onDrawBackground = {}) override;
  void DrawSmallButton(TwkCanvas* canvas, TRect r, TwkButtonState state) override;
  void DrawMonthHeader(TwkCanvas* canvas, const TRect& bounds, const String& text, TwkNeighbors neighbors,
                       const TwkViewParams& viewParams, TwkArrowDirections arrows, Integer sideWidth,
                       const TwkDrawBackgroundEvent& onDrawBackground = {}) override;
  TRect SchedulerEventProgressOffsets() override;
  TPoint NavigatorButtonPressedGlyphOffset() override;
  TSize NavigatorButtonMinSize() override;
  void DrawPanelBackground(TwkCanvas* canvas, TControl* control, const TRect& bounds, TColor colorFrom = clDefault,
                           TColor colorTo = clDefault) override;
  void DrawSplitter(TwkCanvas* canvas, const TRect& r, bool highlighted, bool clicked, bool horizontal) override;
  TColor BreadcrumbEditBackgroundColor(TqmBreadcrumbEditState state) override;
  TRect BreadcrumbEditBordersSize() override;
  bool BreadcrumbEditIsFadingSupports() override;
  TRect BreadcrumbEditProgressChunkPadding() override;
  void DrawBreadcrumbEditButtonAreaSeparator(TwkCanvas* canvas, const TRect& r,
                                             TqmBreadcrumbEditState state) override;
  void DrawBreadcrumbEditDropDownButton(TwkCanvas* canvas, const TRect& r, TqmBreadcrumbEditButtonState state,
                                        bool isInEditor) override;
  void DrawBreadcrumbEditNodeDelimiterGlyph(TwkCanvas* canvas, const TRect& r,
                                            TqmBreadcrumbEditButtonState state) override;
  void DrawBreadcrumbEditNodeMoreButtonGlyph(TwkCanvas* canvas, const TRect& r,
                                             TqmBreadcrumbEditButtonState state) override;
  Integer AlertWindowCornerRadius() override;
  TSize GetBevelMinimalShapeSize(TqmBevelShape shape) override;
};

// The push-button state of the visual style for a button state.
Integer wkButtonStateToThemeState(TwkButtonState state);
// A colour property of a visual-style part; false (the colour untouched)
// when the class does not open or the style does not answer.
bool wkTryGetThemeColor(TqmThemedObjectType type, Integer partId, Integer stateId, TColor& color, Integer propId);

// ---------------------------------------------------------------------------
// Manager

// Told of painters that come and go; nothing in the component base
// registers one.
struct IwkLookAndFeelPainterListener : virtual IInterface {
  // The identifier is how the interface is asked for; it has to stay the same for code built
  // against it.
  QM_IID(IwkLookAndFeelPainterListener, "{7665C265-2C4B-48B9-F3E3-B8114A33EF38}")
  virtual void PainterAdded(TwkCustomLookAndFeelPainter* painter) = 0;
  // Drop any pointer kept to the painter when this arrives, since the manager owns painters and a
  // removed one must not be used afterwards.
  virtual void PainterRemoved(TwkCustomLookAndFeelPainter* painter) = 0;
};

// The registry of painters, sorted by name; it owns them.
class TwkLookAndFeelPaintersManager : public TObject {
  QM_CLASS(TwkLookAndFeelPaintersManager, TObject)
 public:
  TwkLookAndFeelPaintersManager();
  ~TwkLookAndFeelPaintersManager() override;

  // The listeners are held through Ref and not as bare pointers, so a listener should be removed
  // explicitly when it no longer wants the calls.
  void AddListener(IwkLookAndFeelPainterListener* listener);
  void RemoveListener(IwkLookAndFeelPainterListener* listener);
  // Answers whether there is a painter for the style and hands it out through the reference. Test
  // the result before using painter; the manager keeps the ownership, so the caller must not free
  // it.
  bool GetPainter(TwkLookAndFeelStyle style, TwkCustomLookAndFeelPainter*& painter);
  bool GetPainter(const String& name, TwkCustomLookAndFeelPainter*& painter);
  // The short forms return the pointer itself, without a separate sign of failure; where a style
  // or name may be absent, the forms with a bool are clearer.
  TwkCustomLookAndFeelPainter* GetPainter(TwkLookAndFeelStyle style);
  TwkCustomLookAndFeelPainter* GetPainter(const String& name);
  // Takes the painter over; a painter whose name is taken is freed at once
  // and the answer is false (the caller must not use it afterwards).
  bool Register(TwkCustomLookAndFeelPainter* painter);
  // Pointers obtained earlier for this name must not be used after it, since painters belong to
  // the manager.
  bool Unregister(const String& name);
  // Reads the list directly. The count changes with Register and Unregister, so do not keep it
  // over either.
  Integer Count() const { return FPainters->Count(); }
  // Positions follow the order of the names: registering a painter whose name sorts first moves
  // the others up by one, so keep a painter's name and not its index.
  TwkCustomLookAndFeelPainter* Items(Integer index) const { return GetItem(index); }

 private:
  TwkCustomLookAndFeelPainter* GetItem(Integer index) const;
  void RefreshRoot();
  // Held apart from the painters: listeners are referenced here, while the painters below are
  // owned.
  std::vector<Ref<IwkLookAndFeelPainterListener>> FListeners;
  TOwned<TwkObjectList> FPainters;
};

// The manager; nil before the unit's start and after its end.
TwkLookAndFeelPaintersManager* wkLookAndFeelPaintersManager();
// The unit-wide check-button size: a cell of the system check-box bitmap.
TSize wkCheckButtonSize();
// The indicator images (arrow, edit, insert, multi-dot, multi-arrow, filter).
TImageList* wkIndicatorImages();
// Repaints the standard look's two scroll-bar patterns, making them first
// when they do not exist.
void wkUpdateScrollBarPatternBitmaps();
// One bitmap for the normal and one for the pressed state; wkUpdateScrollBarPatternBitmaps
// repaints them, for example when the system colours have changed.
TBitmap* wkScrollBarPatternBitmap(bool pressed);

// ---------------------------------------------------------------------------
// Radio-button images

// Every kind, state and flag combination of a radio button painted once
// from a pattern that classifies each pixel of the system radio button.
class TwkRadioButtonImageList : public TObject {
  // Unlike the painters this object has state, which is why it stands apart from them and is
  // shared through wkRadioButtonImageList.
  QM_CLASS(TwkRadioButtonImageList, TObject)
 public:
  TwkRadioButtonImageList();
  ~TwkRadioButtonImageList() override;
  // The last five arguments are the combination that ImageIndexOf maps to an image. brushColor is
  // not part of it, so a new background colour needs no new images.
  void Draw(TwkCanvas* canvas, Integer x, Integer y, TColor brushColor, TwkLookAndFeelKind lookAndFeelKind,
            TwkButtonState buttonState, bool checked, bool focused, bool isDesigning);
  TSize GetSize() const;
  // A step of its own after construction. wkRadioButtonImageList does it for the shared instance;
  // an instance made elsewhere has to be prepared by its maker.
  void Prepare();
  // The counterpart of Prepare, for when the painted images no longer fit, such as after a change
  // of system colours.
  void Reset();
  // The pattern value (0 outside, 1..4 the ring halves, 5 body, 6 dot).
  Integer PatternAt(Integer row, Integer column) const;
  // Together with ImageIndexOf it gives the valid range: an index is -1 or from 0 to one less than
  // this count.
  Integer ImageCount() const;
  // The image index of a combination; -1 outside the map.
  Integer ImageIndexOf(TwkLookAndFeelKind kind, TwkButtonState state, bool checked, bool focused,
                       bool isDesigning) const;
  // The list stays owned by this object; the pointer must not be freed or kept beyond the object's
  // life.
  TImageList* List() const { return FList.get(); }

 private:
  void ComputeRects();
  // Fills the pattern that PatternAt reads, one value per pixel, which the images are then painted
  // from.
  void BuildPattern();
  // The array has seven entries because pattern values run from 0 to 6: colors[5] is the colour
  // for body pixels and colors[6] that for the dot. The reference to an array of seven makes the
  // compiler refuse one of another length.
  void ComputeColors(Integer kind, TwkButtonState state, bool checked, bool focused, bool designing,
                     TColor (&colors)[7]) const;
  TOwned<TBitmap> FButtonMask;
  TOwned<TImageList> FList;
  TRect FRadioButtonCheckRect{};
  // Indexed by row and then by column, as in PatternAt; swapping the two goes wrong as soon as the
  // button is not symmetrical.
  std::vector<std::vector<Integer>> FRadioButtonPattern;
  TRect FRadioButtonRect{};
  // Both are 0 until the size has been determined.
  Integer FWidth = 0, FHeight = 0;
};

// The shared instance, made and prepared on first use.
TwkRadioButtonImageList* wkRadioButtonImageList();

// Has to run before the manager is used, as that is nil until then.
void InitializeLookAndFeelPaintersUnit();
// Ends the unit: painters, the manager and shared drawing resources must not be used after it, so
// controls that still paint have to be gone by then.
void FinalizeLookAndFeelPaintersUnit();

}  // namespace kit
