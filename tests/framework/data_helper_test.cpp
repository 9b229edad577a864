/*
 * Turns a small struct into bytes and back, then feeds the reader empty, wrongly typed and
 * shortened input. The steps share one log, so the silent empty case is checked before the two
 * that write errors.
 */
#include "framework/services/data_helper.hpp"

#include <gtest/gtest.h>

#include "engine/testing/log_capture.hpp"
#include "engine/testing/test_world.hpp"

namespace data_helper_test {

struct Point {
  int x, y;
};

TEST(DataHelper, BytesComeBackAsTheSameObjectAndAreRefusedAsAnother) {
  engine::testing::TestWorld world;
  engine::testing::LogCapture log(world.world());
  std::vector<std::uint8_t> bytes = Pylon::DataHelper::ObjectToByteArray(Point{3, -4});
  std::optional<Point> back = Pylon::DataHelper::ByteArrayToObject<Point>(bytes);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->x, 3);
  EXPECT_EQ(back->y, -4);

  EXPECT_FALSE(Pylon::DataHelper::ByteArrayToObject<Point>({}).has_value());
  EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Warning), 0);
  // Where int has four bytes, Point and double both take eight, so length alone could not refuse
  // this; the stored type name does.
  EXPECT_FALSE(Pylon::DataHelper::ByteArrayToObject<double>(bytes).has_value());
  // One byte less leaves the type name readable, so the length check is what refuses.
  bytes.pop_back();
  EXPECT_FALSE(Pylon::DataHelper::ByteArrayToObject<Point>(bytes).has_value());
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "[error] DataHelper.ByteArrayToObject: cannot cast data_helper_test::Point to double",
                             "[error] DataHelper.ByteArrayToObject: the bytes of data_helper_test::Point have the "
                             "wrong length"}));
}

}  // namespace data_helper_test
