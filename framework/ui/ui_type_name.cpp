/*
 * Copies the name in one left-to-right pass, so "a::b::C" comes out as "a.b.C".
 */
#include "framework/ui/ui_type_name.hpp"

#include "base/type_name.hpp"

namespace Pylon::UI::Core {

std::string FullName(const std::type_info& type) {
  std::string name = base::TypeName(type);
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    // Only a full pair is replaced; a single ':' is copied, and the bound check covers one at the
    // very end.
    if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
      out.push_back('.');
      ++i;
    } else {
      out.push_back(name[i]);
    }
  }
  return out;
}

}  // namespace Pylon::UI::Core
