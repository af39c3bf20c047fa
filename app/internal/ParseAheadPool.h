#pragma once
// Parsing ahead of the scan. The scan walks the tree depth first on one
// thread; while it does, worker threads parse the files it will reach next.
// A parsed file's entries are resolved through the index (read only by
// then) and the files nobody has claimed yet are queued, the newest taken
// first, so that the workers stay just ahead of the walk. The walk parses
// an unclaimed file itself and waits only for one a worker is parsing.
// A reading error stays with its file until the walk reaches it, so that
// the scan fails where it would have failed without the workers.
//
// The pool may start before the index is built: the workers then parse
// the roots in the gaps the indexing's own loops leave them (the loops run
// on the same threads and come first), and resolve those files' entries
// once the index is done.

#include <array>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "app/Forward.h"
#include "app/internal/ParallelFor.h"
#include "foundation/parser/PascalUnits.h"
#include "platform/rtl/Objects.h"

namespace app_detail {

class TWorkerTeam;

// Where a file stands in the pool.
enum class TParseState : uint8_t { Queued, Parsing, Done, Taken };

// A file's place in the pool. The walk looks it up once a uses entry and
// learns from it both whether the file is registered and its parse.
struct TParseSlot {
  // Claimed (Queued to Parsing) by whoever parses the file; Done is set
  // under the pool's lock once the results are in place, so that a walk
  // waiting for the slot is woken.
  std::atomic<TParseState> State{TParseState::Queued};
  bool Known = false;
  Ref<foundation::IUnitInfo> Info;
  std::exception_ptr Error;
  // The unit the walk registered for the file once it took it: the walk's
  // alone, never touched by a worker.
  app::TDelphiFile* Registered = nullptr;
};

// Whether the index may be read when the pool starts.
enum class TIndexState : uint8_t { Built, Building };

class TParseAheadPool final : public TLoopRunner {
 public:
  using TBeforeParse = std::function<void(const String& FileName)>;

  // The team's threads parse beside the walk until the pool goes; the
  // index and the team are borrowed and the team must be idle. A built
  // index must not change while the pool lives; one still building is
  // not read before IndexBuilt.
  TParseAheadPool(const app::TUnitFileIndex& index, TWorkerTeam& team, TBeforeParse beforeParse,
                  TIndexState state = TIndexState::Built);
  // Stops the workers; a file being parsed is finished first.
  ~TParseAheadPool();
  TParseAheadPool(const TParseAheadPool&) = delete;
  TParseAheadPool& operator=(const TParseAheadPool&) = delete;

  using TState = TParseState;
  using TSlot = TParseSlot;

  // Files the walk will reach in this order (the roots).
  void Expect(const std::vector<String>& files);
  // The file's slot, made when new (and then parsed by whoever comes first).
  TSlot& SlotFor(const String& file);
  // The information of the file of a slot SlotFor gave, parsed by a worker
  // or now with `extractor`; the result is GetUsedUnits's, and its error is
  // raised here.
  bool Take(TSlot& slot, const String& file, foundation::TPascalUnitExtractor& extractor,
            Ref<foundation::IUnitInfo>& info);
  // The index is built and read only from now on: the entries of the files
  // parsed meanwhile are resolved by the workers, the first parsed first.
  void IndexBuilt();
  // The indexing's loops: ParallelFor on the workers, which take its
  // indexes before any file. One loop at a time.
  void RunLoop(size_t count, const TLoopBody& body) override;

 private:
  // The slots are spread over shards of their own locks: the walk looks a
  // slot up for every file while the workers add the files they find, and
  // one lock for all of it kept the walk waiting for the workers.
  struct TShard {
    std::mutex Lock;
    std::unordered_map<String, TSlot> Slots;  // the nodes never move
  };
  static constexpr size_t kShards = 64;
  // A slot and its file, the slot's key.
  struct TQueued {
    TSlot* Slot = nullptr;
    const String* File = nullptr;
  };

  // The file's slot, made Queued when new; `added` tells which.
  TQueued SlotOf(const String& file, bool& added);
  // Parses one file, queues the files its entries name and keeps the
  // results in `result`.
  void Parse(const String& file, foundation::TPascalUnitExtractor& extractor, TSlot& result);
  // The found files the entries name, in the entries' order.
  std::vector<String> Resolve(foundation::IUnitInfo* info) const;
  // Queues the files nobody has met yet, the first entry taken first.
  void Queue(const std::vector<String>& files);
  // Wakes as many idle workers as files were queued, not all of them: the
  // rest would only find the queue empty again.
  void WakeWorkers(size_t queued);
  // Which slots a thread may claim: the workers only queued ones, the walk
  // also one it took before and asks for again.
  enum class TClaim : uint8_t { New, AgainToo };
  // To Parsing; false when another thread has the slot or it is done.
  static bool Claim(TSlot& slot, TClaim claim);
  // A loop of the indexing's, run by its caller and the workers that join.
  struct TLoop {
    size_t Count = 0;
    const TLoopBody* Body = nullptr;
    std::atomic<size_t> Next{0};
    size_t Joined = 0;  // workers in it, under FLock
    std::mutex ErrorLock;
    std::exception_ptr Error;
  };
  // Takes the loop's indexes until none is left.
  static void RunIndexes(TLoop& loop);
  // What a worker does next, in this order; none when the pool stops.
  enum class TTask : uint8_t { Stop, Loop, Resolve, Parse };
  TTask NextLocked(std::unique_lock<std::mutex>& lock);
  void JoinLoop(std::unique_lock<std::mutex>& lock);
  void ResolveOne(std::unique_lock<std::mutex>& lock);
  void ParseOne(std::unique_lock<std::mutex>& lock, foundation::TPascalUnitExtractor& extractor);
  void WorkerLoop(foundation::TPascalUnitExtractor& extractor);

  const app::TUnitFileIndex& FIndex;
  TWorkerTeam& FTeam;
  TBeforeParse FBeforeParse;
  std::array<TShard, kShards> FShards;
  std::mutex FLock;                   // the queue, stopping and waiting
  std::condition_variable FWork;      // a file was queued, or stop
  std::condition_variable FFinished;  // a worker finished the file the walk waits for
  std::condition_variable FLoopLeft;  // a worker left the loop
  const TSlot* FAwaited = nullptr;    // the slot the walk waits for, if it waits
  std::vector<TQueued> FQueue;  // newest last
  TLoop* FLoop = nullptr;       // the indexing's loop running, if any
  bool FIndexBuilt = true;
  // Files parsed before the index was built, their entries unresolved:
  // each its own reference, since the walk may take the slot's meanwhile.
  std::vector<Ref<foundation::IUnitInfo>> FUnresolved;  // oldest first
  std::vector<Ref<foundation::IUnitInfo>> FToResolve;   // the next to resolve last
  bool FStopping = false;
  // One a worker: an extractor serves one thread.
  std::vector<TOwned<foundation::TPascalUnitExtractor>> FExtractors;
};

}  // namespace app_detail
