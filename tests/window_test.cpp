// The launcher window: its controls as the user sees them, window creation with and without
// saved settings, the save and download buttons' boxes, the folder buttons, and the heights the
// animations set. Runs on Qt's offscreen platform; message boxes are recorded, not shown.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QCompleter>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/TForm1.h"
#include "app/core/GameFolder.h"
#include "app/core/SettingsStore.h"

namespace fs = std::filesystem;

namespace {

struct Box {
  std::string Text;
  std::string Caption;
  QMessageBox::Icon Icon;
  bool DownloadButtonEnabled;  // Button1 while the box is up
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A scratch HOME with its own XDG folders, a window made in it, and every box recorded.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kv-window-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    Root = pattern;
    Home = Root / "home";
    fs::create_directories(Home);
    setenv("HOME", Home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (Home / ".config").c_str(), 1);
    setenv("XDG_DATA_HOME", (Home / ".local/share").c_str(), 1);
    SavedWorkingFolder = fs::current_path();
    GameDir.clear();

    TForm1::SetMessageBoxHook(
        [this](const std::string& text, const std::string& caption, QMessageBox::Icon icon) {
          Boxes.push_back({text, caption, icon, Form->Button1->isEnabled()});
          return int(QMessageBox::Ok);
        });
    Form = new TForm1;
    Form1 = Form;
  }

  void TearDown() override {
    TForm1::SetMessageBoxHook(nullptr);
    delete Form;
    Form1 = nullptr;
    GameDir.clear();
    fs::current_path(SavedWorkingFolder);
    std::error_code ignored;
    fs::remove_all(Root, ignored);
  }

  fs::path SettingsFile() const { return Home / ".config/kestorin-launcher/settings.json"; }

  fs::path Root, Home, SavedWorkingFolder;
  TForm1* Form = nullptr;
  std::vector<Box> Boxes;
};

// ---- The window as first made ----

struct ControlRow {
  const char* Name;
  const char* Kind;
  int Left, Top, Width, Height;  // Width and Height 0: a label, sized to its text
  const char* Text;
  int TabPosition;  // -1: takes no focus (labels, the progress bar)
};

QString ShownText(QWidget* control) {
  if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
  if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->currentText();
  if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text();
  if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
  if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) return memo->toPlainText();
  return {};
}

TEST_F(WindowTest, ControlsHaveTheirPlacesTextsAndTabOrder) {
  const std::string javaDefault = DefaultJavaFolder;
  const std::vector<ControlRow> rows{
      {"Label5", "QLabel", 32, 174, 0, 0, "IP Сервера:", -1},
      {"Label7", "QLabel", 31, 201, 0, 0, "Сессия:", -1},
      {"Label1", "QLabel", 16, 105, 0, 0, "Логин:", -1},
      {"Label2", "QLabel", 17, 76, 0, 0, "Java:", -1},
      {"Label3", "QLabel", 24, 232, 0, 0, "RAM-Min:", -1},
      {"Label4", "QLabel", 24, 259, 0, 0, "RAM-Max:", -1},
      {"Label6", "QLabel", 16, 135, 0, 0, "Версия:", -1},
      {"Label8", "QLabel", 144, 378, 0, 0, "(0/28)", -1},
      {"Button2", "QPushButton", 183, 229, 115, 48, "Сохранить настройки", 0},
      {"Button3", "QPushButton", 16, 16, 145, 41, "MinePath", 1},
      {"Button4", "QPushButton", 167, 16, 145, 41, "MyPath", 2},
      {"BitBtn1", "QPushButton", 16, 307, 296, 51, "", 3},
      {"Button1", "QPushButton", 240, 129, 72, 27, "Скачать", 4},
      {"Memo1", "QPlainTextEdit", 17, 397, 296, 134, "", 5},
      {"ProgressBar1", "QProgressBar", 17, 529, 296, 21, "", -1},
      {"Edit5", "QLineEdit", 99, 171, 198, 21, "", 6},
      {"Edit7", "QLineEdit", 99, 198, 198, 21, "", 7},
      {"ComboBox1", "QComboBox", 72, 132, 162, 21, "", 8},
      {"Edit1", "QLineEdit", 72, 102, 240, 21, "Player", 9},
      {"Edit2", "QLineEdit", 72, 75, 240, 21, javaDefault.c_str(), 10},
      {"Edit3", "QLineEdit", 92, 229, 71, 21, "1024", 11},
      {"Edit4", "QLineEdit", 92, 256, 71, 21, "1024", 12},
      {"RadioButton1", "QRadioButton", 44, 284, 113, 17, "Обычный запуск", 13},
      {"RadioButton2", "QRadioButton", 194, 284, 118, 17, "Режим отладки", 14},
  };
  ASSERT_EQ(QFontMetrics(Form->font()).height(), 13) << "the layout below assumes no scaling";

  std::vector<QWidget*> tabStops(15, nullptr);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    auto* control = Form->findChild<QWidget*>(row.Name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->parentWidget(), Form);
    EXPECT_TRUE(control->inherits(row.Kind)) << control->metaObject()->className();
    EXPECT_EQ(control->pos(), QPoint(row.Left, row.Top));
    EXPECT_EQ(ShownText(control), QString::fromUtf8(row.Text));
    if (qobject_cast<QRadioButton*>(control) != nullptr) {
      // At least the designed size, and wide enough that the caption is not cut off.
      EXPECT_EQ(control->width(), std::max(row.Width, control->sizeHint().width()));
      EXPECT_EQ(control->height(), row.Height);
    } else if (row.Width > 0) {
      EXPECT_EQ(control->size(), QSize(row.Width, row.Height));
    } else {
      // Sized to the text: as wide as the text's ink, as high as a line of the font.
      const QFontMetrics metrics(control->font());
      EXPECT_EQ(control->size(), control->sizeHint());
      EXPECT_GE(control->width(), metrics.horizontalAdvance(QString::fromUtf8(row.Text)));
      EXPECT_EQ(control->height(), metrics.height());
    }
    if (row.TabPosition < 0) {
      EXPECT_EQ(control->focusPolicy(), Qt::NoFocus);
    } else {
      EXPECT_TRUE(control->focusPolicy() & Qt::TabFocus);
      tabStops[row.TabPosition] = control;
    }
  }

  // Follow the focus chain from the first tab stop: the named controls come in tab order.
  std::vector<QWidget*> chain;
  QWidget* current = tabStops.front();
  for (int guard = 0; guard < 200 && chain.size() < tabStops.size(); ++guard) {
    if (std::find(tabStops.begin(), tabStops.end(), current) != tabStops.end() &&
        std::find(chain.begin(), chain.end(), current) == chain.end()) {
      chain.push_back(current);
    }
    current = current->nextInFocusChain();
  }
  EXPECT_EQ(chain, tabStops);
}

TEST_F(WindowTest, WindowIsFixedWithCloseButtonOnly) {
  EXPECT_EQ(Form->windowTitle(), "Kestorin Vantrel 4.1");
  EXPECT_EQ(Form->size(), QSize(331, 377));
  EXPECT_EQ(Form->minimumSize(), Form->maximumSize());
  const Qt::WindowFlags flags = Form->windowFlags();
  EXPECT_TRUE(flags & Qt::Window);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(Form->windowIcon().isNull());
  EXPECT_EQ(Form->font().pixelSize(), 11);
}

TEST_F(WindowTest, ControlsHaveTheirSettings) {
  EXPECT_TRUE(Form->Label8->font().bold());
  EXPECT_FALSE(Form->Label1->font().bold());
  EXPECT_EQ(Form->Edit7->echoMode(), QLineEdit::Password);
  EXPECT_EQ(Form->Edit1->echoMode(), QLineEdit::Normal);
  EXPECT_GT(Form->Edit1->maxLength(), 1 << 20);

  EXPECT_TRUE(Form->Memo1->isHidden());
  EXPECT_FALSE(Form->Memo1->isReadOnly());
  EXPECT_EQ(Form->Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(Form->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(Form->Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

  EXPECT_EQ(Form->ProgressBar1->minimum(), 0);
  EXPECT_EQ(Form->ProgressBar1->maximum(), 100);
  EXPECT_EQ(Form->ProgressBar1->value(), 0);
  EXPECT_FALSE(Form->ProgressBar1->isTextVisible());

  EXPECT_TRUE(Form->ComboBox1->isEditable());
  EXPECT_EQ(Form->ComboBox1->count(), 0);
  EXPECT_EQ(Form->ComboBox1->maxVisibleItems(), 8);
  EXPECT_EQ(Form->ComboBox1->insertPolicy(), QComboBox::NoInsert);
  ASSERT_NE(Form->ComboBox1->completer(), nullptr);

  // The launch button shows its picture only: the face, with the white around it see-through.
  EXPECT_TRUE(Form->BitBtn1->text().isEmpty());
  EXPECT_EQ(Form->BitBtn1->iconSize(), QSize(32, 32));
  const QImage picture = Form->BitBtn1->icon().pixmap(32, 32).toImage();
  ASSERT_EQ(picture.size(), QSize(32, 32));
  EXPECT_EQ(picture.pixelColor(0, 31).alpha(), 0);
  EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0);
  EXPECT_EQ(picture.pixelColor(16, 4).alpha(), 255);

  EXPECT_LT(Form->RadioButton1->geometry().right(), Form->RadioButton2->x());

  // One group: checking one launch mode unchecks the other.
  EXPECT_TRUE(Form->RadioButton1->isChecked());
  EXPECT_FALSE(Form->RadioButton2->isChecked());
  ASSERT_NE(Form->RadioButton1->group(), nullptr);
  EXPECT_EQ(Form->RadioButton1->group(), Form->RadioButton2->group());
  Form->RadioButton2->click();
  EXPECT_FALSE(Form->RadioButton1->isChecked());
  EXPECT_TRUE(Form->RadioButton2->isChecked());
}

TEST_F(WindowTest, AnimatedHeightsSetTheClientHeightAndKeepTheWindowFixed) {
  Form->move(40, 50);
  const QPoint corner = Form->pos();
  const std::vector<std::pair<int, int>> heights{{595, 566}, {406, 377}, {584, 555}};
  for (const auto& [outer, client] : heights) {
    Form->SetOuterHeight(outer);
    EXPECT_EQ(Form->size(), QSize(331, client)) << outer;
    EXPECT_EQ(Form->minimumSize(), Form->maximumSize()) << outer;
    EXPECT_EQ(Form->pos(), corner) << outer;
  }

  Form->ShowLog();
  EXPECT_FALSE(Form->Memo1->isHidden());
  Form->Button1->setEnabled(false);
  Form->EnableDownloadButton();
  EXPECT_TRUE(Form->Button1->isEnabled());
}

// ---- Window creation ----

TEST_F(WindowTest, FirstRunKeepsTheDefaultsAndListsTheVersions) {
  fs::create_directories(Home / ".minecraft/versions/1.6.2");
  Form->FormCreate();

  EXPECT_TRUE(Boxes.empty());
  EXPECT_EQ(Form->Edit1->text(), "Player");
  EXPECT_EQ(Form->Edit2->text(), QString::fromUtf8(DefaultJavaFolder));
  EXPECT_EQ(Form->Edit3->text(), "1024");
  EXPECT_EQ(Form->Edit4->text(), "1024");
  EXPECT_EQ(Form->Edit5->text(), "");
  EXPECT_EQ(Form->Edit7->text(), "");
  EXPECT_EQ(GameDir, (Home / ".minecraft").string());
  EXPECT_EQ(Form->ComboBox1->count(), 1);
  EXPECT_EQ(Form->ComboBox1->currentText(), "1.6.2");
}

TEST_F(WindowTest, SavedSettingsFillTheFieldsAndSelectTheSavedVersion) {
  fs::create_directories(Home / ".minecraft/versions/1.5.2");
  fs::create_directories(Home / ".minecraft/versions/1.6.2");
  WriteFile(SettingsFile(), R"({"Login": "Steve", "Java": "/opt/jre/bin", "RMin": "512",
    "RMax": "2048", "Version": "1.6.2", "Server": "127.0.0.1:25565", "Session": "token"})");
  Form->FormCreate();

  EXPECT_TRUE(Boxes.empty());
  EXPECT_EQ(Form->Edit1->text(), "Steve");
  EXPECT_EQ(Form->Edit2->text(), "/opt/jre/bin");
  EXPECT_EQ(Form->Edit3->text(), "512");
  EXPECT_EQ(Form->Edit4->text(), "2048");
  EXPECT_EQ(Form->Edit5->text(), "127.0.0.1:25565");
  EXPECT_EQ(Form->Edit7->text(), "token");
  EXPECT_EQ(Form->ComboBox1->count(), 2);
  EXPECT_EQ(Form->ComboBox1->currentText(), "1.6.2");
}

TEST_F(WindowTest, AValueOfTheWrongKindIsReportedAndTheWindowStillFindsItsGame) {
  fs::create_directories(Home / ".minecraft/versions/1.5.2");
  WriteFile(SettingsFile(), R"({"Login": "Steve", "Java": "/opt/jre/bin", "RMin": 512,
    "RMax": "2048", "Version": "1.5.2", "Server": "example:1", "Session": "token"})");
  Form->FormCreate();

  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0].Text, "Invalid data type for 'RMin'");
  EXPECT_EQ(Boxes[0].Caption, "window_test") << "the running program's own file name";
  EXPECT_EQ(Boxes[0].Icon, QMessageBox::Critical);
  // Loaded up to the bad value; it and the rest keep the form defaults.
  EXPECT_EQ(Form->Edit1->text(), "Steve");
  EXPECT_EQ(Form->Edit2->text(), "/opt/jre/bin");
  EXPECT_EQ(Form->Edit3->text(), "1024");
  EXPECT_EQ(Form->Edit4->text(), "1024");
  EXPECT_EQ(Form->Edit5->text(), "");
  EXPECT_EQ(Form->Edit7->text(), "");
  // The game folder and the version list are set up all the same.
  EXPECT_EQ(GameDir, (Home / ".minecraft").string());
  EXPECT_EQ(Form->ComboBox1->count(), 1);
  EXPECT_EQ(Form->ComboBox1->currentText(), "1.5.2");
}

// ---- The buttons ----

TEST_F(WindowTest, SaveWritesTheFieldsThenConfirms) {
  Form->FormCreate();
  Form->Edit1->setText("Alex");
  Form->Edit3->setText("768");
  Form->Edit5->setText("");
  Form->Edit7->setText("secret-session");
  Form->ComboBox1->setEditText("1.7.10");  // typed, not installed: saved all the same
  Form->Button2->click();

  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0].Text, "Настройки сохранены");
  EXPECT_EQ(Boxes[0].Caption, "Успех");
  EXPECT_EQ(Boxes[0].Icon, QMessageBox::Information);

  const std::string stored = ReadFile(SettingsFile());
  const auto settings = nlohmann::json::parse(stored);
  EXPECT_EQ(settings.at("Login"), "Alex");
  EXPECT_EQ(settings.at("Java"), DefaultJavaFolder);
  EXPECT_EQ(settings.at("RMin"), "768");
  EXPECT_EQ(settings.at("RMax"), "1024");
  EXPECT_EQ(settings.at("Version"), "1.7.10");
  EXPECT_EQ(settings.at("Server"), "");
  EXPECT_EQ(stored.find("secret-session"), std::string::npos) << "the session is stored protected";

  // What was saved comes back in the next window.
  delete Form;
  Form = new TForm1;
  Form1 = Form;
  Form->FormCreate();
  EXPECT_EQ(Form->Edit1->text(), "Alex");
  EXPECT_EQ(Form->Edit7->text(), "secret-session");
}

TEST_F(WindowTest, ASaveThatFailsGoesToTheErrorReportAndTheWindowGoesOn) {
  // A plain file where the settings folder belongs: nothing can be stored.
  WriteFile(Home / ".config/kestorin-launcher", "in the way");
  Form->Button2->click();

  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0].Text, "Failed to set data for 'Login'");
  EXPECT_EQ(Boxes[0].Caption, "window_test") << "the running program's own file name";
  EXPECT_EQ(Boxes[0].Icon, QMessageBox::Critical);

  Boxes.clear();
  Form->Button1->click();  // the next handler runs as usual
  EXPECT_EQ(Boxes.size(), 1u);
}

TEST_F(WindowTest, DownloadWithoutAVersionAsksForOneAndStaysUsable) {
  Form->FormCreate();
  Form->Label8->setText("(28/28)");
  Form->ProgressBar1->setValue(100);
  Form->Button1->click();

  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0].Text, "Не выбрана версия!");
  EXPECT_EQ(Boxes[0].Caption, "Ошибка!");
  EXPECT_EQ(Boxes[0].Icon, QMessageBox::Warning);
  EXPECT_FALSE(Boxes[0].DownloadButtonEnabled) << "Button1 is disabled while the box is up";
  EXPECT_TRUE(Form->Button1->isEnabled());
  EXPECT_EQ(Form->Label8->text(), "(28/28)");
  EXPECT_EQ(Form->ProgressBar1->value(), 100);
}

// ---- The folder buttons ----

// A stand-in for xdg-open, first on PATH, that writes down the arguments it was given.
class FolderButtonTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    const fs::path bin = Root / "bin";
    Record = Root / "opened.txt";
    WriteFile(bin / "xdg-open",
              "#!/bin/sh\n"
              "printf '%s\\n' \"$#\" \"$@\" > '" +
                  Record.string() +
                  ".part'\n"
                  "mv '" +
                  Record.string() + ".part' '" + Record.string() + "'\n");
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    SavedPath = path != nullptr ? path : "";
    setenv("PATH", (bin.string() + ":" + SavedPath).c_str(), 1);
    WorkingFolder = Root / "started here";
    fs::create_directories(WorkingFolder);
    fs::current_path(WorkingFolder);
  }

  void TearDown() override {
    setenv("PATH", SavedPath.c_str(), 1);
    WindowTest::TearDown();
  }

  // The opener's arguments, one a line, after the count; empty if it did not run in time.
  std::vector<std::string> OpenedWith() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(Record) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::vector<std::string> lines;
    std::istringstream text(ReadFile(Record));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    fs::remove(Record);
    return lines;
  }

  // Children of this process that have not been reaped yet (zombies included); nullopt where
  // the system does not list them.
  static std::optional<std::string> LeftoverChildren() {
    std::string children;
    bool listed = false;
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
      if (!fs::exists(task.path() / "children")) continue;
      listed = true;
      children += ReadFile(task.path() / "children");
    }
    if (!listed) return std::nullopt;
    return children;
  }

  // Waits until every started opener has been reaped.
  static std::string ChildrenLeftAfterAWhile() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::optional<std::string> children = LeftoverChildren();
    while (children && !children->empty() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      children = LeftoverChildren();
    }
    return children.value_or("");
  }

  fs::path Record, WorkingFolder;
  std::string SavedPath;
};

TEST_F(FolderButtonTest, EachButtonOpensItsFolder) {
  struct Row {
    const char* Button;
    std::string GameFolder;
    std::string Opened;
  };
  const std::string here = fs::current_path().string();
  const std::vector<Row> rows{
      {"Button3", "/srv/games/.minecraft", "/srv/games/.minecraft"},
      {"Button3", "", here},            // no game folder: MinePath acts like MyPath
      {"Button3", "-n", here + "/-n"},  // a relative folder never passes for an option
      {"Button4", "/srv/games/.minecraft", here},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.Button) + " with GameDir '" + row.GameFolder + "'");
    GameDir = row.GameFolder;
    Form->findChild<QPushButton*>(row.Button)->click();
    EXPECT_EQ(OpenedWith(), (std::vector<std::string>{"1", row.Opened}));
    EXPECT_EQ(ChildrenLeftAfterAWhile(), "") << "the opener is reaped, no zombie stays";
  }
  EXPECT_TRUE(Boxes.empty());
}

}  // namespace

int main(int argc, char** argv) {
  // The program title comes from the program's own file, whatever name it was started under.
  std::vector<char*> arguments(argv, argv + argc);
  std::string programName = "/usr/bin/kestorin";
  arguments[0] = programName.data();
  int count = argc;
  // The window is tested off screen, also when the suite is listed outside CTest.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(count, arguments.data());
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
