#include "platform/FileCalls.h"

#include <windows.h>
// After windows.h, which it builds on.
#include <bcrypt.h>

#include <algorithm>
#include <cstdint>

#include "platform/win32/WideText.h"

namespace platform {

namespace {

constexpr std::size_t RandomBytes = 8;  // 16 hexadecimal digits
// WriteFile and ReadFile take at most a DWORD at a time; a round gigabyte keeps well below it.
constexpr std::size_t LargestTransfer = std::size_t{1} << 30;

}  // namespace

namespace calls {

const int DiskFullError = ERROR_DISK_FULL;
const int FlushFaultError = ERROR_WRITE_FAULT;
const int NotAFileNameError = ERROR_DIRECTORY;
const int NameTakenError = ERROR_FILE_EXISTS;
const int NoSuchFileError = ERROR_FILE_NOT_FOUND;
const int LockHeldError = ERROR_LOCK_VIOLATION;

namespace {

HANDLE AsHandle(Handle file) { return reinterpret_cast<HANDLE>(file); }
Handle FromHandle(HANDLE file) { return reinterpret_cast<Handle>(file); }
int LastError() { return static_cast<int>(GetLastError()); }

}  // namespace

std::string RandomHex16() {
  unsigned char bytes[RandomBytes] = {};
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

int CreateNew(const std::string& path, unsigned, Handle& file) {
  const HANDLE created = CreateFileW(win32::Widen(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                     CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (created == INVALID_HANDLE_VALUE) return LastError();
  file = FromHandle(created);
  return 0;
}

int WriteAll(Handle file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD piece = static_cast<DWORD>(std::min(bytes.size(), LargestTransfer));
    DWORD written = 0;
    if (!WriteFile(AsHandle(file), bytes.data(), piece, &written, nullptr)) return LastError();
    bytes.remove_prefix(written);
  }
  return 0;
}

void StartWriteback(Handle, std::uint64_t, std::uint64_t) {
  // Nothing to ask: the cache manager's lazy writer starts on written pages by itself within
  // about a second, and Windows has no call that starts writing a range without waiting for
  // it (FlushFileBuffers waits, a write-through handle makes every write wait).
}

int Flush(Handle file) { return FlushFileBuffers(AsHandle(file)) ? 0 : LastError(); }

int Close(Handle file) {
  if (file == NoHandle) return 0;
  return CloseHandle(AsHandle(file)) ? 0 : LastError();
}

int Replace(const std::string& from, const std::string& to) {
  return MoveFileExW(win32::Widen(from).c_str(), win32::Widen(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? 0
             : LastError();
}

void SyncFolder(const std::string&) {
  // The move was written through to the disk already.
}

int Remove(const std::string& path) {
  return DeleteFileW(win32::Widen(path).c_str()) ? 0 : LastError();
}

int OpenToRead(const std::string& path, Handle& file) {
  // Others may go on reading, writing or even deleting it meanwhile, as they may on Linux;
  // what is read is checked by the caller in any case.
  const HANDLE opened = CreateFileW(win32::Widen(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return LastError();
  file = FromHandle(opened);
  return 0;
}

int SizeOf(Handle file, std::uint64_t& size) {
  LARGE_INTEGER found{};
  if (!GetFileSizeEx(AsHandle(file), &found)) return LastError();
  size = static_cast<std::uint64_t>(found.QuadPart);
  return 0;
}

int ReadAt(Handle file, std::uint64_t offset, char* buffer, std::size_t length, std::size_t& read) {
  read = 0;
  while (read < length) {
    OVERLAPPED at{};
    const std::uint64_t position = offset + read;
    at.Offset = static_cast<DWORD>(position);
    at.OffsetHigh = static_cast<DWORD>(position >> 32);
    DWORD received = 0;
    // The system's ReadFile, not the platform's.
    if (!::ReadFile(AsHandle(file), buffer + read,
                    static_cast<DWORD>(std::min(length - read, LargestTransfer)), &received, &at)) {
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      return LastError();
    }
    if (received == 0) break;
    read += received;
  }
  return 0;
}

int OpenAndLock(const std::string& path, Handle& file) {
  // Every opener shares deleting, so the holder can remove the name as it lets go; the handle
  // is not inherited, so a game started while the lock is held does not carry it on.
  const HANDLE opened = CreateFileW(win32::Widen(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return LastError();
  OVERLAPPED whole{};
  if (!LockFileEx(opened, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                  MAXDWORD, &whole)) {
    const int error = LastError();
    CloseHandle(opened);
    return error;
  }
  file = FromHandle(opened);
  return 0;
}

bool StillNamedBy(Handle file, const std::string& path) {
  BY_HANDLE_FILE_INFORMATION held{}, named{};
  if (!GetFileInformationByHandle(AsHandle(file), &held)) return false;
  const HANDLE other = CreateFileW(win32::Widen(path).c_str(), 0,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (other == INVALID_HANDLE_VALUE) return false;
  const bool same = GetFileInformationByHandle(other, &named) &&
                    held.dwVolumeSerialNumber == named.dwVolumeSerialNumber &&
                    held.nFileIndexHigh == named.nFileIndexHigh &&
                    held.nFileIndexLow == named.nFileIndexLow;
  CloseHandle(other);
  return same;
}

}  // namespace calls

}  // namespace platform
