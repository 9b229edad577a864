// TypeName: the readable (demangled) name of a C++ type, e.g. "Pylon::UI::WindowManager" rather
// than the compiler's mangled "N5Pylon2UI13WindowManagerE". Single-instance bases name the objects
// they make after their type, and error lines name the types that did not match. When the name
// cannot be demangled the mangled one is answered, never an empty text.
#pragma once

#include <string>
#include <typeinfo>

namespace base {

// The full name, namespaces and template arguments included.
std::string TypeName(const std::type_info& type);

template <class T>
std::string TypeName() {
  return TypeName(typeid(T));
}

// The name without the type's own namespaces ("WindowManager"); those inside template arguments
// stay ("Holder<Pylon::Thing>").
std::string ShortTypeName(const std::type_info& type);

template <class T>
std::string ShortTypeName() {
  return ShortTypeName(typeid(T));
}

}  // namespace base
