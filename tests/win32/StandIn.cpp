// A stand-in for javaw.exe and java.exe in the start tests. It writes, as UTF-8, its raw
// command line on the first line and its working folder on the second to
// "stand-in-record.txt" in its working folder, and adds a line to "stand-in-runs.txt" there.
// The record is written under another name and then renamed, so that a test that waits for
// it never reads half of it.

#include <windows.h>

#include <string>

namespace {

std::string Utf8(const wchar_t* text) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), length, nullptr, nullptr);
  bytes.resize(bytes.size() - 1);  // the terminating NUL
  return bytes;
}

bool Write(const wchar_t* name, const std::string& bytes, DWORD disposition) {
  const HANDLE file =
      CreateFileW(name, FILE_APPEND_DATA, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool whole =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
      written == bytes.size();
  CloseHandle(file);
  return whole;
}

}  // namespace

int wmain() {
  wchar_t folder[MAX_PATH * 4] = {};
  GetCurrentDirectoryW(MAX_PATH * 4, folder);
  const std::string record = Utf8(GetCommandLineW()) + "\n" + Utf8(folder) + "\n";
  if (!Write(L"stand-in-runs.txt", "run\n", OPEN_ALWAYS)) return 1;
  if (!Write(L"stand-in-record.tmp", record, CREATE_ALWAYS)) return 1;
  return MoveFileExW(L"stand-in-record.tmp", L"stand-in-record.txt", MOVEFILE_REPLACE_EXISTING) ? 0
                                                                                                : 1;
}
