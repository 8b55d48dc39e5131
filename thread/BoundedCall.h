#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "thread/TThread.h"

// A blocking call that the caller waits for only so long: for system calls that take no time
// limit of their own (the system's name lookup).
//
// Runs call on a thread of its own and waits for its answer at most limit, asking stop every
// checkInterval whether to give up sooner; nullopt when the limit passed, or stop said so,
// before the answer came. The call itself cannot be interrupted: its thread is left to finish
// alone, and its answer then goes nowhere. So call must own all it touches (copies of its
// arguments), never the caller's state. TThread::WaitForAll waits for it as for a worker.
template <class Answer>
std::optional<Answer> CallWithin(std::function<Answer()> call, std::chrono::milliseconds limit,
                                 std::chrono::milliseconds checkInterval,
                                 const std::function<bool()>& stop) {
  struct Shared {
    std::mutex Lock;
    std::condition_variable Done;
    std::optional<Answer> Answered;
  };
  const auto shared = std::make_shared<Shared>();
  // The thread is counted until it has ended, so that the program does not end under it.
  std::thread([shared, call = std::move(call), counted = std::make_shared<TThread::Counted>()] {
    Answer answer = call();
    const std::lock_guard lock(shared->Lock);
    shared->Answered.emplace(std::move(answer));
    shared->Done.notify_all();
  }).detach();

  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::unique_lock lock(shared->Lock);
  while (!shared->Answered) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return std::nullopt;
    lock.unlock();
    const bool stopped = stop && stop();
    lock.lock();
    if (stopped && !shared->Answered) return std::nullopt;
    // An answer that came while stop was asked has been told already: it is not waited for.
    shared->Done.wait_until(lock, std::min(deadline, now + checkInterval),
                            [&] { return shared->Answered.has_value(); });
  }
  return std::move(shared->Answered);
}
