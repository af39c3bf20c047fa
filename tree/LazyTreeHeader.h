/*
 * Holds the state behind a tree control's column header. Columns are kept in creation order in a
 * collection, beside an array that gives their display order, and a persistent header object owns
 * that collection with the font, limits and drag image. Mouse input enters through the header's
 * message handler, which asks the collection for hit tests, sets tracking or dragging states and
 * changes widths and positions through the column setters. The classes are friends and share
 * fields directly, above all the hover, down and track indexes. Collection and header point back
 * to their owners with borrowed pointers and must not outlive them.
 */
#pragma once
// The tree's column header: the columns (creation order and display order,
// widths, hit tests, their binary records), the header that owns them
// (heights, sorting, the width algorithms, its record), the header's
// painting and its mouse and keyboard handling. Part of the LazyTrees unit:
// LazyTrees.h only names these classes, so that code which never touches
// columns does not pull them in.

#include <vector>

#include "platform/vcl/Graphics.h"
#include "tree/LazyTrees.h"

// Declared at global scope on purpose: inside namespace tree the same line would name a different
// class.
class TChangeLink;

namespace tree {

using TIndexArray = std::vector<TColumnIndex>;

// What the owner of an advanced header drawing is told of one cell.
struct TLTHeaderPaintInfo {
  TCanvas* TargetCanvas = nullptr;
  TLazyTreeColumn* Column = nullptr;  // nil for the area right of the last column
  TRect PaintRectangle;
  TRect TextRectangle;
  // The flags start out false and the drop mark at dmmNone, so code that fills this in need only
  // set what applies to the cell at hand.
  bool IsHoverIndex = false;
  bool IsDownIndex = false;
  bool IsEnabled = false;
  bool ShowHeaderGlyph = false;
  bool ShowSortGlyph = false;
  bool ShowRightBorder = false;
  TLTDropMarkMode DropMark = dmmNone;
  TPoint GlyphPos;
  TPoint SortGlyphPos;
};

// ---------------------------------------------------------------------------
// A column

class TLazyTreeColumn : public TCollectionItem {
  QM_CLASS(TLazyTreeColumn, TCollectionItem)
 public:
  explicit TLazyTreeColumn(TCollection* collection = nullptr);
  void AfterConstruction() override;
  void BeforeDestruction() override;
  void Assign(TPersistent* source) override;
  bool Equals(TLazyTreeColumn* other) const;

  TLazyTreeColumns* Owner() const;
  // The left edge, scrolled with the tree unless the column is fixed.
  Integer Left() const;
  // The header cell, unscrolled.
  TRect GetRect() const;
  // The right edge is exclusive: FLeft 100 and FWidth 50 give 100 and 150. Nothing is recomputed
  // here, so the answer is only as fresh as FLeft.
  void GetUnscrolledBounds(Integer& left, Integer& right) const {
    left = FLeft;
    right = FLeft + FWidth;
  }
  // Tests for "not left to right", so the variants that keep left alignment but read right to left
  // count as well.
  bool UseRightToLeftReading() const { return FBiDiMode != bdLeftToRight; }
  // The header calls this on CM_PARENTBIDIMODECHANGED, and just for columns that have
  // coParentBidiMode set.
  void ParentBiDiModeChanged();
  void ParentColorChanged();
  void RestoreLastWidth();
  void LoadFromStream(TStream* stream, Integer version);
  void SaveToStream(TStream* stream);

  const String& Text() const { return FText; }
  void SetText(const String& value);
  const String& Hint() const { return FHint; }
  // Only stores the text; no repaint or change notice starts here.
  void SetHint(const String& value) { FHint = value; }
  const String& CaptionText() const { return FCaptionText; }
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode value);
  TAlignment CaptionAlignment() const;
  void SetCaptionAlignment(TAlignment value);
  bool CheckBox() const { return FCheckBox; }
  void SetCheckBox(bool value);
  TCheckType CheckType() const { return FCheckType; }
  void SetCheckType(TCheckType value);
  TCheckState CheckState() const { return FCheckState; }
  void SetCheckState(TCheckState value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  TSortDirection DefaultSortDirection() const { return FDefaultSortDirection; }
  // Stores the preference alone. The header's current sort column and direction are not touched.
  void SetDefaultSortDirection(TSortDirection value) { FDefaultSortDirection = value; }
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer value);
  TLTHeaderColumnLayout Layout() const { return FLayout; }
  void SetLayout(TLTHeaderColumnLayout value);
  Integer Margin() const { return FMargin; }
  void SetMargin(Integer value);
  Integer MaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(Integer value);
  Integer MinWidth() const { return FMinWidth; }
  void SetMinWidth(Integer value);
  TLTColumnOptions Options() const { return FOptions; }
  void SetOptions(TLTColumnOptions value);
  TColumnPosition Position() const { return FPosition; }
  void SetPosition(TColumnPosition value);
  Integer Spacing() const { return FSpacing; }
  void SetSpacing(Integer value);
  TLazyTreeColumnStyle Style() const { return FStyle; }
  void SetStyle(TLazyTreeColumnStyle value);
  Integer Tag() const { return FTag; }
  void SetTag(Integer value) { FTag = value; }
  Integer Width() const { return FWidth; }
  void SetWidth(Integer value);
  Integer LastWidth() const { return FLastWidth; }
  Single SpringRest() const { return FSpringRest; }
  bool BonusPixel() const { return FBonusPixel; }
  // Where the image or check box was last drawn, and whether it was.
  TRect ImageRect() const { return FImageRect; }
  bool HasImage() const { return FHasImage; }

  // Lays out glyph, sort glyph and caption inside `client`.
  void ComputeHeaderLayout(HDC dc, const TRect& client, bool useHeaderGlyph, bool useSortGlyph, TPoint& headerGlyphPos,
                           TPoint& sortGlyphPos, TSize& sortGlyphSize, TRect& textBounds, UINT drawFormat);

 protected:
  void DefineProperties(TFiler* filer) override;
  String GetDisplayName() override;

 private:
  // The input code reads FWidth, FOptions and FPosition through this friendship but changes width
  // and position with SetWidth and SetPosition. A direct write would bypass whatever those setters
  // enforce or announce.
  friend class TLazyTreeColumns;
  friend class TLTHeader;
  TBaseLazyTree* Tree() const;
  // These predicates tell streaming whether a value is the column's own. With coParentBidiMode or
  // coParentColor set the value comes from the parent, so it is not worth storing.
  bool IsBiDiModeStored() const { return !FOptions.Contains(coParentBidiMode); }
  bool IsColorStored() const { return !FOptions.Contains(coParentColor); }
  // The sense is the reverse of the two above: this value counts once its option is set, not once
  // it is cleared.
  bool IsCaptionAlignmentStored() const { return FOptions.Contains(coUseCaptionAlignment); }

  String FText;
  String FHint;
  // Unscrolled, so it must be corrected by the scroll offset before it is compared with a client
  // point.
  Integer FLeft = 0;
  // The default lies inside the limits of 10 and 10000 and equals FLastWidth, so a fresh column
  // starts with width and last width in agreement.
  Integer FWidth = 50;
  // The place in the display order, which is not the collection index. Dropping a dragged column
  // changes this value through SetPosition, while the index still names the same column
  // afterwards.
  TColumnPosition FPosition = 0;
  Integer FMinWidth = 10;
  Integer FMaxWidth = 10000;
  TLazyTreeColumnStyle FStyle = vsText;
  // -1 is the usual VCL value for "no image".
  Integer FImageIndex = -1;
  TBiDiMode FBiDiMode = bdLeftToRight;
  TLTHeaderColumnLayout FLayout = blGlyphLeft;
  Integer FMargin = 4;
  Integer FSpacing = 4;
  // A column without coVisible stays in the collection and may stay in the position order, so a
  // walk over either has to test the option itself, as FindSplitterColumn does.
  TLTColumnOptions FOptions = DefaultColumnOptions;
  Integer FTag = 0;
  TAlignment FAlignment = taLeftJustify;
  TAlignment FCaptionAlignment = taLeftJustify;
  Integer FLastWidth = 50;
  TColor FColor = clWindow;
  bool FBonusPixel = false;
  Single FSpringRest = 0;
  String FCaptionText;
  bool FCheckBox = false;
  TCheckType FCheckType = ctCheckBox;
  TCheckState FCheckState = csUncheckedNormal;
  TRect FImageRect;
  bool FHasImage = false;
  TSortDirection FDefaultSortDirection = sdAscending;
};

// ---------------------------------------------------------------------------
// The header's columns

class TLazyTreeColumns : public TCollection {
  QM_CLASS(TLazyTreeColumns, TCollection)
 public:
  explicit TLazyTreeColumns(TLTHeader* owner);
  ~TLazyTreeColumns() override;
  void Assign(TPersistent* source) override;
  bool Equals(TLazyTreeColumns* other) const;

  TLTHeader* Header() const { return FHeader; }
  // Raises the collection's index error for an index outside the columns.
  TLazyTreeColumn* Items(TColumnIndex index) const;
  // Rejects negative markers such as ColumnNone as well as indexes past the end: with three
  // columns 0, 1 and 2 pass. Items raises an error for anything else, so test here first, and
  // again after an event handler that could have removed columns.
  bool IsValidColumn(TColumnIndex column) const { return column >= 0 && column < Count(); }
  Integer DefaultWidth() const { return FDefaultWidth; }
  // Widths of columns that already exist are not changed here.
  void SetDefaultWidth(Integer value) { FDefaultWidth = value; }
  // This and the getters that follow, down to DragIndex, give collection indexes, not display
  // positions. Test them with IsValidColumn before passing them to Items.
  TColumnIndex ClickIndex() const { return FClickIndex; }
  TColumnIndex TrackIndex() const { return FTrackIndex; }
  TColumnIndex HoverIndex() const { return FHoverIndex; }
  TColumnIndex DownIndex() const { return FDownIndex; }
  TColumnIndex DropTarget() const { return FDropTarget; }
  bool DropBefore() const { return FDropBefore; }
  TColumnIndex DragIndex() const { return FDragIndex; }
  // Subscript with a display position to get a collection index: {2, 0, 1} shows column 2 first.
  // This is a reference to the live array, so don't hold an iterator over it across a call that
  // moves, adds or removes columns.
  const TIndexArray& PositionToIndex() const { return FPositionToIndex; }
  TBitmap* HeaderBitmap() const { return FHeaderBitmap.get(); }

  // --- Searches: an answer of -2 (ColumnInvalid) means none
  void GetColumnBounds(TColumnIndex column, Integer& left, Integer& right);
  TColumnIndex GetColumnAndBounds(const TPoint& p, Integer& columnLeft, Integer& columnRight, bool relative = true);
  TColumnIndex GetFirstVisibleColumn(bool considerAllowFocus = false) const;
  TColumnIndex GetLastVisibleColumn(bool considerAllowFocus = false) const;
  TColumnIndex GetFirstColumn() const;
  TColumnIndex GetNextColumn(TColumnIndex column) const;
  TColumnIndex GetNextVisibleColumn(TColumnIndex column, bool considerAllowFocus = false) const;
  TColumnIndex GetPreviousColumn(TColumnIndex column) const;
  TColumnIndex GetPreviousVisibleColumn(TColumnIndex column, bool considerAllowFocus = false) const;
  std::vector<TLazyTreeColumn*> GetVisibleColumns() const;
  // Marks the edge that scrolling columns slide under. The splitter search ignores a scrolling
  // column's splitter for points at or left of this width.
  Integer GetVisibleFixedWidth() const;
  Integer GetScrollWidth() const;
  Integer TotalWidth() const;
  void AnimatedResize(TColumnIndex column, Integer newWidth);
  void LoadFromStream(TStream* stream, Integer version);
  void SaveToStream(TStream* stream);

  // --- The virtual operations, in their slot order
  virtual bool QueryColumnResize(const TPoint& p, TColumnIndex column);
  // Releases of the left button pass force as false; double clicks and the other buttons pass
  // true. The message handlers watch the tree's lifetime across this call where they go on using
  // it, since it can end in user code.
  virtual void ProcessHeaderClick(const TPoint& p, TMouseButton button, bool force, bool dblClick);
  virtual TLazyTreeColumn* Add();
  virtual void Clear();
  // The point has y 0 at the top of the band, unlike the client points used by InHeader. Callers
  // therefore add the header height first: client y -5 under a height of 17 becomes 12.
  virtual TColumnIndex ColumnFromPosition(const TPoint& p, bool relative = true);
  virtual TColumnIndex ColumnFromPosition(TColumnPosition positionIndex);
  virtual void PaintHeader(HDC dc, const TRect& r, Integer hOffset);
  // Also used to draw a single column into the drag image: `r` is then that column's cell,
  // `target` the bitmap's origin, and `rtlOffset` the shift of a right-to-left tree.
  virtual void PaintHeader(TCanvas* targetCanvas, TRect r, const TPoint& target, Integer rtlOffset = 0);

  // --- What the tree and the header drive the columns with
  void ComputeColumnLefts(bool force);
  void RebuildPositionOrder();
  void ResetPositionOrder(bool rightToLeft);
  void SyncPositionArrayLength();
  void MoveColumnPosition(TColumnIndex column, TColumnPosition newPosition);
  void RemoveFromPositionOrder(TColumnIndex index);
  // WM_SIZE calls this with force false when hoAutoResize is set and no fit is already running.
  void FitAutoSizeColumn(bool force);
  TColumnIndex UpdateDownColumn(const TPoint& p);
  // A true answer makes the header start its hover timer, which clears the hover index once the
  // cursor has left the band.
  bool UpdateHoverColumn(const TPoint& p);
  // Forwards to the virtual method, so an override of QueryColumnResize also decides which
  // splitters FindSplitterColumn can find.
  bool CanResizeColumnAt(const TPoint& p, TColumnIndex column) { return QueryColumnResize(p, column); }
  void DrawButtonText(HDC dc, const String& caption, TRect bounds, bool enabled, bool hot, UINT drawFormat,
                      bool wrapCaption);

 protected:
  void Notify(TCollectionItem* item, TCollectionItemNotification action) override;
  void Update(TCollectionItem* item) override;
  TPersistent* GetOwner() override;

 private:
  friend class TBaseLazyTree;
  friend class TLazyTreeColumn;
  friend class TLTHeader;
  TBaseLazyTree* Tree() const;
  void PaintCell(TCanvas* canvas, TLazyTreeColumn* column, const TRect& cell, TLTHeaderPaintInfo& info,
                 bool advanced, bool simple);

  TLTHeader* FHeader;  // borrowed: the header owns its columns
  TOwned<TBitmap> FHeaderBitmap;
  TColumnIndex FHoverIndex = ColumnNone;
  TColumnIndex FDownIndex = ColumnNone;
  // Rewritten by each splitter search, including those made just to pick a cursor. While a press
  // is handled the cursor query returns early, which keeps the index of the tracked column intact.
  TColumnIndex FTrackIndex = ColumnNone;
  TColumnIndex FClickIndex = ColumnNone;
  // Cleared together with the down index after a right or middle release and when the hover timer
  // gives up, so that a later click does not inherit it.
  bool FCheckBoxHit = false;
  TIndexArray FPositionToIndex;
  Integer FDefaultWidth = 50;
  bool FNeedPositionsFix = false;
  bool FClearing = false;
  // Starts at 0, which can be a real column, so it means nothing until PrepareDrag has set it.
  // Whether a drag is running is told by hsDragging in the header's states.
  TColumnIndex FDragIndex = 0;
  TColumnIndex FDropTarget = ColumnNone;
  // Meaningful only along with a valid FDropTarget: the two together name the gap a dropped column
  // goes into.
  bool FDropBefore = false;
};

// ---------------------------------------------------------------------------
// Limits of the fixed area and the header height, as percentages of the tree

class TLTFixedAreaConstraints : public TPersistent {
  QM_CLASS(TLTFixedAreaConstraints, TPersistent)
 public:
  explicit TLTFixedAreaConstraints(TLTHeader* owner = nullptr) : FHeader(owner) {}
  void Assign(TPersistent* source) override;
  TLTConstraintPercent MaxHeightPercent() const { return FMaxHeightPercent; }
  void SetMaxHeightPercent(TLTConstraintPercent value);
  TLTConstraintPercent MaxWidthPercent() const { return FMaxWidthPercent; }
  void SetMaxWidthPercent(TLTConstraintPercent value);
  TLTConstraintPercent MinHeightPercent() const { return FMinHeightPercent; }
  void SetMinHeightPercent(TLTConstraintPercent value);
  TLTConstraintPercent MinWidthPercent() const { return FMinWidthPercent; }
  void SetMinWidthPercent(TLTConstraintPercent value);
  TNotifyEvent OnChange;

 protected:
  TPersistent* GetOwner() override;

 private:
  friend class TLTHeader;
  void Change();
  TLTHeader* FHeader;  // borrowed: the header owns its constraints
  TLTConstraintPercent FMaxHeightPercent = 0;
  TLTConstraintPercent FMaxWidthPercent = 0;
  TLTConstraintPercent FMinHeightPercent = 0;
  TLTConstraintPercent FMinWidthPercent = 0;
};

// ---------------------------------------------------------------------------
// The header

class TLTHeader : public TPersistent {
  QM_CLASS(TLTHeader, TPersistent)
 public:
  explicit TLTHeader(TComponent* owner);
  ~TLTHeader() override;
  void Assign(TPersistent* source) override;

  TBaseLazyTree* Treeview() const { return FOwner; }
  TLazyTreeColumns* Columns() const { return FColumns.get(); }
  // Copies the contents through Assign. The header keeps its own collection and does not take over
  // `value`.
  void SetColumns(TLazyTreeColumns* value) { FColumns->Assign(value); }
  // Counts hidden columns too, so this can be true while no column is to be seen.
  bool UseColumns() const { return FColumns->Count() > 0; }
  THeaderStates States() const { return FStates; }
  TLTDragImage* DragImage() const { return FDragImage.get(); }

  TColumnIndex AutoSizeIndex() const { return FAutoSizeIndex; }
  void SetAutoSizeIndex(TColumnIndex value);
  TColor Background() const { return FBackground; }
  void SetBackground(TColor value);
  Integer DefaultHeight() const { return FDefaultHeight; }
  void SetDefaultHeight(Integer value);
  TLTFixedAreaConstraints* FixedAreaConstraints() const { return FFixedAreaConstraints.get(); }
  void SetFixedAreaConstraints(TLTFixedAreaConstraints* value) { FFixedAreaConstraints->Assign(value); }
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* value);
  Integer Height() const { return FHeight; }
  // During height tracking this is called for the mouse moves that the hook accepts, with the
  // current height plus the distance moved.
  void SetHeight(Integer value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* value);
  TColumnIndex MainColumn() const;
  void SetMainColumn(TColumnIndex value);
  Integer MaxHeight() const { return FMaxHeight; }
  void SetMaxHeight(Integer value);
  Integer MinHeight() const { return FMinHeight; }
  void SetMinHeight(Integer value);
  TLTHeaderOptions Options() const { return FOptions; }
  void SetOptions(TLTHeaderOptions value);
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool value);
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* value) { FPopupMenu = value; }
  TColumnIndex SortColumn() const { return FSortColumn; }
  void SetSortColumn(TColumnIndex value);
  TSortDirection SortDirection() const { return FSortDirection; }
  void SetSortDirection(TSortDirection value);
  TLTHeaderStyle Style() const { return FStyle; }
  void SetStyle(TLTHeaderStyle value);

  // Whether a column may take the focus: a valid column with coAllowFocus.
  bool AllowFocus(TColumnIndex column) const;
  // Repaints one column's cell (nil: the whole header) in the window frame.
  void Invalidate(TLazyTreeColumn* column, bool expandToBorder = false);
  // WM_SIZE gets here when no auto-size fit is made, unless hsScaling shows that a scaling is
  // already under way.
  void ReapplyHeaderScaling();
  Integer ResizeColumns(Integer changeBy, TColumnIndex rangeStartCol, TColumnIndex rangeEndCol,
                        TLTColumnOptions options = TLTColumnOptions{coVisible});
  void RestoreColumns();
  void ApplyAutoSpring();
  void ClampMainColumn();
  // The live keyboard state of Shift, Ctrl and Alt.
  static TShiftState GetCurrentShiftState();
  // The header-height splitter: hoHeightResize, then the tree's event.
  bool CanSplitterResizeHeader(const TPoint& p);
  // Not a pure query: a search overwrites FTrackIndex and, on a hit, FTrackPoint.
  bool IsColumnSplitterHit(const TPoint& p);

  // --- The virtual operations, in their slot order
  virtual bool ShouldWriteColumns() { return true; }
  virtual void ScaleHeaderFont(Integer multiplier, Integer divider);
  virtual bool FindSplitterColumn(const TPoint& p);
  virtual void DoAfterAutoFitColumn(TColumnIndex column);
  // EndTracking calls this even for a press that never became a move, while the normal left
  // release calls it just when tracking had really begun. An override must cope with an unchanged
  // width.
  virtual void DoAfterColumnWidthTracking(TColumnIndex column);
  virtual void DoAfterHeightTracking();
  virtual void DoBeforeAutoFitColumn(TColumnIndex column, TSmartAutoFitType smartAutoFitType, bool& allowed);
  virtual void DoBeforeColumnWidthTracking(TColumnIndex column, TShiftState shift);
  virtual void DoBeforeHeightTracking(TShiftState shift);
  virtual void DoCanSplitterResize(const TPoint& p, bool& allowed);
  // False prevents the auto fit, but the double click still counts as handled.
  virtual bool DoColumnWidthDblClickResize(TColumnIndex column, const TPoint& p, TShiftState shift);
  // `trackPoint` is the header's own FTrackPoint, so an override that changes it shifts the width
  // computed from this move and the following ones. False drops the move.
  virtual bool DoColumnWidthTracking(TColumnIndex column, TShiftState shift, TPoint& trackPoint, const TPoint& p);
  // Asked on a right release only when no menu was set with SetPopupMenu. With a null answer the
  // message is reported as not handled.
  virtual TPopupMenu* DoGetPopupMenu(TColumnIndex column, const TPoint& position);
  // `p` is a copy of the mouse point. The header adds its Y to the height afterwards, so an
  // override can limit the step by changing it.
  virtual bool DoHeightTracking(TPoint& p, TShiftState shift);
  virtual bool DoHeightDblClickResize(TPoint& p, TShiftState shift);
  virtual void ApplySortColumn(TColumnIndex value);
  virtual TClass ColumnsClass();
  // Returns true when the message needs no further handling, and also when the tree was destroyed
  // by an event on the way. After a true answer the caller must not assume that the tree still
  // exists.
  virtual bool ProcessHeaderMessage(TMessage& message);
  virtual void UpdateHeaderFrame();
  // The range is given in display positions, not column indexes. To fit one column pass its
  // position twice.
  virtual void AutoFitColumns(bool animated = true, TSmartAutoFitType smartAutoFitType = smaUseColumnOption,
                              Integer rangeStartCol = ColumnNone, Integer rangeEndCol = ColumnNone);
  // Expects client coordinates, in which the band has negative y.
  virtual bool InHeader(const TPoint& p);
  virtual bool InHeaderSplitterArea(const TPoint& p);
  virtual void LoadFromStream(TStream* stream);
  virtual void SaveToStream(TStream* stream);

 protected:
  TPersistent* GetOwner() override;

 private:
  friend class TBaseLazyTree;
  friend class TLazyTreeColumns;
  friend class TLazyTreeColumn;
  void FontChanged(TObject* sender);
  void ImageListChange(TObject* sender);
  void ConstraintsChanged(TObject* sender);
  bool TreeLoading() const;
  bool TreeHasWindow() const;
  // Lets the tree measure the fit's columns together where nothing can
  // tell the difference (see the .cpp).
  void PlanFit(TSmartAutoFitType smartAutoFitType, Integer rangeStartCol, Integer rangeEndCol);
  void ReadColumns(TReader* reader);
  void WriteColumns(TWriter* writer);
  // The steps of ProcessHeaderMessage that do more than a few lines.
  bool HandleLeftDown(TMessage& message, bool clientArea);
  // `clientArea` tells how the message's point is to be read: client coordinates when true, screen
  // coordinates when false.
  bool HandleLeftUp(TMessage& message, bool clientArea);
  bool HandleMouseMove(TMessage& message);
  bool HandleDoubleClick(TMessage& message, TMouseButton button, bool clientArea);
  bool HandleRightUp(TMessage& message);
  bool EndTracking();
  // A drag runs through PrepareDrag once, DragTo for the moves and DropColumn at the end; they all
  // take screen points. `start` is where the button went down, `p` where the mouse is now.
  void PrepareDrag(const TPoint& p, const TPoint& start);
  void DragTo(const TPoint& p);
  void DropColumn(const TPoint& p);

  TBaseLazyTree* FOwner;  // borrowed: the tree owns its header
  TOwned<TLazyTreeColumns> FColumns;
  // Matches FDefaultHeight and lies within the limits of 10 and 10000.
  Integer FHeight = 17;
  TOwned<TFont> FFont;
  bool FParentFont = false;
  TLTHeaderOptions FOptions = DefaultHeaderOptions;
  TLTHeaderStyle FStyle = hsThickButtons;
  TColor FBackground = clBtnFace;
  TColumnIndex FAutoSizeIndex = ColumnNone;
  TPopupMenu* FPopupMenu = nullptr;  // borrowed
  TColumnIndex FMainColumn = ColumnNone;
  Integer FMaxHeight = 10000;
  Integer FMinHeight = 10;
  Integer FDefaultHeight = 17;
  TOwned<TLTFixedAreaConstraints> FFixedAreaConstraints;
  TCustomImageList* FImages = nullptr;  // borrowed
  TOwned<TChangeLink> FImageChangeLink;
  TColumnIndex FSortColumn = ColumnNone;
  TSortDirection FSortDirection = sdAscending;
  TOwned<TLTDragImage> FDragImage;
  Integer FLastWidth = 0;
  // Empty means that no press, drag or resize is under way, and several handlers use that as their
  // first test. Fitting and scaling set flags here as well.
  THeaderStates FStates;
  // In screen coordinates, whichever kind of message brought the press.
  TPoint FDragStart;
  TPoint FTrackStart;
  // The X is the tracked column's edge opposite the splitter, so the new width is the distance
  // between it and the mouse.
  TPoint FTrackPoint;
};

}  // namespace tree
