#pragma once

#include <chrono>
#include <functional>

#include "app/TForm1.h"
#include "thread/UiHandOff.h"

// Workers still inside a hand-off get this long to notice that the window is gone.
inline constexpr std::chrono::seconds WorkerShutDownLimit{3};

// How a program's run of the window ended.
struct FormRunEnd {
  int Status = 0;  // the event loop's
  // False when a worker is still running and may hold on to the window: the caller then ends
  // the process without tearing the window down.
  bool WorkersEnded = true;
};

// The run of the window, the same on every system, once its view is made and the hand-off
// installed. form becomes Form1 and takes the view's clicks; once the window is going, no worker
// may touch it: their hand-offs end them instead. Errors of window creation are reported before
// the window shows; it shows all the same. showAndLoop shows the window and runs the event loop
// until it closes. Then the hand-off is closed and the workers get WorkerShutDownLimit to end.
template <class View>
FormRunEnd RunForm(View& view, TForm1& form, const std::function<int()>& showAndLoop) {
  Form1 = &form;
  view.OnClick = [&form](ControlId control) { form.Click(control); };
  view.OnClosed = [] { CloseHandOff(); };
  form.RunHandler([&form] { form.FormCreate(); });
  FormRunEnd end;
  end.Status = showAndLoop();
  end.WorkersEnded = ShutDownHandOff(WorkerShutDownLimit);
  if (end.WorkersEnded) Form1 = nullptr;
  return end;
}
