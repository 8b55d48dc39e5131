#include "app/qt/QtFormView.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QFile>
#include <QFontDatabase>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>
#include <limits>
#include <map>
#include <stdexcept>

#include "anim/WindowHeights.h"
#include "app/core/AppTexts.h"

// Resources live in a static library; this pulls them into whatever program links the window.
// Q_INIT_RESOURCE must be used outside any namespace.
static void InitLauncherResources() { Q_INIT_RESOURCE(resources); }

namespace {

// Pixels a Windows push button keeps clear on each side of its caption, beyond Qt's own.
constexpr int CaptionMargin = 3;

// The free Tahoma that Wine's fonts bring (Debian's fonts-wine), with its Cyrillic.
const char* const WineTahoma = "/usr/share/wine/fonts/tahoma.ttf";
const char* const WineTahomaBold = "/usr/share/wine/fonts/tahomabd.ttf";

bool LoadFont(const char* file) {
  return QFile::exists(file) && QFontDatabase::addApplicationFont(file) >= 0;
}

bool BelowTheWindow(const ControlSpec& entry) { return entry.Top >= DesignClientHeight; }

QString FromUtf8(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// A push button whose caption wraps onto several lines when it is wider than the button.
// text() keeps the caption as one line.
//
// The caption keeps the margins a Windows button leaves around its text, so it wraps where
// the design has it wrap: "Сохранить настройки" takes two lines, as on Windows.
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
    const QRect area = style()
                           ->subElementRect(QStyle::SE_PushButtonContents, &option, this)
                           .adjusted(CaptionMargin, 0, -CaptionMargin, 0);
    style()->drawItemText(&painter, area, Qt::AlignCenter | Qt::TextWordWrap, palette(),
                          isEnabled(), caption, QPalette::ButtonText);
  }
};

// Naming the format keeps Qt from loading every image plugin to ask whether it reads PNG.
QPixmap ReadPicture(const char* resource) {
  QImageReader reader(QString::fromLatin1(resource), "png");
  reader.setAutoDetectImageFormat(false);
  return QPixmap::fromImage(reader.read());
}

QIcon ProgramIcon() {
  QIcon icon;
  icon.addPixmap(ReadPicture(":/icon-16.png"));
  icon.addPixmap(ReadPicture(":/icon-32.png"));
  return icon;
}

void FitLabel(QLabel* label) {
  label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
  const QSize text = label->sizeHint();
  label->resize(text.width(), std::max(text.height(), DesignTextHeight));
}

QMessageBox::Icon BoxIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information:
      return QMessageBox::Information;
    case MessageIcon::Warning:
      return QMessageBox::Warning;
    case MessageIcon::Error:
      break;
  }
  return QMessageBox::Critical;
}

}  // namespace

QFont QtFormView::DesignFont(bool bold) {
  static const bool systemTahoma = QFontDatabase::hasFamily(FromUtf8(DesignFontFamily));
  static const bool tahomaReady = systemTahoma || LoadFont(WineTahoma);
  // The bold face only for the first bold text: the counter, which comes into view later.
  if (bold && !systemTahoma) {
    static const bool boldLoaded = LoadFont(WineTahomaBold);
    (void)boldLoaded;
  }
  QFont font(FromUtf8(DesignFontFamily));
  if (!tahomaReady) font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(DesignFontPixelSize);
  font.setBold(bold);
  return font;
}

QtFormView::QtFormView(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  InitLauncherResources();
  setWindowTitle(FromUtf8(WindowCaption));
  setWindowIcon(ProgramIcon());
  setFont(DesignFont());

  for (const ControlSpec& entry : FormControls)
    if (!BelowTheWindow(entry)) CreateControl(entry);
  SetTabOrder();
  setFixedSize(DesignClientWidth, DesignClientHeight);
}

void QtFormView::MakeControlsBelowTheWindow() {
  for (const ControlSpec& entry : FormControls) {
    if (!BelowTheWindow(entry) || Made(entry.Id)) continue;
    CreateControl(entry);
    // A child made after its window has appeared is hidden until told otherwise.
    if (isVisible() && !entry.HiddenAtStart) Made(entry.Id)->show();
  }
  SetTabOrder();
}

QtFormView::~QtFormView() = default;

void QtFormView::CreateControl(const ControlSpec& entry) {
  const QString text = FromUtf8(entry.Text);
  QWidget* control = nullptr;
  switch (entry.Kind) {
    case ControlKind::Label: {
      auto* label = new QLabel(text, this);
      if (entry.Bold) label->setFont(DesignFont(/*bold=*/true));
      label->setContentsMargins(0, 0, 0, 0);
      control = label;
      break;
    }
    case ControlKind::Edit: {
      auto* edit = new QLineEdit(text, this);
      // The fields take texts of any length (a session can be long); Qt's default stops at
      // 32767.
      edit->setMaxLength(std::numeric_limits<int>::max());
      if (entry.Masked) edit->setEchoMode(QLineEdit::Password);
      control = edit;
      break;
    }
    case ControlKind::VersionBox: {
      auto* box = new QComboBox(this);
      box->setEditable(true);
      // Typed text is a version of its own: pressing Enter must not add it to the list.
      box->setInsertPolicy(QComboBox::NoInsert);
      box->setMaxVisibleItems(VisibleVersions);
      box->completer()->setCompletionMode(QCompleter::InlineCompletion);
      control = box;
      break;
    }
    case ControlKind::PushButton: {
      auto* button = new WrappingButton(text, this);
      ConnectClick(button, entry.Id);
      control = button;
      break;
    }
    case ControlKind::PictureButton: {
      auto* button = new QPushButton(this);
      button->setIcon(QIcon(ReadPicture(":/face.png")));
      button->setIconSize(QSize(PictureSize, PictureSize));
      ConnectClick(button, entry.Id);
      control = button;
      break;
    }
    case ControlKind::Log: {
      auto* log = new QPlainTextEdit(text, this);
      log->setLineWrapMode(QPlainTextEdit::WidgetWidth);
      log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      log->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      log->setTabChangesFocus(true);
      control = log;
      break;
    }
    case ControlKind::ProgressBar: {
      auto* bar = new QProgressBar(this);
      bar->setRange(0, ProgressMaximum);
      bar->setValue(0);
      bar->setTextVisible(false);
      // Qt's progress bar takes no focus, so Tab passes it by.
      control = bar;
      break;
    }
    case ControlKind::RadioButton: {
      auto* mode = new QRadioButton(text, this);
      if (!LaunchModeGroup_) LaunchModeGroup_ = new QButtonGroup(this);
      LaunchModeGroup_->addButton(mode);
      mode->setChecked(entry.CheckedAtStart);
      control = mode;
      break;
    }
  }
  control->setObjectName(FromUtf8(entry.Name));
  if (entry.Kind == ControlKind::Label) {
    // Labels keep their top-left corner and take the width of their text. They are as high as
    // a line of the design (13 pixels, Windows' measure of Tahoma's lines) with the text at its
    // foot, so the text sits on the same line as the text of the field beside it.
    control->move(entry.Left, entry.Top);
    FitLabel(static_cast<QLabel*>(control));
  } else {
    control->setGeometry(entry.Left, entry.Top, entry.Width, entry.Height);
  }
  if (entry.Kind == ControlKind::RadioButton && control->sizeHint().width() > entry.Width) {
    // Sized for Tahoma; where another face stands in, a caption must not be cut off. The gap
    // between the two launch modes leaves room.
    control->resize(control->sizeHint().width(), entry.Height);
  }
  if (entry.HiddenAtStart) control->hide();
  Controls_[static_cast<std::size_t>(entry.Id)] = control;
}

void QtFormView::ConnectClick(QAbstractButton* button, ControlId id) {
  connect(button, &QAbstractButton::clicked, this, [this, id] {
    if (OnClick) OnClick(id);
  });
}

void QtFormView::SetTabOrder() {
  std::map<int, QWidget*> order;
  for (const ControlSpec& entry : FormControls) {
    QWidget* control = Controls_[static_cast<std::size_t>(entry.Id)];
    if (control && entry.TabOrder && control->focusPolicy() != Qt::NoFocus)
      order[*entry.TabOrder] = control;
  }
  QWidget* previous = nullptr;
  for (const auto& [position, control] : order) {
    if (previous) setTabOrder(previous, control);
    previous = control;
  }
}

QWidget* QtFormView::Control(ControlId id) const {
  // Making the controls below the window changes what it holds, not what it shows or answers.
  if (!Made(id)) const_cast<QtFormView*>(this)->MakeControlsBelowTheWindow();
  return Made(id);
}

// Each control is the widget its kind makes (CreateControl), so the calls below pick their
// behaviour by the kind in the layout table.

std::string QtFormView::Text(ControlId control) const {
  QWidget* widget = Control(control);
  switch (ControlOf(control).Kind) {
    case ControlKind::Label:
      return static_cast<QLabel*>(widget)->text().toStdString();
    case ControlKind::Edit:
      return static_cast<QLineEdit*>(widget)->text().toStdString();
    case ControlKind::VersionBox:
      return static_cast<QComboBox*>(widget)->currentText().toStdString();
    case ControlKind::Log:
      return static_cast<QPlainTextEdit*>(widget)->toPlainText().toStdString();
    case ControlKind::PushButton:
    case ControlKind::PictureButton:
    case ControlKind::RadioButton:
      return static_cast<QAbstractButton*>(widget)->text().toStdString();
    case ControlKind::ProgressBar:
      break;
  }
  return {};  // a progress bar shows no text
}

void QtFormView::SetText(ControlId control, const std::string& text) {
  QWidget* widget = Control(control);
  const QString shown = QString::fromStdString(text);
  switch (ControlOf(control).Kind) {
    case ControlKind::Label: {
      auto* label = static_cast<QLabel*>(widget);
      label->setText(shown);
      // "(28/28)" is wider than the "(0/28)" the counter was sized for.
      FitLabel(label);
      break;
    }
    case ControlKind::Edit:
      static_cast<QLineEdit*>(widget)->setText(shown);
      break;
    case ControlKind::VersionBox:
      static_cast<QComboBox*>(widget)->setEditText(shown);
      break;
    case ControlKind::Log:
      static_cast<QPlainTextEdit*>(widget)->setPlainText(shown);
      break;
    case ControlKind::PushButton:
    case ControlKind::PictureButton:
    case ControlKind::RadioButton:
    case ControlKind::ProgressBar:
      // Their captions are the layout's.
      throw std::logic_error("SetText does not apply to " + std::string(ControlOf(control).Name));
  }
}

void QtFormView::SetItems(ControlId control, const std::vector<std::string>& items, int selected) {
  ControlOfKind(control, ControlKind::VersionBox, "SetItems");
  auto* box = static_cast<QComboBox*>(Control(control));
  box->clear();
  for (const std::string& item : items) box->addItem(QString::fromStdString(item));
  box->setCurrentIndex(selected);
}

bool QtFormView::IsChecked(ControlId control) const {
  ControlOfKind(control, ControlKind::RadioButton, "IsChecked");
  return static_cast<QAbstractButton*>(Control(control))->isChecked();
}

void QtFormView::SetEnabled(ControlId control, bool enabled) {
  Control(control)->setEnabled(enabled);
}

void QtFormView::SetVisible(ControlId control, bool visible) {
  Control(control)->setVisible(visible);
}

void QtFormView::AppendLine(ControlId control, const std::string& line) {
  ControlOfKind(control, ControlKind::Log, "AppendLine");
  static_cast<QPlainTextEdit*>(Control(control))->appendPlainText(QString::fromStdString(line));
}

void QtFormView::SetPosition(ControlId control, int position) {
  ControlOfKind(control, ControlKind::ProgressBar, "SetPosition");
  static_cast<QProgressBar*>(Control(control))->setValue(position);
}

void QtFormView::SetOuterHeight(int height) {
  setFixedSize(width(), std::max(0, height - CaptionAndFrameHeight));
}

void QtFormView::ShowMessage(const std::string& text, const std::string& caption,
                             MessageIcon icon) {
  QMessageBox box(BoxIcon(icon), QString::fromStdString(caption), QString::fromStdString(text),
                  QMessageBox::Ok, this);
  box.exec();
}

bool QtFormView::Ask(const std::string& text, const std::string& caption, MessageIcon icon) {
  QMessageBox box(BoxIcon(icon), FromUtf8(caption), FromUtf8(text), QMessageBox::NoButton, this);
  // The window's own words, whatever language Qt's translations would bring.
  QPushButton* yes = box.addButton(FromUtf8(YesButtonText), QMessageBox::YesRole);
  // The only button of its role, so Escape and the close button answer with it too.
  box.addButton(FromUtf8(NoButtonText), QMessageBox::NoRole);
  box.setDefaultButton(yes);
  box.exec();
  return box.clickedButton() == yes;
}

platform::NativeWindow QtFormView::NativeHandle() const {
  // The desktop's file browser needs no owner on Linux.
  return nullptr;
}

void QtFormView::closeEvent(QCloseEvent* event) {
  if (OnClosed) OnClosed();
  QWidget::closeEvent(event);
}
