/*
 * Passes each log line unchanged to the log view.
 */
#include "app/LogTreeSink.h"

#include "ui/trees/LogTree.h"

namespace app {

void TLogTreeSink::Log(const String& text, foundation::TLogLevel level, TDateTime stamp) {
  FTree->Log(text, level, stamp);
}

}  // namespace app
