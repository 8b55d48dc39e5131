#include <stdlib.h>

#include "tests/TestSupport.h"

namespace testsupport {

std::optional<std::string> ReadEnvironment(const std::string& name) {
  const char* value = getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

void ChangeEnvironment(const std::string& name, const char* value) {
  if (value)
    setenv(name.c_str(), value, 1);
  else
    unsetenv(name.c_str());
}

}  // namespace testsupport
