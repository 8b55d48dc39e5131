#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

// Priority levels of a worker, lowest to highest.
enum class TThreadPriority { Idle, Lowest, Lower, Normal, Higher, Highest, TimeCritical };

// A worker thread: runs Execute() on a thread of its own, keeps an error that escapes it
// silently, and can dispose of itself when the body ends. Derived classes supply Execute().
//
//   auto* worker = TThread::Create<TFormThread>(/*freeOnTerminate=*/true, window);
//   worker->SetPriority(TThreadPriority::Higher);
//
// Create() starts the thread once the object is fully built. A worker created with
// freeOnTerminate deletes itself after its body; the creator must not touch it after that
// except through SetPriority() right after Create() (safe: the object lives until the body
// ends, and a body cannot end before the creator's handler returns if it hands anything off).
class TThread {
 public:
  virtual ~TThread();
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  template <class T, class... Args>
  static T* Create(bool freeOnTerminate, Args&&... args) {
    auto* worker = new T(std::forward<Args>(args)...);
    worker->Start(freeOnTerminate);
    return worker;
  }

  // Best effort: a level the system refuses (raising it, for an ordinary user) is ignored.
  void SetPriority(TThreadPriority level);

  // For workers without self-disposal: waits until the body has ended.
  void WaitFor();
  // The error that escaped the body, if any (only meaningful after WaitFor()).
  std::exception_ptr FatalException() const;

  // Number of workers whose body has not ended yet, and a bounded wait for them all
  // (used when the program ends). True when none is left.
  static int RunningCount();
  static bool WaitForAll(std::chrono::milliseconds limit);

 protected:
  TThread();
  virtual void Execute() = 0;

  // Runs step on the UI thread and waits until it has run; an error the step raises is
  // raised again here. On the UI thread itself the step runs at once. After the program
  // has begun to shut down it raises an error instead, which ends the worker.
  void Synchronize(const std::function<void()>& step);

  // Sleeps one millisecond.
  static void Pause();

 private:
  void Start(bool freeOnTerminate);
  struct State;
  std::shared_ptr<State> State_;
};
