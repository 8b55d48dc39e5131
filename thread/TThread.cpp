#include "thread/TThread.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "platform/LauncherError.h"
#include "platform/Pauses.h"
#include "thread/HandOff.h"
#include "thread/ThreadTexts.h"

struct TThread::State {
  // How far the thread got in putting itself at its level, which the creator waits for.
  enum class Launch { Pending, Running, Refused };

  std::mutex Lock;
  std::condition_variable Changed;
  bool FreeOnTerminate = false;
  TThreadPriority Level = TThreadPriority::Normal;
  Launch Launched = Launch::Pending;
  // Present only while the thread runs: once it has ended its id may name another thread.
  std::optional<platform::ThreadScheduling> Scheduling;
  bool Finished = false;
  std::exception_ptr Fatal;
};

namespace {

constexpr auto PauseLength = std::chrono::milliseconds(1);

// Counts the workers that have not finished. Never destroyed: workers still running while
// the program exits touch it last of all.
struct WorkerCount {
  std::mutex Lock;
  std::condition_variable Changed;
  int Running = 0;
  int Others = 0;  // threads that hold a TThread::Counted
};

WorkerCount& Workers() {
  static auto* workers = new WorkerCount;
  return *workers;
}

void CountWorker(int change) {
  WorkerCount& workers = Workers();
  std::lock_guard lock(workers.Lock);
  workers.Running += change;
  workers.Changed.notify_all();
}

}  // namespace

TThread::TThread() : State_(std::make_shared<State>()) {}

TThread::~TThread() {
  // The kept error goes with the worker; the thread's own reference to the state may
  // outlive this by a moment.
  std::lock_guard lock(State_->Lock);
  State_->Fatal = nullptr;
}

void TThread::Start(bool freeOnTerminate, TThreadPriority level) {
  // Once the thread runs, a self-disposing worker may be gone at any moment, and this object
  // with it: from then on only this reference to the state is used.
  const std::shared_ptr<State> state = State_;
  state->FreeOnTerminate = freeOnTerminate;
  state->Level = level;
  CountWorker(+1);
  try {
    std::thread(&TThread::Run, this, state).detach();
  } catch (...) {
    CountWorker(-1);
    throw;
  }
  // The thread puts itself at its level before the body begins; a level the system refuses
  // is the creator's error, and then no body runs.
  std::unique_lock lock(state->Lock);
  state->Changed.wait(lock, [&state] { return state->Launched != State::Launch::Pending; });
  if (state->Launched == State::Launch::Refused) {
    lock.unlock();
    CountWorker(-1);
    throw platform::LauncherError(PriorityRefusedText);
  }
}

void TThread::Run(TThread* worker, std::shared_ptr<State> state) {
  {
    std::lock_guard lock(state->Lock);
    state->Scheduling = platform::CurrentThreadScheduling();
    const bool placed = state->Level == TThreadPriority::Normal ||
                        platform::SetThreadPriority(*state->Scheduling, state->Level);
    state->Launched = placed ? State::Launch::Running : State::Launch::Refused;
    state->Changed.notify_all();
    if (!placed) {
      // The creator deletes the worker as its creation fails: it is not touched here again.
      state->Scheduling.reset();
      return;
    }
  }
  try {
    worker->Execute();
  } catch (...) {
    // An error that escapes the body ends the worker without a word to anybody; it is
    // kept only so that an owner who waits for the worker can look at it.
    std::lock_guard lock(state->Lock);
    state->Fatal = std::current_exception();
  }
  bool freeOnTerminate = false;
  {
    std::lock_guard lock(state->Lock);
    freeOnTerminate = state->FreeOnTerminate;
    state->Scheduling.reset();
  }
  if (freeOnTerminate) {
    delete worker;
  }
  {
    std::lock_guard lock(state->Lock);
    state->Finished = true;
    state->Changed.notify_all();
  }
  CountWorker(-1);
}

void TThread::SetPriority(TThreadPriority level) {
  std::lock_guard lock(State_->Lock);
  if (State_->Scheduling && !platform::SetThreadPriority(*State_->Scheduling, level)) {
    throw platform::LauncherError(PriorityRefusedText);
  }
  State_->Level = level;
}

void TThread::WaitFor() {
  std::unique_lock lock(State_->Lock);
  State_->Changed.wait(lock, [this] { return State_->Finished; });
}

std::exception_ptr TThread::FatalException() const {
  std::lock_guard lock(State_->Lock);
  return State_->Fatal;
}

int TThread::RunningCount() {
  WorkerCount& workers = Workers();
  std::lock_guard lock(workers.Lock);
  return workers.Running;
}

bool TThread::WaitForAll(std::chrono::milliseconds limit) {
  WorkerCount& workers = Workers();
  std::unique_lock lock(workers.Lock);
  return workers.Changed.wait_for(lock, limit,
                                  [&] { return workers.Running == 0 && workers.Others == 0; });
}

TThread::Counted::Counted() {
  WorkerCount& workers = Workers();
  std::lock_guard lock(workers.Lock);
  ++workers.Others;
}

TThread::Counted::~Counted() {
  WorkerCount& workers = Workers();
  std::lock_guard lock(workers.Lock);
  --workers.Others;
  workers.Changed.notify_all();
}

void TThread::Synchronize(const std::function<void()>& step) {
  const std::shared_ptr<HandOff> handOff = InstalledHandOff();
  if (!handOff) {
    throw platform::LauncherError(NoUiThreadText);
  }
  handOff->Run(step);
}

void TThread::SynchronizeLast(const std::function<void()>& step) {
  const std::shared_ptr<HandOff> handOff = InstalledHandOff();
  if (!handOff) {
    throw platform::LauncherError(NoUiThreadText);
  }
  handOff->RunLast(step);
}

void TThread::Pause() { platform::SleepFor(PauseLength); }
