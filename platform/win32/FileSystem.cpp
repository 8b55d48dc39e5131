#include "platform/FileSystem.h"

#include <windows.h>
// After windows.h, which it builds on.
#include <bcrypt.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "platform/PlatformTexts.h"
#include "platform/ReadWhole.h"
#include "platform/win32/WideText.h"

namespace platform {

namespace {

// Attempts at finding a temporary name nobody else holds; with random names a second attempt
// is already unlikely, so running out means something else is wrong.
constexpr int TemporaryNameAttempts = 16;
constexpr std::size_t TemporarySuffixBytes = 8;
// Keeps ".<name>.<suffix>.tmp" within the 255 characters of a file name.
constexpr std::size_t MaxNameInTemporary = 200;
// WriteFile and ReadFile take at most a DWORD at a time; a round gigabyte keeps well below it.
constexpr std::size_t LargestTransfer = std::size_t{1} << 30;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

[[noreturn]] void FailWrite(const std::string& path, DWORD error) {
  throw std::runtime_error(WriteFailedText(path, win32::SystemReason(error)));
}

[[noreturn]] void FailRead(const std::string& path, const std::string& reason) {
  throw std::runtime_error(ReadFailedText(path, reason));
}

std::string RandomSuffix() {
  unsigned char bytes[TemporarySuffixBytes] = {};
  // Should the system's generator fail, the name is still unique: CREATE_NEW sees to that.
  BCryptGenRandom(nullptr, bytes, sizeof bytes, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
  constexpr char Digits[] = "0123456789abcdef";
  std::string hex;
  for (const unsigned char byte : bytes) {
    hex.push_back(Digits[byte >> 4]);
    hex.push_back(Digits[byte & 0xf]);
  }
  return hex;
}

DWORD Attributes(const std::string& path) { return GetFileAttributesW(win32::Widen(path).c_str()); }

// Where the folders of path begin: after "C:\", after "\\server\share\", else at its start.
// The levels above that cannot be made, only named.
std::size_t FirstLevelEnd(const std::string& path) {
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    std::size_t separators = 0;
    for (std::size_t i = 2; i < path.size(); ++i)
      if (IsSeparator(path[i]) && ++separators == 2) return i + 1;
    return path.size();
  }
  if (path.size() >= 2 && path[1] == ':') return path.size() > 2 && IsSeparator(path[2]) ? 3 : 2;
  return IsSeparator(path.front()) ? 1 : 0;
}

bool WriteAll(HANDLE file, std::string_view bytes, DWORD& error) {
  while (!bytes.empty()) {
    const DWORD piece = static_cast<DWORD>(std::min(bytes.size(), LargestTransfer));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), piece, &written, nullptr)) {
      error = GetLastError();
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

}  // namespace

bool IsFolder(const std::string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsFile(const std::string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string ReadFile(const std::string& path, std::size_t maxSize) {
  // Others may go on reading, writing or even deleting it meanwhile, as they may on Linux;
  // what this read gives is checked by the caller in any case.
  const HANDLE file = CreateFileW(win32::Widen(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) FailRead(path, win32::SystemReason(GetLastError()));
  struct Closer {
    HANDLE File;
    ~Closer() { CloseHandle(File); }
  } closer{file};
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) FailRead(path, win32::SystemReason(GetLastError()));
  return ReadWhole(
      path, static_cast<std::uint64_t>(size.QuadPart), maxSize,
      [&](char* buffer, std::size_t room) -> std::size_t {
        // The system's ReadFile, not this one.
        DWORD received = 0;
        if (!::ReadFile(file, buffer, static_cast<DWORD>(std::min(room, LargestTransfer)),
                        &received, nullptr))
          FailRead(path, win32::SystemReason(GetLastError()));
        return received;
      });
}

bool CreateFolder(const std::string& path) {
  return CreateDirectoryW(win32::Widen(path).c_str(), nullptr) != 0;
}

bool RemoveEmptyFolder(const std::string& path) {
  return RemoveDirectoryW(win32::Widen(path).c_str()) != 0;
}

bool CreateFolderPath(const std::string& path, unsigned) {
  if (path.empty()) return false;
  for (std::size_t end = FirstLevelEnd(path); end < path.size(); ++end) {
    if (!IsSeparator(path[end])) continue;
    const std::string level = path.substr(0, end);
    if (!CreateFolder(level) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
  }
  CreateFolder(path);
  return IsFolder(path);
}

struct AtomicFileWriter::Impl {
  std::string Path;
  std::wstring Temporary;
  HANDLE File = INVALID_HANDLE_VALUE;
  std::uint64_t Written = 0;
  bool Done = false;  // committed or abandoned: the temporary file is gone either way

  [[noreturn]] void Fail(DWORD error) {
    Abandon();
    FailWrite(Path, error);
  }

  void Abandon() {
    if (Done) return;
    Done = true;
    if (File != INVALID_HANDLE_VALUE) CloseHandle(File);
    File = INVALID_HANDLE_VALUE;
    DeleteFileW(Temporary.c_str());
  }
};

AtomicFileWriter::AtomicFileWriter(const std::string& path, unsigned)
    : Impl_(std::make_unique<Impl>()) {
  Impl& file = *Impl_;
  file.Path = path;
  std::size_t slash = path.size();
  while (slash > 0 && !IsSeparator(path[slash - 1])) --slash;
  const std::string folder = path.substr(0, slash);  // with its separator, or empty
  const std::string name = path.substr(slash);
  if (name.empty() || name == "." || name == "..") FailWrite(path, ERROR_DIRECTORY);

  // The temporary file lives beside the target, so the move never crosses volumes; its name
  // starts with "." and ends in ".tmp", so that a copy left by a crash is never taken for the
  // file it was meant to become. It gets no hidden attribute: the move would carry that over
  // to the file itself.
  for (int attempt = 0; attempt < TemporaryNameAttempts && file.File == INVALID_HANDLE_VALUE;
       ++attempt) {
    file.Temporary = win32::Widen(folder + "." + name.substr(0, MaxNameInTemporary) + "." +
                                  RandomSuffix() + ".tmp");
    file.File = CreateFileW(file.Temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file.File == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
      FailWrite(path, GetLastError());
  }
  if (file.File == INVALID_HANDLE_VALUE) FailWrite(path, ERROR_FILE_EXISTS);
}

AtomicFileWriter::~AtomicFileWriter() {
  if (Impl_) Impl_->Abandon();
}

AtomicFileWriter::AtomicFileWriter(AtomicFileWriter&&) noexcept = default;

AtomicFileWriter& AtomicFileWriter::operator=(AtomicFileWriter&& other) noexcept {
  if (this != &other) {
    if (Impl_) Impl_->Abandon();
    Impl_ = std::move(other.Impl_);
  }
  return *this;
}

void AtomicFileWriter::Write(std::string_view bytes) {
  Impl& file = *Impl_;
  if (file.Done) throw std::logic_error("write to a finished file: " + file.Path);
  DWORD error = ERROR_SUCCESS;
  const std::optional<std::uint64_t> diskFullAfter = CurrentWriteFaults().DiskFullAfter;
  if (diskFullAfter && file.Written + bytes.size() > *diskFullAfter) {
    // As a full disk does: what fits goes in, then the write fails.
    (void)WriteAll(file.File,
                   bytes.substr(0, *diskFullAfter - std::min(file.Written, *diskFullAfter)), error);
    file.Fail(ERROR_DISK_FULL);
  }
  if (!WriteAll(file.File, bytes, error)) file.Fail(error);
  file.Written += bytes.size();
}

void AtomicFileWriter::Commit() {
  Impl& file = *Impl_;
  if (file.Done) throw std::logic_error("commit of a finished file: " + file.Path);
  const WriteFaults faults = CurrentWriteFaults();
  if (faults.FlushDelay.count() > 0) Sleep(static_cast<DWORD>(faults.FlushDelay.count()));
  if (faults.FlushFails) file.Fail(ERROR_WRITE_FAULT);
  if (!FlushFileBuffers(file.File)) file.Fail(GetLastError());
  CloseHandle(file.File);
  file.File = INVALID_HANDLE_VALUE;
  if (!MoveFileExW(file.Temporary.c_str(), win32::Widen(file.Path).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    file.Fail(GetLastError());
  file.Done = true;
}

void AtomicFileWriter::Discard() { Impl_->Abandon(); }

const std::string& AtomicFileWriter::Path() const { return Impl_->Path; }

}  // namespace platform
