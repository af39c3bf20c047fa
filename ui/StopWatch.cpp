#include "ui/StopWatch.h"

#include "platform/rtl/Strings.h"
#include "platform/rtl/TypeInfo.h"

namespace ui {

TTarvixStopWatchItem::TTarvixStopWatchItem(const String& description)
    : FStopWatch(TStopwatch::StartNew()), FDescription(description) {}

TTarvixStopWatch::TTarvixStopWatch(TComponent* owner)
    : TComponent(owner), FStopWatchList(MakeOwned<TTarvixStopWatchList>()) {}

TTarvixStopWatch::~TTarvixStopWatch() = default;

String TTarvixStopWatch::Indented(const String& description, Integer depth) const {
  if (!FIndentDescriptions || depth <= 0) return description;
  return StringOfChar(u' ', depth * 2) + description;
}

void TTarvixStopWatch::AddStopWatch(const String& Description, bool PauseAfterAdd) {
  if (!FPaused) {
    const Integer below = FStopWatchList->Count();
    FStopWatchList->Add(new TTarvixStopWatchItem(Description));
    DoStartStopWatch(Indented(Description, below));
  }
  if (PauseAfterAdd) SetPaused(true);
}

bool TTarvixStopWatch::RemoveStopWatch(bool UnPauseBeforeRemove) {
  if (UnPauseBeforeRemove) SetPaused(false);
  if (FPaused || FStopWatchList->Count() == 0) return false;
  const Integer last = FStopWatchList->Count() - 1;
  TTarvixStopWatchItem* item = FStopWatchList->Items(last);
  const String description = Indented(item->Description(), last);
  const TTimeSpan elapsed = item->GetElapsed();
  FStopWatchList->Delete(last);
  DoStopStopWatch(description, elapsed);
  return true;
}

void TTarvixStopWatch::DoStartStopWatch(const String& Description) {
  if (OnStartStopWatch) OnStartStopWatch(this, Description);
}

void TTarvixStopWatch::DoStopStopWatch(const String& Description, const TTimeSpan& TimeSpan) {
  if (OnStopStopWatch) OnStopStopWatch(this, Description, TimeSpan);
}

}  // namespace ui

QM_CLASS_IMPL(ui::TTarvixStopWatchItem)
QM_CLASS_IMPL(ui::TTarvixStopWatchList)
QM_CLASS_INFO(ui::TTarvixStopWatch, "StopWatch") {
  using ui::TTarvixStopWatch;
  d.Property(u"IndentDescriptions", &TTarvixStopWatch::IndentDescriptions, &TTarvixStopWatch::SetIndentDescriptions)
      .Default(0);
}
