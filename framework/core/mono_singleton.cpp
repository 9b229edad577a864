#include "framework/core/mono_singleton.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Pylon::detail {

std::string FullTypeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string ShortTypeName(const std::type_info& type) {
  std::string full = FullTypeName(type);
  // Cut the namespaces of the type itself, not those inside its template arguments.
  std::size_t end = full.find('<');
  std::size_t colons = full.rfind("::", end == std::string::npos ? std::string::npos : end);
  return colons == std::string::npos ? full : full.substr(colons + 2);
}

}  // namespace Pylon::detail
