/*
 * Turns a caught exception into the text a player reads. The error's dynamic type is tested from
 * the launcher's own errors through system codes and exhausted memory down to a fallback that
 * shows only the type's name.
 */
#include "platform/LauncherError.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <system_error>
#include <typeinfo>

#include "platform/PlatformTexts.h"
#include "platform/SystemError.h"

namespace platform {

namespace {

// The type's name as the source spells it ("std::logic_error"), not as the compiler mangles it.
std::string TypeName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates its result with malloc, hence free as the deleter; when it fails, the
  // mangled name is returned instead.
  const std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace

std::string FailureText(const std::exception& error) {
  if (dynamic_cast<const LauncherError*>(&error) != nullptr) return error.what();
  if (const auto* system = dynamic_cast<const std::system_error*>(&error)) {
    const std::error_code& code = system->code();
    if (code.category() == std::generic_category()) return ErrnoText(code.value());
    if (code.category() == std::system_category()) return SystemErrorText(code.value());
    // A number from another category means nothing alone, so the category's name goes before it.
    return InternalErrorText(std::string(code.category().name()) + " " +
                             std::to_string(code.value()));
  }
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr)
    return SystemFaultReason(SystemFault::OutOfResources);
  return InternalErrorText(TypeName(typeid(error)));
}

}  // namespace platform
