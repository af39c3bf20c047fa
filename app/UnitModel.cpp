#include "app/UnitModel.h"

#include <time.h>

#include <cmath>

#include "app/AppStrings.h"
#include "app/NodeStore.h"
#include "app/UnitFileIndex.h"
#include "foundation/Utils.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"

namespace app {

namespace {

constexpr TDateTime kStatisticsInterval = 50.0 / (24.0 * 60 * 60 * 1000);  // 50 ms as a fraction of a day

// Seconds of the system's coarse monotonic clock: read in a few
// nanoseconds, where the fine one costs more than many a uses entry, and
// a few milliseconds exact, which a 50 ms throttle and a table of whole
// seconds do not notice.
double CoarseSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The time of day from a steady clock: the throttle asks for it at every
// uses entry, and the wall clock's local time costs more than many an
// entry; a steady clock also never runs back when the wall clock is set.
TDateTime SteadyNow() {
  static const double start = CoarseSeconds();
  static const TDateTime base = Now();
  return base + (CoarseSeconds() - start) / 86400.0;
}

}  // namespace

TUnitModel::TUnitModel(IUnitNodeStore* store, const TUnitFileIndex* index)
    : Clock(&SteadyNow),
      FDelphiFiles(NewObject<TObjectDictionary<String, TDelphiFile*>>(TDictionaryOwnerships{doOwnsValues})),
      FDelphiFileList(NewObject<TObjectList<TDelphiFile>>(false)),
      FStats(NewObject<TStringList>()),
      FStore(store),
      FIndex(index) {}

TUnitModel::~TUnitModel() {
  FreeObject(FStats);
  FreeObject(FDelphiFileList);
  FreeObject(FDelphiFiles);
}

TDelphiFile* TUnitModel::NewDelphiFile(const String& UnitName, const String& FileName) {
  TDelphiFile* file = NewObject<TDelphiFile>();
  try {
    FDelphiFiles->Add(UpperCase(UnitName), file);
  } catch (...) {
    FreeObject(file);
    throw;
  }
  FDelphiFileList->Add(file);
  if (!FileName.empty()) FFilesByName.emplace(std::hash<String>()(FileName), file);
  return file;
}

TDelphiFile* TUnitModel::FindDelphiFile(const String& UnitName) const {
  TDelphiFile* file = nullptr;
  FDelphiFiles->TryGetValue(UpperCase(UnitName), file);
  return file;
}

TDelphiFile* TUnitModel::FindDelphiFileByFilename(const String& FileName) const {
  auto [from, to] = FFilesByName.equal_range(std::hash<String>()(FileName));
  for (auto it = from; it != to; ++it)
    if (it->second->FUnitInfo && it->second->FUnitInfo->Filename() == FileName) return it->second;
  return nullptr;
}

TNodeObject* TUnitModel::GetNodeObject(PUnitNode Node) const {
  return Node && FStore ? FStore->GetNodeData(Node) : nullptr;
}

PUnitNode TUnitModel::GetLinkedNode(PUnitNode Node) const {
  if (!Node) return nullptr;
  TNodeObject* data = GetNodeObject(Node);
  return data && data->FLink ? data->FLink : Node;
}

void TUnitModel::ResetScanCounters() {
  FScannedFiles = FParsedFileCount = FLineCount = FDeppestScanDepth = FScanDepth = 0;
  FLastScanNode = nullptr;
}

void TUnitModel::WriteRow(Integer row, const String& caption, const String& value) {
  String text = caption + u"=" + value;
  if (row < FStats->Count()) FStats->SetStrings(row, text);
  else FStats->Add(text);
}

void TUnitModel::UpdateStatistics(bool Force) {
  if (FClosing) return;
  const TDateTime now = Clock();
  if (!Force && FNextStatusUpdate != 0 && now <= FNextStatusUpdate) return;
  FNextStatusUpdate = now + kStatisticsInterval;

  const auto seconds = static_cast<Integer>(std::max(0.0, std::floor((now - FStartTime) * 86400.0 + 1e-6)));
  auto grouped = [](Integer n) { return foundation::IntToStrGrouped(static_cast<Cardinal>(std::max(n, 0))); };
  Integer row = 0;
  WriteRow(row++, SStatElapsedTime, foundation::FormatDuration(seconds));
  WriteRow(row++, SStatProcessedFiles, grouped(FScannedFiles));
  WriteRow(row++, SStatTotalUsedUnits, grouped(FDelphiFiles->Count()));
  WriteRow(row++, SStatUniqueParsedFiles, grouped(FParsedFileCount));
  WriteRow(row++, SStatTotalLinesOfCode, grouped(FLineCount));
  WriteRow(row++, SStatSearchPathFiles, grouped(FIndex ? FIndex->Count() : 0));
  WriteRow(row++, SStatDeepestScanDepth, IntToStr(FDeppestScanDepth));
  if (FBusy) WriteRow(row++, SStatCurrentScanDepth, IntToStr(FScanDepth));
  while (FStats->Count() > row) FStats->Delete(FStats->Count() - 1);
  if (OnStatistics) OnStatistics(FStats, FBusy ? GetNodePath(FLastScanNode) : String());
}

String TUnitModel::GetNodePath(PUnitNode Node) const {
  String path;
  for (PUnitNode n = Node; n; n = FStore->GetNodeParent(n)) {
    TNodeObject* data = GetNodeObject(n);
    String name = data && data->FDelphiFile ? data->FDelphiFile->FUnitInfo->DelphiUnitName() : String();
    path = n == Node ? name : name + SNodePathSeparator + path;
  }
  return path;
}

void TUnitModel::Clear() {
  FDelphiFileList->Clear();
  FFilesByName.clear();
  FDelphiFiles->Clear();
  FStats->Clear();
}

}  // namespace app

QM_CLASS_IMPL(app::TDelphiFile)

QM_CLASS_IMPL(app::TNodeObject)
