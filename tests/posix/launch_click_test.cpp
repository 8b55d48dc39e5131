// The launch button end to end: the window's fields in, a stand-in Java program started with
// the arguments and working folder the Java runtime must receive, or a box saying why not.
// The form runs over a fake window; message boxes are recorded.

#include <gtest/gtest.h>

#include <cerrno>
#include <system_error>

#include "app/TForm1.h"
#include "app/core/GameFolder.h"
#include "launch/LaunchTexts.h"
#include "platform/PlatformTexts.h"
#include "tests/FakeFormView.h"
#include "tests/posix/LaunchTestSupport.h"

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
using enum ControlId;

struct Box {
  std::string Text;
  std::string Caption;
  MessageIcon Icon;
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
  FakeFormView View;
  TForm1 Form{View};
  std::vector<Box> Boxes;

  void SetUp() override {
    GameDir = Scratch / ".minecraft";
    Library = GameDir + "/libraries/org/lwjgl/lwjgl.jar";
    Client = GameDir + "/versions/1.6.2/1.6.2.jar";
    WriteFile(Library);
    WriteFile(Client);
    fs::create_directories(GameDir + "/versions/no-client");
    WriteStandIn(JavaFolder + "/java", Record);

    View.WhileBoxIsOpen = [this](const FakeFormView::Box& box) {
      Boxes.push_back({box.Text, box.Caption, box.Icon});
    };
    View.SetText(Edit1, "Player");
    View.SetText(Edit2, JavaFolder);
    View.SetText(Edit3, "512");
    View.SetText(Edit4, "1024");
    View.SetText(ComboBox1, "1.6.2");
  }

  void TearDown() override { GameDir.clear(); }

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
  View.SetText(Edit5, "mc.example.org:25566");
  View.SetText(Edit7, "token of two");
  Form.Click(BitBtn1);

  EXPECT_EQ(NextStart(), Joined(JavaOptions(), {"--username", "Player", "--session", "token", "of",
                                                "two", "--server", "mc.example.org", "--port",
                                                "25566", "--version", "1.6.2"}));
  EXPECT_EQ(ReadFile(Record / "stdout"), "/dev/null\n");
  EXPECT_TRUE(Boxes.empty());

  // Every click that passes the checks starts one more game.
  View.SetText(Edit1, "");
  View.SetText(Edit5, "");
  View.SetText(Edit7, "");
  Form.Click(BitBtn1);
  EXPECT_EQ(NextStart(), Joined(JavaOptions(), {"--version", "1.6.2"}));
  EXPECT_EQ(Starts(), 2u);
}

TEST_F(LaunchClickTest, RefusesAVersionThatIsNotInstalledAndStartsNothing) {
  WriteFile(GameDir + "/versions/plain-file");
  struct Row {
    std::string Version;
    std::string Text;
  };
  const std::vector<Row> rows{{"1.5.2", VersionNotInstalledText},
                              {"plain-file", VersionNotInstalledText},
                              {"no-client", ClientNotFoundText},
                              {"", ClientNotFoundText}};
  for (const Row& row : rows) {
    Boxes.clear();
    View.SetText(ComboBox1, row.Version);
    Form.Click(BitBtn1);
    EXPECT_EQ(Boxes, (std::vector<Box>{{row.Text, platform::ErrorCaption, MessageIcon::Error}}))
        << '"' << row.Version << '"';
  }

  // A start after the refusals is the first one.
  View.SetText(ComboBox1, "1.6.2");
  Form.Click(BitBtn1);
  NextStart();
  EXPECT_EQ(Starts(), 1u);
}

TEST_F(LaunchClickTest, JavaThatCannotStartIsReportedInABox) {
  const std::string missing = Scratch / "no-jre/bin";
  View.SetText(Edit2, missing);
  Form.Click(BitBtn1);
  EXPECT_EQ(Boxes, (std::vector<Box>{{LaunchFailedText(missing + "/java", "",
                                                       std::generic_category().message(ENOENT)),
                                      platform::ErrorCaption, MessageIcon::Error}}));
}

TEST_F(LaunchClickTest, DebugStartRunsJavaInATerminal) {
  const fs::path terminalRecord = Scratch.Path() / "terminal-record";
  WriteStandIn(Scratch / "terminal", terminalRecord);
  EnvironmentGuard terminal("TERMINAL", (Scratch / "terminal").c_str());

  View.CheckRadio(RadioButton2);
  Form.Click(BitBtn1);
  ASSERT_TRUE(WaitForFile(terminalRecord / "args"));
  Strings expected = JavaOptions();
  expected.insert(expected.begin() + 1, {"-e", JavaFolder + "/java"});
  EXPECT_EQ(ReadLines(terminalRecord / "args"),
            Joined(expected, {"--username", "Player", "--version", "1.6.2"}));
  EXPECT_TRUE(Boxes.empty());
}

}  // namespace
