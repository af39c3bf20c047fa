#include "ui/SearchBox.h"

namespace ui {

namespace {

constexpr Word kReturn = 13;
constexpr int kFrameFontColor = 0x444444;

}  // namespace

TSearchBox::TSearchBox(TComponent* owner) : TFrame(owner) {
  SetDoubleBuffered(true);
  Constraints()->SetMinHeight(23);
  FVisibleSearchItems = {vsiClear, vsiDropDown, vsiSearch, vsiCaptionRight};
}

void TSearchBox::AfterConstruction() {
  TFrame::AfterConstruction();
  auto tahoma = [](TFont* font, TColor color) {
    font->SetName(u"Tahoma");
    font->SetHeight(-11);
    font->SetColor(color);
  };
  tahoma(Font(), static_cast<TColor>(kFrameFontColor));
  if (lblCaptionRight) {
    lblCaptionRight->SetParentFont(false);
    tahoma(lblCaptionRight->Font(), clSilver);
  }
  LayoutSearchItems();
}

void TSearchBox::SetDropDownMenu(TPopupMenu* value) {
  if (FDropDownMenu == value) return;
  if (FDropDownMenu) FDropDownMenu->RemoveFreeNotification(this);
  FDropDownMenu = value;
  if (FDropDownMenu) FDropDownMenu->FreeNotification(this);
}

void TSearchBox::SetCaptionRight(const String& value) {
  FCaptionRight = value;
  LayoutSearchItems();
}

void TSearchBox::SetVisibleSearchItems(TVisibleSearchItems value) {
  FVisibleSearchItems = value;
  LayoutSearchItems();
}

void TSearchBox::LayoutSearchItems() {
  // The form text is still being read: the resize of its panel comes
  // before the buttons exist.
  if (!imgLeft || !imgRight || !imgBody || !imgClear || !imgSearch || !imgDropDown || !lblCaptionRight ||
      !edtSearch)
    return;
  lblCaptionRight->SetVisible(FVisibleSearchItems.Contains(vsiCaptionRight));
  imgDropDown->SetVisible(FVisibleSearchItems.Contains(vsiDropDown));
  imgSearch->SetVisible(FVisibleSearchItems.Contains(vsiSearch));
  imgClear->SetVisible(FVisibleSearchItems.Contains(vsiClear));
  lblCaptionRight->SetCaption(FCaptionRight);

  const Integer w = Width();
  imgLeft->SetLeft(0);
  imgRight->SetLeft(w - imgRight->Width());
  imgBody->SetLeft(imgLeft->Width());
  imgBody->SetWidth(w - imgLeft->Width() - imgRight->Width());

  // Each hidden item gives its place to the one left of it.
  const Integer clearLeft = imgClear->Visible() ? imgRight->Left() - imgClear->Width() + 10 : imgRight->Left();
  imgClear->SetLeft(clearLeft);
  const Integer searchLeft = imgSearch->Visible() ? clearLeft - imgSearch->Width() : clearLeft;
  imgSearch->SetLeft(searchLeft);
  const Integer dropLeft = imgDropDown->Visible() ? searchLeft - imgDropDown->Width() : searchLeft;
  imgDropDown->SetLeft(dropLeft);
  const Integer captionLeft = lblCaptionRight->Visible() ? dropLeft - lblCaptionRight->Width() : dropLeft;
  lblCaptionRight->SetLeft(captionLeft);

  edtSearch->SetLeft(imgLeft->Width() - 5);
  edtSearch->SetWidth(captionLeft - imgLeft->Width() + 4);
  Invalidate();
}

void TSearchBox::ShowDropDownMenu() {
  if (!FDropDownMenu) return;
  const TPoint p = ClientToScreen(Point(lblCaptionRight->Left(), imgDropDown->Top() + imgDropDown->Height()));
  FDropDownMenu->Popup(p.X, p.Y);
}

void TSearchBox::SetButtonEnabled(TStateImage* image, bool enabled) {
  image->SetState(enabled ? isNormal : isDisabled);
  image->SetCursor(enabled ? crHandPoint : crDefault);
}

void TSearchBox::FocusEdit() {
  if (edtSearch->CanFocus()) edtSearch->SetFocus();
}

void TSearchBox::edtSearchChange(TObject*) {
  if (OnEditChange) OnEditChange(this);
  if (!FAutoEvents) return;
  const bool hasText = !edtSearch->Text().empty();
  SetButtonEnabled(imgClear, hasText);
  SetButtonEnabled(imgSearch, hasText);
}

void TSearchBox::edtSearchEnter(TObject*) {
  for (TStateImage* image : {imgLeft, imgBody, imgRight}) image->SetState(isHot);
  edtSearch->SelectAll();
}

void TSearchBox::edtSearchExit(TObject*) {
  for (TStateImage* image : {imgLeft, imgBody, imgRight}) image->SetState(isNormal);
}

void TSearchBox::edtSearchKeyDown(TObject*, Word& Key, TShiftState Shift) {
  if (OnEditKeyDown) OnEditKeyDown(this, Key, Shift);
  if (Key == kReturn) Key = 0;
}

void TSearchBox::edtSearchKeyPress(TObject*, Char& Key) {
  if (OnEditKeyPress) OnEditKeyPress(this, Key);
  // A single-line edit beeps at a carriage return it cannot take.
  if (Key == u'\r') Key = 0;
}

void TSearchBox::FrameEnter(TObject*) { FocusEdit(); }

void TSearchBox::imgBodyClick(TObject*) { FocusEdit(); }

void TSearchBox::imgClearClick(TObject*) {
  if (!IsButtonEnabled(imgClear)) return;
  if (OnClearClick) OnClearClick(this);
  if (FAutoEvents) edtSearch->SetText(u"");
}

void TSearchBox::imgSearchClick(TObject*) {
  if (!IsButtonEnabled(imgSearch)) return;
  if (!edtSearch->Text().empty() && OnSearchClick) OnSearchClick(this);
}

void TSearchBox::imgDropDownClick(TObject*) {
  if (!IsButtonEnabled(imgDropDown)) return;
  if (OnDropDownClick) OnDropDownClick(this);
  ShowDropDownMenu();
}

void TSearchBox::lblCaptionRightMouseEnter(TObject*) { imgDropDown->SetState(isHot); }

void TSearchBox::lblCaptionRightMouseLeave(TObject*) { imgDropDown->SetState(isNormal); }

void TSearchBox::pnlResizeResize(TObject*) { LayoutSearchItems(); }

void TSearchBox::Notification(TComponent* component, TOperation operation) {
  TFrame::Notification(component, operation);
  if (operation == opRemove && component == FDropDownMenu) FDropDownMenu = nullptr;
}

}  // namespace ui

// The components the form text names and the handlers it binds.
QM_CLASS_INFO(ui::TSearchBox, "SearchBox") {
  using T = ui::TSearchBox;
  QM_FIELDS(mvPublished, pnlResize, imgBody, lblCaptionRight, imgLeft, imgRight, imgSearch, imgDropDown, edtSearch,
            imgClear);
  d.Method(u"edtSearchChange", &T::edtSearchChange);
  d.Method(u"edtSearchEnter", &T::edtSearchEnter);
  d.Method(u"edtSearchExit", &T::edtSearchExit);
  d.Method(u"edtSearchKeyDown", &T::edtSearchKeyDown);
  d.Method(u"edtSearchKeyPress", &T::edtSearchKeyPress);
  d.Method(u"FrameEnter", &T::FrameEnter);
  d.Method(u"imgBodyClick", &T::imgBodyClick);
  d.Method(u"imgClearClick", &T::imgClearClick);
  d.Method(u"imgSearchClick", &T::imgSearchClick);
  d.Method(u"imgDropDownClick", &T::imgDropDownClick);
  d.Method(u"lblCaptionRightMouseEnter", &T::lblCaptionRightMouseEnter);
  d.Method(u"lblCaptionRightMouseLeave", &T::lblCaptionRightMouseLeave);
  d.Method(u"pnlResizeResize", &T::pnlResizeResize);
  d.Property(u"OnSearchClick", &T::OnSearchClick, &T::OnSearchClick);
  d.Property(u"OnClearClick", &T::OnClearClick, &T::OnClearClick);
  d.Property(u"OnDropDownClick", &T::OnDropDownClick, &T::OnDropDownClick);
  d.Property(u"OnEditKeyDown", &T::OnEditKeyDown, &T::OnEditKeyDown);
  d.Property(u"OnEditKeyPress", &T::OnEditKeyPress, &T::OnEditKeyPress);
  d.Property(u"OnEditChange", &T::OnEditChange, &T::OnEditChange);
  d.Property(u"AutoEvents", &T::AutoEvents, &T::SetAutoEvents).Default(1);
  d.Property(u"TextHint", &T::TextHint, &T::SetTextHint);
  d.Property(u"Text", &T::Text, &T::SetText);
  d.Property(u"CaptionRight", &T::CaptionRight, &T::SetCaptionRight);
  d.Property(u"VisibleSearchItems", &T::VisibleSearchItems, &T::SetVisibleSearchItems)
      .Default(ui::TVisibleSearchItems{ui::vsiClear, ui::vsiDropDown, ui::vsiSearch, ui::vsiCaptionRight});
}
