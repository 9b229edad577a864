// Readable type names: namespaces and template arguments as written, the short form cutting only
// the type's own namespaces, and the dynamic type when asked through typeid of an object.
#include "base/type_name.hpp"

#include <gtest/gtest.h>

#include <string>

namespace type_name_test {
struct Widget {
  virtual ~Widget() = default;
};
struct Gadget : Widget {};
template <class T>
struct Holder {};
}  // namespace type_name_test

namespace {
struct Local {};
}  // namespace

namespace base {
namespace {

using type_name_test::Gadget;
using type_name_test::Holder;
using type_name_test::Widget;

TEST(TypeName, FullAndShortNames) {
  struct Case {
    std::string full, shortName, viaTypeInfo;
    const char* wantFull;
    const char* wantShort;
  };
  const Case cases[] = {
      {TypeName<int>(), ShortTypeName<int>(), TypeName(typeid(int)), "int", "int"},
      {TypeName<Widget>(), ShortTypeName<Widget>(), TypeName(typeid(Widget)), "type_name_test::Widget", "Widget"},
      {TypeName<Holder<Widget>>(), ShortTypeName<Holder<Widget>>(), TypeName(typeid(Holder<Widget>)),
       "type_name_test::Holder<type_name_test::Widget>", "Holder<type_name_test::Widget>"},
      {TypeName<Local>(), ShortTypeName<Local>(), TypeName(typeid(Local)), "(anonymous namespace)::Local", "Local"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wantFull);
    EXPECT_EQ(c.full, c.wantFull);
    EXPECT_EQ(c.shortName, c.wantShort);
    EXPECT_EQ(c.viaTypeInfo, c.full);
  }
}

TEST(TypeName, NamesTheDynamicTypeOfAnObject) {
  Gadget gadget;
  const Widget& widget = gadget;
  EXPECT_EQ(TypeName(typeid(widget)), "type_name_test::Gadget");
  EXPECT_EQ(ShortTypeName(typeid(widget)), "Gadget");
}

}  // namespace
}  // namespace base
