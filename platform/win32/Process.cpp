#include "platform/Process.h"

#include <windows.h>
// After windows.h, which it builds on; WIN32_LEAN_AND_MEAN leaves it out.
#include <shellapi.h>

#include "platform/Folders.h"
#include "platform/win32/AnsiPath.h"
#include "platform/win32/WideText.h"

namespace platform {

void StartProgram(const std::string& program, const std::string& parameterText,
                  const std::string& workingFolder, ProgramWindow) {
  const std::wstring file = win32::Widen(program);
  const std::wstring parameters = win32::Widen(parameterText);
  const std::wstring folder = win32::Widen(workingFolder);
  // A working folder that is not there is refused here, as Windows' shell refuses it: Wine's
  // shell starts the program in its own folder instead.
  if (!workingFolder.empty() && !IsFolder(workingFolder))
    throw StartError(program, workingFolder, StartError::Stage::WorkingFolder, ERROR_DIRECTORY);
  SHELLEXECUTEINFOW start{};
  start.cbSize = sizeof start;
  // The failure comes back here, to be told in the launcher's own words, instead of a box of
  // the shell's; and the start is complete when the call returns, whatever the calling thread
  // does next.
  start.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  start.lpVerb = nullptr;  // the program's default verb: run it
  start.lpFile = file.c_str();
  start.lpParameters = parameters.c_str();
  start.lpDirectory = folder.empty() ? nullptr : folder.c_str();
  // A console program (java.exe) gets a console of its own from the system, a windowless one
  // (javaw.exe) none: the window needs no choosing here.
  start.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&start)) {
    const DWORD error = GetLastError();
    const StartError::Stage stage =
        error == ERROR_DIRECTORY ? StartError::Stage::WorkingFolder : StartError::Stage::Program;
    throw StartError(program, workingFolder, stage, static_cast<int>(error));
  }
}

std::string PathForStartedProgram(const std::string& path) {
  const std::wstring wide = win32::Widen(path);
  const win32::AnsiPathSystem system = win32::ThisSystem();
  if (std::optional<std::wstring> readable = win32::AnsiReadablePath(wide, system))
    return win32::Narrow(*readable);
  throw UnreadablePath(win32::Narrow(win32::FirstUnfitPart(wide, system.CodePage)));
}

std::string ExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return win32::Narrow(path);
    }
    // Cut short: a path longer than the buffer.
    path.resize(path.size() * 2);
  }
}

std::string EnvironmentValue(const std::string& name) {
  const std::wstring wideName = win32::Widen(name);
  std::wstring value;
  DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
  while (size > value.size()) {
    value.resize(size);
    size =
        GetEnvironmentVariableW(wideName.c_str(), value.data(), static_cast<DWORD>(value.size()));
  }
  value.resize(size);
  return win32::Narrow(value);
}

void RaiseOpenFileLimit() {}

}  // namespace platform
