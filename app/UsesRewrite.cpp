/*
 * Renames units across a scanned tree in two phases: first everything is planned, then it is
 * committed at once. UpdateUnitNames walks the nodes, and for each matching unit plans the
 * declaration and file moves at its base node and the uses entry in the parent's file. FPlan
 * collects the text changes and moves, while FDeclarations and FEntries remember what the model
 * must learn later. Only after a commit that reports Done does ApplyToModel bring names, file
 * names and positions up to date, so positions read while planning are still those of the scan.
 */
#include "app/UsesRewrite.h"

#include "app/AppStrings.h"
#include "app/NodeStore.h"
#include "app/ScanEngine.h"
#include "app/UnitModel.h"
#include "foundation/FileUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Strings.h"

using foundation::llError;
using foundation::llInfo;
using foundation::llWarning;

namespace app {

namespace {

// Letters beyond ASCII: Pascal takes any letter, and the code base has no
// table of them; what is refused are the blanks, signs and marks that can
// stand in a pasted name (Latin-1's signs, × and ÷, the general
// punctuation, the wide blank, the byte-order mark and U+FFFD).
bool IsLetter(Char c) {
  if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_') return true;
  // The rest below 0xC0 goes, the no-break space 0xA0 among it, while é (0xE9) passes.
  if (c < 0xC0 || c == 0xD7 || c == 0xF7) return false;
  if ((c >= 0x2000 && c <= 0x206F) || c == 0x3000 || c == 0xFEFF || c == 0xFFFD) return false;
  return true;
}

bool IsDigit(Char c) { return c >= u'0' && c <= u'9'; }

// Stops a run before it changes anything; the reason goes to the log.
struct TRefusal {
  String Reason;
};

// Where the unit's name stands in the quoted file name of an "in" clause:
// the parser points at the first character after the quote, and the name
// may follow a folder ('src\Foo.pas').
Integer InFileNamePosition(const String& text, Integer position, const String& name) {
  // A position outside the text is handed back as it came; ReplaceTextAt turns down those of zero
  // or less.
  if (position <= 0 || static_cast<size_t>(position) >= text.size()) return position;
  size_t stop = text.find_first_of(u"'\r\n", static_cast<size_t>(position));
  if (stop == String::npos) stop = text.size();
  // The name is sought after the last folder separator before the closing quote or line end. With
  // src\Foo.pas starting at 10, the backslash is at 13, so start becomes 14; Foo ends at 17, where
  // a dot follows, and 14 is returned.
  size_t start = static_cast<size_t>(position);
  for (size_t k = start; k < stop; ++k)
    if (text[k] == u'\\' || text[k] == u'/') start = k + 1;
  const size_t after = start + name.size();
  // The whole base name must match: for Foo, a file FooBar.pas fails because B follows, and the
  // original position is returned. Testing after against stop first keeps text[after] within the
  // text.
  if (after <= stop && SameText(StringView(text).substr(start, name.size()), name) &&
      (after == stop || text[after] == u'.'))
    return static_cast<Integer>(start);
  return position;
}

}  // namespace

bool IsValidUnitName(const String& Name) {
  if (Name.empty()) return false;
  // True while the next character would open a dotted part, where a digit is not allowed: Foo.Bar2
  // passes, Foo.2Bar does not.
  bool partStart = true;
  for (Char c : Name) {
    if (c == u'.') {
      if (partStart) return false;  // "..", a leading dot
      partStart = true;
      continue;
    }
    if (!(IsLetter(c) || (!partStart && IsDigit(c)))) return false;
    partStart = false;
  }
  return !partStart;  // a trailing dot
}

TUsesRewriter::TUsesRewriter(TUnitModel& Model, IRewriteFiles& Files, ILogSink& Log, IRewritePrompt* Prompt)
    : FModel(Model), FFiles(Files), FLog(Log), FPrompt(Prompt) {}

void TUsesRewriter::Log(const String& Text, foundation::TLogLevel Level) { FLog.Log(Text, Level, 0); }

// Unwinds to the handler in UpdateUnitNames, which ends the run before the commit. TRefusal is not
// an Exception, so it needs that handler of its own.
void TUsesRewriter::Refuse(const String& Reason) { throw TRefusal{Reason}; }

// Never returns false: a bad name leaves by way of Refuse.
bool TUsesRewriter::CheckNewName(const String& Name) {
  if (!IsValidUnitName(Name)) Refuse(Format(SInvalidUnitName, {Name}));
  return true;
}

String TUsesRewriter::GetNodeOldUnitName(PUnitNode Node) const {
  // The model keeps its names until the run commits, so the declared name
  // is the old one throughout; a previous name is a former run's.
  TNodeObject* data = FModel.GetNodeObject(Node);
  if (!data || !data->FDelphiFile || !data->FDelphiFile->FUnitInfo) return String();
  return data->FDelphiFile->FUnitInfo->DelphiUnitName();
}

// Rename compares the whole name without regard to case; the other mode needs FPattern, which
// UpdateUnitNames sets before the walk starts.
bool TUsesRewriter::UnitNameMatches(const String& Name) const {
  if (FMode == TRewriteMode::Rename) return SameText(Name, FOld);
  return FPattern->IsMatch(Name);
}

String TUsesRewriter::ReplaceUnitName(const String& Name) const {
  if (!UnitNameMatches(Name)) return Name;
  // The match above covers the whole name, so the whole name is replaced: with Old foo and New
  // Bar, FOO becomes Bar. Callers compare the result with the old name to see whether there is
  // anything to do.
  if (FMode == TRewriteMode::Rename) return StringReplace(Name, FOld, FNew, TReplaceFlags{rfReplaceAll, rfIgnoreCase});
  return FPattern->Replace(Name, FNew);
}

TRewriteResult TUsesRewriter::UpdateUnitNames(const String& Old, const String& New, TRewriteOptions Options,
                                              TRewriteMode Mode) {
  FOld = Old;
  FNew = New;
  FOptions = Options;
  FMode = Mode;
  FUpdatedCount = 0;
  FPlan = std::make_unique<TRewritePlan>();
  FDeclarations.clear();
  FEntries.clear();
  FPlannedEntries.clear();
  FPattern.reset();
  IUnitNodeStore* store = FModel.Store();
  PUnitNode remembered = Options.Prompt ? store->FocusedNode() : nullptr;
  // Runs on every way out, including cancel and refusal: the focus that the prompts moved is put
  // back and the plan is dropped. ApplyToModel needs the plan and so must be called before this
  // function returns.
  TScopeExit reselect([&] {
    if (remembered) store->SelectNodeEx(remembered, TSelectScroll::IntoView);
    FPlan.reset();  // the run's bytes go with it
  });

  if (Options.Dummy) Log(SDummyRunStart, llWarning);
  bool prompting = Options.Prompt && FPrompt;
  try {
    // In a rename New is itself the unit name and can be checked at once. In search and replace it
    // is only the replacement, so each resulting name is checked when it is planned.
    if (Mode == TRewriteMode::Rename) CheckNewName(New);
    else FPattern.emplace(Old);  // a bad pattern raises here, before anything is planned
    for (PUnitNode node = store->GetFirst(); node; node = store->GetNext(node)) {
      if (!UnitNameMatches(GetNodeOldUnitName(node))) continue;
      TDelphiFile* unit = FModel.GetNodeObject(node)->FDelphiFile;
      // A unit can have many nodes but has one base node, so its declaration and files are planned
      // once. This happens before the prompt, which asks about uses entries only.
      if (unit->FBaseNode == node) RenameUnitDeclaration(unit);
      PUnitNode parent = store->GetNodeParent(node);
      if (!parent) continue;  // a root stands in no uses clause
      TNodeObject* parentData = FModel.GetNodeObject(parent);
      if (!parentData || !parentData->FDelphiFile) continue;
      // Different nodes can stand for the same entry of the same parent unit. Checking before the
      // prompt avoids asking again about one that has been handled.
      if (FPlannedEntries.count({parentData->FDelphiFile, store->GetUserIndex(node)})) continue;
      if (prompting) {
        store->SelectNodeEx(node, TSelectScroll::IntoView);
        const String file = parentData->FDelphiFile->FUnitInfo->Filename();
        switch (FPrompt->AskUpdateUses(Format(SUpdateUsesPrompt, {file}))) {
          // Nothing has been committed yet, so leaving here discards the whole plan, including
          // entries already answered with Yes.
          case TPromptAnswer::Cancel: Log(SCancelledNoFiles, llWarning); return TRewriteResult::Cancelled;
          // Here continue goes on with the next node of the walk, while break below only leaves
          // the switch and lets the entry be planned.
          case TPromptAnswer::No: continue;
          case TPromptAnswer::YesToAll: prompting = false; break;
          case TPromptAnswer::Yes: break;
        }
      }
      UpdateUsesEntry(node);
    }
  } catch (const TRefusal& r) {
    Log(r.Reason, llError);
    Log(SStoppedNoFiles, llError);
    return TRewriteResult::Refused;
  } catch (const Exception& e) {  // a file that cannot be read, a bad pattern
    Log(e.Message(), llError);
    Log(SStoppedNoFiles, llError);
    return TRewriteResult::Refused;
  }

  // A dummy run plans like a real one but skips the commit. In the model it touches only the
  // previous names, which mark the units whose declaration would change; declared names, file
  // names and positions stay.
  if (Options.Dummy) {
    for (TDelphiFile* unit : *FModel.FDelphiFileList)
      if (unit->FUnitInfo) unit->FUnitInfo->SetPreviousUnitName(String());
    for (const TDeclaration& d : FDeclarations) d.Unit->FUnitInfo->SetPreviousUnitName(d.OldName);
    Log(Format(SFinishedUpdated, {FUpdatedCount}), llInfo);
    Log(SDummyRunEnd, llWarning);
    return TRewriteResult::Done;
  }
  // Outcomes other than Done return before ApplyToModel, so the model keeps describing the files
  // as they were scanned.
  switch (FPlan->Commit(FFiles, FLog)) {
    case TRewritePlan::TCommit::Done: break;
    case TRewritePlan::TCommit::Refused:
      Log(SStoppedNoFiles, llError);
      return TRewriteResult::Refused;
    case TRewritePlan::TCommit::Restored:
      Log(SStoppedNoFiles, llError);
      return TRewriteResult::Restored;
    case TRewritePlan::TCommit::NotRestored:
      Log(SStoppedNotRestored, llError);
      return TRewriteResult::NotRestored;
  }
  ApplyToModel();
  Log(Format(SFinishedUpdated, {FUpdatedCount}), llInfo);
  return TRewriteResult::Done;
}

bool TUsesRewriter::RenameUnitDeclaration(TDelphiFile* File) {
  const Ref<foundation::IUnitInfo>& info = File->FUnitInfo;
  const String oldName = info->DelphiUnitName();
  const String newName = ReplaceUnitName(oldName);
  if (newName == oldName) return false;  // a replacement that changes nothing moves nothing
  CheckNewName(newName);
  const String fileName = info->Filename();
  const String newFile = ExtractFilePath(fileName) + newName + ExtractFileExt(fileName);
  const Integer position = info->DelphiUnitNamePosition();
  if (position <= 0) {
    Log(Format(SUnitNameNotFound, {oldName}), llInfo);
    return false;
  }
  if (!FFiles.FileExists(fileName)) {
    Log(Format(SUnableToFindFile, {fileName}), llWarning);
    return false;
  }
  // The declaration is checked before the files are planned to move: a file
  // changed since the scan keeps its name as well as its text.
  TPlannedFile& planned = FPlan->File(fileName, FFiles);
  planned.Unit = File;
  // The start is clamped because substr throws when it lies beyond the end; a file that has become
  // shorter then yields an empty text, which counts as changed.
  const String found = planned.Text.substr(std::min<size_t>(position, planned.Text.size()), oldName.size());
  if (!SameText(found, oldName)) {
    Log(Format(STextChanged, {fileName, oldName, found}), llWarning);
    return false;
  }
  // When no file is found to move, the declaration is left alone too, so that unit name and file
  // name do not part.
  if (!RenameUnitFiles(fileName, newName, false)) return false;
  if (!ReplaceTextAt(planned, oldName, position, newName)) return false;
  Log(Format(SUpdatedUnitName, {newFile, oldName, newName}), llInfo);
  FDeclarations.push_back({File, oldName, newName, newFile});
  return true;
}

// Plans moves and returns whether there was at least one. For src\Foo.pas and the new name Bar,
// the first pass turns Foo.pas and Foo.dfm into Bar.pas and Bar.dfm. The history pass takes a full
// file name as its base, so Foo.pas.~1~ becomes Bar.pas.~1~.
bool TUsesRewriter::RenameUnitFiles(const String& FileName, const String& NewBaseName, bool HistoryPass) {
  const String folder = ExtractFilePath(FileName);
  const String base = HistoryPass ? ExtractFileName(FileName) : foundation::ExtractFileNameNoExt(FileName);
  bool result = false;
  for (const String& f : FFiles.ListFiles(folder, base + u".*")) {
    // Foo.pas and Foo.dfm for Foo.pas, not Foo.pas.bak; Foo.pas.~1~ in the
    // history pass.
    if (!SameText(ChangeFileExt(ExtractFileName(f), u""), base)) continue;
    const String target = ExtractFilePath(f) + NewBaseName + ExtractFileExt(f);
    FPlan->AddMove(f, target);
    result = true;
    Log((HistoryPass ? String(SHistoryPrefix) : String()) + Format(SFileRenamed, {f, target}), llInfo);
    // Each moved file brings its own history along. The call passes true for HistoryPass, which
    // ends the recursion after one level, and its result is ignored because having no history is
    // normal.
    if (!HistoryPass && FOptions.History)
      RenameUnitFiles(folder + u"__history" + PathDelim + ExtractFileName(f), NewBaseName + ExtractFileExt(f), true);
  }
  return result;
}

// Relies on the caller having checked that the node has a parent with a unit. The node's user
// index is its place in that parent's list of used units.
void TUsesRewriter::UpdateUsesEntry(PUnitNode Node) {
  IUnitNodeStore* store = FModel.Store();
  const String name = GetNodeOldUnitName(Node);
  const String newName = ReplaceUnitName(name);
  if (newName == name) return;
  CheckNewName(newName);
  TDelphiFile* parent = FModel.GetNodeObject(store->GetNodeParent(Node))->FDelphiFile;
  const Integer index = store->GetUserIndex(Node);
  foundation::TUsedUnitList* entries = parent->FUnitInfo->UsedUnits();
  if (index < 0 || index >= entries->Count()) return;
  // Recorded before the attempt, so an entry that fails is not tried, or warned about, again
  // through another node.
  FPlannedEntries.insert({parent, index});
  Ref<foundation::IUsedUnitInfo> entry = entries->Items(index);
  const String parentFile = parent->FUnitInfo->Filename();
  if (!UpdateUsesInFile(parentFile, parent, name, newName, entry->InFilePosition(), entry->Position())) return;
  Log(Format(SReplacedInUses, {name, newName, FPlan->FinalName(parentFile)}), llInfo);
  // The entry's name in the model changes only after the commit. The counter counts uses entries,
  // not files.
  FEntries.emplace_back(entry, newName);
  ++FUpdatedCount;
}

bool TUsesRewriter::UpdateUsesInFile(const String& FileName, TDelphiFile* Unit, const String& OldName,
                                     const String& NewName, Integer InFilePosition, Integer Position) {
  if (!FFiles.FileExists(FileName)) {
    Log(Format(SUnableToFindFile, {FileName}), llWarning);
    return false;
  }
  TPlannedFile& planned = FPlan->File(FileName, FFiles);
  // ApplyToModel finds the unit whose positions must move through this field, and passes over
  // files that have none.
  if (!planned.Unit) planned.Unit = Unit;
  // An entry such as Foo in 'src\Foo.pas' holds the name twice. Both results are stored before
  // they are combined, so success with the first cannot skip the second; one success is enough for
  // the entry to count.
  const bool a =
      InFilePosition > 0 &&
      ReplaceTextAt(planned, OldName, InFileNamePosition(planned.Text, InFilePosition, OldName), NewName);
  const bool b = ReplaceTextAt(planned, OldName, Position, NewName);
  return a || b;
}

bool TUsesRewriter::ReplaceTextAt(TPlannedFile& File, const String& OldName, Integer Position,
                                  const String& NewName) {
  if (Position <= 0) return false;
  String found;
  // Only Added counts as a change. Changed text costs just this one place and a warning, whereas a
  // new name the file cannot encode stops the whole run; Refuse throws, so that case does not run
  // on into the next.
  switch (FPlan->AddReplacement(File, Position, OldName, NewName, found)) {
    case TPlanResult::Added: return true;
    case TPlanResult::AlreadyPlanned: return false;
    case TPlanResult::NotEncodable: Refuse(Format(SNotEncodable, {File.FileName, NewName}));
    case TPlanResult::TextChanged:
      Log(Format(STextChanged, {File.FileName, OldName, found}), llWarning);
      return false;
  }
  return false;
}

void TUsesRewriter::ApplyToModel() {
  // Previous names are cleared for all units first, so that afterwards they show the latest run
  // only.
  for (TDelphiFile* unit : *FModel.FDelphiFileList)
    if (unit->FUnitInfo) unit->FUnitInfo->SetPreviousUnitName(String());
  // Every position of a changed file moves by the length changes made
  // before it in that file, whatever order the tree met them in.
  for (const auto& file : FPlan->Files()) {
    // A file that is only moved has no replacements, and its positions stay valid.
    if (file->Replacements.empty() || !file->Unit) continue;
    foundation::IUnitInfo* info = file->Unit->FUnitInfo.Get();
    if (info->DelphiUnitNamePosition() > 0)
      info->SetDelphiUnitNamePosition(info->DelphiUnitNamePosition() +
                                      TRewritePlan::Shift(*file, info->DelphiUnitNamePosition()));
    // All entries are visited, not just the renamed ones. If Foo becomes Barry at 5, an entry at
    // 40 moves to 42. Shift is given the position from before the run, so each one must be
    // adjusted exactly once.
    for (const Ref<foundation::IUsedUnitInfo>& e : *info->UsedUnits()) {
      if (e->Position() > 0) e->SetPosition(e->Position() + TRewritePlan::Shift(*file, e->Position()));
      if (e->InFilePosition() > 0)
        e->SetInFilePosition(e->InFilePosition() + TRewritePlan::Shift(*file, e->InFilePosition()));
    }
  }
  for (const auto& [entry, newName] : FEntries) entry->SetDelphiUnitName(newName);
  for (const TDeclaration& d : FDeclarations) {
    foundation::IUnitInfo* info = d.Unit->FUnitInfo.Get();
    // The plan is asked with the old file name, which therefore has to be read before it is
    // overwritten.
    info->SetFilename(FPlan->FinalName(info->Filename()));
    info->SetDelphiUnitName(d.NewName);
    info->SetPreviousUnitName(d.OldName);
  }
}

}  // namespace app
