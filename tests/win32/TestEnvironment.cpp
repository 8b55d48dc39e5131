#include <stdlib.h>
#include <windows.h>

#include <stdexcept>

#include "platform/Process.h"
#include "tests/TestSupport.h"

// The launcher reads the environment through the wide system calls; the C runtime keeps a copy
// of its own, which is kept in step so that neither sees a stale value.

namespace testsupport {

std::optional<std::string> ReadEnvironment(const std::string& name) {
  const std::wstring wideName = PathOf(name).wstring();
  const DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(), size);
  value.resize(length);
  return TextOf(fs::path(value));
}

void ChangeEnvironment(const std::string& name, const char* value) {
  const std::wstring wideName = PathOf(name).wstring();
  const std::wstring wideValue = value ? PathOf(value).wstring() : std::wstring();
  // An empty value removes the variable from the C runtime's copy.
  _wputenv_s(wideName.c_str(), wideValue.c_str());
  SetEnvironmentVariableW(wideName.c_str(), value ? wideValue.c_str() : nullptr);
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments)
    : Process_(0) {
  // The tests' arguments hold no quotes of their own, so quoting each one whole is enough.
  std::wstring commandLine = L"\"" + PathOf(program).wstring() + L"\"";
  for (const std::string& argument : arguments)
    commandLine += L" \"" + PathOf(argument).wstring() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(PathOf(program).wstring().c_str(), commandLine.data(), nullptr, nullptr,
                      FALSE, 0, nullptr, nullptr, &startup, &started))
    throw std::runtime_error("cannot start " + program);
  CloseHandle(started.hThread);
  Process_ = reinterpret_cast<std::intptr_t>(started.hProcess);
}

ChildProcess::~ChildProcess() { Kill(); }

void ChildProcess::Kill() {
  if (Process_ == 0) return;
  const HANDLE process = reinterpret_cast<HANDLE>(Process_);
  TerminateProcess(process, 1);
  WaitForSingleObject(process, INFINITE);
  CloseHandle(process);
  Process_ = 0;
}

std::string ProgramBesideTests(const std::string& name) {
  return TextOf(PathOf(platform::ExecutablePath()).parent_path() / (name + ".exe"));
}

}  // namespace testsupport
