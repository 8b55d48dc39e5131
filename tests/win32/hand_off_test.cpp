// The hand-off of worker steps to a Win32 message loop: a wake-up that the system refuses to post
// (the thread's queue full, or the window gone) ends the worker that asked with the launcher's
// own words, and leaves nothing queued that the UI thread could run later.

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <exception>
#include <stdexcept>
#include <string>

#include "tests/WorkerTestSupport.h"
#include "thread/HandOff.h"
#include "thread/ThreadTexts.h"
#include "thread/Win32HandOff.h"

namespace {

using namespace workertest;

TEST(Win32HandOffTest, AWakeUpTheSystemRefusesEndsTheWorkerAndLeavesNothingQueued) {
  // Wine never fills a thread's queue (it took 200,000 posted messages and more), so the
  // refusal comes from a window that is gone, which Windows refuses to post to as well.
  const HWND window =
      CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  InstallUiHandOff(window, WM_APP);
  ASSERT_TRUE(DestroyWindow(window));

  std::atomic<bool> ran{false};
  auto* worker =
      TThread::Create<BodyWorker>(false, [&](BodyWorker& self) { self.Step([&] { ran = true; }); });
  worker->WaitFor();
  std::string error;
  try {
    if (worker->FatalException()) std::rethrow_exception(worker->FatalException());
  } catch (const std::runtime_error& failure) {
    error = failure.what();
  }
  delete worker;
  EXPECT_EQ(error, QueueFullText);
  EXPECT_EQ(InstalledHandOff()->PendingCount(), 0u);
  EXPECT_FALSE(RunPendingSteps());
  EXPECT_FALSE(ran);
  EXPECT_TRUE(ShutDownHandOff(Patience));
}

}  // namespace
