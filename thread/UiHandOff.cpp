/*
 * Shuts the workers down in two steps, closing before waiting.
 */
#include "thread/UiHandOff.h"

#include "thread/TThread.h"

bool ShutDownHandOff(std::chrono::milliseconds limit) {
  // Must come first: it releases workers blocked in Synchronize, which this waiting thread could
  // no longer serve.
  CloseHandOff();
  return TThread::WaitForAll(limit);
}
