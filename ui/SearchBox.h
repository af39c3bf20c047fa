#pragma once
// The search field the main window places above its trees and lists: a
// borderless edit over a left cap, a stretched body and a right cap, with
// clear, search and drop-down buttons and a grey caption on the right,
// each shown as the application asks. The frame is read from its form
// text "TSEARCHBOX", which binds the handlers below by name.

#include <cstdint>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "ui/StateImage.h"

namespace ui {

enum TVisibleSearchItem : uint8_t { vsiClear, vsiDropDown, vsiSearch, vsiCaptionRight };

}  // namespace ui

template <>
struct TSetTraits<ui::TVisibleSearchItem> {
  static constexpr int Count = 4;
};

namespace ui {

using TVisibleSearchItems = TSet<TVisibleSearchItem>;
QM_ENUM_INFO(TVisibleSearchItem, "TVisibleSearchItem", {"vsiClear", "vsiDropDown", "vsiSearch", "vsiCaptionRight"})
QM_SET_INFO(TVisibleSearchItems, "TVisibleSearchItems")

class TSearchBox : public TFrame {
  QM_CLASS(TSearchBox, TFrame)
 public:
  explicit TSearchBox(TComponent* owner);
  // Reads the form text, then gives the frame and the caption their fonts
  // (the reader takes no font properties) and lays the items out.
  void AfterConstruction() override;

  TNotifyEvent OnSearchClick;
  TNotifyEvent OnClearClick;
  TNotifyEvent OnDropDownClick;
  TKeyPressEvent OnEditKeyPress;
  TKeyEvent OnEditKeyDown;
  TNotifyEvent OnEditChange;

  // The edit's own change event, read and written directly.
  TNotifyEvent& OnChange() { return edtSearch->OnChange; }
  bool AutoEvents() const { return FAutoEvents; }
  void SetAutoEvents(bool value) { FAutoEvents = value; }
  String TextHint() const { return edtSearch->TextHint(); }
  void SetTextHint(const String& value) { edtSearch->SetTextHint(value); }
  String Text() const { return edtSearch->Text(); }
  void SetText(const String& value) { edtSearch->SetText(value); }
  TPopupMenu* DropDownMenu() const { return FDropDownMenu; }
  void SetDropDownMenu(TPopupMenu* value);
  const String& CaptionRight() const { return FCaptionRight; }
  void SetCaptionRight(const String& value);
  TVisibleSearchItems VisibleSearchItems() const { return FVisibleSearchItems; }
  void SetVisibleSearchItems(TVisibleSearchItems value);

  // Places the caps, the body, the visible buttons and the caption from
  // the right edge in, and gives the edit the room left of them.
  void LayoutSearchItems();
  // Pops the drop-down menu up under the caption's left edge.
  void ShowDropDownMenu();

  // The components of the form text, bound by name when it is read.
  TPanel* pnlResize = nullptr;
  TStateImage* imgBody = nullptr;
  TStaticText* lblCaptionRight = nullptr;
  TStateImage* imgLeft = nullptr;
  TStateImage* imgRight = nullptr;
  TStateImage* imgSearch = nullptr;
  TStateImage* imgDropDown = nullptr;
  TEdit* edtSearch = nullptr;
  TStateImage* imgClear = nullptr;

  // --- The handlers the form text binds
  void edtSearchChange(TObject* Sender);
  void edtSearchEnter(TObject* Sender);
  void edtSearchExit(TObject* Sender);
  void edtSearchKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void edtSearchKeyPress(TObject* Sender, Char& Key);
  void FrameEnter(TObject* Sender);
  void imgBodyClick(TObject* Sender);
  void imgClearClick(TObject* Sender);
  void imgSearchClick(TObject* Sender);
  void imgDropDownClick(TObject* Sender);
  void lblCaptionRightMouseEnter(TObject* Sender);
  void lblCaptionRightMouseLeave(TObject* Sender);
  void pnlResizeResize(TObject* Sender);

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  static void SetButtonEnabled(TStateImage* image, bool enabled);
  static bool IsButtonEnabled(const TStateImage* image) { return image->State() != isDisabled; }
  void FocusEdit();

  TPopupMenu* FDropDownMenu = nullptr;  // borrowed: cleared when it goes (Notification)
  String FCaptionRight;
  TVisibleSearchItems FVisibleSearchItems;
  bool FAutoEvents = true;
};

}  // namespace ui
