#pragma once
// The standard controls: labels, edits and memos, buttons, check boxes and
// radio buttons, group boxes and static texts, list boxes, combo boxes and
// scroll bars.
//
// Edits and memos stand on the window layer's own "EDIT" class and hear its
// notifications as CN_COMMAND from their parent. Everything else is painted
// by the class library itself in the classic look, from the system colours,
// and takes the mouse and keyboard as its Windows counterpart does.
//
// A control may be freed by the handler of one of its own events: each
// control notes that it is gone and touches nothing of itself afterwards.

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/rtl/StringLists.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forward.h"
#include "platform/vcl/UITypes.h"

// ---------------------------------------------------------------------------
// Kinds

enum TTextLayout : uint8_t { tlTop, tlCenter, tlBottom };
enum TEllipsisPosition : uint8_t { epNone, epPathEllipsis, epEndEllipsis, epWordEllipsis };
enum TEditCharCase : uint8_t { ecNormal, ecUpperCase, ecLowerCase };
enum TScrollStyle : uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TCheckBoxState : uint8_t { cbUnchecked, cbChecked, cbGrayed };
enum TStaticBorderStyle : uint8_t { sbsNone, sbsSingle, sbsSunken };
enum TListBoxStyle : uint8_t { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable, lbVirtual, lbVirtualOwnerDraw };
enum TComboBoxStyle : uint8_t { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
enum TScrollBarKind : uint8_t { sbHorizontal, sbVertical };
enum TScrollCode : uint8_t { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom,
                             scEndScroll };
QM_ENUM_INFO(TTextLayout, "TTextLayout", {"tlTop", "tlCenter", "tlBottom"})
QM_ENUM_INFO(TEllipsisPosition, "TEllipsisPosition", {"epNone", "epPathEllipsis", "epEndEllipsis", "epWordEllipsis"})
QM_ENUM_INFO(TEditCharCase, "TEditCharCase", {"ecNormal", "ecUpperCase", "ecLowerCase"})
QM_ENUM_INFO(TScrollStyle, "TScrollStyle", {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"})
QM_ENUM_INFO(TCheckBoxState, "TCheckBoxState", {"cbUnchecked", "cbChecked", "cbGrayed"})
QM_ENUM_INFO(TStaticBorderStyle, "TStaticBorderStyle", {"sbsNone", "sbsSingle", "sbsSunken"})
QM_ENUM_INFO(TListBoxStyle, "TListBoxStyle",
             {"lbStandard", "lbOwnerDrawFixed", "lbOwnerDrawVariable", "lbVirtual", "lbVirtualOwnerDraw"})
QM_ENUM_INFO(TComboBoxStyle, "TComboBoxStyle",
             {"csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed", "csOwnerDrawVariable"})
QM_ENUM_INFO(TScrollBarKind, "TScrollBarKind", {"sbHorizontal", "sbVertical"})
QM_ENUM_INFO(TScrollCode, "TScrollCode",
             {"scLineUp", "scLineDown", "scPageUp", "scPageDown", "scPosition", "scTrack", "scTop", "scBottom",
              "scEndScroll"})

enum TOwnerDrawStateItem : uint8_t {
  odSelected,
  odGrayed,
  odDisabled,
  odChecked,
  odFocused,
  odDefault,
  odHotLight,
  odInactive,
  odNoAccel,
  odNoFocusRect,
  odReserved1,
  odReserved2,
  odComboBoxEdit,
};
template <>
struct TSetTraits<TOwnerDrawStateItem> {
  static constexpr int Count = 13;
};
using TOwnerDrawState = TSet<TOwnerDrawStateItem>;
QM_ENUM_INFO(TOwnerDrawStateItem, "TOwnerDrawStateItem",
             {"odSelected", "odGrayed", "odDisabled", "odChecked", "odFocused", "odDefault", "odHotLight",
              "odInactive", "odNoAccel", "odNoFocusRect", "odReserved1", "odReserved2", "odComboBoxEdit"})
QM_SET_INFO(TOwnerDrawState, "TOwnerDrawState")

using TDrawItemEvent = std::function<void(TWinControl* Control, Integer Index, TRect Rect, TOwnerDrawState State)>;
using TMeasureItemEvent = std::function<void(TWinControl* Control, Integer Index, Integer& Height)>;
using TScrollEvent = std::function<void(TObject* Sender, TScrollCode ScrollCode, Integer& ScrollPos)>;

// Whether `key` is the character after the "&" of a caption (case-blind):
// what labels and buttons answer accelerator keys by.
bool IsAccel(Word key, const String& caption);

// ---------------------------------------------------------------------------
// Labels

class TCustomLabel : public TGraphicControl {
  QM_CLASS(TCustomLabel, TGraphicControl)
 public:
  explicit TCustomLabel(TComponent* owner);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool value);
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool value);
  TEllipsisPosition EllipsisPosition() const { return FEllipsisPosition; }
  void SetEllipsisPosition(TEllipsisPosition value);
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* value);
  bool Transparent() const { return !FControlStyle.Contains(csOpaque); }
  void SetTransparent(bool value);
  void SetAutoSize(bool value) override;
  // The caption as shown: with "&&" for "&" when accelerators show.
  virtual String GetLabelText() { return Caption(); }

 protected:
  void Paint() override;
  void WndProc(TMessage& message) override;
  void Notification(TComponent* component, TOperation operation) override;
  void Loaded() override;
  // Draws (or, with DT_CALCRECT, measures into rect) the caption.
  virtual void DoDrawText(TRect& rect, UINT flags);
  virtual void AdjustBounds();

 private:
  TAlignment FAlignment = taLeftJustify;
  TTextLayout FLayout = tlTop;
  bool FWordWrap = false;
  bool FShowAccelChar = true;
  TEllipsisPosition FEllipsisPosition = epNone;
  TWinControl* FFocusControl = nullptr;  // borrowed: cleared when it goes, through FreeNotification
};

class TLabel : public TCustomLabel {
  QM_CLASS(TLabel, TCustomLabel)
 public:
  explicit TLabel(TComponent* owner) : TCustomLabel(owner) {}
};

// ---------------------------------------------------------------------------
// Edits

class TCustomEdit : public TWinControl {
  QM_CLASS(TCustomEdit, TWinControl)
 public:
  explicit TCustomEdit(TComponent* owner);
  ~TCustomEdit() override;

  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value);
  // 0: no limit.
  Integer MaxLength() const { return FMaxLength; }
  void SetMaxLength(Integer value);
  Char PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(Char value);
  const String& TextHint() const { return FTextHint; }
  void SetTextHint(const String& value);
  TEditCharCase CharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool value);
  bool NumbersOnly() const { return FNumbersOnly; }
  void SetNumbersOnly(bool value);
  // Selects the whole text when the focus arrives by the keyboard.
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool value) { FAutoSelect = value; }
  bool Modified();
  void SetModified(bool value);
  bool CanUndo();

  Integer SelStart();
  void SetSelStart(Integer value);
  Integer SelLength();
  void SetSelLength(Integer value);
  String SelText();
  void SetSelText(const String& value);
  void SelectAll();
  void ClearSelection();
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  void Undo();
  void ClearUndo();
  void Clear();

  TNotifyEvent OnChange;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void WndProc(TMessage& message) override;
  void KeyDown(Word& key, TShiftState shift) override;
  void KeyUp(Word& key, TShiftState shift) override;
  void KeyPress(Char& key) override;
  void DoEnter() override;
  virtual void Change();
  void AdjustHeight();

 private:
  TBorderStyle FBorderStyle = bsSingle;
  bool FReadOnly = false;
  Integer FMaxLength = 0;
  Char FPasswordChar = 0;
  String FTextHint;
  TEditCharCase FCharCase = ecNormal;
  TAlignment FAlignment = taLeftJustify;
  bool FHideSelection = true;
  bool FNumbersOnly = false;
  bool FAutoSelect = true;
  bool FModified = false;
  bool FCreating = false;
  // The selection, kept while the window is remade.
  Integer FKeepSelStart = 0, FKeepSelEnd = 0;
  Char PasswordCharValue() const { return FPasswordChar; }
};

class TEdit : public TCustomEdit {
  QM_CLASS(TEdit, TCustomEdit)
 public:
  explicit TEdit(TComponent* owner) : TCustomEdit(owner) {}
 private:
  String StoredText() const { return const_cast<TEdit*>(this)->Text(); }
};

// A memo's lines: the window's text line by line (lines end at the breaks
// in the text; wrapping for the width does not split them).
class TMemoStrings : public TStrings {
  QM_CLASS(TMemoStrings, TStrings)
 public:
  explicit TMemoStrings(TCustomMemo* memo) : FMemo(memo) {}
  void Insert(Integer index, const String& s) override;
  void Delete(Integer index) override;
  void Clear() override;

 protected:
  String Get(Integer index) const override;
  Integer GetCount() const override;
  void Put(Integer index, const String& s) override;
  String GetTextStr() const override;
  void SetTextStr(const String& text) override;
  void SetUpdateState(bool updating) override;

 private:
  // Where each line starts in the text, and the text's length at the end.
  std::vector<Integer> LineStarts(const String& text) const;
  void Replace(Integer from, Integer to, const String& with);
  TCustomMemo* FMemo;
};

class TCustomMemo : public TCustomEdit {
  QM_CLASS(TCustomMemo, TCustomEdit)
 public:
  explicit TCustomMemo(TComponent* owner);
  ~TCustomMemo() override;
  TStrings* Lines() const { return FLines.get(); }
  void SetLines(TStrings* value) { FLines->Assign(value); }
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool value);
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool value) { FWantReturns = value; }
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool value) { FWantTabs = value; }
  // The caret's line and column (from 0).
  TPoint CaretPos();
  void SetCaretPos(const TPoint& value);

 protected:
  void CreateParams(TCreateParams& params) override;
  void WndProc(TMessage& message) override;
  void KeyPress(Char& key) override;

 private:
  TOwned<TMemoStrings> FLines;
  TScrollStyle FScrollBars = ssNone;
  bool FWordWrap = true;
  bool FWantReturns = true;
  bool FWantTabs = false;
  bool IsLinesStored() const { return FLines->Count() > 0; }
};

class TMemo : public TCustomMemo {
  QM_CLASS(TMemo, TCustomMemo)
 public:
  explicit TMemo(TComponent* owner) : TCustomMemo(owner) {}
};

// ---------------------------------------------------------------------------
// Buttons

// What buttons, check boxes and radio buttons share: the pressed state the
// mouse and the Space key drive, a click when it is released over the
// control, and the caption with its accelerator.
class TButtonControl : public TCustomControl {
  QM_CLASS(TButtonControl, TCustomControl)
 public:
  explicit TButtonControl(TComponent* owner);
  // Whether the mouse or the Space key holds the control down.
  bool Pressed() const { return FPressed; }

 protected:
  void WndProc(TMessage& message) override;
  void KeyDown(Word& key, TShiftState shift) override;
  void KeyUp(Word& key, TShiftState shift) override;
  void DoExit() override;
  // What a release over the control does: Click for a button, a toggle for
  // a check box.
  virtual void Activate() { Click(); }
  void SetPressed(bool value);
  // The caption's text, its focus rectangle and the disabled look.
  void DrawCaption(TRect rect, UINT flags, bool focusRect);
  // WM_GETDLGCODE's answer.
  virtual LRESULT DialogCode() { return DLGC_BUTTON; }
  bool ClicksDisabled() const { return FClicksDisabled; }
  void SetClicksDisabled(bool value) { FClicksDisabled = value; }

 private:
  bool FPressed = false;
  bool FMouseDown = false;
  bool FSpaceDown = false;
  bool FClicksDisabled = false;
};

class TButton : public TButtonControl {
  QM_CLASS(TButton, TButtonControl)
 public:
  explicit TButton(TComponent* owner);
  // Enter anywhere on the form clicks it, unless another button has the focus.
  bool Default() const { return FDefault; }
  void SetDefault(bool value);
  // Escape anywhere on the form clicks it.
  bool Cancel() const { return FCancel; }
  void SetCancel(bool value) { FCancel = value; }
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult value) { FModalResult = value; }
  // Whether it answers Enter now: the default button while no other button
  // is focused, or the focused button.
  bool Active() const { return FActive; }
  void Click() override;

 protected:
  void Paint() override;
  void WndProc(TMessage& message) override;
  LRESULT DialogCode() override { return DLGC_BUTTON | (FActive ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON); }

 private:
  bool FDefault = false;
  bool FCancel = false;
  bool FActive = false;
  TModalResult FModalResult = mrNone;
};

class TCustomCheckBox : public TButtonControl {
  QM_CLASS(TCustomCheckBox, TButtonControl)
 public:
  explicit TCustomCheckBox(TComponent* owner);
  bool Checked() const { return FState == cbChecked; }
  void SetChecked(bool value) { SetState(value ? cbChecked : cbUnchecked); }
  TCheckBoxState State() const { return FState; }
  void SetState(TCheckBoxState value);
  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool value) { FAllowGrayed = value; }
  // taRightJustify puts the caption right of the box (the usual way).
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);

 protected:
  // Unchecked, checked, then grayed when it is allowed.
  virtual void Toggle();
  void Activate() override { Toggle(); }
  void Paint() override;

 private:
  TCheckBoxState FState = cbUnchecked;
  bool FAllowGrayed = false;
  TAlignment FAlignment = taRightJustify;
  bool CheckedValue() const { return Checked(); }
};

class TCheckBox : public TCustomCheckBox {
  QM_CLASS(TCheckBox, TCustomCheckBox)
 public:
  explicit TCheckBox(TComponent* owner) : TCustomCheckBox(owner) {}
};

class TRadioButton : public TButtonControl {
  QM_CLASS(TRadioButton, TButtonControl)
 public:
  explicit TRadioButton(TComponent* owner);
  // Checking one unchecks the radio buttons beside it on the same parent.
  bool Checked() const { return FChecked; }
  void SetChecked(bool value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);

 protected:
  void Activate() override { SetChecked(true); }
  void Paint() override;
  void WndProc(TMessage& message) override;
  LRESULT DialogCode() override { return DLGC_BUTTON | DLGC_RADIOBUTTON; }

 private:
  bool FChecked = false;
  TAlignment FAlignment = taRightJustify;
};

// ---------------------------------------------------------------------------
// Group boxes and static texts

class TCustomGroupBox : public TCustomControl {
  QM_CLASS(TCustomGroupBox, TCustomControl)
 public:
  explicit TCustomGroupBox(TComponent* owner);

 protected:
  void AdjustClientRect(TRect& rect) override;
  void Paint() override;
  void WndProc(TMessage& message) override;
};

class TGroupBox : public TCustomGroupBox {
  QM_CLASS(TGroupBox, TCustomGroupBox)
 public:
  explicit TGroupBox(TComponent* owner) : TCustomGroupBox(owner) {}
};

// A label with a window of its own: it can stand above windowed siblings.
class TCustomStaticText : public TCustomControl {
  QM_CLASS(TCustomStaticText, TCustomControl)
 public:
  explicit TCustomStaticText(TComponent* owner);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  TStaticBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TStaticBorderStyle value);
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* value);
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool value);
  void SetAutoSize(bool value) override;

 protected:
  void Paint() override;
  void WndProc(TMessage& message) override;
  void Notification(TComponent* component, TOperation operation) override;
  void Loaded() override;
  void AdjustBounds();

 private:
  UINT TextFlags() const;
  Integer BorderSize() const { return FBorderStyle == sbsNone ? 0 : FBorderStyle == sbsSingle ? 1 : 2; }
  TAlignment FAlignment = taLeftJustify;
  TStaticBorderStyle FBorderStyle = sbsNone;
  TWinControl* FFocusControl = nullptr;  // borrowed: cleared when it goes, through FreeNotification
  bool FShowAccelChar = true;
  bool FTransparent = false;
};

class TStaticText : public TCustomStaticText {
  QM_CLASS(TStaticText, TCustomStaticText)
 public:
  explicit TStaticText(TComponent* owner) : TCustomStaticText(owner) {}
};

// ---------------------------------------------------------------------------
// List boxes

// A list box's items: each string with its object and whether it is selected.
class TListBoxStrings : public TStrings {
  QM_CLASS(TListBoxStrings, TStrings)
 public:
  explicit TListBoxStrings(TCustomListBox* listBox) : FListBox(listBox) {}
  void Insert(Integer index, const String& s) override;
  void InsertObject(Integer index, const String& s, TObject* obj) override;
  Integer Add(const String& s) override;
  Integer AddObject(const String& s, TObject* obj) override;
  void Delete(Integer index) override;
  void Clear() override;
  Integer IndexOf(const String& s) const override;

 protected:
  String Get(Integer index) const override;
  Integer GetCount() const override { return static_cast<Integer>(FItems.size()); }
  TObject* GetObject(Integer index) const override;
  void Put(Integer index, const String& s) override;
  void PutObject(Integer index, TObject* obj) override;
  void SetUpdateState(bool updating) override;

 private:
  friend class TCustomListBox;
  struct TItem {
    String Text;
    TObject* Object = nullptr;
    bool Selected = false;
    Integer Height = 0;
  };
  void Check(Integer index) const;
  Integer SortedIndex(const String& s) const;
  TCustomListBox* FListBox;
  std::vector<TItem> FItems;
};

class TCustomListBox : public TCustomControl {
  QM_CLASS(TCustomListBox, TCustomControl)
 public:
  explicit TCustomListBox(TComponent* owner);
  ~TCustomListBox() override;

  TStrings* Items() const { return FItems.get(); }
  void SetItems(TStrings* value) { FItems->Assign(value); }
  Integer Count() const { return FItems->Count(); }
  // The selected item (-1: none); with multi-select the item with the focus.
  Integer ItemIndex() const;
  void SetItemIndex(Integer value);
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool value);
  // With multi-select: Shift and Ctrl extend the selection (else each
  // click toggles an item).
  bool ExtendedSelect() const { return FExtendedSelect; }
  void SetExtendedSelect(bool value) { FExtendedSelect = value; }
  bool Selected(Integer index) const;
  void SetSelected(Integer index, bool value);
  Integer SelCount() const;
  void SelectAll();
  void ClearSelection();
  void DeleteSelected();
  void Clear() { FItems->Clear(); }
  void AddItem(const String& item, TObject* obj) { FItems->AddObject(item, obj); }
  bool Sorted() const { return FSorted; }
  void SetSorted(bool value);
  TListBoxStyle Style() const { return FStyle; }
  void SetStyle(TListBoxStyle value);
  // The height of an item of the fixed styles (0: the font's).
  Integer ItemHeight() const;
  void SetItemHeight(Integer value);
  // The first item shown.
  Integer TopIndex() const { return FTopIndex; }
  void SetTopIndex(Integer value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle value);
  // The item at a point of the client area; -1 where there is none (with
  // `existing` false: the item the point would be, up to Count).
  Integer ItemAtPos(const TPoint& pos, bool existing);
  TRect ItemRect(Integer index);
  // How many whole items the client area shows.
  Integer VisibleCount();
  // Scrolls so that the item shows.
  void MakeVisible(Integer index);

  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void Paint() override;
  void WndProc(TMessage& message) override;
  void KeyDown(Word& key, TShiftState shift) override;
  void KeyPress(Char& key) override;
  bool DoMouseWheel(TShiftState shift, Integer wheelDelta, TPoint mousePos) override;
  void Resize() override;
  virtual void DrawItem(Integer index, TRect rect, TOwnerDrawState state);
  virtual void MeasureItem(Integer index, Integer& height);
  // The items changed (or their number): heights, selection, scroll bar.
  virtual void ItemsChanged();
  // The user moved the selection: OnClick.
  virtual void SelectionChanged();
  // Moves the focus (and, by the keys and the mouse, the selection) to an
  // item as a person does: `shift` and `ctrl` as held.
  void MoveTo(Integer index, bool shift, bool ctrl, bool byMouse);
  void UpdateScrollBar();
  Integer ItemTop(Integer index);
  Integer ItemHeightOf(Integer index);

 private:
  friend class TListBoxStrings;
  void MouseTo(Integer y, TShiftState shift, bool down);
  TOwned<TListBoxStrings> FItems;
  Integer FSingleIndex = -1;   // the selected item without multi-select
  Integer FCaret = -1;         // the item with the focus
  Integer FAnchor = -1;        // where a Shift range starts
  Integer FTopIndex = 0;
  Integer FItemHeight = 0;
  bool FMultiSelect = false;
  bool FExtendedSelect = true;
  bool FSorted = false;
  bool FTracking = false;
  TListBoxStyle FStyle = lbStandard;
  TBorderStyle FBorderStyle = bsSingle;
  Integer StoredItemHeight() const { return FItemHeight; }
  bool IsItemsStored() const { return FItems->Count() > 0; }
};

class TListBox : public TCustomListBox {
  QM_CLASS(TListBox, TCustomListBox)
 public:
  explicit TListBox(TComponent* owner) : TCustomListBox(owner) {}
};

// ---------------------------------------------------------------------------
// Combo boxes

class TCustomComboBox : public TCustomControl {
  QM_CLASS(TCustomComboBox, TCustomControl)
 public:
  explicit TCustomComboBox(TComponent* owner);
  ~TCustomComboBox() override;
  TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxStyle value);
  TStrings* Items() const { return FItems.get(); }
  void SetItems(TStrings* value) { FItems->Assign(value); }
  Integer ItemIndex() const { return FItemIndex; }
  void SetItemIndex(Integer value);
  // The items the list shows at once.
  Integer DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(Integer value) { FDropDownCount = std::max(value, 1); }
  bool DroppedDown() const { return FDroppedDown; }
  void SetDroppedDown(bool value);
  bool Sorted() const { return FSorted; }
  void SetSorted(bool value);
  Integer MaxLength() const { return FMaxLength; }
  void SetMaxLength(Integer value);
  // The edit of csDropDown; nil for the other styles.
  TCustomEdit* EditControl() const { return FEdit.get(); }
  // The popup list while it exists.
  TCustomListBox* ListControl() const { return FList.get(); }
  String GetText() override;
  bool Focused() override;

  // The text changed: typed into the edit, or by a new selection when
  // nothing listens to OnSelect.
  TNotifyEvent OnChange;
  // The user chose an item.
  TNotifyEvent OnSelect;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;

 protected:
  void CreateWnd() override;
  void Paint() override;
  void WndProc(TMessage& message) override;
  void KeyDown(Word& key, TShiftState shift) override;
  void KeyPress(Char& key) override;
  void Resize() override;
  void SetTextValue(const String& value) override;
  virtual void Change();
  virtual void Select();

 private:
  friend class TComboEditControl;
  friend class TComboListControl;
  TRect ButtonRect();
  void PlaceEdit();
  void AdjustHeight();
  // Chooses an item as the user does: the text, OnClick and OnSelect.
  void ChooseItem(Integer index);
  void CloseUp(bool choose);
  // A key the combo box handles for itself or its edit (arrows, F4, Enter
  // and Escape while dropped); true when taken.
  bool ComboKey(Word key, TShiftState shift);
  void DroppedMouse(TMessage& message);
  void ItemsChanging(TObject* sender);
  void ItemsChanged(TObject* sender);
  TComboBoxStyle FStyle = csDropDown;
  TOwned<TStringList> FItems;
  TOwned<TCustomEdit> FEdit;
  TOwned<TCustomListBox> FList;
  Integer FItemIndex = -1;
  Integer FDropDownCount = 8;
  Integer FMaxLength = 0;
  bool FDroppedDown = false;
  bool FSorted = false;
  bool FButtonDown = false;
  bool FDropClick = false;
  bool FSettingText = false;
  // The chosen item as the items start to change, to find it again after.
  bool FChosenKnown = false;
  String FChosenText;
  TObject* FChosenObject = nullptr;
  Integer FChosenCount = 0;
  bool IsItemsStored() const { return FItems->Count() > 0; }
  String StoredText() const { return const_cast<TCustomComboBox*>(this)->GetText(); }
};

class TComboBox : public TCustomComboBox {
  QM_CLASS(TComboBox, TCustomComboBox)
 public:
  explicit TComboBox(TComponent* owner) : TCustomComboBox(owner) {}
};

// ---------------------------------------------------------------------------
// Scroll bars

class TScrollBar : public TCustomControl {
  QM_CLASS(TScrollBar, TCustomControl)
 public:
  explicit TScrollBar(TComponent* owner);
  ~TScrollBar() override;
  TScrollBarKind Kind() const { return FKind; }
  void SetKind(TScrollBarKind value);
  Integer Min() const { return FMin; }
  void SetMin(Integer value) { SetParams(FPosition, value, FMax); }
  Integer Max() const { return FMax; }
  void SetMax(Integer value) { SetParams(FPosition, FMin, value); }
  Integer Position() const { return FPosition; }
  void SetPosition(Integer value) { SetParams(value, FMin, FMax); }
  // Sets the three at once; raises when max is below min.
  void SetParams(Integer position, Integer min, Integer max);
  Integer SmallChange() const { return FSmallChange; }
  void SetSmallChange(Integer value) { FSmallChange = value; }
  Integer LargeChange() const { return FLargeChange; }
  void SetLargeChange(Integer value) { FLargeChange = value; }
  // The part of the range shown at once (0: none); the thumb grows with it.
  Integer PageSize() const { return FPageSize; }
  void SetPageSize(Integer value);

  TNotifyEvent OnChange;
  TScrollEvent OnScroll;

 protected:
  void Paint() override;
  void WndProc(TMessage& message) override;
  void KeyDown(Word& key, TShiftState shift) override;
  virtual void Change();
  // What a scroll code does: OnScroll may change the position it leads to.
  virtual void Scroll(TScrollCode code, Integer& position);

 private:
  enum class THit { None, Up, PageUp, Thumb, PageDown, Down };
  // Along the bar: the arrows' size, the track and the thumb.
  Integer Length();
  Integer Thickness();
  Integer ArrowSize();
  void ThumbSpan(Integer& from, Integer& to);
  THit HitAt(Integer along);
  Integer PositionAt(Integer along);
  void DoScroll(TScrollCode code);
  void Repeat();
  Integer Along(LPARAM lParam);
  Integer MaxPosition() const;
  TScrollBarKind FKind = sbHorizontal;
  Integer FMin = 0, FMax = 100, FPosition = 0;
  Integer FSmallChange = 1, FLargeChange = 1, FPageSize = 0;
  THit FHit = THit::None;
  bool FHitInside = false;
  Integer FDragOffset = 0;
  Integer FTrackPos = 0;
  UINT_PTR FTimer = 0;
};

void InitializeStdCtrlsUnit();
void FinalizeStdCtrlsUnit();
