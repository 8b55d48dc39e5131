// The yardstick of the start-up benchmark: the least a Qt Widgets program does to put a window
// on the screen, at the launcher's size. With --label the window also shows one line of text,
// which is what any window with text pays for fonts before it appears.

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle("bare_window");
  window.setFixedSize(331, 377);
  if (argc > 1 && std::strcmp(argv[1], "--label") == 0) {
    auto* label = new QLabel(QString::fromUtf8("Логин:"), &window);
    label->move(16, 105);
  }
  window.show();
  return application.exec();
}
