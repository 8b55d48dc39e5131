#pragma once

#include <QMessageBox>
#include <QWidget>
#include <exception>
#include <functional>
#include <string>

#include "download/DownloadWindow.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
struct SettingsFields;

// The launcher's one window. It owns the controls and the handlers; each handler reads like the
// steps of its behaviour and calls into the layer that does the work.
//
// Every handler runs inside RunHandler(), so an error that escapes it is shown in the default
// error report and never reaches Qt's event loop. Handlers and ShowMessageBox() run on the UI
// thread only; a worker that needs one hands it over with TThread::Synchronize().
class TForm1 : public QWidget, public DownloadWindow {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // The controls, in the order the window creates them. Positions and sizes are those of the
  // design at a text height of 13 pixels, scaled when the font's text height differs.
  QLineEdit* Edit1;            // player name
  QLabel* Label1;              // "Логин:"
  QLabel* Label2;              // "Java:"
  QLineEdit* Edit2;            // folder of the Java runtime's programs
  QLabel* Label3;              // "RAM-Min:"
  QLineEdit* Edit3;            // least memory, MB
  QLabel* Label4;              // "RAM-Max:"
  QLineEdit* Edit4;            // most memory, MB
  QPushButton* Button2;        // "Сохранить настройки"
  QPushButton* Button3;        // "MinePath"
  QPushButton* Button4;        // "MyPath"
  QComboBox* ComboBox1;        // the version: an installed one picked from the list, or typed
  QLabel* Label5;              // "IP Сервера:"
  QLineEdit* Edit5;            // server address, host:port
  QLabel* Label7;              // "Сессия:"
  QLineEdit* Edit7;            // session, masked
  QPushButton* BitBtn1;        // the launch button, a picture only
  QPushButton* Button1;        // "Скачать"
  QPlainTextEdit* Memo1;       // download log, hidden until the window has grown
  QProgressBar* ProgressBar1;  // download progress, 0 to 100
  QLabel* Label6;              // "Версия:"
  QLabel* Label8;              // download counter, "(0/28)"
  QRadioButton* RadioButton1;  // "Обычный запуск"
  QRadioButton* RadioButton2;  // "Режим отладки"

  // The program's title, which captions the default error report: worked out from the name
  // the program was started under (see ProgramTitle in app/core/ErrorText.h).
  std::string Title;

  // Window creation: loads the settings into the fields, finds the game folder and lists the
  // installed versions, selecting the saved one. Runs before the window is shown.
  void FormCreate();

  // The handlers of the buttons (connected through RunHandler()).
  void Button1Click();  // "Скачать": starts a download
  void Button2Click();  // "Сохранить настройки"
  void Button3Click();  // "MinePath": shows the game folder
  void Button4Click();  // "MyPath": shows the current working folder
  void BitBtn1Click();  // the picture button: starts the game

  // AnimatedWindow: what the animation and download workers change, inside a hand-off.
  void SetOuterHeight(int height) override;
  void ShowLog() override;
  void EnableDownloadButton() override;

  // DownloadWindow: what the download worker changes, inside a hand-off.
  void AppendLogLine(const std::string& line) override;
  void SetProgressPosition(int percent) override;
  void SetCounterText(const std::string& text) override;
  void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) override;

  // Runs handler; an error that escapes it goes to the default error report, and the program
  // goes on.
  void RunHandler(const std::function<void()>& handler);

  // The default error report: the error's message (see ErrorReportText), captioned with Title,
  // with the error icon and an OK button.
  void ReportError(const std::exception& error);

  // A modal message box owned by this window, with an OK button; returns when the user has
  // closed it, with the button pressed (QMessageBox::Ok). Texts are UTF-8.
  // Use this for every box the launcher shows, so that tests can observe them.
  int ShowMessageBox(const std::string& text, const std::string& caption, QMessageBox::Icon icon);

  // Test hook for ShowMessageBox(): while a hook is installed, every box is handed to it instead
  // of being shown, and ShowMessageBox() returns what the hook returns. Tests install one that
  // records text, caption and icon and returns QMessageBox::Ok:
  //   TForm1::SetMessageBoxHook([&](const std::string& text, const std::string& caption,
  //                                 QMessageBox::Icon icon) {
  //     boxes.push_back({text, caption, icon});
  //     return int(QMessageBox::Ok);
  //   });
  // Install it on the UI thread before the boxes may come; pass nullptr to remove it.
  using MessageBoxHook =
      std::function<int(const std::string& text, const std::string& caption, QMessageBox::Icon)>;
  static void SetMessageBoxHook(MessageBoxHook hook);

 private:
  void CreateControls();
  void PlaceControls();
  void SetTabOrder();
  void ConnectHandlers();
  int Scaled(int designPixels) const;
  SettingsFields FieldsFromEdits() const;
  void ShowFields(const SettingsFields& fields);

  QButtonGroup* LaunchModeGroup_;
  int TextHeight_ = 0;
};

// The one main window, alive from start to end of the program.
extern TForm1* Form1;
