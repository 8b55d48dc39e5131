// How long the launcher takes from its start to its window on the screen, against a bare Qt
// window (bench/bare_window.cpp) started the same way. It needs an X display; without one, run
// it under a virtual X server:
//   xvfb-run -a ./build/bench/startup_bench [rounds]
// Each round starts, in turn, the bare window, the bare window with one line of text (the part
// of the launcher's start that any window with text pays: fonts), the launcher of a first run
// (a scratch home with nothing in it) and the launcher of a returning user (saved settings with
// a protected session, one installed version). Each start is timed from the spawn to the
// MapNotify of the program's top-level window, seen on the root window; the program is then
// killed. The order rotates from round to round, so that no contender always runs right after the
// same other one.
// Next to the wall time, the benchmark gives the processor time the program used until it was
// killed, right after its window appeared: other work on the machine lengthens the first but
// hardly the second, so on a busy machine the second compares more steadily.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/core/SettingsStore.h"
#include "tests/posix/XcbAtom.h"

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int DefaultRounds = 40;
constexpr std::chrono::seconds MapTimeLimit{20};
// How often the wait for a window looks whether the program has ended instead.
constexpr int ExitCheckMilliseconds = 50;
// A pause before each start: the system is still busy for a while after the last program
// ended (its memory handed back, the X server cleaning up), and a start right away pays for it.
constexpr std::chrono::milliseconds SettleTime{200};
constexpr mode_t PrivateFolderMode = 0700;

const char* const LauncherTitle = "Kestorin Vantrel 4.1";
const char* const BareTitle = "bare_window";

struct Contender {
  std::string Label;
  std::string Program;
  std::vector<std::string> Arguments{};
  std::string Title;                      // of the window whose map ends the timing
  fs::path Home;                          // HOME; the XDG folders lie below it, as by default
  std::vector<double> Milliseconds{};     // wall time
  std::vector<double> CpuMilliseconds{};  // processor time, user and system
};

struct StartTimes {
  double Wall = 0;
  double Cpu = 0;
};

// The X server's view of the screen: every top-level window that is mapped is reported.
class MapWatch {
 public:
  MapWatch() {
    int screenNumber = 0;
    Connection_ = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(Connection_))
      throw std::runtime_error("no X display (run it under xvfb-run -a)");
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(Connection_));
    for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&screens);
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(Connection_, screens.data->root, XCB_CW_EVENT_MASK, &mask);
    PidAtom_ = Atom("_NET_WM_PID");
    NameAtom_ = Atom("_NET_WM_NAME");
    Utf8Atom_ = Atom("UTF8_STRING");
    xcb_flush(Connection_);
  }
  ~MapWatch() { xcb_disconnect(Connection_); }
  MapWatch(const MapWatch&) = delete;
  MapWatch& operator=(const MapWatch&) = delete;

  // Forgets what happened before a new program starts.
  void Forget() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(Connection_)) std::free(event);
  }

  // Waits until the server has destroyed window, which it does when the program that made it
  // is gone, and has dealt with everything before. The next start then finds the server idle
  // rather than still cleaning up after the last one.
  void WaitForDestroy(xcb_window_t window) {
    const Clock::time_point limit = Clock::now() + MapTimeLimit;
    while (Clock::now() < limit && !xcb_connection_has_error(Connection_)) {
      bool destroyed = false;
      while (xcb_generic_event_t* event = xcb_poll_for_event(Connection_)) {
        if ((event->response_type & ~0x80) == XCB_DESTROY_NOTIFY &&
            reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window == window)
          destroyed = true;
        std::free(event);
      }
      if (destroyed) break;
      pollfd watched{xcb_get_file_descriptor(Connection_), POLLIN, 0};
      ::poll(&watched, 1, ExitCheckMilliseconds);
    }
    std::free(xcb_get_input_focus_reply(Connection_, xcb_get_input_focus(Connection_), nullptr));
  }

  struct Map {
    Clock::time_point At;
    xcb_window_t Window;
  };

  // When the program pid mapped its first top-level window. That window must be titled title:
  // anything else (an error box before the window) would time something else.
  Map WaitForMap(pid_t pid, const std::string& title) {
    const Clock::time_point limit = Clock::now() + MapTimeLimit;
    for (;;) {
      while (xcb_generic_event_t* event = xcb_poll_for_event(Connection_)) {
        const Clock::time_point seen = Clock::now();
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event, &std::free);
        if ((event->response_type & ~0x80) != XCB_MAP_NOTIFY) continue;
        const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
        if (map->override_redirect || WindowPid(map->window) != uint32_t(pid)) continue;
        const std::string shown = WindowTitle(map->window);
        if (shown != title)
          throw std::runtime_error("the first window shown is '" + shown + "', not '" + title +
                                   "'");
        return {seen, map->window};
      }
      if (xcb_connection_has_error(Connection_))
        throw std::runtime_error("the X display went away");
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid)
        throw std::runtime_error("the program ended before it showed a window");
      if (Clock::now() > limit) throw std::runtime_error("no window within the time limit");
      pollfd watched{xcb_get_file_descriptor(Connection_), POLLIN, 0};
      ::poll(&watched, 1, ExitCheckMilliseconds);
    }
  }

 private:
  xcb_atom_t Atom(const char* name) { return InternAtom(Connection_, name); }

  // A property's bytes; empty when the window or the property is gone.
  std::string Property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        Connection_, xcb_get_property(Connection_, 0, window, property, type, 0, 1024), nullptr);
    std::string bytes;
    if (reply) {
      bytes.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                   xcb_get_property_value_length(reply));
    }
    std::free(reply);
    return bytes;
  }

  uint32_t WindowPid(xcb_window_t window) {
    const std::string bytes = Property(window, PidAtom_, XCB_ATOM_CARDINAL);
    uint32_t pid = 0;
    if (bytes.size() == sizeof pid) std::memcpy(&pid, bytes.data(), sizeof pid);
    return pid;
  }

  std::string WindowTitle(xcb_window_t window) { return Property(window, NameAtom_, Utf8Atom_); }

  xcb_connection_t* Connection_ = nullptr;
  xcb_atom_t PidAtom_ = XCB_ATOM_NONE;
  xcb_atom_t NameAtom_ = XCB_ATOM_NONE;
  xcb_atom_t Utf8Atom_ = XCB_ATOM_NONE;
};

// The environment a contender starts in: this one's, with the home and the XDG folders of its
// scratch home, and Qt left to pick the X display.
std::vector<std::string> ContenderEnvironment(const Contender& contender,
                                              const fs::path& runtimeFolder) {
  std::vector<std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable = *entry;
    const std::string name = variable.substr(0, variable.find('='));
    if (name == "HOME" || name.starts_with("XDG_") || name == "QT_QPA_PLATFORM") continue;
    variables.push_back(variable);
  }
  variables.push_back("HOME=" + contender.Home.string());
  variables.push_back("XDG_CONFIG_HOME=" + (contender.Home / ".config").string());
  variables.push_back("XDG_DATA_HOME=" + (contender.Home / ".local/share").string());
  variables.push_back("XDG_CACHE_HOME=" + (contender.Home / ".cache").string());
  variables.push_back("XDG_RUNTIME_DIR=" + runtimeFolder.string());
  return variables;
}

// Starts the contender with its output going to log, in its home folder.
pid_t Start(const Contender& contender, const std::vector<std::string>& environment,
            const fs::path& log) {
  std::vector<char*> envp;
  for (const std::string& variable : environment)
    envp.push_back(const_cast<char*>(variable.c_str()));
  envp.push_back(nullptr);
  std::vector<char*> argv{const_cast<char*>(contender.Program.c_str())};
  for (const std::string& argument : contender.Arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  posix_spawn_file_actions_addchdir_np(&actions, contender.Home.c_str());
  pid_t pid = 0;
  const int failed = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error("cannot start " + contender.Program);
  return pid;
}

// Kills the program; returns the processor time it used, in milliseconds.
double Stop(pid_t pid) {
  ::kill(pid, SIGKILL);
  int status = 0;
  rusage usage{};
  while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

StartTimes TimeOneStart(MapWatch& watch, const Contender& contender,
                        const std::vector<std::string>& environment, const fs::path& log) {
  std::this_thread::sleep_for(SettleTime);
  watch.Forget();
  const Clock::time_point start = Clock::now();
  const pid_t pid = Start(contender, environment, log);
  MapWatch::Map mapped;
  try {
    mapped = watch.WaitForMap(pid, contender.Title);
  } catch (const std::runtime_error& error) {
    Stop(pid);
    std::ifstream output(log);
    const std::string text((std::istreambuf_iterator<char>(output)), {});
    throw std::runtime_error(contender.Label + ": " + error.what() + "\n" + text);
  }
  const double cpu = Stop(pid);
  watch.WaitForDestroy(mapped.Window);
  return {std::chrono::duration<double, std::milli>(mapped.At - start).count(), cpu};
}

// The saved state of a returning user: the seven settings with a protected session, written
// by the launcher's own store, and an installed version for the list.
void WriteReturningUser(const fs::path& home) {
  const std::vector<std::pair<const char*, std::string>> variables{
      {"HOME", home.string()},
      {"XDG_CONFIG_HOME", (home / ".config").string()},
      {"XDG_DATA_HOME", (home / ".local/share").string()}};
  std::vector<std::pair<const char*, std::string>> saved;
  for (const auto& [name, value] : variables) {
    const char* old = std::getenv(name);
    saved.emplace_back(name, old ? old : "");
    ::setenv(name, value.c_str(), 1);
  }
  SettingsFields fields;
  fields.Login = "Player";
  fields.Server = "127.0.0.1:25565";
  fields.Session = "token:0123456789abcdef0123456789abcdef";
  fields.Version = "1.6.2";
  SaveSettings(fields);
  fs::create_directories(home / ".minecraft/versions/1.6.2");
  std::ofstream(home / ".minecraft/versions/1.6.2/1.6.2.jar") << "client";
  for (const auto& [name, value] : saved) {
    if (value.empty())
      ::unsetenv(name);
    else
      ::setenv(name, value.c_str(), 1);
  }
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(q * double(values.size() - 1) + 0.5)];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : DefaultRounds;
  if (rounds < 1) {
    std::fprintf(stderr, "usage: %s [rounds]\n", argv[0]);
    return 2;
  }
  char pattern[] = "/tmp/kv-startup-bench-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return 1;
  const fs::path root = pattern;
  const fs::path runtimeFolder = root / "runtime";
  fs::create_directory(runtimeFolder);
  ::chmod(runtimeFolder.c_str(), PrivateFolderMode);

  std::vector<Contender> contenders{
      {.Label = "bare Qt window",
       .Program = KV_BARE_WINDOW_PROGRAM,
       .Title = BareTitle,
       .Home = root / "bare"},
      {.Label = "bare window, one label",
       .Program = KV_BARE_WINDOW_PROGRAM,
       .Arguments = {"--label"},
       .Title = BareTitle,
       .Home = root / "label"},
      {.Label = "launcher, first run",
       .Program = KV_LAUNCHER_PROGRAM,
       .Title = LauncherTitle,
       .Home = root / "first"},
      {.Label = "launcher, returning user",
       .Program = KV_LAUNCHER_PROGRAM,
       .Title = LauncherTitle,
       .Home = root / "returning"},
  };
  for (const Contender& contender : contenders) fs::create_directories(contender.Home);
  WriteReturningUser(contenders[3].Home);

  int status = 0;
  try {
    MapWatch watch;
    std::vector<std::vector<std::string>> environments;
    for (const Contender& contender : contenders)
      environments.push_back(ContenderEnvironment(contender, runtimeFolder));
    const fs::path log = root / "output.log";
    // One start each, not counted, brings the programs and their libraries into memory.
    for (std::size_t i = 0; i < contenders.size(); ++i)
      TimeOneStart(watch, contenders[i], environments[i], log);
    for (int round = 0; round < rounds; ++round) {
      for (std::size_t k = 0; k < contenders.size(); ++k) {
        const std::size_t i = (round + k) % contenders.size();
        const StartTimes times = TimeOneStart(watch, contenders[i], environments[i], log);
        contenders[i].Milliseconds.push_back(times.Wall);
        contenders[i].CpuMilliseconds.push_back(times.Cpu);
      }
    }
    const auto print = [&contenders](const char* title, std::vector<double> Contender::*times) {
      const double bare = Median(contenders[0].*times);
      const double label = Median(contenders[1].*times);
      std::printf("%s\n  %-26s %8s %18s %8s %8s\n", title, "", "median", "10% .. 90%", "x bare",
                  "x label");
      for (const Contender& contender : contenders) {
        const double median = Median(contender.*times);
        std::printf("  %-26s %5.1f ms   %5.1f .. %5.1f ms %7.2fx %7.2fx\n", contender.Label.c_str(),
                    median, Quantile(contender.*times, 0.1), Quantile(contender.*times, 0.9),
                    median / bare, median / label);
      }
    };
    std::printf("%d runs each\n", rounds);
    print("wall time from the start to the window on the screen (spawn to MapNotify):",
          &Contender::Milliseconds);
    print("processor time of the program up to then (user and system):",
          &Contender::CpuMilliseconds);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "startup_bench: %s\n", error.what());
    status = 1;
  }
  fs::remove_all(root);
  return status;
}
