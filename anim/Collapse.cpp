#include "anim/Collapse.h"

#include "anim/Bounce.h"

void RunCollapse(float& collapseHeight, const std::function<void()>& tick) {
  collapseHeight = CollapseStartHeight;
  while (collapseHeight > CollapseEndHeight) {
    // Whole numbers well inside a float's exact range: the subtraction is exact.
    collapseHeight -= CollapseStepSize;
    tick();
  }
}

void CollapseStep(AnimatedWindow& window, float collapseHeight) {
  if (collapseHeight == CollapseEndHeight) window.CollapseEnded();
  window.SetOuterHeight(WholePixels(collapseHeight));
}
