#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "app/FormRun.h"
#include "app/TForm1.h"
#include "app/qt/QtFormView.h"
#include "platform/Process.h"
#include "thread/QtHandOff.h"

namespace {

constexpr int NoDisplayStatus = 1;

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

// Qt ends the program with abort() when its platform plugin cannot start (a DISPLAY that names
// no running server, for example). While the application object is being made, a fatal message
// ends the program with a plain message and a non-zero status instead.
QtMessageHandler QtOwnHandler = nullptr;

void ExitOnFatalAtStart(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    if (QtOwnHandler != nullptr) QtOwnHandler(type, context, message);
    return;
  }
  std::fprintf(stderr, "kestorin: no display could be opened: %s\n",
               qPrintable(message.section('\n', 0, 0)));
  std::_Exit(NoDisplayStatus);
}

}  // namespace

int main(int argc, char** argv) {
  if (!HasDisplay()) {
    std::fprintf(stderr,
                 "kestorin: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); start it "
                 "from a desktop session or under xvfb-run (Debian package xvfb).\n");
    return NoDisplayStatus;
  }

  // Before the toolkit opens its own pipes and connections.
  platform::RaiseOpenFileLimit();
  QtOwnHandler = qInstallMessageHandler(ExitOnFatalAtStart);
  // Takes the user's locale as well (setlocale(LC_ALL, "")), whose language for messages the
  // system's reasons in the error boxes then speak.
  QApplication application(argc, argv);
  qInstallMessageHandler(QtOwnHandler);
  // Lets the desktop match the window with the installed desktop entry and its icon.
  QGuiApplication::setDesktopFileName("kestorin");
  InstallUiHandOff();

  // The window is the program's only top-level window, so it owns the taskbar entry. Both
  // live until the end: a worker still running at exit may hold on to them.
  auto* view = new QtFormView;
  auto* form = new TForm1(*view);
  const FormRunEnd end = RunForm(*view, *form, [view] {
    view->show();
    return QApplication::exec();
  });
  if (!end.WorkersEnded) {
    std::fflush(nullptr);
    std::_Exit(end.Status);
  }
  delete form;
  delete view;
  return end.Status;
}
