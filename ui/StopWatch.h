#pragma once
// A non-visual component that times nested operations: each AddStopWatch
// pushes an entry that times from then and reports its start, each
// RemoveStopWatch pops the newest, reporting its description and elapsed
// time, descriptions indented two blanks per level when asked.

#include <functional>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Collections.h"
#include "platform/rtl/Diagnostics.h"

namespace ui {

using TOnStartStopWatch = std::function<void(TObject* Sender, const String& Description)>;
using TOnStopStopWatch = std::function<void(TObject* Sender, const String& Description, const TTimeSpan& TimeSpan)>;

// One entry: timing from its creation.
class TTarvixStopWatchItem : public TObject {
  QM_CLASS(TTarvixStopWatchItem, TObject)
 public:
  explicit TTarvixStopWatchItem(const String& description);
  TTimeSpan GetElapsed() const { return FStopWatch.Elapsed(); }
  const String& Description() const { return FDescription; }

 private:
  TStopwatch FStopWatch;
  String FDescription;
};

// The entries as a stack, newest last; owns them.
class TTarvixStopWatchList : public TObjectList<TTarvixStopWatchItem> {
  QM_CLASS(TTarvixStopWatchList, TObjectList<TTarvixStopWatchItem>)
};

class TTarvixStopWatch : public TComponent {
  QM_CLASS(TTarvixStopWatch, TComponent)
 public:
  explicit TTarvixStopWatch(TComponent* owner);
  ~TTarvixStopWatch() override;

  // While paused nothing is pushed or reported; PauseAfterAdd pauses after
  // the push.
  void AddStopWatch(const String& Description, bool PauseAfterAdd = false);
  // False, and nothing done, while paused (after the optional unpause) or
  // with no entry.
  bool RemoveStopWatch(bool UnPauseBeforeRemove = false);

  TOnStartStopWatch OnStartStopWatch;
  TOnStopStopWatch OnStopStopWatch;
  bool IndentDescriptions() const { return FIndentDescriptions; }
  void SetIndentDescriptions(bool value) { FIndentDescriptions = value; }
  bool Paused() const { return FPaused; }
  void SetPaused(bool value) { FPaused = value; }
  Integer Count() const { return FStopWatchList->Count(); }

 protected:
  virtual void DoStartStopWatch(const String& Description);
  virtual void DoStopStopWatch(const String& Description, const TTimeSpan& TimeSpan);

 private:
  String Indented(const String& description, Integer depth) const;

  TOwned<TTarvixStopWatchList> FStopWatchList;
  bool FIndentDescriptions = false;
  bool FPaused = false;
};

}  // namespace ui
