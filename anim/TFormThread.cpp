#include "anim/TFormThread.h"

#include "anim/Bounce.h"
#include "platform/Pauses.h"

TFormThread::TFormThread(AnimatedWindow& window) : Window_(window) {}

void TFormThread::Execute() {
  const platform::FinePauses fine;
  BounceSequence bounce;
  while (bounce.Next()) {
    BounceHeight = bounce.Height();
    Synchronize([this] { ApplyHeight(); });
    Pause();
  }
  Synchronize([this] { EndBounce(); });
  Pause();
}

void TFormThread::ApplyHeight() { Window_.SetOuterHeight(WholePixels(BounceHeight)); }

void TFormThread::EndBounce() { Window_.BounceEnded(); }
