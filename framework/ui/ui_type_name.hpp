// FullName<T>: the name the UI framework's log lines give a type — its full C++ name (namespaces
// and template arguments included, from base::TypeName) with every "::" written as ".", e.g.
// "Pylon.UI.Core.WindowsManager", or "GdprConsentWindow" for a class in no namespace. Every line of
// the UI framework that names a type uses this one form.
#pragma once

#include <string>
#include <typeinfo>

namespace Pylon::UI::Core {

std::string FullName(const std::type_info& type);

template <class T>
std::string FullName() {
  return FullName(typeid(T));
}

}  // namespace Pylon::UI::Core
