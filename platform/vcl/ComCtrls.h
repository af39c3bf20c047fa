#pragma once
// The common controls of a main window: the status bar with its panels,
// tab controls and page controls with their tab sheets, and tool bars with
// their buttons. The layer has no common-control window classes, so each
// is a custom control that paints the classic look itself from the system
// colours and takes the mouse and keyboard as its Windows counterpart does.

#include <vector>

#include "platform/rtl/StringLists.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forward.h"

inline constexpr const char16_t* SPageIndexError =
    u"%d is an invalid PageIndex value.  PageIndex must be between 0 and %d";

// ---------------------------------------------------------------------------
// Status bar

enum TStatusPanelStyle : uint8_t { psText, psOwnerDraw };
enum TStatusPanelBevel : uint8_t { pbNone, pbLowered, pbRaised };
QM_ENUM_INFO(TStatusPanelStyle, "TStatusPanelStyle", {"psText", "psOwnerDraw"})
QM_ENUM_INFO(TStatusPanelBevel, "TStatusPanelBevel", {"pbNone", "pbLowered", "pbRaised"})

class TStatusPanel : public TCollectionItem {
  QM_CLASS(TStatusPanel, TCollectionItem)
 public:
  explicit TStatusPanel(TCollection* collection = nullptr) : TCollectionItem(collection) {}
  void Assign(TPersistent* source) override;

  const String& Text() const { return FText; }
  void SetText(const String& value);
  Integer Width() const { return FWidth; }
  void SetWidth(Integer value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  TStatusPanelBevel Bevel() const { return FBevel; }
  void SetBevel(TStatusPanelBevel value);
  TStatusPanelStyle Style() const { return FStyle; }
  void SetStyle(TStatusPanelStyle value);

 protected:
  String GetDisplayName() override;

 private:
  String FText;
  Integer FWidth = 50;
  TAlignment FAlignment = taLeftJustify;
  TStatusPanelBevel FBevel = pbLowered;
  TStatusPanelStyle FStyle = psText;
};

class TStatusPanels : public TCollection {
  QM_CLASS(TStatusPanels, TCollection)
 public:
  explicit TStatusPanels(TStatusBar* statusBar = nullptr);
  TStatusPanel* Add() { return static_cast<TStatusPanel*>(TCollection::Add()); }
  TStatusPanel* Items(int index) const { return static_cast<TStatusPanel*>(TCollection::Items(index)); }
  TStatusPanel* operator[](int index) const { return Items(index); }

 protected:
  TPersistent* GetOwner() override;
  void Update(TCollectionItem* item) override;

 private:
  friend class TStatusBar;
  TStatusBar* FStatusBar;
};

using TDrawPanelEvent = std::function<void(TStatusBar* StatusBar, TStatusPanel* Panel, const TRect& Rect)>;

class TStatusBar : public TCustomControl {
  QM_CLASS(TStatusBar, TCustomControl)
 public:
  explicit TStatusBar(TComponent* owner);
  ~TStatusBar() override;

  TStatusPanels* Panels() const { return FPanels; }
  void SetPanels(TStatusPanels* value) { FPanels->Assign(value); }
  // One panel across the bar with SimpleText instead of the panels.
  bool SimplePanel() const { return FSimplePanel; }
  void SetSimplePanel(bool value);
  const String& SimpleText() const { return FSimpleText; }
  void SetSimpleText(const String& value);
  bool SizeGrip() const { return FSizeGrip; }
  void SetSizeGrip(bool value);
  // The rectangle a panel is drawn in (the simple panel for -1 while
  // SimplePanel is on); the last panel reaches the bar's end.
  TRect PanelRect(Integer index);
  // The size grip's rectangle; empty when no grip shows.
  TRect GripRect();

  TDrawPanelEvent OnDrawPanel;

 protected:
  friend class TStatusPanels;
  void Paint() override;
  void WndProc(TMessage& message) override;
  virtual void DrawPanel(TStatusPanel* panel, const TRect& rect);

 private:
  bool GripShows();
  void PaintPanel(const TRect& rect, const String& text, TAlignment alignment, TStatusPanelBevel bevel);
  TStatusPanels* FPanels;
  bool FSimplePanel = false;
  String FSimpleText;
  bool FSizeGrip = true;
};

// ---------------------------------------------------------------------------
// Tab controls

using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

// A row of tabs above a framed area. The tabs are the subclass's (strings
// of a tab control, visible sheets of a page control); the base lays them
// out, paints them, and turns clicks and keys into a change of TabIndex
// that OnChanging may refuse and OnChange reports.
class TCustomTabControl : public TCustomControl {
  QM_CLASS(TCustomTabControl, TCustomControl)
 public:
  explicit TCustomTabControl(TComponent* owner);

  // The area inside the frame, where the pages or the child controls go.
  TRect DisplayRect();
  // A tab's rectangle in client coordinates (the selected one stands out).
  TRect TabRect(Integer index);
  // The tab at a client point; -1 for none.
  Integer IndexOfTabAt(Integer x, Integer y);
  Integer TabHeight() const { return FTabHeight; }
  void SetTabHeight(Integer value);
  Integer TabWidth() const { return FTabWidth; }
  void SetTabWidth(Integer value);
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool value) { FHotTrack = value; }

  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;

 protected:
  virtual Integer TabCount() = 0;
  virtual String TabCaption(Integer index) = 0;
  // The selected tab; -1 for none.
  virtual Integer CurrentTab() = 0;
  // Makes a tab current, as a person's click or key does (after CanChange).
  virtual void SelectTab(Integer index) = 0;
  virtual bool CanChange();
  virtual void Change();
  // A person asks for the tab at index: OnChanging first, then the change
  // and OnChange. Nothing is touched after OnChange, which may free us.
  void UserSelectTab(Integer index);
  void AdjustClientRect(TRect& rect) override;
  void Paint() override;
  void WndProc(TMessage& message) override;
  void MouseDown(TMouseButton button, TShiftState shift, Integer x, Integer y) override;
  void KeyDown(Word& key, TShiftState shift) override;
  Integer RowHeight();
  void TabsChanged();

 private:
  void PaintTab(Integer index, const TRect& r, bool selected);
  Integer FTabHeight = 0;
  Integer FTabWidth = 0;
  bool FHotTrack = false;
};

// Tabs from a list of strings over an area for any controls.
class TTabControl : public TCustomTabControl {
  QM_CLASS(TTabControl, TCustomTabControl)
 public:
  explicit TTabControl(TComponent* owner);
  ~TTabControl() override;
  TStrings* Tabs() const { return FTabs.get(); }
  void SetTabs(TStrings* value) { FTabs->Assign(value); }
  Integer TabIndex() const { return FTabIndex; }
  // -1 or an index of Tabs; others are ignored, as the system's control does.
  void SetTabIndex(Integer value);

 protected:
  Integer TabCount() override { return FTabs->Count(); }
  String TabCaption(Integer index) override { return FTabs->Strings(index); }
  Integer CurrentTab() override { return FTabIndex; }
  void SelectTab(Integer index) override { SetTabIndex(index); }

 private:
  TOwned<TStringList> FTabs;
  Integer FTabIndex = -1;
};

// A page of a page control: a container shown while its tab is selected.
class TTabSheet : public TCustomControl {
  QM_CLASS(TTabSheet, TCustomControl)
 public:
  explicit TTabSheet(TComponent* owner);
  void BeforeDestruction() override;

  TPageControl* PageControl() const { return FPageControl; }
  // Moves the sheet to a page control (its parent), or out of any.
  void SetPageControl(TPageControl* value);
  void SetParent(TWinControl* value) override;
  // The position among the page control's pages; moving to a position
  // outside them raises EListError.
  Integer PageIndex();
  void SetPageIndex(Integer value);
  // The position among the tabs that show; -1 while the tab is hidden.
  Integer TabIndex();
  bool TabVisible() const { return FTabVisible; }
  void SetTabVisible(bool value);
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer value);

  TNotifyEvent OnShow;
  TNotifyEvent OnHide;

 protected:
  void WndProc(TMessage& message) override;
  void Paint() override;

 private:
  friend class TPageControl;
  TPageControl* FPageControl = nullptr;
  bool FTabVisible = true;
  Integer FImageIndex = -1;
  Integer StoredPageIndex() const { return const_cast<TTabSheet*>(this)->PageIndex(); }
};

class TPageControl : public TCustomTabControl {
  QM_CLASS(TPageControl, TCustomTabControl)
 public:
  explicit TPageControl(TComponent* owner);
  ~TPageControl() override;
  void BeforeDestruction() override;

  Integer PageCount() const { return static_cast<Integer>(FPages.size()); }
  TTabSheet* Pages(Integer index) const;
  TTabSheet* ActivePage() const { return FActivePage; }
  // Shows the page and hides the one before; no OnChanging or OnChange,
  // as they tell of a person's choice.
  void SetActivePage(TTabSheet* page);
  Integer ActivePageIndex() const;
  void SetActivePageIndex(Integer value);
  // The page after (or before) `current` among those whose tab shows,
  // wrapping around; nil when there is none.
  TTabSheet* FindNextPage(TTabSheet* current, bool goForward, bool checkTabVisible);
  // What Ctrl+Tab and Ctrl+Shift+Tab do: asks OnChanging, changes, tells OnChange.
  void SelectNextPage(bool goForward, bool checkTabVisible = true);
  // The tab index of the active page; -1 when none or its tab is hidden.
  Integer TabIndex();

 protected:
  Integer TabCount() override;
  String TabCaption(Integer index) override;
  Integer CurrentTab() override { return TabIndex(); }
  void SelectTab(Integer index) override;
  void Loaded() override;
  void WndProc(TMessage& message) override;
  void ShowControl(TControl* control) override;
  void GetChildren(const std::function<void(TComponent* Child)>& proc, TComponent* root) override;

 private:
  friend class TTabSheet;
  void InsertPage(TTabSheet* page);
  void RemovePage(TTabSheet* page);
  void MovePage(TTabSheet* page, Integer index);
  // A page whose tab has come to show.
  void TabShown(TTabSheet* page);
  TTabSheet* VisibleTab(Integer index);
  std::vector<TTabSheet*> FPages;
  TTabSheet* FActivePage = nullptr;
  bool FDestroying = false;
};

// ---------------------------------------------------------------------------
// Tool bar

enum TToolButtonStyle : uint8_t { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider, tbsTextButton };
QM_ENUM_INFO(TToolButtonStyle, "TToolButtonStyle",
             {"tbsButton", "tbsCheck", "tbsDropDown", "tbsSeparator", "tbsDivider", "tbsTextButton"})

// A tool button follows its action's Checked (as Down) and ImageIndex too.
class TToolButtonActionLink : public TControlActionLink {
  QM_CLASS(TToolButtonActionLink, TControlActionLink)
 public:
  explicit TToolButtonActionLink(TObject* client) : TControlActionLink(client) {}
  bool IsCheckedLinked() override;
  bool IsImageIndexLinked() override;
  void SetChecked(bool value) override;
  void SetImageIndex(Integer value) override;

 protected:
  void AssignClient(TObject* client) override;
  TToolButton* FButton = nullptr;
};

class TToolButton : public TGraphicControl {
  QM_CLASS(TToolButton, TGraphicControl)
 public:
  explicit TToolButton(TComponent* owner);
  void BeforeDestruction() override;
  void SetParent(TWinControl* value) override;

  TToolBar* ToolBar() const { return FToolBar; }
  TToolButtonStyle Style() const { return FStyle; }
  void SetStyle(TToolButtonStyle value);
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer value);
  // Pressed in: a check button that is on.
  bool Down() const { return FDown; }
  void SetDown(bool value);
  // Check buttons next to each other that are all Grouped act as radio
  // buttons: one down at a time.
  bool Grouped() const { return FGrouped; }
  void SetGrouped(bool value);
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool value);
  // Starts a new row after this button.
  bool Wrap() const { return FWrap; }
  void SetWrap(bool value);
  bool Indeterminate() const { return FIndeterminate; }
  void SetIndeterminate(bool value);
  // The position in the tool bar's order of buttons.
  Integer Index();
  bool IsSeparator() const { return FStyle == tbsSeparator || FStyle == tbsDivider; }
  // Whether the mouse is pressed on the button now.
  bool Pressed() const { return FPressed; }
  void Click() override;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, Integer x, Integer y) override;
  void MouseMove(TShiftState shift, Integer x, Integer y) override;
  void MouseUp(TMouseButton button, TShiftState shift, Integer x, Integer y) override;
  void WndProc(TMessage& message) override;
  void ActionChange(TObject* sender, bool checkDefaults) override;
  TControlActionLink* CreateActionLink() override;

 private:
  friend class TToolBar;
  // The bar lays its buttons out again: the button's style or wrap changed.
  void LayoutChanged();
  TToolBar* FToolBar = nullptr;
  TToolButtonStyle FStyle = tbsButton;
  Integer FImageIndex = -1;
  bool FDown = false;
  bool FGrouped = false;
  bool FAllowAllUp = false;
  bool FWrap = false;
  bool FIndeterminate = false;
  bool FPressed = false;
  bool FHot = false;
};

class TToolBar : public TCustomControl {
  QM_CLASS(TToolBar, TCustomControl)
 public:
  explicit TToolBar(TComponent* owner);
  ~TToolBar() override;
  void BeforeDestruction() override;

  Integer ButtonCount() const { return static_cast<Integer>(FButtons.size()); }
  // EListError for an index outside the buttons.
  TToolButton* Buttons(Integer index) const;
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* value);
  Integer ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(Integer value);
  Integer ButtonHeight() const { return FButtonHeight; }
  void SetButtonHeight(Integer value);
  bool ShowCaptions() const { return FShowCaptions; }
  void SetShowCaptions(bool value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool value);
  // Buttons that do not fit the width go on to a new row.
  bool Wrapable() const { return FWrapable; }
  void SetWrapable(bool value);
  Integer Indent() const { return FIndent; }
  void SetIndent(Integer value);
  Integer RowCount() const { return FRowCount; }
  // Lays the buttons out anew (the tool bar does it on every change).
  void ArrangeButtons();

 protected:
  friend class TToolButton;
  void Paint() override;
  void Notification(TComponent* component, TOperation operation) override;
  void AlignControls(TControl* control, TRect& rect) override;
  bool CanAutoSize(Integer& newWidth, Integer& newHeight) override;
  void WndProc(TMessage& message) override;
  void GetChildren(const std::function<void(TComponent* Child)>& proc, TComponent* root) override;

 private:
  void InsertButton(TToolButton* button);
  void RemoveButton(TToolButton* button);
  // The size of every (non-separator) button: the set size, widened for
  // captions and images when they need more.
  TSize ButtonSize();
  std::vector<TToolButton*> FButtons;
  TCustomImageList* FImages = nullptr;  // borrowed: cleared when it goes, through FreeNotification
  Integer FButtonWidth = 23;
  Integer FButtonHeight = 22;
  Integer FIndent = 0;
  Integer FRowCount = 1;
  bool FShowCaptions = false;
  bool FFlat = true;
  bool FWrapable = true;
  bool FArranging = false;
};

// The unit's start and end: its classes registered for form text.
void InitializeComCtrlsUnit();
void FinalizeComCtrlsUnit();
