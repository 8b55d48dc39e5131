// The launch button end to end: the window's fields in, a stand-in Java program started with
// the arguments and working folder the Java runtime must receive, or a box saying why not.
// Runs on Qt's offscreen platform; message boxes are recorded, not shown.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cerrno>
#include <system_error>

#include "app/TForm1.h"
#include "app/core/GameFolder.h"
#include "launch_test_support.h"

namespace {

using launchtest::EnvironmentGuard;
using launchtest::ReadFile;
using launchtest::ReadLines;
using launchtest::ScratchFolder;
using launchtest::WaitForFile;
using launchtest::WriteFile;
using launchtest::WriteStandIn;
using Strings = std::vector<std::string>;
namespace fs = std::filesystem;

struct Box {
  std::string Text;
  std::string Caption;
  QMessageBox::Icon Icon;
  friend bool operator==(const Box&, const Box&) = default;
};

std::ostream& operator<<(std::ostream& out, const Box& box) {
  return out << '"' << box.Text << "\" / \"" << box.Caption << "\" / " << int(box.Icon);
}

// A game folder with one installed version and one library, a Java folder holding the
// stand-in, and the window with its fields filled in as a user would.
class LaunchClickTest : public ::testing::Test {
 protected:
  ScratchFolder Scratch;
  fs::path Record = Scratch.Path() / "record";
  std::string JavaFolder = Scratch / "jre/bin";
  std::string Library, Client;
  TForm1* Form = nullptr;
  std::vector<Box> Boxes;

  void SetUp() override {
    GameDir = Scratch / ".minecraft";
    Library = GameDir + "/libraries/org/lwjgl/lwjgl.jar";
    Client = GameDir + "/versions/1.6.2/1.6.2.jar";
    WriteFile(Library);
    WriteFile(Client);
    fs::create_directories(GameDir + "/versions/no-client");
    WriteStandIn(JavaFolder + "/java", Record);

    TForm1::SetMessageBoxHook(
        [this](const std::string& text, const std::string& caption, QMessageBox::Icon icon) {
          Boxes.push_back({text, caption, icon});
          return int(QMessageBox::Ok);
        });
    Form = new TForm1;
    Form1 = Form;
    Form->Edit1->setText("Player");
    Form->Edit2->setText(QString::fromStdString(JavaFolder));
    Form->Edit3->setText("512");
    Form->Edit4->setText("1024");
    Form->ComboBox1->setEditText("1.6.2");
  }

  void TearDown() override {
    TForm1::SetMessageBoxHook(nullptr);
    delete Form;
    Form1 = nullptr;
    GameDir.clear();
  }

  // The working folder and the arguments of the next start of the stand-in.
  Strings NextStart() {
    EXPECT_TRUE(WaitForFile(Record / "args"));
    Strings received = ReadLines(Record / "args");
    fs::remove(Record / "args");
    return received;
  }

  std::size_t Starts() const { return ReadLines(Record / "runs").size(); }

  // What the Java runtime must receive for the fields set in SetUp, before the game options.
  Strings JavaOptions() const {
    return {GameDir,
            "-Xms512m",
            "-Xmx1024m",
            "-Djava.library.path=" + GameDir + "/versions/1.6.2/1.6.2-natives",
            "-cp",
            Library + ":" + Client + ":",
            "net.minecraft.client.main.Main"};
  }

  static Strings Joined(Strings head, const Strings& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  }
};

TEST_F(LaunchClickTest, StartsJavaWithTheFieldsInTheGameFolder) {
  Form->Edit5->setText("mc.example.org:25566");
  Form->Edit7->setText("token of two");
  Form->BitBtn1->click();

  EXPECT_EQ(NextStart(), Joined(JavaOptions(), {"--username", "Player", "--session", "token", "of",
                                                "two", "--server", "mc.example.org", "--port",
                                                "25566", "--version", "1.6.2"}));
  EXPECT_EQ(ReadFile(Record / "stdout"), "/dev/null\n");
  EXPECT_TRUE(Boxes.empty());

  // Every click that passes the checks starts one more game.
  Form->Edit1->clear();
  Form->Edit5->clear();
  Form->Edit7->clear();
  Form->BitBtn1->click();
  EXPECT_EQ(NextStart(), Joined(JavaOptions(), {"--version", "1.6.2"}));
  EXPECT_EQ(Starts(), 2u);
}

TEST_F(LaunchClickTest, RefusesAVersionThatIsNotInstalledAndStartsNothing) {
  WriteFile(GameDir + "/versions/plain-file");
  struct Row {
    std::string Version;
    std::string Text;
  };
  const std::vector<Row> rows{{"1.5.2", "Выбранная версия не установлена!"},
                              {"plain-file", "Выбранная версия не установлена!"},
                              {"no-client", "Клиент не найден!"},
                              {"", "Клиент не найден!"}};
  for (const Row& row : rows) {
    Boxes.clear();
    Form->ComboBox1->setEditText(QString::fromStdString(row.Version));
    Form->BitBtn1->click();
    EXPECT_EQ(Boxes, (std::vector<Box>{{row.Text, "Ошибка!", QMessageBox::Critical}}))
        << '"' << row.Version << '"';
  }

  // A start after the refusals is the first one.
  Form->ComboBox1->setEditText("1.6.2");
  Form->BitBtn1->click();
  NextStart();
  EXPECT_EQ(Starts(), 1u);
}

TEST_F(LaunchClickTest, JavaThatCannotStartIsReportedInABox) {
  const std::string missing = Scratch / "no-jre/bin";
  Form->Edit2->setText(QString::fromStdString(missing));
  Form->BitBtn1->click();
  EXPECT_EQ(Boxes, (std::vector<Box>{{"Не удалось запустить " + missing + "/java:\n" +
                                          std::generic_category().message(ENOENT),
                                      "Ошибка!", QMessageBox::Critical}}));
}

TEST_F(LaunchClickTest, DebugStartRunsJavaInATerminal) {
  const fs::path terminalRecord = Scratch.Path() / "terminal-record";
  WriteStandIn(Scratch / "terminal", terminalRecord);
  EnvironmentGuard terminal("TERMINAL", (Scratch / "terminal").c_str());

  Form->RadioButton2->setChecked(true);
  Form->BitBtn1->click();
  ASSERT_TRUE(WaitForFile(terminalRecord / "args"));
  Strings expected = JavaOptions();
  expected.insert(expected.begin() + 1, {"-e", JavaFolder + "/java"});
  EXPECT_EQ(ReadLines(terminalRecord / "args"),
            Joined(expected, {"--username", "Player", "--version", "1.6.2"}));
  EXPECT_TRUE(Boxes.empty());
}

}  // namespace

int main(int argc, char** argv) {
  // The window is tested off screen, also when the suite is run outside CTest.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
