// The Qt window: its controls made from the layout table as the user sees them (kinds, places,
// texts, tab order, the design's Tahoma), the settings only a toolkit has (masked field, radio
// group, picture, fixed frame), and what the view does with what the form sets. Runs on Qt's
// offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QCompleter>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/core/AppTexts.h"
#include "app/qt/QtFormView.h"
#include "download/DownloadTexts.h"

namespace {

using enum ControlId;

// Gives the class name that QObject::inherits() takes as a string. The switch has no default, so a
// compiler can warn when a new kind is left out. Such a kind falls through to the empty name,
// which no Qt class has, and the caller's check fails.
const char* QtKind(ControlKind kind) {
  switch (kind) {
    case ControlKind::Label:
      return "QLabel";
    case ControlKind::Edit:
      return "QLineEdit";
    case ControlKind::VersionBox:
      return "QComboBox";
    case ControlKind::PushButton:
    case ControlKind::PictureButton:
      return "QPushButton";
    case ControlKind::Log:
      return "QPlainTextEdit";
    case ControlKind::ProgressBar:
      return "QProgressBar";
    case ControlKind::RadioButton:
      return "QRadioButton";
  }
  return "";
}

// GoogleTest builds a new fixture for each test, so a checked radio button or a grown window in
// one test is not seen by the next. View is a widget, so a QApplication must exist before the
// fixture is constructed.
class WindowTest : public ::testing::Test {
 protected:
  // qobject_cast gives null when the control is of another class. Callers use the result without a
  // check, so T has to match the kind in the layout table.
  template <class T>
  T* Get(ControlId id) {
    return qobject_cast<T*>(View.Control(id));
  }
  QtFormView View;
};

TEST_F(WindowTest, DesignFontIsTahomaSoTheLabelsHaveTheirDesignedWidths) {
  // QFontInfo reports the face Qt really matched, while View.font() alone would repeat the family
  // asked for even if another was substituted.
  const QFontInfo font(View.font());
  EXPECT_EQ(font.family(), "Tahoma") << "fonts-wine's Tahoma is loaded where the system has none";
  EXPECT_EQ(View.font().pixelSize(), 11);
  // Text as wide as the design's: a stand-in face (DejaVu Sans) is a tenth wider or more.
  for (const ControlSpec& entry : FormControls) {
    if (entry.Kind == ControlKind::Label) {
      // Both ends of the tolerance pass: a label designed 50 wide may measure 48 to 52, so a face
      // a tenth wider, giving 55, fails.
      EXPECT_NEAR(View.Control(entry.Id)->width(), entry.Width, 2) << entry.Name;
    }
  }
}

TEST_F(WindowTest, ControlsFollowTheLayoutTable) {
  // Keyed by tab position, so that walking the map later yields the controls in tab order,
  // whatever their order in the table.
  std::map<int, QWidget*> tabStops;
  for (const ControlSpec& entry : FormControls) {
    SCOPED_TRACE(std::string(entry.Name));
    QWidget* control = View.Control(entry.Id);
    // Ends the test here, since the checks below dereference the control.
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->objectName().toStdString(), entry.Name);
    EXPECT_EQ(control->parentWidget(), &View);
    EXPECT_TRUE(control->inherits(QtKind(entry.Kind))) << control->metaObject()->className();
    EXPECT_EQ(control->pos(), QPoint(entry.Left, entry.Top));
    EXPECT_EQ(View.Text(entry.Id), entry.Text);
    if (entry.Kind == ControlKind::Label) {
      // Sized to the text: as wide as the text, as high as a line of the design.
      const QFontMetrics metrics(control->font());
      EXPECT_EQ(control->width(), control->sizeHint().width());
      // fromUtf8() gets only a pointer and reads up to a zero byte, so the texts in the table have
      // to end in one.
      EXPECT_GE(control->width(), metrics.horizontalAdvance(QString::fromUtf8(entry.Text.data())));
      // The design's height is a minimum: with a designed height of 13 and a font line of 14 the
      // label must be 14 high, and with a line of 12 it stays 13.
      EXPECT_EQ(control->height(), std::max(entry.Height, metrics.height()));
    } else {
      // With the design's font nothing needs widening, the launch modes included.
      EXPECT_EQ(control->size(), QSize(entry.Width, entry.Height));
    }
    // isHidden() tells the control's own state. isVisible() would also depend on the window being
    // shown, which this test does not do.
    EXPECT_EQ(control->isHidden(), entry.HiddenAtStart);
    // A control that has a tab position but takes no focus goes to the else branch and passes
    // there. The count after the loop is what notices a control that lost its focus policy by
    // mistake.
    if (entry.TabOrder && control->focusPolicy() != Qt::NoFocus) {
      EXPECT_TRUE(control->focusPolicy() & Qt::TabFocus);
      tabStops[*entry.TabOrder] = control;
    } else {
      EXPECT_EQ(control->focusPolicy(), Qt::NoFocus);
    }
  }
  // Two controls sharing a tab position would overwrite each other in the map and also bring this
  // number down.
  EXPECT_EQ(tabStops.size(), 15u) << "every control with a tab position but the progress bar";

  // Follow the focus chain from the first tab stop: the controls come in tab order.
  std::vector<QWidget*> expected, chain;
  for (const auto& [position, control] : tabStops) expected.push_back(control);
  QWidget* current = expected.front();
  // Qt's focus chain is a ring that also holds widgets without a tab stop, so those are stepped
  // over and a control met again is not added twice. The guard ends the walk if an expected
  // control is not in the ring; the chain then stays short and the comparison fails.
  for (int guard = 0; guard < 200 && chain.size() < expected.size(); ++guard) {
    if (std::find(expected.begin(), expected.end(), current) != expected.end() &&
        std::find(chain.begin(), chain.end(), current) == chain.end())
      chain.push_back(current);
    current = current->nextInFocusChain();
  }
  EXPECT_EQ(chain, expected);
}

TEST_F(WindowTest, LabelsEndBeforeTheirFields) {
  const std::vector<std::pair<ControlId, ControlId>> pairs{
      {Label5, Edit5}, {Label7, Edit7}, {Label1, Edit1},    {Label2, Edit2},
      {Label3, Edit3}, {Label4, Edit4}, {Label6, ComboBox1}};
  // QRect::right() is x + width - 1, so a label at 10 with width 50 ends at 59 and a field
  // starting at 60 passes. Labels take their width from the text, so a longer text or a wider font
  // can break this.
  for (const auto& [label, field] : pairs)
    EXPECT_LT(View.Control(label)->geometry().right(), View.Control(field)->x())
        << ControlOf(label).Name;
  EXPECT_LT(View.Control(RadioButton1)->geometry().right(), View.Control(RadioButton2)->x());
}

TEST_F(WindowTest, WindowIsFixedWithCloseButtonOnly) {
  EXPECT_EQ(View.windowTitle(), "Kestorin Vantrel 4.1");
  EXPECT_EQ(View.size(), QSize(331, 377));
  // Equal limits are what stop the user from resizing the window.
  EXPECT_EQ(View.minimumSize(), View.maximumSize());
  const Qt::WindowFlags flags = View.windowFlags();
  EXPECT_TRUE(flags & Qt::Window);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(View.windowIcon().isNull());
}

TEST_F(WindowTest, ControlsHaveTheirSettings) {
  EXPECT_TRUE(Get<QLabel>(Label8)->font().bold());
  EXPECT_FALSE(Get<QLabel>(Label1)->font().bold());
  EXPECT_EQ(Get<QLineEdit>(Edit7)->echoMode(), QLineEdit::Password);
  EXPECT_EQ(Get<QLineEdit>(Edit1)->echoMode(), QLineEdit::Normal);
  // QLineEdit cuts text at 32767 characters unless told otherwise, so a limit above 1048576 shows
  // that the view raised it.
  EXPECT_GT(Get<QLineEdit>(Edit1)->maxLength(), 1 << 20);

  auto* log = Get<QPlainTextEdit>(Memo1);
  EXPECT_FALSE(log->isReadOnly());
  // Wrapping matters because both scroll bars are off: the end of a long line would otherwise lie
  // out of view with no bar to reach it.
  EXPECT_EQ(log->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(log->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(log->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

  auto* bar = Get<QProgressBar>(ProgressBar1);
  EXPECT_EQ(bar->minimum(), 0);
  EXPECT_EQ(bar->maximum(), 100);
  EXPECT_EQ(bar->value(), 0);
  EXPECT_FALSE(bar->isTextVisible());

  auto* versions = Get<QComboBox>(ComboBox1);
  EXPECT_TRUE(versions->isEditable());
  EXPECT_EQ(versions->count(), 0);
  EXPECT_EQ(versions->maxVisibleItems(), 8);
  // Otherwise pressing Enter on a typed version would add it to the list.
  EXPECT_EQ(versions->insertPolicy(), QComboBox::NoInsert);
  ASSERT_NE(versions->completer(), nullptr);
  EXPECT_EQ(versions->completer()->completionMode(), QCompleter::InlineCompletion);

  // The launch button shows its picture only: the face, with the white around it see-through.
  auto* launch = Get<QPushButton>(BitBtn1);
  EXPECT_TRUE(launch->text().isEmpty());
  EXPECT_EQ(launch->iconSize(), QSize(32, 32));
  const QImage picture = launch->icon().pixmap(32, 32).toImage();
  ASSERT_EQ(picture.size(), QSize(32, 32));
  // Coordinates run from 0 to 31, so these two are the left corners, which must be transparent;
  // (16, 4), near the middle of the top edge, must be opaque.
  EXPECT_EQ(picture.pixelColor(0, 31).alpha(), 0);
  EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0);
  EXPECT_EQ(picture.pixelColor(16, 4).alpha(), 255);

  // One group: checking one launch mode unchecks the other.
  auto* normal = Get<QRadioButton>(RadioButton1);
  auto* debug = Get<QRadioButton>(RadioButton2);
  EXPECT_TRUE(View.IsChecked(RadioButton1));
  EXPECT_FALSE(View.IsChecked(RadioButton2));
  // Without this check two null groups would compare equal. Radio buttons with the same parent
  // exclude each other even without a group, so the clicks below would not reveal it.
  ASSERT_NE(normal->group(), nullptr);
  EXPECT_EQ(normal->group(), debug->group());
  debug->click();
  EXPECT_FALSE(View.IsChecked(RadioButton1));
  EXPECT_TRUE(View.IsChecked(RadioButton2));
}

TEST_F(WindowTest, ShowsWhatTheFormSets) {
  // The last argument is a zero-based index: 1 selects the second item, "1.6.2".
  View.SetItems(ComboBox1, {"1.5.2", "1.6.2"}, 1);
  EXPECT_EQ(View.Text(ComboBox1), "1.6.2");
  EXPECT_EQ(Get<QComboBox>(ComboBox1)->count(), 2);
  View.SetText(ComboBox1, "1.7.10");  // typed
  EXPECT_EQ(View.Text(ComboBox1), "1.7.10");
  // An empty list with index -1 must also clear the typed "1.7.10", not only the items.
  View.SetItems(ComboBox1, {}, -1);
  EXPECT_EQ(View.Text(ComboBox1), "");

  const std::string first = LogLinePrefix + std::string("argo-2.25_fixed.jar");
  const std::string second = LogLinePrefix + std::string("gson-2.2.2.jar");
  View.AppendLine(Memo1, first);
  View.AppendLine(Memo1, second);
  // Lines are joined by one newline, with none before the first or after the last.
  EXPECT_EQ(View.Text(Memo1), first + "\n" + second);
  View.SetText(Memo1, "");
  EXPECT_EQ(View.Text(Memo1), "");
  View.SetVisible(Memo1, true);
  EXPECT_FALSE(View.Control(Memo1)->isHidden());

  View.SetPosition(ProgressBar1, 67);
  EXPECT_EQ(Get<QProgressBar>(ProgressBar1)->value(), 67);
  View.SetText(Label8, "(28/28)");
  EXPECT_EQ(View.Text(Label8), "(28/28)");
  // The label has to be resized along with its new text, or a longer count would be cut off.
  EXPECT_EQ(View.Control(Label8)->width(), View.Control(Label8)->sizeHint().width());
  View.SetEnabled(Button1, false);
  EXPECT_FALSE(Get<QPushButton>(Button1)->isEnabled());
}

TEST_F(WindowTest, ACallThatDoesNotFitTheControlIsTheCallersMistake) {
  // Whether or not the control is made yet (the log and the progress bar lie below the window
  // until the window grows).
  const std::vector<std::pair<const char*, std::function<void()>>> calls = {
      {"a line for a button", [&] { View.AppendLine(Button1, "x"); }},
      {"a position for the log", [&] { View.SetPosition(Memo1, 1); }},
      {"items for a field", [&] { View.SetItems(Edit1, {"1.6.2"}, 0); }},
      {"a caption for a button", [&] { View.SetText(Button2, "x"); }},
      {"the check of a button", [&] { (void)View.IsChecked(Button1); }},
  };
  // EXPECT_THROW accepts classes derived from std::logic_error too.
  for (const auto& [what, call] : calls) EXPECT_THROW(call(), std::logic_error) << what;
  EXPECT_EQ(View.Text(Button2), "Сохранить настройки") << "the caption stays";
}

TEST_F(WindowTest, ClicksOfTheButtonsReachTheForm) {
  std::vector<ControlId> clicked;
  View.OnClick = [&](ControlId id) { clicked.push_back(id); };
  // click() does nothing on a disabled button, so this also needs all five to be enabled at the
  // start.
  for (ControlId id : {Button1, Button2, Button3, Button4, BitBtn1}) Get<QPushButton>(id)->click();
  // Clicked last and absent from the expected list: choosing a launch mode is not reported through
  // OnClick.
  Get<QRadioButton>(RadioButton2)->click();
  EXPECT_EQ(clicked, (std::vector<ControlId>{Button1, Button2, Button3, Button4, BitBtn1}));
}

TEST_F(WindowTest, AnimatedHeightsSetTheClientHeightAndKeepTheWindowFixed) {
  // A place away from the origin, so that a resize that moved the window would show.
  View.move(40, 50);
  const QPoint corner = View.pos();
  // The outer height is 29 more than the client height in each pair: 595 - 29 = 566. The second
  // pair shrinks the window again, so the fixed limits must move both ways; a limit left at 566
  // would keep it from reaching 377.
  const std::vector<std::pair<int, int>> heights{{595, 566}, {406, 377}, {584, 555}};
  for (const auto& [outer, client] : heights) {
    View.SetOuterHeight(outer);
    EXPECT_EQ(View.size(), QSize(331, client)) << outer;
    EXPECT_EQ(View.minimumSize(), View.maximumSize()) << outer;
    EXPECT_EQ(View.pos(), corner) << outer;
  }
}

TEST_F(WindowTest, AQuestionHasTheWindowsOwnButtonsAndYesForItsDefault) {
  // What the user finds in the box, then the answer, given while the box waits.
  struct Seen {
    QString Caption, Text;
    QStringList Buttons;
    QString Default;
  };
  for (const bool yes : {true, false}) {
    Seen seen;
    // Ask() blocks until the box is answered, so the reading and the click are queued first and
    // run in the event loop of the waiting box. The captured references stay valid because Ask()
    // returns only afterwards.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      seen.Caption = box->windowTitle();
      seen.Text = box->text();
      for (QAbstractButton* button : box->buttons()) seen.Buttons << button->text();
      // Sorting makes the check independent of the order in which the box lists its buttons. The
      // expected list must therefore be in sorted order as well.
      seen.Buttons.sort();
      if (box->defaultButton()) seen.Default = box->defaultButton()->text();
      for (QAbstractButton* button : box->buttons())
        if (button->text() == QString::fromUtf8(yes ? YesButtonText : NoButtonText))
          button->click();
    });
    // The question comes before the caption in the arguments: "Запустить?" must arrive as the
    // box's text and "Ошибка!" as its title.
    EXPECT_EQ(View.Ask("Запустить?", "Ошибка!", MessageIcon::Warning), yes);
    EXPECT_EQ(seen.Caption, QString::fromUtf8("Ошибка!"));
    EXPECT_EQ(seen.Text, QString::fromUtf8("Запустить?"));
    EXPECT_EQ(seen.Buttons,
              (QStringList{QString::fromUtf8(YesButtonText), QString::fromUtf8(NoButtonText)}));
    EXPECT_EQ(seen.Default, QString::fromUtf8(YesButtonText));
  }
}

// What the next box showed, read while it waited, and whether the key pressed in it answered.
struct ShownBox {
  QString Caption, Text;
  // These starting values match no expected box, so a box that was never read fails the checks.
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
  int Buttons = 0;
  bool AnsweredByKey = false;
};

// Reads the box that opens next and presses key in it. A box the key does not close is answered
// with its first button, so that the test goes on to fail rather than wait for good.
void PressInNextBox(ShownBox& shown, Qt::Key key) {
  // Call this before the call that opens the box, as that one blocks. The key is copied because
  // this function has returned by the time the timer fires; shown is held by reference and must
  // outlive the box.
  QTimer::singleShot(0, [&shown, key] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) {
      ADD_FAILURE() << "no box is open";
      return;
    }
    shown.Caption = box->windowTitle();
    shown.Text = box->text();
    shown.Icon = box->icon();
    shown.Buttons = static_cast<int>(box->buttons().size());
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    // sendEvent() delivers at once and does not take ownership, so the event can live on the stack
    // and the next line already sees whether the key closed the box.
    QApplication::sendEvent(box, &press);
    shown.AnsweredByKey = !box->isVisible();
    if (!shown.AnsweredByKey) box->buttons().front()->click();
  });
}

TEST_F(WindowTest, AMessageShowsTheIconOfItsKindAndOneButtonThatEnterCloses) {
  const std::pair<MessageIcon, QMessageBox::Icon> rows[] = {
      {MessageIcon::Error, QMessageBox::Critical},
      {MessageIcon::Warning, QMessageBox::Warning},
      {MessageIcon::Information, QMessageBox::Information}};
  for (const auto& [icon, shownIcon] : rows) {
    SCOPED_TRACE(static_cast<int>(icon));
    ShownBox shown;
    // The timer fires once, so it is set again for each row.
    PressInNextBox(shown, Qt::Key_Return);
    View.ShowMessage("Файл не найден", "Ошибка!", icon);
    EXPECT_EQ(shown.Caption, QString::fromUtf8("Ошибка!"));
    EXPECT_EQ(shown.Text, QString::fromUtf8("Файл не найден"));
    EXPECT_EQ(shown.Icon, shownIcon);
    EXPECT_EQ(shown.Buttons, 1);
    // The key goes to the box itself and not to a button, so the box must pass Enter on to its
    // default button.
    EXPECT_TRUE(shown.AnsweredByKey);
  }
}

TEST_F(WindowTest, EscapeAnswersAQuestionWithNo) {
  ShownBox shown;
  PressInNextBox(shown, Qt::Key_Escape);
  EXPECT_FALSE(View.Ask("Запустить?", "Ошибка!", MessageIcon::Warning));
  // Qt ignores Escape in a message box that has no escape button. This check shows that the false
  // came from the key, as the fallback click on the first button might give the same answer.
  EXPECT_TRUE(shown.AnsweredByKey);
  EXPECT_EQ(shown.Icon, QMessageBox::Warning);
  EXPECT_EQ(shown.Buttons, 2);
}

}  // namespace
