#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/FormView.h"

class QAbstractButton;
class QButtonGroup;
class QCloseEvent;

// The launcher window with Qt Widgets: a thin view of TForm1, its controls made from the
// layout table (FormControls). Places and sizes are the design's pixels; Qt scales the whole
// window by the desktop's device-pixel ratio, so at 120 dpi the window and the heights the
// animations set grow by the same 1.25.
class QtFormView : public QWidget, public FormView {
  Q_OBJECT

 public:
  explicit QtFormView(QWidget* parent = nullptr);
  ~QtFormView() override;

  // Called with the control the user clicked (a push button or the picture button).
  std::function<void(ControlId)> OnClick;
  // Called as the window closes, before the application's event loop ends.
  std::function<void()> OnClosed;

  // The control made for id; its object name is the control's name ("Edit1"). A control below
  // the compact window is made here, with the others below it, when one is first asked for,
  // whether to change it or to read it: every call answers from the widget.
  QWidget* Control(ControlId id) const;

  // FormView
  std::string Text(ControlId control) const override;
  void SetText(ControlId control, const std::string& text) override;
  void SetItems(ControlId control, const std::vector<std::string>& items, int selected) override;
  bool IsChecked(ControlId control) const override;
  void SetEnabled(ControlId control, bool enabled) override;
  void SetVisible(ControlId control, bool visible) override;
  void AppendLine(ControlId control, const std::string& line) override;
  void SetPosition(ControlId control, int position) override;
  void SetOuterHeight(int height) override;
  void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) override;
  bool Ask(const std::string& text, const std::string& caption, MessageIcon icon) override;
  platform::NativeWindow NativeHandle() const override;

  // The design's font, Tahoma at 11 pixels: the system's Tahoma where it has one, else the
  // free Tahoma of Wine's fonts (fonts-wine) loaded for the program, else the closest sans
  // serif face.
  static QFont DesignFont(bool bold = false);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateControl(const ControlSpec& entry);
  // The controls below the compact window (the counter, the log, the progress bar) come into
  // view only when a download makes the window taller: they are made when first needed, so that
  // the window appears without waiting for them.
  void MakeControlsBelowTheWindow();
  // The control for id, or nullptr for one below the window that is not made yet.
  QWidget* Made(ControlId id) const { return Controls_[static_cast<std::size_t>(id)]; }
  void ConnectClick(QAbstractButton* button, ControlId id);
  void SetTabOrder();

  std::array<QWidget*, ControlCount> Controls_{};
  QButtonGroup* LaunchModeGroup_ = nullptr;
};
