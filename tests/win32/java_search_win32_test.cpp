// The Java runtimes that Windows records: the homes that the installers of the common builds
// write below HKEY_LOCAL_MACHINE\SOFTWARE, in the 64-bit and the 32-bit view, and the launch
// that offers the first one found when the Java folder holds no javaw.exe.

#include <gtest/gtest.h>

#include <random>

#include "app/TForm1.h"
#include "app/core/GameFolder.h"
#include "launch/JavaSearch.h"
#include "launch/LaunchCommand.h"
#include "launch/LaunchTexts.h"
#include "platform/JavaRuntimes.h"
#include "platform/PlatformTexts.h"
#include "tests/FakeFormView.h"
#include "tests/TestJavaPlaces.h"
#include "tests/TestSupport.h"
#include "tests/win32/Win32TestSupport.h"

namespace {

using testsupport::ScratchFolder;
using testsupport::win32::Wide;
using Strings = std::vector<std::string>;
using enum ControlId;
namespace fs = std::filesystem;

// A software key of the test's own below HKEY_LOCAL_MACHINE, in both views, removed at the end.
class SoftwareKey {
 public:
  SoftwareKey() : Path_("SOFTWARE\\kv-test-" + std::to_string(std::random_device()())) {}
  ~SoftwareKey() {
    for (const REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
      HKEY key = nullptr;
      if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, Wide(Path_).c_str(), 0, KEY_ALL_ACCESS | view, &key) ==
          ERROR_SUCCESS) {
        RegDeleteTreeW(key, nullptr);
        RegCloseKey(key);
      }
      RegDeleteKeyExW(HKEY_LOCAL_MACHINE, Wide(Path_).c_str(), view, 0);
    }
  }
  SoftwareKey(const SoftwareKey&) = delete;
  SoftwareKey& operator=(const SoftwareKey&) = delete;

  // Writes the text value name in the key below this one, in one view.
  void Write(const std::string& below, const char* name, const std::string& value,
             REGSAM view) const {
    ASSERT_TRUE(testsupport::win32::WriteRegistryText(
        HKEY_LOCAL_MACHINE, Wide(Path_ + "\\" + below), Wide(name), Wide(value), view));
  }

  const std::string& Path() const { return Path_; }

 private:
  std::string Path_;
};

TEST(JavaSearchWindows, TheHomesTheCommonInstallersRecordInBothViews) {
  SoftwareKey software;
  // As the installers write them; the 32-bit view holds what a 32-bit installer wrote.
  software.Write("JavaSoft\\Java Runtime Environment", "CurrentVersion", "1.8", KEY_WOW64_64KEY);
  software.Write("JavaSoft\\Java Runtime Environment\\1.8", "JavaHome",
                 "C:\\Program Files\\Java\\jre1.8.0_401", KEY_WOW64_64KEY);
  software.Write("JavaSoft\\JDK\\17", "JavaHome", "C:\\Program Files\\Java\\jdk-17",
                 KEY_WOW64_64KEY);
  software.Write("Eclipse Adoptium\\JRE\\8.0.402.6\\hotspot\\MSI", "Path",
                 "C:\\Program Files\\Eclipse Adoptium\\jre-8.0.402.6-hotspot\\", KEY_WOW64_64KEY);
  software.Write("Microsoft\\JDK\\21.0.2.13\\hotspot\\MSI", "Path",
                 "C:\\Program Files\\Microsoft\\jdk-21.0.2.13-hotspot\\", KEY_WOW64_64KEY);
  software.Write("Azul Systems\\Zulu\\zulu-8", "InstallationPath",
                 "C:\\Program Files\\Zulu\\zulu-8\\", KEY_WOW64_64KEY);
  software.Write("JavaSoft\\Java Runtime Environment\\1.8", "JavaHome",
                 "C:\\Program Files (x86)\\Java\\jre1.8.0_401", KEY_WOW64_32KEY);
  software.Write("AdoptOpenJDK\\JRE\\8.0.292.10\\hotspot\\MSI", "Path",
                 "C:\\Program Files (x86)\\AdoptOpenJDK\\jre-8.0.292.10-hotspot\\",
                 KEY_WOW64_32KEY);
  // Keys without a home are no runtime.
  software.Write("JavaSoft\\Java Update\\Policy", "EnableJavaUpdate", "0", KEY_WOW64_64KEY);

  EXPECT_EQ(
      JavaFolderCandidates({"", "", {software.Path()}}),
      (Strings{"C:\\Program Files\\Java\\jre1.8.0_401\\bin", "C:\\Program Files\\Java\\jdk-17\\bin",
               "C:\\Program Files\\Eclipse Adoptium\\jre-8.0.402.6-hotspot\\bin",
               "C:\\Program Files\\Microsoft\\jdk-21.0.2.13-hotspot\\bin",
               "C:\\Program Files\\Zulu\\zulu-8\\bin",
               "C:\\Program Files (x86)\\Java\\jre1.8.0_401\\bin",
               "C:\\Program Files (x86)\\AdoptOpenJDK\\jre-8.0.292.10-hotspot\\bin"}));
}

TEST(JavaSearchWindows, PathFoldersMayStandInQuotesAndRelativeOnesAreLeftOut) {
  EXPECT_EQ(JavaFolderCandidates(
                {"C:\\jdk\\", "\"C:\\Program Files\\Java\\bin\";bin;C:java;\\java;D:\\j\\", {}}),
            (Strings{"C:\\jdk\\bin", "C:\\Program Files\\Java\\bin", "D:\\j"}));
}

// The launch button over a window without a toolkit: the Java folder of a first run, which
// this computer does not have, and a runtime that the registry records.
class JavaElsewhereWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    GameDir = Scratch / ".minecraft";
    testsupport::WriteFile(testsupport::PathOf(GameDir + "\\versions\\1.6.2\\1.6.2.jar"));
    fs::create_directories(testsupport::PathOf(Home + "\\bin"));
    fs::copy_file(fs::path(Wide(testsupport::ProgramBesideTests("kv_stand_in"))),
                  testsupport::PathOf(Found + "\\javaw.exe"));
    Software.Write("JavaSoft\\JRE\\17", "JavaHome", Home, KEY_WOW64_64KEY);
    testsupport::SetLaunchJavaPlaces(platform::JavaPlaces{"", "", {Software.Path()}});
    View.SetText(ComboBox1, "1.6.2");
  }
  void TearDown() override {
    testsupport::SetLaunchJavaPlaces(std::nullopt);
    GameDir.clear();
  }

  ScratchFolder Scratch;
  SoftwareKey Software;
  std::string Home = Scratch / "jdk-17";
  std::string Found = Home + "\\bin";
  std::string Missing = std::string(ControlOf(Edit2).Text);
  FakeFormView View;
  TForm1 Form{View};
};

TEST_F(JavaElsewhereWindows, YesStartsJavawFromTheFolderFoundAndPutsItInTheField) {
  Form.Click(BitBtn1);
  ASSERT_EQ(View.Boxes.size(), 1u);
  EXPECT_EQ(View.Boxes[0], (FakeFormView::Box{UseFoundJavaText(Missing, "javaw.exe", Found),
                                              UseFoundJavaCaption, MessageIcon::Warning, true,
                                              /*Question=*/true}));
  EXPECT_EQ(View.Text(Edit2), Found);
  const std::vector<std::string> record =
      testsupport::win32::StandInRecord(testsupport::PathOf(GameDir));
  ASSERT_EQ(record.size(), 2u) << "javaw.exe was not started";
  EXPECT_NE(record[0].find(Found + "\\javaw.exe"), std::string::npos) << record[0];
}

TEST_F(JavaElsewhereWindows, NoStartsNothing) {
  View.Answer = false;
  Form.Click(BitBtn1);
  EXPECT_EQ(View.Boxes.size(), 1u);
  EXPECT_EQ(View.Text(Edit2), Missing);

  // A start goes on by itself: only one that follows the refusal shows it started nothing.
  View.Answer = true;
  Form.Click(BitBtn1);
  ASSERT_EQ(testsupport::win32::StandInRecord(testsupport::PathOf(GameDir)).size(), 2u)
      << "javaw.exe was not started";
  EXPECT_EQ(testsupport::ReadLines(testsupport::PathOf(GameDir + "\\stand-in-runs.txt")),
            std::vector<std::string>{"run"});
}

TEST_F(JavaElsewhereWindows, WithNoJavaAnywhereOneBoxSaysWhereToEnterIt) {
  testsupport::SetLaunchJavaPlaces(platform::JavaPlaces{});
  Form.Click(BitBtn1);
  EXPECT_EQ(View.Boxes,
            (std::vector<FakeFormView::Box>{{NoJavaText(Missing, "javaw.exe"),
                                             platform::ErrorCaption, MessageIcon::Error, true}}));
}

}  // namespace
