// The yardstick of the start-up benchmark: the least a Qt Widgets program does to put a window
// on the screen, at the launcher's size.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle("bare_window");
  window.setFixedSize(331, 377);
  window.show();
  return application.exec();
}
