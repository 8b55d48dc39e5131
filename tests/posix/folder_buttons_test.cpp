// "MinePath" and "MyPath" on Linux: the desktop's opener (a stand-in xdg-open, first on PATH)
// is started with the folder to show, as an argument of its own, and reaped afterwards.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/TForm1.h"
#include "app/core/GameFolder.h"
#include "tests/FakeFormView.h"
#include "tests/TestSupport.h"

namespace fs = std::filesystem;
using enum ControlId;

namespace {

class FolderButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path bin = Scratch.Root() / "bin";
    Record = Scratch.Root() / "opened.txt";
    Runs = Scratch.Root() / "runs.txt";
    testsupport::WriteFile(bin / "xdg-open", "#!/bin/sh\necho run >> '" + Runs.string() +
                                                 "'\nprintf '%s\\n' \"$#\" \"$@\" > '" +
                                                 Record.string() + ".part'\nmv '" +
                                                 Record.string() + ".part' '" + Record.string() +
                                                 "'\n");
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    SavedPath = path != nullptr ? path : "";
    setenv("PATH", (bin.string() + ":" + SavedPath).c_str(), 1);
    SavedWorkingFolder = fs::current_path();
    WorkingFolder = Scratch.Root() / "started here";
    fs::create_directories(WorkingFolder);
    fs::current_path(WorkingFolder);
  }

  void TearDown() override {
    fs::current_path(SavedWorkingFolder);
    setenv("PATH", SavedPath.c_str(), 1);
    GameDir.clear();
  }

  // The opener's arguments, one a line, after the count; empty if it did not run in time.
  std::vector<std::string> OpenedWith() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(Record) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::vector<std::string> lines;
    std::istringstream text(testsupport::ReadFile(Record));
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
      children += testsupport::ReadFile(task.path() / "children");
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

  testsupport::ScratchFolder Scratch;
  fs::path Record, Runs, WorkingFolder, SavedWorkingFolder;
  std::string SavedPath;
  FakeFormView View;
  TForm1 Form{View};
};

TEST_F(FolderButtonTest, EachButtonOpensItsFolder) {
  struct Row {
    ControlId Button;
    std::string GameFolder;
    std::string Opened;
  };
  const std::string here = WorkingFolder.string();
  const std::vector<Row> rows{
      {Button3, "/srv/games/.minecraft", "/srv/games/.minecraft"},
      {Button3, "", here},            // no game folder: MinePath acts like MyPath
      {Button3, "-n", here + "/-n"},  // a relative folder never passes for an option
      {Button4, "/srv/games/.minecraft", here},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(ControlOf(row.Button).Name) + " with GameDir '" + row.GameFolder +
                 "'");
    GameDir = row.GameFolder;
    Form.Click(row.Button);
    EXPECT_EQ(OpenedWith(), (std::vector<std::string>{"1", row.Opened}));
    EXPECT_EQ(ChildrenLeftAfterAWhile(), "") << "the opener is reaped, no zombie stays";
  }
  EXPECT_TRUE(View.Boxes.empty());
}

TEST_F(FolderButtonTest, MyPathInAFolderThatWasRemovedShowsNothing) {
  fs::remove(WorkingFolder);
  Form.Click(Button4);
  EXPECT_TRUE(View.Boxes.empty());

  // An opener goes on by itself: the one that "MinePath" starts next, once every opener has
  // been reaped, must be the only one.
  GameDir = "/srv/games/.minecraft";
  Form.Click(Button3);
  EXPECT_EQ(OpenedWith(), (std::vector<std::string>{"1", "/srv/games/.minecraft"}));
  EXPECT_EQ(ChildrenLeftAfterAWhile(), "");
  EXPECT_EQ(testsupport::ReadFile(Runs), "run\n");
}

}  // namespace
