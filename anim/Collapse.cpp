#include "anim/Collapse.h"

#include "anim/Bounce.h"

bool CollapseSequence::Next() {
  if (Height_ <= CompactHeight) return false;
  // Whole numbers well inside a float's exact range: the subtraction is exact.
  Height_ -= CollapseStepSize;
  return true;
}

void CollapseStep(AnimatedWindow& window, float collapseHeight) {
  if (collapseHeight == CompactHeight) window.CollapseEnded();
  window.SetOuterHeight(WholePixels(collapseHeight));
}
