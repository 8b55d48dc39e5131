// The launch button end to end: the window's fields in, a stand-in Java program started with
// the arguments and working folder the Java runtime must receive, or a box saying why not.
// The form runs over a fake window; message boxes are recorded.

#include <gtest/gtest.h>

#include <cerrno>
#include <system_error>

#include "app/TForm1.h"
#include "app/core/GameFolder.h"
#include "launch/LaunchTexts.h"
#include "platform/JavaRuntimes.h"
#include "platform/PlatformTexts.h"
#include "tests/FakeFormView.h"
#include "tests/TestJavaPlaces.h"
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
    // Nothing of this computer's own: the tests say where Java lies.
    testsupport::SetLaunchJavaPlaces(platform::JavaPlaces{});
  }

  void TearDown() override {
    testsupport::SetLaunchJavaPlaces(std::nullopt);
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
  // The program is there, but the system will not run it.
  const std::string notRunnable = Scratch / "broken-jre/bin";
  WriteFile(notRunnable + "/java");
  View.SetText(Edit2, notRunnable);
  Form.Click(BitBtn1);
  EXPECT_EQ(Boxes,
            (std::vector<Box>{
                {LaunchFailedText(notRunnable + "/java", "",
                                  platform::SystemFaultReason(platform::SystemFault::AccessDenied)),
                 platform::ErrorCaption, MessageIcon::Error}}));
}

// A Java folder without java, and runtimes installed where the system keeps them: a folder of
// homes, as /usr/lib/jvm is, taken in the order of their names.
class JavaElsewhereTest : public LaunchClickTest {
 protected:
  std::string Installations = Scratch / "jvm";
  std::string Missing = Scratch / "jre7/bin";
  std::string Installed = Installations + "/java-17-openjdk-amd64/bin";

  void SetUp() override {
    LaunchClickTest::SetUp();
    View.SetText(Edit2, Missing);
    testsupport::SetLaunchJavaPlaces(platform::JavaPlaces{"", "", {Installations}});
    WriteStandIn(Installed + "/java", Record);
    // Homes without java, and a file that is no home, come before it by name.
    fs::create_directories(Installations + "/default-java/bin");
    WriteFile(Installations + "/a-file");
  }

  std::vector<Box> Question() const {
    return {
        {UseFoundJavaText(Missing, "java", Installed), UseFoundJavaCaption, MessageIcon::Warning}};
  }
};

TEST_F(JavaElsewhereTest, YesStartsTheGameWithTheJavaFoundAndPutsItsFolderInTheField) {
  Form.Click(BitBtn1);
  EXPECT_EQ(Boxes, Question());
  EXPECT_EQ(View.Of(Edit2).Text, Installed);
  EXPECT_EQ(NextStart(), Joined(JavaOptions(), {"--username", "Player", "--version", "1.6.2"}));

  // The field holds a Java now: the next click asks nothing.
  Boxes.clear();
  Form.Click(BitBtn1);
  NextStart();
  EXPECT_TRUE(Boxes.empty());
}

TEST_F(JavaElsewhereTest, NoStartsNothingAndLeavesTheField) {
  View.Answer = false;
  Form.Click(BitBtn1);
  EXPECT_EQ(Boxes, Question());
  EXPECT_EQ(View.Of(Edit2).Text, Missing);

  // A start goes on by itself: only one that follows the refusal shows it started nothing.
  View.Answer = true;
  Form.Click(BitBtn1);
  NextStart();
  EXPECT_EQ(Starts(), 1u);
}

TEST_F(JavaElsewhereTest, WithNoJavaAnywhereOneBoxSaysWhereToEnterIt) {
  fs::remove_all(Installations);
  Form.Click(BitBtn1);
  EXPECT_EQ(Boxes, (std::vector<Box>{
                       {NoJavaText(Missing, "java"), platform::ErrorCaption, MessageIcon::Error}}));

  // Java put where the field says: the next click starts the first game.
  WriteStandIn(Missing + "/java", Record);
  Form.Click(BitBtn1);
  NextStart();
  EXPECT_EQ(Starts(), 1u);
}

// With no places given, the click looks where this system keeps Java, JAVA_HOME first.
TEST_F(JavaElsewhereTest, WithNoPlacesGivenTheJavaOfJavaHomeIsOffered) {
  const std::string home = Scratch / "java-home";
  WriteStandIn(home + "/bin/java", Record);
  const EnvironmentGuard javaHome("JAVA_HOME", home.c_str());
  testsupport::SetLaunchJavaPlaces(std::nullopt);
  Form.Click(BitBtn1);
  EXPECT_EQ(Boxes, (std::vector<Box>{{UseFoundJavaText(Missing, "java", home + "/bin"),
                                      UseFoundJavaCaption, MessageIcon::Warning}}));
  NextStart();
  EXPECT_EQ(Starts(), 1u);
}

TEST_F(JavaElsewhereTest, TheVersionChecksComeFirst) {
  View.SetText(ComboBox1, "1.5.2");
  Form.Click(BitBtn1);
  EXPECT_EQ(
      Boxes,
      (std::vector<Box>{{VersionNotInstalledText, platform::ErrorCaption, MessageIcon::Error}}));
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
