#pragma once

// The Qt window and its form, as the program makes them, for tests that drive the whole window.

#include "app/TForm1.h"
#include "app/qt/QtFormView.h"

struct QtFormWindow {
  QtFormView View;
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
  T* Get(ControlId id) const {
    return qobject_cast<T*>(View.Control(id));
  }
};
