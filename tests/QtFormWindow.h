#pragma once

// The Qt window and its form, as the program makes them, for tests that drive the whole window.

#include <functional>
#include <string>

#include "app/TForm1.h"
#include "app/qt/QtFormView.h"

// The Qt window whose message boxes go to OnMessage, while it is set, instead of the screen.
class HookedQtFormView : public QtFormView {
 public:
  std::function<void(const std::string& text, const std::string& caption, MessageIcon icon)>
      OnMessage;

  void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) override {
    if (OnMessage)
      OnMessage(text, caption, icon);
    else
      QtFormView::ShowMessage(text, caption, icon);
  }
};

struct QtFormWindow {
  HookedQtFormView View;
  TForm1 Form{View};
  QtFormWindow() {
    Form1 = &Form;
    View.OnClick = [this](ControlId control) { Form.Click(control); };
  }
  ~QtFormWindow() { Form1 = nullptr; }
  QtFormWindow(const QtFormWindow&) = delete;
  QtFormWindow& operator=(const QtFormWindow&) = delete;

  // The control id as the Qt widget class it is.
  template <class T>
  T* Get(ControlId id) {
    return qobject_cast<T*>(View.Control(id));
  }
};
