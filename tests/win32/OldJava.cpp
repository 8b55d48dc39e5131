// A stand-in for javaw.exe of the older kind, the kind the Java runtime's launcher was up to
// version 16 at least: it takes its arguments through an ANSI main(argc, argv), in the system's
// ANSI code page, and opens what they name with the "A" calls. It loads the native library
// KV_NATIVE_LIBRARY from its -Djava.library.path, opens each entry of its -cp, and reads its
// working folder, as the game's start would; then it writes what came of each to the file
// that the environment variable KV_OLD_JAVA_REPORT names, as UTF-8 lines:
//   argument <text>          each argument, as the program read it
//   library ok|<error> <path>
//   archive ok|<error> <path>
//   folder ok|<error> <path>
// A letter the code page lacks arrives as "?", so a path that did not come through whole
// shows it.

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view LibraryOption = "-Djava.library.path=";
constexpr std::string_view ClassPathOption = "-cp";
constexpr const char* NativeLibrary = "kv_native.dll";

std::string Utf8(std::wstring_view wide) {
  const int size = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, bytes.data(), length, nullptr, nullptr);
  return bytes;
}

// Text in the ANSI code page, as the program holds it, in UTF-8 for the report.
std::string FromAnsi(std::string_view ansi) {
  const int size = static_cast<int>(ansi.size());
  const int length = MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, wide.data(), length);
  return Utf8(wide);
}

std::string Outcome(bool ok) { return ok ? "ok" : std::to_string(GetLastError()); }

}  // namespace

int main(int argc, char** argv) {
  std::string report;
  std::string libraryPath, classPath;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument(argv[i]);
    report += "argument " + FromAnsi(argument) + "\n";
    if (argument.starts_with(LibraryOption)) libraryPath = argument.substr(LibraryOption.size());
    if (argument == ClassPathOption && i + 1 < argc) classPath = argv[i + 1];
  }

  const std::string library = libraryPath + "\\" + NativeLibrary;
  const HMODULE loaded = LoadLibraryA(library.c_str());
  report += "library " + Outcome(loaded != nullptr) + " " + FromAnsi(library) + "\n";

  std::size_t start = 0;
  while (start < classPath.size()) {
    std::size_t end = classPath.find(';', start);
    if (end == std::string::npos) end = classPath.size();
    const std::string archive = classPath.substr(start, end - start);
    if (!archive.empty()) {
      const HANDLE file = CreateFileA(archive.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      report += "archive " + Outcome(file != INVALID_HANDLE_VALUE) + " " + FromAnsi(archive) + "\n";
      if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
    start = end + 1;
  }

  // The runtime keeps its working folder as text (user.dir) and goes back to it by name.
  char folder[MAX_PATH * 4] = {};
  GetCurrentDirectoryA(sizeof folder, folder);
  report +=
      "folder " + Outcome(SetCurrentDirectoryA(folder) != FALSE) + " " + FromAnsi(folder) + "\n";

  wchar_t reportPath[MAX_PATH * 4] = {};
  if (GetEnvironmentVariableW(L"KV_OLD_JAVA_REPORT", reportPath, MAX_PATH * 4) == 0) return 2;
  // Written under another name and renamed, so that a test waiting for it never reads half.
  const std::wstring partial = std::wstring(reportPath) + L".partial";
  const HANDLE out = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  WriteFile(out, report.data(), static_cast<DWORD>(report.size()), &written, nullptr);
  CloseHandle(out);
  return MoveFileExW(partial.c_str(), reportPath, MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
