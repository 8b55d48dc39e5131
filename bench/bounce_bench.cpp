// How long the bounce takes on screen: the whole animation worker, through the real Qt
// hand-off and a headless UI loop, against the same number of bare 1 ms pauses. The bounce is
// counted in ticks, so its length is its pauses (one a tick) plus what each hand-off adds.

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <vector>

#include "anim/AnimatedWindow.h"
#include "anim/TFormThread.h"
#include "bench/BounceBench.h"
#include "thread/QtHandOff.h"
#include "thread/TThread.h"

namespace {

using namespace bouncebench;

class CountingWindow : public AnimatedWindow {
 public:
  void SetOuterHeight(int) override { ++Heights; }
  void BounceEnded() override { QCoreApplication::quit(); }
  void CollapseEnded() override {}
  void ReportError(const std::exception&) override {}

  int Heights = 0;
};

double BounceMilliseconds() {
  CountingWindow window;
  const auto start = Clock::now();
  TThread::Create<TFormThread>(true, TThreadPriority::Higher, window);
  QCoreApplication::exec();
  const auto end = Clock::now();
  TThread::WaitForAll(ShutDownLimit);
  if (window.Heights != BounceTicks()) {
    std::fprintf(stderr, "the bounce set %d heights instead of %d\n", window.Heights,
                 BounceTicks());
  }
  return Milliseconds(end - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  InstallUiHandOff();

  std::vector<double> bounces;
  std::vector<double> pauses;
  for (int round = 0; round < Rounds; ++round) {
    bounces.push_back(BounceMilliseconds());
    pauses.push_back(BarePausesMilliseconds());
    std::printf("round %d: bounce %.1f ms, %d bare pauses %.1f ms, ratio %.3f\n", round + 1,
                bounces.back(), BounceTicks(), pauses.back(), bounces.back() / pauses.back());
  }
  const double bounce = Median(bounces);
  const double bare = Median(pauses);
  std::printf("median: bounce %.1f ms (%.3f ms per tick), bare pauses %.1f ms, ratio %.3f\n",
              bounce, bounce / BounceTicks(), bare, bounce / bare);

  ShutDownHandOff(ShutDownLimit);
  return 0;
}
