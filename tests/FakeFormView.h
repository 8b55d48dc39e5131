#pragma once

// A window without any toolkit for the form's tests: it keeps what the form sets, as the
// controls would show it, and records the message boxes and heights in order.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/FormView.h"

class FakeFormView : public FormView {
 public:
  struct Box {
    std::string Text, Caption;
    MessageIcon Icon;
    bool DownloadButtonEnabled;  // Button1 while the box is up
    bool Question = false;       // a box that asks «Да» or «Нет»
    friend bool operator==(const Box&, const Box&) = default;
  };

  struct State {
    std::string Text;
    std::vector<std::string> Lines;  // the log's
    std::vector<std::string> Items;  // the version list's
    int Selected = -1;
    int Position = 0;
    bool Enabled = true;
    bool Visible = true;
    bool Checked = false;
  };

  FakeFormView() {
    for (const ControlSpec& entry : FormControls) {
      State& state = Of(entry.Id);
      state.Text = std::string(entry.Text);
      state.Visible = !entry.HiddenAtStart;
      state.Checked = entry.CheckedAtStart;
    }
  }

  State& Of(ControlId id) { return Controls[static_cast<std::size_t>(id)]; }
  const State& Of(ControlId id) const { return Controls[static_cast<std::size_t>(id)]; }

  // The user picks the other launch mode.
  void CheckRadio(ControlId id) {
    Of(ControlId::RadioButton1).Checked = id == ControlId::RadioButton1;
    Of(ControlId::RadioButton2).Checked = id == ControlId::RadioButton2;
  }

  std::string Text(ControlId control) const override {
    const State& state = Of(control);
    if (control != ControlId::Memo1) return state.Text;
    std::string text;
    for (const std::string& line : state.Lines) text += (text.empty() ? "" : "\n") + line;
    return text;
  }
  void SetText(ControlId control, const std::string& text) override {
    if (control == ControlId::Memo1) {
      Of(control).Lines.clear();
      if (!text.empty()) Of(control).Lines.push_back(text);
      return;
    }
    Of(control).Text = text;
  }
  void SetItems(ControlId control, const std::vector<std::string>& items, int selected) override {
    State& state = Of(control);
    state.Items = items;
    state.Selected = selected;
    state.Text = selected >= 0 ? items.at(static_cast<std::size_t>(selected)) : std::string();
  }
  bool IsChecked(ControlId control) const override { return Of(control).Checked; }
  void SetEnabled(ControlId control, bool enabled) override { Of(control).Enabled = enabled; }
  bool IsEnabled(ControlId control) const { return Of(control).Enabled; }
  void SetVisible(ControlId control, bool visible) override {
    Of(control).Visible = visible;
    if (visible && control == ControlId::Memo1) ++LogsShown;
  }
  void AppendLine(ControlId control, const std::string& line) override {
    Of(control).Lines.push_back(line);
  }
  void SetPosition(ControlId control, int position) override { Of(control).Position = position; }
  void SetOuterHeight(int height) override { Heights.push_back(height); }
  void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) override {
    Boxes.push_back({text, caption, icon, IsEnabled(ControlId::Button1)});
    if (WhileBoxIsOpen) WhileBoxIsOpen(Boxes.back());
  }
  bool Ask(const std::string& text, const std::string& caption, MessageIcon icon) override {
    Boxes.push_back({text, caption, icon, IsEnabled(ControlId::Button1), /*Question=*/true});
    if (WhileBoxIsOpen) WhileBoxIsOpen(Boxes.back());
    return Answer;
  }
  platform::NativeWindow NativeHandle() const override { return nullptr; }

  std::array<State, ControlCount> Controls{};
  std::vector<Box> Boxes;
  std::vector<int> Heights;
  int LogsShown = 0;
  // Runs while a box is "open", before ShowMessage or Ask returns: the user reading it.
  std::function<void(const Box&)> WhileBoxIsOpen;
  // What the user answers every question with: «Да» or «Нет».
  bool Answer = true;
};
