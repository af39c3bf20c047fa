#include "app/internal/ParseAheadPool.h"

#include "app/UnitFileIndex.h"
#include "app/internal/WorkerTeam.h"

namespace app_detail {

using foundation::IUnitInfo;
using foundation::TPascalUnitExtractor;

TParseAheadPool::TParseAheadPool(const app::TUnitFileIndex& index, TWorkerTeam& team, TBeforeParse beforeParse,
                                 TIndexState state)
    : FIndex(index), FTeam(team), FBeforeParse(std::move(beforeParse)), FIndexBuilt(state == TIndexState::Built) {
  for (size_t i = 0; i < team.Size(); ++i) FExtractors.push_back(MakeOwned<TPascalUnitExtractor>(nullptr));
  FTeam.Start([this](size_t worker) { WorkerLoop(*FExtractors[worker]); });
}

TParseAheadPool::~TParseAheadPool() {
  {
    std::lock_guard<std::mutex> lock(FLock);
    FStopping = true;
  }
  FWork.notify_all();
  try {
    FTeam.Wait();
  } catch (...) {
    // Nothing to raise from here: the workers keep every error in the slot
    // of the file it belongs to, which the walk raises when it gets there.
  }
}

void TParseAheadPool::Expect(const std::vector<String>& files) { Queue(files); }

void TParseAheadPool::WakeWorkers(size_t queued) {
  if (queued >= FExtractors.size()) {
    FWork.notify_all();
    return;
  }
  for (size_t i = 0; i < queued; ++i) FWork.notify_one();
}

TParseAheadPool::TQueued TParseAheadPool::SlotOf(const String& file, bool& added) {
  TShard& shard = FShards[std::hash<String>()(file) % kShards];
  std::lock_guard<std::mutex> lock(shard.Lock);
  auto [it, isNew] = shard.Slots.try_emplace(file);
  added = isNew;
  return TQueued{&it->second, &it->first};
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

void TParseAheadPool::Queue(const std::vector<String>& files) {
  // Reversed, so that the first entry, which the walk reaches first, is the
  // newest and is taken first. A file queued before and not yet started is
  // queued again on top: the walk is about to reach it (many roots are
  // also named by other units, long before the walk gets to them as
  // roots), and the entry left below is skipped when its turn comes.
  std::vector<TQueued> fresh;
  fresh.reserve(files.size());
  for (auto it = files.rbegin(); it != files.rend(); ++it) {
    bool added;
    const TQueued queued = SlotOf(*it, added);
    if (added || queued.Slot->State.load() == TState::Queued) fresh.push_back(queued);
  }
  if (fresh.empty()) return;
  {
    std::lock_guard<std::mutex> lock(FLock);
    FQueue.insert(FQueue.end(), fresh.begin(), fresh.end());
  }
  WakeWorkers(fresh.size());
}

void TParseAheadPool::Parse(const String& file, TPascalUnitExtractor& extractor, TSlot& result) {
  if (FBeforeParse) FBeforeParse(file);
  try {
    result.Known = extractor.GetUsedUnits(file, result.Info);
  } catch (...) {
    result.Error = std::current_exception();
  }
  if (result.Error || !result.Known) return;
  {
    std::lock_guard<std::mutex> lock(FLock);
    if (!FIndexBuilt) {
      FUnresolved.push_back(result.Info);
      return;
    }
  }
  Queue(Resolve(result.Info.Get()));
}

void TParseAheadPool::IndexBuilt() {
  size_t files;
  {
    std::lock_guard<std::mutex> lock(FLock);
    FIndexBuilt = true;
    FToResolve.assign(FUnresolved.rbegin(), FUnresolved.rend());
    FUnresolved.clear();
    files = FToResolve.size();
  }
  WakeWorkers(files);
}

void TParseAheadPool::RunIndexes(TLoop& loop) {
  for (size_t i; (i = loop.Next.fetch_add(1)) < loop.Count;) {
    try {
      (*loop.Body)(i);
    } catch (...) {
      std::lock_guard<std::mutex> guard(loop.ErrorLock);
      if (!loop.Error) loop.Error = std::current_exception();
      loop.Next.store(loop.Count);
    }
  }
}

void TParseAheadPool::RunLoop(size_t count, const TLoopBody& body) {
  TLoop loop;
  loop.Count = count;
  loop.Body = &body;
  {
    std::lock_guard<std::mutex> lock(FLock);
    FLoop = &loop;
  }
  FWork.notify_all();
  RunIndexes(loop);
  {
    // No worker joins once the loop is gone; those in it finish their index.
    std::unique_lock<std::mutex> lock(FLock);
    FLoop = nullptr;
    FLoopLeft.wait(lock, [&] { return loop.Joined == 0; });
  }
  if (loop.Error) std::rethrow_exception(loop.Error);
}

bool TParseAheadPool::Claim(TSlot& slot, TClaim claim) {
  TState state = slot.State.load();
  while (state == TState::Queued || (claim == TClaim::AgainToo && state == TState::Taken))
    if (slot.State.compare_exchange_weak(state, TState::Parsing)) return true;
  return false;
}

TParseAheadPool::TTask TParseAheadPool::NextLocked(std::unique_lock<std::mutex>& lock) {
  const auto loopOpen = [&] { return FLoop && FLoop->Next.load() < FLoop->Count; };
  for (;;) {
    FWork.wait(lock, [&] { return FStopping || loopOpen() || !FToResolve.empty() || !FQueue.empty(); });
    if (FStopping) return TTask::Stop;
    // The indexing is what the walk waits for; resolving finds the files
    // to parse. A loop's last indexes may be taken between the wait and
    // here, without the lock: then the next task, or the wait again.
    if (loopOpen()) return TTask::Loop;
    if (!FToResolve.empty()) return TTask::Resolve;
    if (!FQueue.empty()) return TTask::Parse;
  }
}

void TParseAheadPool::JoinLoop(std::unique_lock<std::mutex>& lock) {
  TLoop& loop = *FLoop;
  ++loop.Joined;
  lock.unlock();
  RunIndexes(loop);
  lock.lock();
  if (--loop.Joined == 0) FLoopLeft.notify_all();
}

void TParseAheadPool::ResolveOne(std::unique_lock<std::mutex>& lock) {
  Ref<IUnitInfo> info = std::move(FToResolve.back());
  FToResolve.pop_back();
  lock.unlock();
  try {
    Queue(Resolve(info.Get()));
  } catch (...) {
    // Only parsing ahead is lost: the walk finds and parses these files
    // itself.
  }
  info = Ref<IUnitInfo>();
  lock.lock();
}

void TParseAheadPool::ParseOne(std::unique_lock<std::mutex>& lock, TPascalUnitExtractor& extractor) {
  const TQueued next = FQueue.back();
  FQueue.pop_back();
  // The walk may have claimed it meanwhile.
  if (!Claim(*next.Slot, TClaim::New)) return;
  lock.unlock();
  // The slot is this worker's until it is Done; whatever goes wrong is
  // the file's error, so that the walk never waits for it in vain.
  try {
    Parse(*next.File, extractor, *next.Slot);
  } catch (...) {
    if (!next.Slot->Error) next.Slot->Error = std::current_exception();
  }
  lock.lock();
  next.Slot->State.store(TState::Done);
  // Only the walk waits for a file, and only for one.
  if (FAwaited == next.Slot) FFinished.notify_one();
}

void TParseAheadPool::WorkerLoop(TPascalUnitExtractor& extractor) {
  std::unique_lock<std::mutex> lock(FLock);
  for (;;) {
    switch (NextLocked(lock)) {
      case TTask::Stop: return;
      case TTask::Loop: JoinLoop(lock); break;
      case TTask::Resolve: ResolveOne(lock); break;
      case TTask::Parse: ParseOne(lock, extractor); break;
    }
  }
}

TParseAheadPool::TSlot& TParseAheadPool::SlotFor(const String& file) {
  bool added;
  return *SlotOf(file, added).Slot;
}

bool TParseAheadPool::Take(TSlot& slot, const String& file, TPascalUnitExtractor& extractor, Ref<IUnitInfo>& info) {
  if (Claim(slot, TClaim::AgainToo)) {
    Parse(file, extractor, slot);
  } else if (slot.State.load() != TState::Done) {
    std::unique_lock<std::mutex> lock(FLock);
    FAwaited = &slot;
    FFinished.wait(lock, [&] { return slot.State.load() == TState::Done; });
    FAwaited = nullptr;
  }
  // Done, or parsed here: nobody else touches the slot now.
  info = std::move(slot.Info);
  const bool known = slot.Known;
  std::exception_ptr error = std::move(slot.Error);
  slot.Error = nullptr;
  slot.State.store(TState::Taken);
  if (error) std::rethrow_exception(error);
  return known;
}

}  // namespace app_detail
