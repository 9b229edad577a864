// ClipWriter: a table whose names do not resolve writes nothing, and a clip keys only the bones
// that leave their rest pose.
#include "tools/animation_authoring/clip_writer.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace edit;

TEST(ClipWriter, ATableWhoseNamesDoNotResolveWritesNothing) {
  struct Case {
    const char* what;
    ClipTable table;
  };
  // Each table has one fault. "gaurd" is misspelt on purpose so that it matches nothing, while the
  // duplicate poses both start from the valid "guard", which leaves the repeated name as the only
  // reason to refuse.
  const Case cases[] = {
      {"a key names no pose", {.poses = {}, .computed = nullptr, .clips = {{"Idle", 1, true, {{0, "gaurd"}}}}}},
      {"a pose starts from no pose",
       {.poses = {{"Idle.down", "gaurd", {Drop(0.03f)}}}, .computed = nullptr, .clips = {}}},
      {"a pose is named twice",
       {.poses = {{"Idle.down", "guard", {Drop(0.03f)}}, {"Idle.down", "guard", {Drop(0.05f)}}},
        .computed = nullptr,
        .clips = {}}},
      {"a pose takes the name of a shape", {.poses = {{"guard", "standing", {}}}, .computed = nullptr, .clips = {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(ClipWriter::Clips(c.table).has_value());
  }
}

TEST(ClipWriter, KeysOnlyTheBonesThatLeaveTheirRestPose) {
  // Standing at ease keeps the torso and neck straight; the bob moves the hips only.
  const ClipTable table{.poses = {{"bob", "standing", {SetY(Hips, 0.9f)}}},
                        .computed = nullptr,
                        .clips = {{"Idle", 1, true, {{0, "standing"}, {0.5f, "bob"}, {1, "standing"}}}}};
  const auto clips = ClipWriter::Clips(table);
  ASSERT_TRUE(clips.has_value());
  ASSERT_EQ(clips->size(), 1u);
  const auto& clip = (*clips)[0];
  EXPECT_EQ(clip["name"], "Idle");
  // Gives a null value when the clip has no entry for the path, which is how the checks below tell
  // that a bone was left out. Both returns must have the same type, so the bone is returned as a
  // copy.
  auto find = [&](const std::string& path) {
    for (const auto& bone : clip["bones"]) {
      if (bone["path"] == path) return bone;
    }
    return nlohmann::json();
  };
  const auto hips = find("Hips");
  ASSERT_FALSE(hips.is_null());
  // Keys are [time, value] pairs. 0.9f widened to double is not 0.9, so this exact match also
  // needs the writer to give short decimals and not raw float values.
  EXPECT_EQ(hips["position"]["y"], nlohmann::json::parse("[[0.0, 0.965], [0.5, 0.9], [1.0, 0.965]]"));
  EXPECT_FALSE(hips.contains("quaternion")) << "square on: the hips do not turn";
  EXPECT_TRUE(find("Hips/Spine").is_null());
  EXPECT_TRUE(find("Hips/Spine/Chest/Neck").is_null());
  EXPECT_FALSE(find("Hips/UpperLeg.L").is_null()) << "the legs bend to keep the feet on the floor";
}

}  // namespace
