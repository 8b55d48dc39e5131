#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/FormView.h"

// The launcher window in plain Win32 with the common controls: a thin view of TForm1, its
// controls made from the layout table (FormControls). The window's font is Tahoma at 11
// pixels, grown with the system's dots per inch; where its text height is then not the
// design's 13, every place and size, the client area and the heights the animations set are
// scaled by the ratio, so the layout keeps its proportions.
class Win32FormView : public FormView {
 public:
  // Posted to the window to wake the UI thread for the workers' steps.
  static constexpr UINT HandOffMessage = WM_APP + 1;

  // Makes the window and its controls, hidden. Throws platform::LauncherError, whose message is the
  // text to show (WindowNotMadeText, ControlNotMadeText), when the system refuses either; no
  // window is left then.
  explicit Win32FormView(HINSTANCE instance);
  ~Win32FormView() override;
  Win32FormView(const Win32FormView&) = delete;
  Win32FormView& operator=(const Win32FormView&) = delete;

  // Called with the control the user clicked (a push button or the picture button).
  std::function<void(ControlId)> OnClick;
  // Called when HandOffMessage arrives: the workers have steps for the UI thread.
  std::function<void()> OnHandOff;
  // Called as the window goes, before the message loop ends.
  std::function<void()> OnClosed;

  HWND Handle() const { return Window_; }
  HWND Control(ControlId id) const { return Controls_[static_cast<std::size_t>(id)]; }
  // The window's scale: 1 where the font has the design's text height.
  double Scale() const { return Scale_; }

  void Show(int showCommand);
  // Keyboard navigation between the controls (Tab, the arrows in the radio group); true when
  // the message was taken for it.
  bool TakeNavigation(MSG& message);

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
  platform::NativeWindow NativeHandle() const override { return Window_; }

 private:
  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void OnCommand(WORD id, WORD notification);
  void CompleteVersion(ControlId control);

  void CreateFonts();
  void ReleaseGraphics();
  void CreateControl(const ControlSpec& entry);
  void FitLabel(ControlId id);
  void SetTabOrder();
  int Scaled(int designPixels) const;

  HINSTANCE Instance_;
  HWND Window_ = nullptr;
  HFONT Font_ = nullptr;
  HFONT BoldFont_ = nullptr;
  HICON Picture_ = nullptr;
  HICON BigIcon_ = nullptr;
  HICON SmallIcon_ = nullptr;
  double Scale_ = 1.0;
  int TextHeight_ = 0;
  std::array<HWND, ControlCount> Controls_{};
  bool RadioGroupStarted_ = false;
  // The version text as the user last left it, to tell typing from deleting.
  std::wstring TypedVersion_;
};
