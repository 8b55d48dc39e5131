// Worker threads and the hand-off of their steps to a UI thread of the test's own (no
// toolkit): order, errors, self-disposal, the level a worker starts at.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/WorkerTestSupport.h"
#include "thread/HandOff.h"
#include "thread/TThread.h"

namespace {

using namespace workertest;

TEST_F(HandOffTest, StepsRunInTheOrderOfTheirRequestsWhicheverWorkerAsks) {
  // Each row is the order in which the worker ids queue their requests. For {2, 0, 1}, worker 2
  // queues first, so `ran` has to come out as 2, 0, 1 and not sorted by id.
  const std::vector<std::vector<int>> requestOrders = {{0, 1, 2}, {2, 0, 1}, {1, 2, 0}};
  for (const auto& order : requestOrders) {
    std::vector<int> ran;  // touched only by steps, on this thread
    std::vector<std::unique_ptr<BodyWorker>> workers;
    for (const int id : order) {
      workers.emplace_back(TThread::Create<BodyWorker>(
          false, [&ran, id](BodyWorker& self) { self.Step([&ran, id] { ran.push_back(id); }); }));
      // The next worker asks only once this one's request is queued.
      ASSERT_TRUE(WaitUntil([&] { return UiHandOff->PendingCount() == workers.size(); }));
    }
    // One call has to drain all three steps. It must come before the WaitFor calls: the workers
    // are blocked in Step until this thread runs their steps, so waiting first would hang.
    EXPECT_TRUE(UiHandOff->RunPending());
    for (auto& worker : workers) {
      worker->WaitFor();
      EXPECT_EQ(worker->FatalException(), nullptr);
    }
    EXPECT_EQ(ran, order);
    EXPECT_FALSE(UiHandOff->RunPending());
  }
}

TEST_F(HandOffTest, StepsOfBusyWorkersRunOneAtATimeEachWorkerInItsOwnOrder) {
  constexpr int WorkerCount = 2;
  constexpr int StepsEach = 300;
  std::vector<std::vector<int>> ran(WorkerCount);
  // Plain variables are enough here, because the steps that touch them all run on the test's
  // thread.
  int running = 0;
  bool overlapped = false;
  std::vector<std::unique_ptr<BodyWorker>> workers;
  for (int id = 0; id < WorkerCount; ++id) {
    workers.emplace_back(TThread::Create<BodyWorker>(false, [&, id](BodyWorker& self) {
      for (int i = 0; i < StepsEach; ++i) {
        self.Step([&, id, i] {
          // A step running alone takes `running` from 0 to 1 and back to 0. A step starting inside
          // another would see 2, and the flag then stays set.
          overlapped = overlapped || ++running > 1;
          ran[id].push_back(i);
          --running;
        });
      }
    }));
  }
  // This thread has to keep running steps until both workers have ended, since every Step call
  // waits for it. A plain WaitFor would block the thread the workers depend on.
  ASSERT_TRUE(PumpUntil(*UiHandOff, [&] { return TThread::RunningCount() == 0; }));
  EXPECT_FALSE(overlapped);
  // Both workers must show 0 to 299 in sequence. How their steps interleave is left open.
  std::vector<int> expected(StepsEach);
  for (int i = 0; i < StepsEach; ++i) {
    expected[i] = i;
  }
  for (const auto& steps : ran) {
    EXPECT_EQ(steps, expected);
  }
  EXPECT_GT(Wakes.load(), 0);
}

TEST_F(HandOffTest, ErrorOfAStepIsRaisedInTheWorkerAndEndsItSilently) {
  std::atomic<int> liveErrors{0};
  bool laterStepRan = false;
  std::string caught;
  auto* worker = TThread::Create<BodyWorker>(false, [&](BodyWorker& self) {
    try {
      self.Step([&] { throw CountedError(liveErrors); });
    } catch (const CountedError& error) {
      caught = error.what();
      // Rethrowing takes the error out of the body, so the second Step is not reached and the
      // error becomes the worker's FatalException.
      throw;
    }
    self.Step([&] { laterStepRan = true; });
  });
  // The UI thread sees nothing of the error: RunPending returns normally.
  ASSERT_TRUE(PumpUntil(*UiHandOff, [&] { return TThread::RunningCount() == 0; }));
  worker->WaitFor();
  EXPECT_EQ(caught, "step failed");
  EXPECT_FALSE(laterStepRan);
  ASSERT_NE(worker->FatalException(), nullptr);
  EXPECT_THROW(std::rethrow_exception(worker->FatalException()), CountedError);
  // The exact count is not fixed, because throwing may copy the exception object.
  EXPECT_GT(liveErrors.load(), 0);
  delete worker;
  // The kept error goes with the worker.
  EXPECT_EQ(liveErrors.load(), 0);
}

TEST_F(HandOffTest, StepHandedOffOnTheUiThreadRunsAtOnce) {
  auto* worker = TThread::Create<BodyWorker>(false, [](BodyWorker&) {});
  worker->WaitFor();
  bool ran = false;
  // The body has already ended, so this call comes from the test's thread. Queueing the step here
  // would leave the thread waiting for itself.
  worker->Step([&] { ran = true; });
  EXPECT_TRUE(ran);
  EXPECT_EQ(Wakes.load(), 0);
  EXPECT_EQ(UiHandOff->PendingCount(), 0u);
  EXPECT_THROW(worker->Step([] { throw std::runtime_error("at once"); }), std::runtime_error);
  delete worker;
}

TEST_F(HandOffTest, SelfDisposingWorkerIsDestroyedWithItsErrorWhenTheBodyEnds) {
  struct Row {
    const char* Name;
    bool Fails;
  };
  for (const Row& row : {Row{"normal end", false}, Row{"error", true}}) {
    SCOPED_TRACE(row.Name);
    std::atomic<int> destructions{0};
    std::atomic<int> liveErrors{0};
    // Holds the body in its loop so that the checks before `go = true` meet a worker that still
    // exists.
    std::atomic<bool> go{false};
    // The returned pointer is dropped on purpose: a self-disposing worker may be deleted as soon
    // as its body ends.
    TThread::Create<BodyWorker>(
        true,
        [&, fails = row.Fails](BodyWorker&) {
          while (!go) {
            std::this_thread::sleep_for(100us);
          }
          if (fails) {
            throw CountedError(liveErrors);
          }
        },
        &destructions);
    EXPECT_EQ(TThread::RunningCount(), 1);
    EXPECT_EQ(destructions.load(), 0);
    go = true;
    // With no pointer to wait on, this is how the test learns of the end. It also keeps the locals
    // captured by reference alive until the body is done with them.
    ASSERT_TRUE(TThread::WaitForAll(Patience));
    EXPECT_EQ(destructions.load(), 1);
    EXPECT_EQ(liveErrors.load(), 0);
  }
}

TEST_F(HandOffTest, CloseReleasesWaitingWorkersWithAnErrorAndRefusesLaterSteps) {
  bool stepRan = false;
  auto* waiting = TThread::Create<BodyWorker>(
      false, [&](BodyWorker& self) { self.Step([&] { stepRan = true; }); });
  // Close must find a request already queued. Otherwise this worker could be refused like `late`
  // below, and the release of a waiting one would go untested.
  ASSERT_TRUE(WaitUntil([&] { return UiHandOff->PendingCount() == 1; }));
  UiHandOff->Close();
  waiting->WaitFor();
  EXPECT_THROW(std::rethrow_exception(waiting->FatalException()), HandOffClosed);

  auto* late = TThread::Create<BodyWorker>(
      false, [&](BodyWorker& self) { self.Step([&] { stepRan = true; }); });
  late->WaitFor();
  EXPECT_THROW(std::rethrow_exception(late->FatalException()), HandOffClosed);

  EXPECT_FALSE(UiHandOff->RunPending());
  EXPECT_FALSE(stepRan);
  delete waiting;
  delete late;
}

TEST(HandOffWakeTest, FailedWakeUpLeavesNothingQueued) {
  HandOff handOff([] { throw std::runtime_error("no event loop"); });
  bool stepRan = false;
  bool raised = false;
  // The error is caught inside the thread function, since an exception leaving it would terminate
  // the program. `raised` is read after join, so it needs no atomic.
  std::thread worker([&] {
    try {
      handOff.Run([&] { stepRan = true; });
    } catch (const std::runtime_error&) {
      raised = true;
    }
  });
  worker.join();
  EXPECT_TRUE(raised);
  // A request left behind would refer to a step whose caller has already moved on.
  EXPECT_EQ(handOff.PendingCount(), 0u);
  EXPECT_FALSE(handOff.RunPending());
  EXPECT_FALSE(stepRan);
}

TEST_F(HandOffTest, WorkerWithoutAUiThreadEndsWithAnError) {
  // With no hand-off installed, Step has to throw instead of waiting for a thread that will not
  // come.
  InstallHandOff(nullptr);
  auto* worker = TThread::Create<BodyWorker>(false, [](BodyWorker& self) { self.Step([] {}); });
  worker->WaitFor();
  EXPECT_THROW(std::rethrow_exception(worker->FatalException()), std::runtime_error);
  delete worker;
}

// No system has a level beyond the seven; asking for one is refused like any level the system
// will not give.
constexpr auto RefusedLevel = static_cast<TThreadPriority>(99);

TEST_F(HandOffTest, LevelTheSystemRefusesFailsTheCreationAndNoBodyRuns) {
  std::atomic<int> destructions{0};
  std::atomic<bool> bodyRan{false};
  for (const bool freeOnTerminate : {false, true}) {
    SCOPED_TRACE(freeOnTerminate ? "self-disposing" : "owned");
    // When Create throws, the caller gets no pointer to delete, so the worker must be destroyed in
    // the owned case too. The count goes from 0 to 1 to 2 over the two rounds.
    EXPECT_THROW(
        TThread::Create<BodyWorker>(
            freeOnTerminate, RefusedLevel, [&](BodyWorker&) { bodyRan = true; }, &destructions),
        std::runtime_error);
    EXPECT_EQ(TThread::RunningCount(), 0);
  }
  EXPECT_FALSE(bodyRan);
  // Both workers are gone with their creation; nothing is left running or allocated.
  EXPECT_EQ(destructions.load(), 2);
}

TEST_F(HandOffTest, LevelRefusedWhileTheBodyRunsIsTheCallersErrorAndTheWorkerGoesOn) {
  std::atomic<bool> go{false};
  auto* worker = TThread::Create<BodyWorker>(false, [&](BodyWorker&) {
    while (!go) {
      std::this_thread::sleep_for(100us);
    }
  });
  // The error surfaces in the calling thread and is not stored in the worker, so FatalException is
  // still null at the end.
  EXPECT_THROW(worker->SetPriority(RefusedLevel), std::runtime_error);
  // Must precede WaitFor, or the body would loop forever.
  go = true;
  worker->WaitFor();
  EXPECT_EQ(worker->FatalException(), nullptr);
  delete worker;
}

}  // namespace
