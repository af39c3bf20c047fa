#pragma once
// Parsing ahead of the scan. The scan walks the tree depth first on one
// thread; while it does, worker threads parse the files it will reach next.
// A parsed file's entries are resolved through the index (read only by
// then) and the files nobody has claimed yet are queued, the newest taken
// first, so that the workers stay just ahead of the walk. The walk parses
// an unclaimed file itself and waits only for one a worker is parsing.
// A reading error stays with its file until the walk reaches it, so that
// the scan fails where it would have failed without the workers.

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "app/Forward.h"
#include "foundation/parser/PascalUnits.h"
#include "platform/rtl/Objects.h"

namespace app_detail {

class TParseWorker;

class TParseAheadPool {
 public:
  using TBeforeParse = std::function<void(const String& FileName)>;

  // `workers` threads beside the walk; the index is borrowed and must not
  // change while the pool lives.
  TParseAheadPool(const app::TUnitFileIndex& index, Integer workers, TBeforeParse beforeParse);
  // Stops the workers; a file being parsed is finished first.
  ~TParseAheadPool();
  TParseAheadPool(const TParseAheadPool&) = delete;
  TParseAheadPool& operator=(const TParseAheadPool&) = delete;

  // Files the walk will reach in this order (the roots).
  void Expect(const std::vector<String>& files);
  // The file's information, parsed by a worker or now with `extractor`; the
  // result is GetUsedUnits's, and its error is raised here.
  bool Take(const String& file, foundation::TPascalUnitExtractor& extractor, Ref<foundation::IUnitInfo>& info);

 private:
  friend class TParseWorker;
  enum class TState : uint8_t { Queued, Parsing, Done, Taken };
  struct TSlot {
    TState State = TState::Queued;
    bool Known = false;
    Ref<foundation::IUnitInfo> Info;
    std::exception_ptr Error;
  };

  // Parses one file and publishes it; answers whether GetUsedUnits raised.
  void Parse(const String& file, foundation::TPascalUnitExtractor& extractor, TSlot& result);
  // The found files the entries name, in the entries' order.
  std::vector<String> Resolve(foundation::IUnitInfo* info) const;
  // Queues the files nobody has met yet, the first entry taken first;
  // answers how many it queued.
  size_t QueueLocked(const std::vector<String>& files);
  // Wakes as many idle workers as files were queued, not all of them: the
  // rest would only find the queue empty again.
  void WakeWorkers(size_t queued);
  // A worker's next file; false when the pool stops.
  bool NextLocked(std::unique_lock<std::mutex>& lock, String& file);
  void WorkerLoop(foundation::TPascalUnitExtractor& extractor);

  const app::TUnitFileIndex& FIndex;
  TBeforeParse FBeforeParse;
  std::mutex FLock;
  std::condition_variable FWork;      // a file was queued, or stop
  std::condition_variable FFinished;  // a worker finished the file the walk waits for
  const TSlot* FAwaited = nullptr;    // the slot the walk waits for, if it waits
  std::unordered_map<String, TSlot> FSlots;
  std::vector<String> FQueue;  // newest last
  bool FStopping = false;
  std::vector<TOwned<TParseWorker>> FWorkers;
};

}  // namespace app_detail
