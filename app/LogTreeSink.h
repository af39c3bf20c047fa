#pragma once
// The scan's log lines into the window's log view.

#include "app/ScanEngine.h"

namespace ui {
class TLazyLogTree;
}

namespace app {

// Safe from any thread, as the view's Log is: the worker's lines wait in
// the view's queue until the GUI thread takes them.
class TLogTreeSink final : public ILogSink {
 public:
  explicit TLogTreeSink(ui::TLazyLogTree* tree) : FTree(tree) {}  // borrowed; outlives every producer

  void Log(const String& text, foundation::TLogLevel level, TDateTime stamp) override;

 private:
  ui::TLazyLogTree* FTree;
};

}  // namespace app
