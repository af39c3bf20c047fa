#include "app/internal/ParseAheadPool.h"

#include "app/UnitFileIndex.h"
#include "platform/rtl/Threads.h"

namespace app_detail {

using foundation::IUnitInfo;
using foundation::TPascalUnitExtractor;

// One worker: its own extractor, since an extractor serves one thread.
class TParseWorker : public TThread {
  QM_CLASS(TParseWorker, TThread)
 public:
  explicit TParseWorker(TParseAheadPool* pool)
      : TThread(false), FPool(pool), FExtractor(MakeOwned<TPascalUnitExtractor>(nullptr)) {}

 protected:
  void Execute() override { FPool->WorkerLoop(*FExtractor); }

 private:
  TParseAheadPool* FPool;  // borrowed: the pool frees its workers first
  TOwned<TPascalUnitExtractor> FExtractor;
};
QM_CLASS_IMPL(TParseWorker)


TParseAheadPool::TParseAheadPool(const app::TUnitFileIndex& index, Integer workers, TBeforeParse beforeParse)
    : FIndex(index), FBeforeParse(std::move(beforeParse)) {
  for (Integer i = 0; i < workers; ++i) FWorkers.push_back(MakeOwned<TParseWorker>(this));
}

TParseAheadPool::~TParseAheadPool() {
  {
    std::lock_guard<std::mutex> lock(FLock);
    FStopping = true;
  }
  FWork.notify_all();
  for (auto& w : FWorkers) w->WaitFor();
  FWorkers.clear();
}

void TParseAheadPool::Expect(const std::vector<String>& files) {
  {
    std::lock_guard<std::mutex> lock(FLock);
    QueueLocked(files);
  }
  FWork.notify_all();
}

void TParseAheadPool::WakeWorkers(size_t queued) {
  if (queued >= FWorkers.size()) {
    FWork.notify_all();
    return;
  }
  for (size_t i = 0; i < queued; ++i) FWork.notify_one();
}

std::vector<String> TParseAheadPool::Resolve(IUnitInfo* info) const {
  std::vector<String> files;
  foundation::TUsedUnitList* used = info->UsedUnits();
  files.reserve(static_cast<size_t>(used->Count()));
  String path;
  for (Integer i = 0; i < used->Count(); ++i)
    if (FIndex.FindUnitFileWithScopes(used->Items(i)->DelphiUnitName(), path)) files.push_back(path);
  return files;
}

size_t TParseAheadPool::QueueLocked(const std::vector<String>& files) {
  // Reversed, so that the first entry, which the walk reaches first, is the
  // newest and is taken first.
  size_t queued = 0;
  for (auto it = files.rbegin(); it != files.rend(); ++it)
    if (FSlots.try_emplace(*it).second) {
      FQueue.push_back(*it);
      ++queued;
    }
  return queued;
}

void TParseAheadPool::Parse(const String& file, TPascalUnitExtractor& extractor, TSlot& result) {
  if (FBeforeParse) FBeforeParse(file);
  try {
    result.Known = extractor.GetUsedUnits(file, result.Info);
  } catch (...) {
    result.Error = std::current_exception();
  }
  std::vector<String> next;
  if (!result.Error && result.Known) next = Resolve(result.Info.Get());
  if (next.empty()) return;
  size_t queued;
  {
    std::lock_guard<std::mutex> lock(FLock);
    queued = QueueLocked(next);
  }
  WakeWorkers(queued);
}

bool TParseAheadPool::NextLocked(std::unique_lock<std::mutex>& lock, String& file) {
  for (;;) {
    FWork.wait(lock, [&] { return FStopping || !FQueue.empty(); });
    if (FStopping) return false;
    file = std::move(FQueue.back());
    FQueue.pop_back();
    // The walk may have claimed it meanwhile.
    if (FSlots[file].State == TState::Queued) return true;
  }
}

void TParseAheadPool::WorkerLoop(TPascalUnitExtractor& extractor) {
  std::unique_lock<std::mutex> lock(FLock);
  String file;
  while (NextLocked(lock, file)) {
    FSlots[file].State = TState::Parsing;
    lock.unlock();
    TSlot parsed;
    Parse(file, extractor, parsed);
    lock.lock();
    TSlot& slot = FSlots[file];
    slot.Known = parsed.Known;
    slot.Info = std::move(parsed.Info);
    slot.Error = parsed.Error;
    slot.State = TState::Done;
    // Only the walk waits for a file, and only for one.
    if (FAwaited == &slot) FFinished.notify_one();
  }
}

bool TParseAheadPool::Take(const String& file, TPascalUnitExtractor& extractor, Ref<IUnitInfo>& info) {
  std::unique_lock<std::mutex> lock(FLock);
  TSlot& slot = FSlots[file];  // stays put: the map's nodes never move
  if (slot.State == TState::Queued || slot.State == TState::Taken) {
    slot.State = TState::Parsing;
    lock.unlock();
    TSlot parsed;
    Parse(file, extractor, parsed);
    lock.lock();
    slot.State = TState::Taken;
    lock.unlock();
    info = std::move(parsed.Info);
    if (parsed.Error) std::rethrow_exception(parsed.Error);
    return parsed.Known;
  }
  FAwaited = &slot;
  FFinished.wait(lock, [&] { return slot.State == TState::Done; });
  FAwaited = nullptr;
  slot.State = TState::Taken;
  info = std::move(slot.Info);
  const bool known = slot.Known;
  std::exception_ptr error = std::move(slot.Error);
  lock.unlock();
  if (error) std::rethrow_exception(error);
  return known;
}

}  // namespace app_detail
