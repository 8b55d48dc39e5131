// The Linux program itself, started as a player starts it: without a display it says so and
// ends with status 1; on a display, a download worker that is still stuck when the window
// closes does not keep the program from ending. The window is driven from outside, as an X
// client sends it a click and the close of its frame.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/FormLayout.h"
#include "download/Manifest.h"
#include "tests/ScriptedHttpServer.h"
#include "tests/TestGameFiles.h"
#include "tests/TestSupport.h"
#include "tests/posix/VirtualDisplay.h"
#include "tests/posix/XcbAtom.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::ScratchFolder;

// Only a guard against a hang: every wait below ends long before it when the program works.
constexpr auto Patience = 60s;
constexpr auto PollStep = 20ms;

bool WaitUntil(const std::function<bool()>& done) {
  return testsupport::WaitUntil(done, Patience, PollStep);
}

// The launcher program, started with no environment but the one given, its output going to a
// file. Killed at the latest when the object goes.
class Launcher {
 public:
  Launcher(std::vector<std::string> environment, const fs::path& output) {
    std::string program = KV_LAUNCHER_PROGRAM;
    char* argv[] = {program.data(), nullptr};
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const int spawned = posix_spawn(&Pid_, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error(program + " did not start");
  }
  ~Launcher() {
    if (Ended_) return;
    ::kill(Pid_, SIGKILL);
    ::waitpid(Pid_, nullptr, 0);
  }
  Launcher(const Launcher&) = delete;
  Launcher& operator=(const Launcher&) = delete;

  pid_t Pid() const { return Pid_; }

  // The wait status once the program has ended by itself; nullopt when it has not ended
  // within Patience.
  std::optional<int> WaitForEnd() {
    int status = 0;
    if (!WaitUntil([&] { return ::waitpid(Pid_, &status, WNOHANG) == Pid_; })) return {};
    Ended_ = true;
    return status;
  }

 private:
  pid_t Pid_ = -1;
  bool Ended_ = false;
};

// What a program of the test's scratch home starts with, besides what a row adds: no display.
std::vector<std::string> BaseEnvironment(const ScratchFolder& scratch) {
  std::vector<std::string> environment = {
      "HOME=" + scratch.Home().string(), "XDG_CONFIG_HOME=" + scratch.Config().string(),
      "XDG_DATA_HOME=" + scratch.Data().string(), "LANG=C.UTF-8"};
  for (const char* name : {"PATH", "XDG_RUNTIME_DIR"})
    if (const char* value = std::getenv(name))
      environment.push_back(name + std::string("=") + value);
  return environment;
}

// Whether status is that of a program that ended by itself with code.
::testing::AssertionResult EndedWith(const std::optional<int>& status, int code) {
  if (!status) return ::testing::AssertionFailure() << "it did not end";
  if (!WIFEXITED(*status))
    return ::testing::AssertionFailure() << "it was ended by signal " << WTERMSIG(*status);
  if (WEXITSTATUS(*status) != code)
    return ::testing::AssertionFailure() << "it ended with status " << WEXITSTATUS(*status);
  return ::testing::AssertionSuccess();
}

// A display number no X server of this machine serves.
std::string DisplayNobodyServes() {
  for (int number = 4242;; ++number)
    if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(number)) &&
        !fs::exists("/tmp/.X" + std::to_string(number) + "-lock"))
      return ":" + std::to_string(number);
}

TEST(LauncherProgram, WithoutADisplayItSaysSoAndEndsWithStatusOne) {
  struct Row {
    const char* Name;
    std::vector<std::string> Display;  // what the environment names as the display
    std::string Message;               // the start of what the program says
  };
  const Row rows[] = {
      {"none named",
       {},
       "kestorin: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); start it from a "
       "desktop session or under xvfb-run (Debian package xvfb)."},
      {"one nobody serves",
       {"DISPLAY=" + DisplayNobodyServes()},
       "kestorin: no display could be opened: "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    ScratchFolder scratch;
    std::vector<std::string> environment = BaseEnvironment(scratch);
    environment.insert(environment.end(), row.Display.begin(), row.Display.end());
    const fs::path output = scratch.Root() / "output.txt";
    Launcher launcher(environment, output);
    EXPECT_TRUE(EndedWith(launcher.WaitForEnd(), 1));
    const std::string said = testsupport::ReadFile(output);
    EXPECT_NE(said.find(row.Message), std::string::npos) << said;
  }
}

// The X server's side of the launcher's window: finds it, clicks in it, closes it.
class XClient {
 public:
  explicit XClient(const std::string& display)
      : Connection_(xcb_connect(display.c_str(), nullptr)) {
    if (xcb_connection_has_error(Connection_)) throw std::runtime_error("no X connection");
    Root_ = xcb_setup_roots_iterator(xcb_get_setup(Connection_)).data->root;
  }
  ~XClient() { xcb_disconnect(Connection_); }
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  // The mapped top-level window whose WM_CLASS names className; XCB_NONE while there is none.
  xcb_window_t FindWindow(const std::string& className) {
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(Connection_, xcb_query_tree(Connection_, Root_), nullptr);
    if (tree == nullptr) return XCB_NONE;
    xcb_window_t found = XCB_NONE;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && found == XCB_NONE; ++i) {
      xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
          Connection_, xcb_get_window_attributes(Connection_, children[i]), nullptr);
      const bool viewable =
          attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
      std::free(attributes);
      if (viewable && Property(children[i], XCB_ATOM_WM_CLASS).find(className) != std::string::npos)
        found = children[i];
    }
    std::free(tree);
    return found;
  }

  // A press and release of the first mouse button at x, y of window, sent to the program that
  // made it.
  void Click(xcb_window_t window, int x, int y) {
    xcb_translate_coordinates_reply_t* onRoot = xcb_translate_coordinates_reply(
        Connection_, xcb_translate_coordinates(Connection_, window, Root_, x, y), nullptr);
    const int rootX = onRoot ? onRoot->dst_x : x, rootY = onRoot ? onRoot->dst_y : y;
    std::free(onRoot);
    for (const bool press : {true, false}) {
      xcb_button_press_event_t event{};
      event.response_type = press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE;
      event.detail = 1;
      event.time = XCB_CURRENT_TIME;
      event.root = Root_;
      event.event = window;
      event.child = XCB_NONE;
      event.root_x = static_cast<int16_t>(rootX);
      event.root_y = static_cast<int16_t>(rootY);
      event.event_x = static_cast<int16_t>(x);
      event.event_y = static_cast<int16_t>(y);
      event.state = press ? 0 : XCB_BUTTON_MASK_1;
      event.same_screen = 1;
      xcb_send_event(Connection_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                     reinterpret_cast<const char*>(&event));
    }
    xcb_flush(Connection_);
  }

  // What a window manager sends when the user closes the window's frame.
  void Close(xcb_window_t window) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = Atom("WM_PROTOCOLS");
    message.data.data32[0] = Atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(Connection_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(Connection_);
  }

  int Width(xcb_window_t window) {
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(Connection_, xcb_get_geometry(Connection_, window), nullptr);
    const int width = geometry ? geometry->width : 0;
    std::free(geometry);
    return width;
  }

 private:
  xcb_atom_t Atom(const char* name) { return InternAtom(Connection_, name); }

  std::string Property(xcb_window_t window, xcb_atom_t property) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        Connection_, xcb_get_property(Connection_, 0, window, property, XCB_ATOM_ANY, 0, 1024),
        nullptr);
    std::string bytes;
    if (reply != nullptr)
      bytes.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                   static_cast<std::size_t>(xcb_get_property_value_length(reply)));
    std::free(reply);
    return bytes;
  }

  xcb_connection_t* Connection_;
  xcb_window_t Root_ = XCB_NONE;
};

TEST(LauncherProgram, AWindowClosedWithNoWorkerRunningTearsDownAndEndsWithStatusZero) {
  ScratchFolder scratch;
  const testsupport::posix::VirtualDisplay display;
  std::vector<std::string> environment = BaseEnvironment(scratch);
  environment.push_back("DISPLAY=" + display.Name());
#ifdef __SANITIZE_ADDRESS__
  // Built with AddressSanitizer, the program checks its teardown for faults and leaks as it
  // ends, and with atexit=1 prints its statistics last: only a program that returns from main
  // (not one that takes the quick way out with _Exit) gets there.
  const char* leaks = std::getenv("LSAN_OPTIONS");
  environment.push_back("ASAN_OPTIONS=detect_leaks=1:atexit=1");
  if (leaks != nullptr) environment.push_back(std::string("LSAN_OPTIONS=") + leaks);
#endif
  const fs::path output = scratch.Root() / "output.txt";
  Launcher launcher(environment, output);

  XClient x(display.Name());
  xcb_window_t window = XCB_NONE;
  ASSERT_TRUE(WaitUntil([&] { return (window = x.FindWindow("kestorin")) != XCB_NONE; }))
      << "no window: " << testsupport::ReadFile(output);
  x.Close(window);
  EXPECT_TRUE(EndedWith(launcher.WaitForEnd(), 0)) << testsupport::ReadFile(output);
#ifdef __SANITIZE_ADDRESS__
  EXPECT_NE(testsupport::ReadFile(output).find("AddressSanitizer exit stats"), std::string::npos)
      << testsupport::ReadFile(output);
#endif
}

// Whether this kernel shows where a sleeping thread waits (/proc/<pid>/task/<tid>/wchan); one
// that hides it shows "0" or nothing. Asked of a thread of the test's own, asleep in reading a
// pipe until it is told to end.
bool KernelShowsWaitChannels() {
  int ends[2];
  if (::pipe(ends) != 0) return false;
  std::atomic<pid_t> sleeper{0};
  std::thread reader([&] {
    sleeper = gettid();
    char byte;
    [[maybe_unused]] const ssize_t got = ::read(ends[0], &byte, 1);
  });
  // Once asleep, the thread shows where within moments; a few seconds allow for a busy machine.
  const bool shown = testsupport::WaitUntil(
      [&] {
        if (sleeper == 0) return false;
        const std::string channel =
            testsupport::ReadFile("/proc/self/task/" + std::to_string(sleeper.load()) + "/wchan");
        return !channel.empty() && channel != "0";
      },
      5s, PollStep);
  [[maybe_unused]] const ssize_t written = ::write(ends[1], "x", 1);
  reader.join();
  ::close(ends[0]);
  ::close(ends[1]);
  return shown;
}

// Whether a thread of process pid waits in opening a FIFO for the other end to come.
bool WaitsForAFifosWriter(pid_t pid) {
  std::error_code ignored;
  const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& task : fs::directory_iterator(tasks, ignored))
    if (testsupport::ReadFile(task.path() / "wchan") == "wait_for_partner") return true;
  return false;
}

TEST(LauncherProgram, AWorkerStillStuckWhenTheWindowClosesDoesNotKeepTheProgramFromEnding) {
  // The test knows that the download is stuck from where the kernel says it waits.
  if (!KernelShowsWaitChannels())
    GTEST_SKIP() << "this kernel hides where a thread waits (/proc/<pid>/task/<tid>/wchan), "
                    "which tells that the download is stuck";
  ScratchFolder scratch;
  const fs::path games = scratch.Home() / ".minecraft";
  fs::create_directories(games / "versions" / "1.6.2");
  // The natives archive the first native library is unpacked from, once the client is in.
  const int archive = GameFiles[NativesFirstIndex].Archive;
  const fs::path archivePath = games / testfiles::ServerPath(archive);
  const std::string archiveTarget = "/f/" + testfiles::ServerPath(archive);

  // The server holds the client back until the archive has become a FIFO that nobody will
  // ever write: the download then waits in opening it, for good.
  std::mutex lock;
  std::condition_variable changed;
  bool fifoInPlace = false;
  ScriptedHttpServer server([&](const RecordedRequest& request) {
    if (request.Target == "/f/" + testfiles::ServerPath(ClientIndex)) {
      std::unique_lock held(lock);
      changed.wait_for(held, Patience, [&] { return fifoInPlace; });
    }
    return ScriptedHttpServer::ServeEverything(request);
  });
  const auto releaseTheClient = [&] {
    const std::lock_guard held(lock);
    fifoInPlace = true;
    changed.notify_all();
  };
  // Whatever happens below, the server lets go before it is stopped.
  const std::shared_ptr<void> released(nullptr, [&](void*) { releaseTheClient(); });

  // The servers of the settings; every file taken as it comes.
  testsupport::WriteFile(scratch.Config() / "kestorin-launcher" / "settings.json",
                         "{\"GameFilesBaseUrl\": \"" + server.Url("/f/") +
                             "\", \"NativesBaseUrl\": \"" + server.Url("/n/") +
                             "\", \"VerifyGameFiles\": \"0\"}");
  const testsupport::posix::VirtualDisplay display;
  std::vector<std::string> environment = BaseEnvironment(scratch);
  environment.push_back("DISPLAY=" + display.Name());
  Launcher launcher(environment, scratch.Root() / "output.txt");

  XClient x(display.Name());
  xcb_window_t window = XCB_NONE;
  ASSERT_TRUE(WaitUntil([&] { return (window = x.FindWindow("kestorin")) != XCB_NONE; }))
      << "no window: " << testsupport::ReadFile(scratch.Root() / "output.txt");
  const ControlSpec& button = ControlOf(ControlId::Button1);
  const double scale = static_cast<double>(x.Width(window)) / DesignClientWidth;
  x.Click(window, static_cast<int>((button.Left + button.Width / 2) * scale),
          static_cast<int>((button.Top + button.Height / 2) * scale));

  ASSERT_TRUE(WaitUntil([&] {
    return testsupport::ReadFile(archivePath) == BodyFor(archiveTarget);
  })) << "the click started no download";
  fs::remove(archivePath);
  ASSERT_EQ(::mkfifo(archivePath.c_str(), 0644), 0);
  releaseTheClient();
  ASSERT_TRUE(WaitUntil([&] { return WaitsForAFifosWriter(launcher.Pid()); }))
      << "the download never came to the archive";

  x.Close(window);
  EXPECT_TRUE(EndedWith(launcher.WaitForEnd(), 0))
      << testsupport::ReadFile(scratch.Root() / "output.txt");
}

}  // namespace
