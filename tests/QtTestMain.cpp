// The main of the Qt window tests: one application for the whole program, off screen also when
// the suite is listed outside CTest.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <cstdio>

namespace {

// The offscreen platform says, at every height the animations set, that it cannot pass size
// hints on; nothing else it says is dropped.
QtMessageHandler QtOwnHandler = nullptr;

void QuietAboutSizeHints(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.contains("propagateSizeHints")) return;
  if (QtOwnHandler != nullptr)
    QtOwnHandler(type, context, text);
  else
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QtOwnHandler = qInstallMessageHandler(QuietAboutSizeHints);
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
