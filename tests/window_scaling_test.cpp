// The window on a desktop set to 120 dots per inch, the way the program meets it: Qt scales the
// whole window by the desktop's device-pixel ratio, so the controls, the client area and the
// heights the animations set all grow by the same 1.25, and the layout keeps its proportions.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPixmap>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/qt/QtFormView.h"

namespace {

using enum ControlId;

constexpr double Scale = 120.0 / 96.0;

int OnScreen(int designPixels) { return static_cast<int>(std::lround(designPixels * Scale)); }

TEST(WindowScaling, EverythingGrowsByTheDesktopsScale) {
  QtFormView view;
  view.show();
  ASSERT_DOUBLE_EQ(view.devicePixelRatioF(), Scale);

  // Laid out in the design's pixels, drawn in the screen's.
  EXPECT_EQ(view.size(), QSize(331, 377));
  EXPECT_EQ(view.grab().size(), QSize(OnScreen(331), OnScreen(377)));
  EXPECT_EQ(view.grab().size(), QSize(414, 471));
  EXPECT_EQ(view.Control(Button2)->geometry(), QRect(183, 229, 115, 48));
  EXPECT_EQ(view.font().pixelSize(), 11) << "text grows with the window, not on its own";

  // The animations' heights grow with everything else: the log and the bar come into view.
  view.SetOuterHeight(595);
  EXPECT_EQ(view.grab().size(), QSize(OnScreen(331), OnScreen(566)));
  const QRect bar = view.Control(ProgressBar1)->geometry();
  EXPECT_LE(bar.bottom(), view.height());
}

}  // namespace

int main(int argc, char** argv) {
  const std::string platform =
      std::string("offscreen:configfile=") + KV_TEST_SOURCE_DIR + "/fixtures/screen-120dpi.json";
  setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
