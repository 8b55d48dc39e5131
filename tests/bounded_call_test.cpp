// A blocking call waited for only so long (the HTTP client's name lookup): its answer when it
// comes in time; nothing once the limit has passed or the caller gives up, with the caller free
// at once while the call goes on alone.

#include "thread/BoundedCall.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto CheckInterval = 20ms;

TEST(BoundedCallTest, GivesTheAnswerThatComesInTime) {
  const std::optional<int> answer =
      CallWithin<int>([] { return 42; }, 10s, CheckInterval, [] { return false; });
  EXPECT_EQ(answer, 42);
}

// An answer that says when it is moved into place: the call's thread does that holding the lock
// that the caller takes next, so once Moved is set the answer is there for the caller.
struct HandedOver {
  HandedOver(int value, std::shared_ptr<std::atomic<bool>> moved)
      : Value(value), Moved(std::move(moved)) {}
  HandedOver(HandedOver&& other) noexcept : Value(other.Value), Moved(other.Moved) {
    *Moved = true;
  }
  int Value;
  std::shared_ptr<std::atomic<bool>> Moved;
};

// The answer comes while the caller asks whether to stop: it is taken then, not after another
// check interval (a long one here, so that a missed answer would show).
TEST(BoundedCallTest, AnAnswerThatComesWhileTheCallerAsksWhetherToStopIsTakenAtOnce) {
  auto go = std::make_shared<std::promise<void>>();
  std::shared_future<void> started = go->get_future().share();
  auto moved = std::make_shared<std::atomic<bool>>(false);
  bool asked = false;
  const auto start = Clock::now();
  const std::optional<HandedOver> answer = CallWithin<HandedOver>(
      [started, moved] {
        started.wait();
        return HandedOver(7, moved);
      },
      1h, 60s,
      [&] {
        if (!asked) {
          asked = true;
          go->set_value();
          while (!*moved) std::this_thread::sleep_for(1ms);
        }
        return false;
      });
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->Value, 7);
  EXPECT_LT(Clock::now() - start, 30s);
}

// A call that hangs, as a lookup does on a silent name server, until the test releases it.
TEST(BoundedCallTest, AHangingCallEndsTheWaitAtTheLimitOrWhenTheCallerGivesUp) {
  struct Row {
    const char* Name;
    std::chrono::milliseconds Limit;
    std::chrono::milliseconds StopAfter;  // when stop starts to answer true
    std::chrono::milliseconds AtLeast, Within;
  };
  const Row rows[] = {
      {"limit", 300ms, 1h, 300ms, 10s},
      {"stopped", 1h, 200ms, 200ms, 10s},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    const auto start = Clock::now();
    const std::optional<int> answer = CallWithin<int>(
        [released, finished] {
          released.wait();
          *finished = true;
          return 1;
        },
        row.Limit, CheckInterval, [&] { return Clock::now() - start >= row.StopAfter; });
    const auto waited = Clock::now() - start;
    EXPECT_EQ(answer, std::nullopt);
    EXPECT_GE(waited, row.AtLeast);
    EXPECT_LT(waited, row.Within);
    // The call goes on alone and ends once it can; the program's end waits for it as for a
    // worker, so that no thread is left inside the call as the program ends.
    EXPECT_FALSE(*finished);
    EXPECT_FALSE(TThread::WaitForAll(50ms));
    release->set_value();
    EXPECT_TRUE(TThread::WaitForAll(10s));
    const auto deadline = Clock::now() + 10s;
    while (!*finished && Clock::now() < deadline) std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(*finished);
  }
}

}  // namespace
