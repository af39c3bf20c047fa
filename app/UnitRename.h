#pragma once
// The commands Rename and Search and Replace as the main window runs them:
// the unit of the focused view, the dialog with its options kept in the
// settings, prompts as warning boxes, and the run itself through
// TUsesRewriter. What belongs to the window (its views, its log view, the
// column of previous names) is reached through IRenameHost.

#include <cstdint>

#include "app/Forward.h"
#include "app/UsesRewrite.h"
#include "foundation/config/Interfaces.h"
#include "platform/rtl/Interfaces.h"
#include "platform/rtl/Types.h"

namespace app {

// What the commands need of the main window.
struct IRenameHost {
  virtual ~IRenameHost() = default;
  // The unit of the focused node of the tree, or of the focused row of the
  // unit lists, whichever view has the keyboard focus; nil when none has
  // or its view has no focused row.
  virtual TDelphiFile* FocusedUnit() = 0;
  virtual void ClearLog() = 0;
  // Brings the page "Tree" to the front, so that the node a prompt asks
  // about is seen.
  virtual void ShowTreePage() = 0;
  virtual void ShowPreviousNameColumn() = 0;
  // The source panes for the focused node, the lists for the focused row,
  // the unit list filtered again, the used units repainted.
  virtual void RefreshViews() = 0;
};

enum class TRenameCommand : uint8_t { Rename, SearchAndReplace };

class TUnitRenamer final : public IRewritePrompt {
 public:
  // All borrowed; Settings holds the three options between runs.
  TUnitRenamer(TUnitModel& Model, IRewriteFiles& Files, ILogSink& Log, foundation::ITarvixFlatXMLConfiguration* Settings,
               IRenameHost& Host);

  void RenameOrReplaceFocused(TRenameCommand Command);
  // Rename needs a unit; Search and Replace fills its fields from one when
  // given. True when the dialog was confirmed.
  bool ExecuteRenameDialog(TDelphiFile* File, TRenameCommand Command);
  // One run with the window's part around it: the log cleared first, the
  // views refreshed afterwards whatever happened.
  TRewriteResult UpdateUnitNames(const String& Old, const String& New, TRewriteOptions Options, TRewriteMode Mode);
  Integer UpdatedCount() const { return FRewriter.UpdatedCount(); }

  // "Update the uses clause in ...?" as a warning with Yes, No, Cancel and
  // Yes to All.
  TPromptAnswer AskUpdateUses(const String& Message) override;

 private:
  TUsesRewriter FRewriter;
  foundation::ITarvixFlatXMLConfiguration* FSettings;  // borrowed
  IRenameHost& FHost;
};

}  // namespace app
