#include "app/TForm1.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include "app/core/ErrorText.h"
#include "app/core/GameFolder.h"
#include "app/core/SettingsStore.h"
#include "anim/TFormThread.h"
#include "anim/TThread.h"
#include "download/Manifest.h"
#include "download/TDownload.h"
#include "launch/LaunchCommand.h"
#include "platform/Process.h"
#include "platform/Shell.h"

TForm1* Form1 = nullptr;

// Resources live in a static library; this pulls them into whatever program links the window.
// Q_INIT_RESOURCE must be used outside any namespace.
static void InitLauncherResources() { Q_INIT_RESOURCE(resources); }

namespace {

// The design is laid out for a font whose text height is this many pixels.
constexpr int DesignTextHeight = 13;
constexpr int DesignFontPixelSize = 11;
constexpr int DesignDpi = 96;
constexpr int ClientWidth = 331;
constexpr int ClientHeight = 377;
// Caption and frame: an outer height of 406 gives the designed client height of 377. The
// window manager owns the real frame on Linux, so outer heights map to client heights this way.
constexpr int CaptionAndFrameHeight = 29;
constexpr int PictureSize = 32;
constexpr int ProgressMaximum = 100;
constexpr int VisibleVersions = 8;

const char* const WindowCaption = "Kestorin Vantrel 4.1";
const char* const SavedText = "Настройки сохранены";
const char* const SavedCaption = "Успех";
const char* const NoVersionText = "Не выбрана версия!";
const char* const RefusalCaption = "Ошибка!";
const char* const UnknownErrorText = "Unknown error";

TForm1::MessageBoxHook& Hook() {
  static TForm1::MessageBoxHook hook;
  return hook;
}

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// A push button whose caption wraps onto several lines when it is wider than the button.
// text() keeps the caption as one line.
class WrappingButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    style()->drawItemText(&painter, area, Qt::AlignCenter | Qt::TextWordWrap, palette(),
                          isEnabled(), caption, QPalette::ButtonText);
  }
};

// The launch button's picture: white is the picture's background and is drawn transparent,
// as the colour of its lower-left pixel.
QPixmap LaunchPicture() {
  QPixmap picture(":/face.png");
  const QImage image = picture.toImage();
  if (image.isNull()) return picture;
  const QColor background = image.pixelColor(0, image.height() - 1);
  picture.setMask(picture.createMaskFromColor(background, Qt::MaskInColor));
  return picture;
}

QIcon ProgramIcon() {
  QIcon icon;
  icon.addFile(":/icon-16.png", QSize(16, 16));
  icon.addFile(":/icon-32.png", QSize(32, 32));
  return icon;
}

QLineEdit* NewEdit(QWidget* parent, const QString& text) {
  auto* edit = new QLineEdit(text, parent);
  // The fields take texts of any length (a session can be long); Qt's default stops at 32767.
  edit->setMaxLength(std::numeric_limits<int>::max());
  return edit;
}

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  InitLauncherResources();
  Title = ProgramTitle(platform::ExecutablePath());

  setWindowTitle(Text(WindowCaption));
  setWindowIcon(ProgramIcon());

  // Tahoma where the system has it, else the closest sans-serif face fontconfig offers. The
  // pixel size follows the system's dots per inch, like the text of the rest of the desktop.
  QFont font("Tahoma");
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(std::max(
      1, static_cast<int>(std::lround(double(DesignFontPixelSize) * logicalDpiY() / DesignDpi))));
  setFont(font);
  TextHeight_ = QFontMetrics(font).height();

  CreateControls();
  PlaceControls();
  SetTabOrder();
  ConnectHandlers();
}

TForm1::~TForm1() = default;

void TForm1::CreateControls() {
  Edit1 = NewEdit(this, Text(DefaultLogin));
  Label1 = new QLabel(Text("Логин:"), this);
  Label2 = new QLabel(Text("Java:"), this);
  Edit2 = NewEdit(this, Text(DefaultJavaFolder));
  Label3 = new QLabel(Text("RAM-Min:"), this);
  Edit3 = NewEdit(this, Text(DefaultMemory));
  Label4 = new QLabel(Text("RAM-Max:"), this);
  Edit4 = NewEdit(this, Text(DefaultMemory));
  Button2 = new WrappingButton(Text("Сохранить настройки"), this);
  Button3 = new QPushButton(Text("MinePath"), this);
  Button4 = new QPushButton(Text("MyPath"), this);

  ComboBox1 = new QComboBox(this);
  ComboBox1->setEditable(true);
  // Typed text is a version of its own: pressing Enter must not add it to the list.
  ComboBox1->setInsertPolicy(QComboBox::NoInsert);
  ComboBox1->setMaxVisibleItems(VisibleVersions);
  ComboBox1->completer()->setCompletionMode(QCompleter::InlineCompletion);

  Label5 = new QLabel(Text("IP Сервера:"), this);
  Edit5 = NewEdit(this, QString());
  Label7 = new QLabel(Text("Сессия:"), this);
  Edit7 = NewEdit(this, QString());
  Edit7->setEchoMode(QLineEdit::Password);

  BitBtn1 = new QPushButton(this);
  const QPixmap picture = LaunchPicture();
  BitBtn1->setIcon(QIcon(picture));
  BitBtn1->setIconSize(QSize(PictureSize, PictureSize));

  Button1 = new QPushButton(Text("Скачать"), this);

  Memo1 = new QPlainTextEdit(this);
  Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setTabChangesFocus(true);
  Memo1->hide();

  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setRange(0, ProgressMaximum);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);

  Label6 = new QLabel(Text("Версия:"), this);
  Label8 = new QLabel(Text("(0/28)"), this);
  QFont bold = font();
  bold.setBold(true);
  Label8->setFont(bold);

  RadioButton1 = new QRadioButton(Text("Обычный запуск"), this);
  RadioButton2 = new QRadioButton(Text("Режим отладки"), this);
  LaunchModeGroup_ = new QButtonGroup(this);
  LaunchModeGroup_->addButton(RadioButton1);
  LaunchModeGroup_->addButton(RadioButton2);
  RadioButton1->setChecked(true);

  // Object names as the members are named, for style sheets, accessibility tools and tests.
  const std::vector<std::pair<QWidget*, const char*>> names{
      {Edit1, "Edit1"},
      {Label1, "Label1"},
      {Label2, "Label2"},
      {Edit2, "Edit2"},
      {Label3, "Label3"},
      {Edit3, "Edit3"},
      {Label4, "Label4"},
      {Edit4, "Edit4"},
      {Button2, "Button2"},
      {Button3, "Button3"},
      {Button4, "Button4"},
      {ComboBox1, "ComboBox1"},
      {Label5, "Label5"},
      {Edit5, "Edit5"},
      {Label7, "Label7"},
      {Edit7, "Edit7"},
      {BitBtn1, "BitBtn1"},
      {Button1, "Button1"},
      {Memo1, "Memo1"},
      {ProgressBar1, "ProgressBar1"},
      {Label6, "Label6"},
      {Label8, "Label8"},
      {RadioButton1, "RadioButton1"},
      {RadioButton2, "RadioButton2"},
  };
  for (const auto& [control, name] : names) control->setObjectName(name);
}

int TForm1::Scaled(int designPixels) const {
  if (TextHeight_ == DesignTextHeight) return designPixels;
  return static_cast<int>(std::lround(double(designPixels) * TextHeight_ / DesignTextHeight));
}

void TForm1::PlaceControls() {
  struct Place {
    QWidget* Control;
    int Left, Top, Width, Height;
  };
  const std::vector<Place> places{
      {Button2, 183, 229, 115, 48},     {Button3, 16, 16, 145, 41},
      {Button4, 167, 16, 145, 41},      {BitBtn1, 16, 307, 296, 51},
      {Button1, 240, 129, 72, 27},      {Memo1, 17, 397, 296, 134},
      {ProgressBar1, 17, 529, 296, 21}, {Edit5, 99, 171, 198, 21},
      {Edit7, 99, 198, 198, 21},        {ComboBox1, 72, 132, 162, 21},
      {Edit1, 72, 102, 240, 21},        {Edit2, 72, 75, 240, 21},
      {Edit3, 92, 229, 71, 21},         {Edit4, 92, 256, 71, 21},
      {RadioButton1, 44, 284, 113, 17}, {RadioButton2, 194, 284, 118, 17},
  };
  for (const auto& place : places) {
    place.Control->setGeometry(Scaled(place.Left), Scaled(place.Top), Scaled(place.Width),
                               Scaled(place.Height));
  }
  // The launch modes were sized for Tahoma; where a wider face stands in, a caption would be
  // cut off. They widen to their text, which the gap between them leaves room for.
  for (QRadioButton* mode : {RadioButton1, RadioButton2}) {
    mode->resize(std::max(mode->width(), mode->sizeHint().width()), mode->height());
  }

  // Labels keep their top-left corner and take the size of their text.
  struct LabelPlace {
    QLabel* Control;
    int Left, Top;
  };
  const std::vector<LabelPlace> labels{
      {Label5, 32, 174}, {Label7, 31, 201}, {Label1, 16, 105}, {Label2, 17, 76},
      {Label3, 24, 232}, {Label4, 24, 259}, {Label6, 16, 135}, {Label8, 144, 378},
  };
  for (const auto& label : labels) {
    label.Control->setContentsMargins(0, 0, 0, 0);
    label.Control->move(Scaled(label.Left), Scaled(label.Top));
    label.Control->adjustSize();
  }

  setFixedSize(Scaled(ClientWidth), Scaled(ClientHeight));
}

void TForm1::SetTabOrder() {
  // The progress bar takes no focus, so Tab passes it by.
  const std::vector<QWidget*> order{Button2, Button3, Button4, BitBtn1,      Button1,
                                    Memo1,   Edit5,   Edit7,   ComboBox1,    Edit1,
                                    Edit2,   Edit3,   Edit4,   RadioButton1, RadioButton2};
  for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void TForm1::ConnectHandlers() {
  const auto connectClick = [this](QPushButton* button, void (TForm1::*handler)()) {
    connect(button, &QPushButton::clicked, this,
            [this, handler] { RunHandler([this, handler] { (this->*handler)(); }); });
  };
  connectClick(Button1, &TForm1::Button1Click);
  connectClick(Button2, &TForm1::Button2Click);
  connectClick(Button3, &TForm1::Button3Click);
  connectClick(Button4, &TForm1::Button4Click);
  connectClick(BitBtn1, &TForm1::BitBtn1Click);
}

SettingsFields TForm1::FieldsFromEdits() const {
  SettingsFields fields;
  fields.Login = Edit1->text().toStdString();
  fields.Java = Edit2->text().toStdString();
  fields.RMin = Edit3->text().toStdString();
  fields.RMax = Edit4->text().toStdString();
  fields.Server = Edit5->text().toStdString();
  fields.Session = Edit7->text().toStdString();
  return fields;
}

void TForm1::ShowFields(const SettingsFields& fields) {
  Edit1->setText(QString::fromStdString(fields.Login));
  Edit2->setText(QString::fromStdString(fields.Java));
  Edit3->setText(QString::fromStdString(fields.RMin));
  Edit4->setText(QString::fromStdString(fields.RMax));
  Edit5->setText(QString::fromStdString(fields.Server));
  Edit7->setText(QString::fromStdString(fields.Session));
}

void TForm1::FormCreate() {
  // 1. The saved settings. A value that cannot be read stops the loading there, but what was
  // loaded before it is shown, and the game folder and version list are still set up: without
  // them neither the download nor the launch could work in this run.
  SettingsFields fields = FieldsFromEdits();
  std::string savedVersion;
  try {
    savedVersion = LoadSettings(fields);
    ShowFields(fields);
  } catch (const std::exception& error) {
    ShowFields(fields);
    ReportError(error);
  }

  // The file servers: the build's, unless the settings name others. A value that is no usable
  // base URL is reported, and the build's stays.
  try {
    ApplyBaseUrlSettings(LoadExtraSetting(GameFilesBaseUrlSetting),
                         LoadExtraSetting(NativesBaseUrlSetting));
  } catch (const std::exception& error) {
    ReportError(error);
  }

  // 2. The game folder.
  GameDir = FindGameDir();

  // 3. The installed versions, the saved one selected.
  const std::vector<std::string> versions = ListInstalledVersions(GameDir);
  for (const auto& version : versions) ComboBox1->addItem(QString::fromStdString(version));
  ComboBox1->setCurrentIndex(SelectVersionIndex(versions, savedVersion));
}

void TForm1::Button1Click() {
  Button1->setEnabled(false);
  if (ComboBox1->currentText().isEmpty()) {
    ShowMessageBox(NoVersionText, RefusalCaption, QMessageBox::Warning);
    Button1->setEnabled(true);
    return;
  }
  Memo1->hide();
  Memo1->clear();
  ProgressBar1->setValue(0);

  // ---- The workers start here: the download worker (priority lower), then the animation
  // worker (priority higher). Button1 stays disabled until the download's collapse ends. ----
  // The worker gets plain values: the version as it reads now, and the game folder and file
  // servers, which nothing changes after window creation.
  TThread::Create<TDownload>(/*freeOnTerminate=*/true, TThreadPriority::Lower, *this,
                             DownloadJob{GameDir, ComboBox1->currentText().toStdString(),
                                         GameFilesBaseUrl, NativesBaseUrl, HttpTimeouts{}});
  TThread::Create<TFormThread>(/*freeOnTerminate=*/true, TThreadPriority::Higher, *this);
}

void TForm1::Button2Click() {
  SaveSettings(FieldsFromEdits(), ComboBox1->currentText().toStdString());
  ShowMessageBox(SavedText, SavedCaption, QMessageBox::Information);
}

void TForm1::Button3Click() {
  if (GameDir.empty()) {
    Button4Click();
    return;
  }
  // As with the folder browser's own failures, an opener that cannot be started is not
  // reported: the button simply shows nothing.
  platform::ShowFolder(GameDir);
}

// A current folder that has gone away shows nothing, as the browser's own failures do.
void TForm1::Button4Click() { platform::ShowFolder(std::string()); }

void TForm1::BitBtn1Click() {
  // ---- The launch: check the version, collect the class path, start the game. ----
  const std::string playerName = Edit1->text().toStdString();
  const std::string javaFolder = Edit2->text().toStdString();
  const std::string minMemory = Edit3->text().toStdString();
  const std::string maxMemory = Edit4->text().toStdString();
  const std::string version = ComboBox1->currentText().toStdString();
  const std::string session = Edit7->text().toStdString();

  const InstallCheck check = CheckInstalled(GameDir, version);
  if (check != InstallCheck::Ready) {
    ShowMessageBox(RefusalText(check), LaunchErrorCaption, QMessageBox::Critical);
    return;
  }
  const std::string classPath = CollectClassPath(GameDir, version);
  const std::string gameArguments =
      BuildGameArguments(playerName, session, Edit5->text().toStdString());
  const LaunchMode mode = RadioButton1->isChecked() ? LaunchMode::Normal : LaunchMode::Debug;
  try {
    LaunchGame(GameDir, javaFolder, minMemory, maxMemory, classPath, version, gameArguments, mode);
  } catch (const std::runtime_error& error) {
    // A Java program that cannot be started: no other part of the system would say so.
    ShowMessageBox(error.what(), LaunchErrorCaption, QMessageBox::Critical);
  }
}

void TForm1::SetOuterHeight(int height) {
  // The heights of the animations are outer heights of the design and are not scaled.
  setFixedSize(width(), std::max(0, height - CaptionAndFrameHeight));
}

void TForm1::ShowLog() { Memo1->show(); }

void TForm1::EnableDownloadButton() { Button1->setEnabled(true); }

void TForm1::AppendLogLine(const std::string& line) {
  Memo1->appendPlainText(QString::fromStdString(line));
}

void TForm1::SetProgressPosition(int percent) { ProgressBar1->setValue(percent); }

void TForm1::SetCounterText(const std::string& text) {
  Label8->setText(QString::fromStdString(text));
  // "(28/28)" is wider than the "(0/28)" the label was sized for.
  Label8->adjustSize();
}

void TForm1::ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) {
  QMessageBox::Icon shown = QMessageBox::Critical;
  if (icon == MessageIcon::Information) shown = QMessageBox::Information;
  if (icon == MessageIcon::Warning) shown = QMessageBox::Warning;
  ShowMessageBox(text, caption, shown);
}

void TForm1::RunHandler(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    ReportError(error);
  } catch (...) {
    // Nothing may escape into Qt's event loop; an error of no known kind is reported too.
    ReportError(std::runtime_error(UnknownErrorText));
  }
}

void TForm1::ReportError(const std::exception& error) {
  ShowMessageBox(ErrorReportText(error.what()), Title, QMessageBox::Critical);
}

int TForm1::ShowMessageBox(const std::string& text, const std::string& caption,
                           QMessageBox::Icon icon) {
  if (const auto& hook = Hook()) return hook(text, caption, icon);
  QMessageBox box(icon, QString::fromStdString(caption), QString::fromStdString(text),
                  QMessageBox::Ok, this);
  return box.exec();
}

void TForm1::SetMessageBoxHook(MessageBoxHook hook) { Hook() = std::move(hook); }
