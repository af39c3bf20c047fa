#include "app/internal/ParallelFor.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <vector>

#include "platform/rtl/Threads.h"

namespace app_detail {

namespace {

class TForWorker : public TThread {
  QM_CLASS(TForWorker, TThread)
 public:
  explicit TForWorker(const std::function<void()>* loop) : TThread(false), FLoop(loop) {}

 protected:
  void Execute() override { (*FLoop)(); }

 private:
  const std::function<void()>* FLoop;  // borrowed: ParallelFor waits for the worker
};
QM_CLASS_IMPL(TForWorker)


}  // namespace

void ParallelFor(size_t count, Integer threads, const std::function<void(size_t)>& body) {
  if (threads <= 1 || count <= 1) {
    for (size_t i = 0; i < count; ++i) body(i);
    return;
  }
  std::atomic<size_t> next{0};
  std::mutex lock;
  std::exception_ptr error;
  const std::function<void()> loop = [&] {
    for (size_t i; (i = next.fetch_add(1)) < count;) {
      try {
        body(i);
      } catch (...) {
        std::lock_guard<std::mutex> guard(lock);
        if (!error) error = std::current_exception();
        next.store(count);
      }
    }
  };
  std::vector<TOwned<TForWorker>> workers;
  const size_t extra = std::min(count, static_cast<size_t>(threads)) - 1;
  for (size_t i = 0; i < extra; ++i) workers.push_back(MakeOwned<TForWorker>(&loop));
  loop();
  for (auto& w : workers) w->WaitFor();
  if (error) std::rethrow_exception(error);
}

}  // namespace app_detail
