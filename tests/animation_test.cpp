// The window's bounce and collapse: the heights of every tick, and what the workers hand to
// the window.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "anim/AnimatedWindow.h"
#include "anim/Bounce.h"
#include "anim/Collapse.h"
#include "anim/CollapseThread.h"
#include "anim/TFormThread.h"
#include "platform/LauncherError.h"
#include "thread/HandOff.h"
#include "thread/TThread.h"

namespace {

using namespace std::chrono_literals;

constexpr auto Patience = std::chrono::seconds(10);
constexpr int BounceTicks = 506;
constexpr int CollapseTicks = 179;

std::vector<int> BounceHeights() {
  std::vector<int> heights;
  BounceSequence bounce;
  while (bounce.Next()) {
    heights.push_back(WholePixels(bounce.Height()));
  }
  return heights;
}

TEST(BounceTest, EveryCheckpointOfTheBounce) {
  struct Row {
    int Tick;
    int Height;
  };
  const std::vector<Row> rows = {
      {1, 406},   {2, 406},   {3, 406},   {4, 406},   {5, 406},   {6, 406},
      {7, 406},   {8, 406},   {9, 406},   {10, 406},  {11, 407},  {132, 492},
      {194, 594}, {195, 596}, {196, 595}, {303, 537}, {304, 537}, {412, 596},
      {449, 588}, {487, 595}, {495, 595}, {504, 595}, {506, 595},
  };
  const std::vector<int> heights = BounceHeights();
  ASSERT_EQ(heights.size(), static_cast<std::size_t>(BounceTicks));
  for (const Row& row : rows) {
    EXPECT_EQ(heights[row.Tick - 1], row.Height) << "tick " << row.Tick;
  }
  for (int tick = 485; tick <= BounceTicks; ++tick) {
    EXPECT_EQ(heights[tick - 1], 595) << "tick " << tick;
  }
}

TEST(BounceTest, EachPhaseEndsAtItsTickAndHeight) {
  // The unrounded height of each phase's last tick. A different rounding of the 32-bit
  // values, or a different evaluation width, moves these before it moves whole pixels.
  struct Row {
    int Tick;
    float Height;
  };
  const std::vector<Row> phaseEnds = {
      {195, 595.704f}, {303, 537.272f}, {412, 596.064f}, {449, 588.365f},
      {487, 595.265f}, {495, 594.706f}, {504, 595.028f}, {506, 594.994f},
  };
  std::vector<float> heights;
  BounceSequence bounce;
  while (bounce.Next()) {
    heights.push_back(bounce.Height());
  }
  ASSERT_EQ(heights.size(), static_cast<std::size_t>(BounceTicks));
  for (const Row& row : phaseEnds) {
    EXPECT_NEAR(heights[row.Tick - 1], row.Height, 0.0005f) << "tick " << row.Tick;
  }
  // The first tick of each rise sits on the floor exactly.
  for (const int riseStart : {196, 413, 488, 505}) {
    EXPECT_EQ(heights[riseStart - 1], FloorHeight) << "tick " << riseStart;
  }
  // Once at rest it stays there.
  EXPECT_FALSE(bounce.Next());
  EXPECT_EQ(bounce.Height(), heights.back());
}

TEST(BounceTest, PixelsRoundToNearestWithTiesToEven) {
  const std::vector<std::pair<float, int>> rows = {
      {406.5f, 406}, {407.5f, 408}, {595.49f, 595}, {595.5f, 596}, {584.0f, 584}};
  for (const auto& [height, pixels] : rows) {
    EXPECT_EQ(WholePixels(height), pixels) << height;
  }
}

// Everything the workers did to the window, in order: "H<height>", "log", "enable".
class FakeWindow : public AnimatedWindow {
 public:
  void SetOuterHeight(int height) override {
    if (FailAtHeight == static_cast<int>(Events.size()) + 1) {
      throw platform::LauncherError("window refused");
    }
    Events.push_back("H" + std::to_string(height));
  }
  void BounceEnded() override { Events.push_back("log"); }
  void CollapseEnded() override { Events.push_back("enable"); }
  void ReportError(const std::exception& error) override {
    Events.push_back(std::string("error: ") + error.what());
  }

  std::vector<std::string> Events;
  // The number of the SetOuterHeight call that fails, or 0.
  int FailAtHeight = 0;
};

std::vector<std::string> HeightEvents(const std::vector<int>& heights) {
  std::vector<std::string> events;
  for (const int height : heights) {
    events.push_back("H" + std::to_string(height));
  }
  return events;
}

// The test's own thread plays the UI thread, without any toolkit.
class WorkerAnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UiHandOff = std::make_shared<HandOff>([] {});
    InstallHandOff(UiHandOff);
  }
  void TearDown() override {
    UiHandOff->Close();
    EXPECT_TRUE(TThread::WaitForAll(Patience));
    InstallHandOff(nullptr);
  }

  // Runs the workers' steps until every worker has ended.
  bool RunUiUntilWorkersEnd() {
    const auto deadline = std::chrono::steady_clock::now() + Patience;
    while (TThread::RunningCount() > 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        return false;
      }
      UiHandOff->RunPending();
      std::this_thread::sleep_for(50us);
    }
    return true;
  }

  std::shared_ptr<HandOff> UiHandOff;
};

TEST_F(WorkerAnimationTest, BounceWorkerSetsEveryHeightThenShowsTheLog) {
  FakeWindow window;
  TThread::Create<TFormThread>(true, TThreadPriority::Higher, window);
  ASSERT_TRUE(RunUiUntilWorkersEnd());

  std::vector<std::string> expected = HeightEvents(BounceHeights());
  expected.push_back("log");
  EXPECT_EQ(window.Events, expected);
}

TEST_F(WorkerAnimationTest, FailedBounceStepEndsTheBounceWhereItWasSayingWhyAndShowsTheLog) {
  FakeWindow window;
  window.FailAtHeight = 5;
  TThread::Create<TFormThread>(true, window);
  ASSERT_TRUE(RunUiUntilWorkersEnd());

  // Four heights made it; nothing after the failed one but why, and the bounce's end, which the
  // download button waits for.
  std::vector<std::string> expected = HeightEvents({406, 406, 406, 406});
  const std::vector<std::string> end{"error: window refused", "log"};
  expected.insert(expected.end(), end.begin(), end.end());
  EXPECT_EQ(window.Events, expected);
}

std::vector<std::string> ExpectedCollapse() {
  std::vector<std::string> events;
  for (int height = 584; height >= 406; --height) {
    if (height == 406) {
      events.push_back("enable");
    }
    events.push_back("H" + std::to_string(height));
  }
  return events;
}

TEST(CollapseTest, ShrinksPixelByPixelAndEnablesTheButtonInTheLastTickOnly) {
  FakeWindow window;
  CollapseSequence collapse;
  int ticks = 0;
  while (collapse.Next()) {
    ++ticks;
    CollapseStep(window, collapse.Height());
  }
  EXPECT_EQ(ticks, CollapseTicks);
  EXPECT_EQ(collapse.Height(), CompactHeight);
  EXPECT_FALSE(collapse.Next());
  EXPECT_EQ(window.Events, ExpectedCollapse());
}

TEST_F(WorkerAnimationTest, CollapseThroughAWorkersHandOff) {
  FakeWindow window;
  TThread::Create<CollapseThread>(true, TThreadPriority::Lower, window);
  ASSERT_TRUE(RunUiUntilWorkersEnd());
  EXPECT_EQ(window.Events, ExpectedCollapse());
}

TEST_F(WorkerAnimationTest, FailedCollapseStepSaysWhyAndStillEndsTheCollapse) {
  FakeWindow window;
  window.FailAtHeight = 3;
  TThread::Create<CollapseThread>(true, TThreadPriority::Lower, window);
  ASSERT_TRUE(RunUiUntilWorkersEnd());
  EXPECT_EQ(window.Events,
            (std::vector<std::string>{"H584", "H583", "error: window refused", "enable"}));
}

}  // namespace
