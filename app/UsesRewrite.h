#pragma once
// Renaming a unit, or every unit whose name matches a regular expression:
// its declaration, its files (with their history copies when asked) and
// every uses entry of the last scan's tree that names it, by the positions
// the parser recorded. A run plans every change first (TRewritePlan) and
// then commits it all or nothing; the model follows only a commit. Prompts
// go through IRewritePrompt, which the window answers with its message box.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "app/Forward.h"
#include "app/RewritePlan.h"
#include "foundation/Types.h"
#include "foundation/parser/PascalUnits.h"
#include "platform/rtl/RegularExpressions.h"
#include "platform/rtl/Types.h"

namespace app {

// Dotted identifiers: each part a letter or "_", then letters, digits and
// "_"; a blank, a path delimiter, ".." or any other character is refused.
bool IsValidUnitName(const String& Name);

enum class TRewriteMode : uint8_t { Rename, SearchAndReplace };

struct TRewriteOptions {
  bool Prompt = false;   // ask before each uses entry
  bool Dummy = false;    // plan and log only
  bool History = false;  // rename the copies in "__history" too
};

enum class TPromptAnswer : uint8_t { Yes, No, Cancel, YesToAll };

struct IRewritePrompt {
  virtual ~IRewritePrompt() = default;
  // "Update the uses clause in "%s"?" with Yes, No, Cancel and Yes to All.
  virtual TPromptAnswer AskUpdateUses(const String& Message) = 0;
};

// How a run ended.
enum class TRewriteResult : uint8_t {
  Done,         // committed (or a dummy run finished)
  Cancelled,    // Cancel at a prompt: nothing changed
  Refused,      // found before any change: an invalid name, a name the
                // encoding cannot hold, a target that exists, a file that
                // cannot be read
  Restored,     // a step failed and everything was put back
  NotRestored,  // a step failed and not everything could be put back
};

class TUsesRewriter {
 public:
  // All borrowed; the prompt may be nil when no run prompts.
  TUsesRewriter(TUnitModel& Model, IRewriteFiles& Files, ILogSink& Log, IRewritePrompt* Prompt);

  // Old is the unit name (Rename) or the pattern (Search and Replace), New
  // the new name or the replacement. The window clears its log first and
  // refreshes its views afterwards.
  TRewriteResult UpdateUnitNames(const String& Old, const String& New, TRewriteOptions Options, TRewriteMode Mode);
  Integer UpdatedCount() const { return FUpdatedCount; }

 private:
  // The run's routines by the design's names.
  String GetNodeOldUnitName(PUnitNode Node) const;
  bool UnitNameMatches(const String& Name) const;
  String ReplaceUnitName(const String& Name) const;
  bool RenameUnitDeclaration(TDelphiFile* File);
  bool RenameUnitFiles(const String& FileName, const String& NewBaseName, bool HistoryPass);
  void UpdateUsesEntry(PUnitNode Node);
  bool UpdateUsesInFile(const String& FileName, TDelphiFile* Unit, const String& OldName, const String& NewName,
                        Integer InFilePosition, Integer Position);
  bool ReplaceTextAt(TPlannedFile& File, const String& OldName, Integer Position, const String& NewName);

  void Log(const String& Text, foundation::TLogLevel Level);
  // Stops the run before any change: the reason is logged.
  [[noreturn]] void Refuse(const String& Reason);
  bool CheckNewName(const String& Name);
  void ApplyToModel();

  TUnitModel& FModel;
  IRewriteFiles& FFiles;
  ILogSink& FLog;
  IRewritePrompt* FPrompt;

  // One run's values.
  String FOld, FNew;
  TRewriteOptions FOptions;
  TRewriteMode FMode = TRewriteMode::Rename;
  // Search and Replace: the pattern compiled once for the run, as the
  // class functions would compile it for every name.
  std::optional<TRegEx> FPattern;
  Integer FUpdatedCount = 0;
  std::unique_ptr<TRewritePlan> FPlan;
  // Declarations renamed: the unit, its old name, its new name and file.
  struct TDeclaration {
    TDelphiFile* Unit;
    String OldName, NewName, NewFile;
  };
  std::vector<TDeclaration> FDeclarations;
  // Entries renamed, with their new names.
  std::vector<std::pair<Ref<foundation::IUsedUnitInfo>, String>> FEntries;
  // Entries met already, by their unit and index: a unit shown at several
  // nodes is asked about and replaced once.
  std::set<std::pair<const TDelphiFile*, Integer>> FPlannedEntries;
};

}  // namespace app
