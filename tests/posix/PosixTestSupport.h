#pragma once

// What only the POSIX tests need: file modes, a stand-in for a full disk, a stand-in program.

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <set>
#include <string>

#include "tests/TestSupport.h"

namespace testsupport::posix {

inline unsigned Mode(const fs::path& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

// Stands in for a full disk: while it lives, no file of this process may grow beyond a few
// bytes, and writes past that fail with EFBIG instead of raising SIGXFSZ. Works for root too,
// where taking away write permission does not.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &Saved_);
    OldHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = Saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &Saved_);
    signal(SIGXFSZ, OldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit Saved_{};
  sighandler_t OldHandler_ = SIG_DFL;
};

// While it lives, this process may open only margin files more than it holds now, as a system
// short of them would have it: the soft limit on open files is set where margin descriptors are
// still free below it (a new file always takes the lowest free one).
class OpenFileLimit {
 public:
  explicit OpenFileLimit(rlim_t margin) {
    getrlimit(RLIMIT_NOFILE, &Saved_);
    std::set<rlim_t> open;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd"))
      open.insert(std::stoul(entry.path().filename().string()));
    rlim_t limit = 0;
    for (rlim_t free = 0; open.contains(limit) || free < margin; ++limit)
      if (!open.contains(limit)) ++free;
    rlimit lowered = Saved_;
    lowered.rlim_cur = limit;
    setrlimit(RLIMIT_NOFILE, &lowered);
  }
  ~OpenFileLimit() { setrlimit(RLIMIT_NOFILE, &Saved_); }
  OpenFileLimit(const OpenFileLimit&) = delete;
  OpenFileLimit& operator=(const OpenFileLimit&) = delete;

 private:
  rlimit Saved_{};
};

// A stand-in for the Java program: a shell script at path that records, in recordFolder,
// what it was given. "args": its working folder on the first line, then one argument a line.
// "session": its session id. "stdout": where its output goes. "fds": its open descriptors.
// "runs": one line per start. "locale": the locale variables it got, LC_ALL, LC_CTYPE and LANG
// ("-" for one that is not set).
// "args" appears last and whole, so a test waits for it.
inline void WriteStandIn(const fs::path& path, const fs::path& recordFolder) {
  fs::create_directories(recordFolder);
  const std::string record = recordFolder.string();
  WriteFile(path,
            "#!/bin/sh\n"
            "PATH=/usr/bin:/bin\n"
            "record='" +
                record +
                "'\n"
                "cut -d' ' -f6 /proc/$$/stat > \"$record/session\"\n"
                "output=$(readlink /proc/$$/fd/1)\n"
                "echo \"$output\" > \"$record/stdout\"\n"
                "ls /proc/$$/fd > \"$record/fds\"\n"
                "echo run >> \"$record/runs\"\n"
                "printf '%s\\n' \"${LC_ALL--}\" \"${LC_CTYPE--}\" \"${LANG--}\" > "
                "\"$record/locale\"\n"
                "{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$record/args.$$\"\n"
                "mv \"$record/args.$$\" \"$record/args\"\n");
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

}  // namespace testsupport::posix
