#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "platform/ThreadPriority.h"

// Priority levels of a worker, lowest to highest. On Linux each becomes a nice value of the
// worker's own thread, counted from the value it inherited (platform/ThreadPriority.h).
using TThreadPriority = platform::ThreadPriority;

// A worker thread: runs Execute() on a thread of its own, keeps an error that escapes it
// silently, and can dispose of itself when the body ends. Derived classes supply Execute().
//
//   TThread::Create<TFormThread>(/*freeOnTerminate=*/true, TThreadPriority::Higher, window);
//
// Create() starts the thread once the object is fully built and returns once the thread has
// put itself at its level; if the system cannot make the thread or refuses the level, it
// raises the error in the creator, no body runs and nothing is left behind. A worker created
// with freeOnTerminate deletes itself after its body, possibly before Create() has even
// returned (a body that fails at once), so the creator must not touch it afterwards; its level
// goes to Create(). Without a level the worker runs at normal priority.
class TThread {
 public:
  virtual ~TThread();
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  template <class T, class... Args>
  static T* Create(bool freeOnTerminate, Args&&... args) {
    return Create<T>(freeOnTerminate, TThreadPriority::Normal, std::forward<Args>(args)...);
  }

  // The level is in force before the body begins.
  template <class T, class... Args>
  static T* Create(bool freeOnTerminate, TThreadPriority level, Args&&... args) {
    auto worker = std::make_unique<T>(std::forward<Args>(args)...);
    worker->Start(freeOnTerminate, level);
    return worker.release();
  }

  // For workers without self-disposal: waits until the body has ended. A worker without
  // self-disposal may be deleted only after this.
  void WaitFor();
  // The error that escaped the body, if any (only meaningful after WaitFor()).
  std::exception_ptr FatalException() const;

  // Number of workers not finished yet (a self-disposing one counts until it has been
  // deleted), and a bounded wait for them all, and for the threads that hold a Counted (used
  // when the program ends). True when none is left.
  static int RunningCount();
  static bool WaitForAll(std::chrono::milliseconds limit);

  // Held by a thread of the process that is no worker but may still be running when the
  // program ends (a call left to finish alone, thread/BoundedCall.h): WaitForAll waits for it
  // as for a worker while it is held.
  class Counted {
   public:
    Counted();
    ~Counted();
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
  };

 protected:
  TThread();
  virtual void Execute() = 0;

  // Runs step on the UI thread and waits until it has run; an error the step raises is
  // raised again here. On the UI thread itself the step runs at once. After the program
  // has begun to shut down (or with no UI thread at all) it raises an error instead, which
  // ends the worker.
  void Synchronize(const std::function<void()>& step);
  // As Synchronize, for the step that tells the window the worker's run has ended: a wake-up
  // the system refuses does not drop it (HandOff::RunLast).
  void SynchronizeLast(const std::function<void()>& step);

  // Sleeps one millisecond.
  static void Pause();

  // Changes the worker's level at once, also while the body runs. Throws platform::LauncherError
  // when the system refuses (where a user may not raise a priority, the worker keeps its level
  // and that is no refusal: see platform::SetThreadPriority). Only for a worker known to be
  // alive.
  void SetPriority(TThreadPriority level);

 private:
  void Start(bool freeOnTerminate, TThreadPriority level);
  struct State;
  static void Run(TThread* worker, std::shared_ptr<State> state);
  std::shared_ptr<State> State_;
};
