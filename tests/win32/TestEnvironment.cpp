#include <stdlib.h>
#include <windows.h>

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

}  // namespace testsupport
