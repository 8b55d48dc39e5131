// The window on a screen set to 120 dots per inch, with Qt's own scaling off: the font grows
// with the setting, and every position and size follows the font's text height, while the
// heights the animations set stay as they are.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/TForm1.h"

namespace {

constexpr int DesignTextHeight = 13;

TEST(WindowScaling, PlacesAndSizesFollowTheTextHeight) {
  TForm1 form;
  const int textHeight = QFontMetrics(form.font()).height();
  ASSERT_GT(textHeight, DesignTextHeight) << "the screen's 120 dpi should give a taller font";
  const auto scaled = [textHeight](int pixels) {
    return static_cast<int>(std::lround(double(pixels) * textHeight / DesignTextHeight));
  };

  EXPECT_EQ(form.size(), QSize(scaled(331), scaled(377)));
  EXPECT_EQ(form.Button2->geometry(), QRect(scaled(183), scaled(229), scaled(115), scaled(48)));
  EXPECT_EQ(form.Edit1->geometry(), QRect(scaled(72), scaled(102), scaled(240), scaled(21)));
  EXPECT_EQ(form.BitBtn1->geometry(), QRect(scaled(16), scaled(307), scaled(296), scaled(51)));
  EXPECT_EQ(form.Label8->pos(), QPoint(scaled(144), scaled(378)));

  // The animations' heights are outer heights of the design: never scaled.
  form.SetOuterHeight(595);
  EXPECT_EQ(form.size(), QSize(scaled(331), 566));
}

}  // namespace

int main(int argc, char** argv) {
  // Qt would otherwise turn the setting into a device pixel ratio and show the window at 96.
  setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
  const std::string platform =
      std::string("offscreen:configfile=") + KV_TEST_SOURCE_DIR + "/fixtures/screen-120dpi.json";
  setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
