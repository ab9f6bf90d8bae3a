#include "host/window_state.hpp"

#include <gtest/gtest.h>

namespace {

using namespace dezavu::app;

constexpr std::uint32_t kAllButVisible = kStateAll & ~kStateVisible;

TEST(WindowState, RoundTripLeavesVisibilityOut) {
  WindowState s;
  s.width = 1200;
  s.height = 800;
  s.x = 10;
  s.y = 20;
  s.has_size = s.has_position = true;
  s.maximized = true;
  s.visible = false;
  s.decorated = false;
  std::string text = serialize_window_states({{"main", s}}, kAllButVisible);
  EXPECT_EQ(
      text,
      R"({"main":{"decorated":false,"fullscreen":false,"height":800,"maximized":true,"width":1200,"x":10,"y":20}})");
  auto back = parse_window_states(text);
  ASSERT_TRUE(back.contains("main"));
  EXPECT_EQ(back["main"].width, 1200);
  EXPECT_TRUE(back["main"].maximized);
  EXPECT_TRUE(back["main"].visible);  // never saved, so a hidden window comes back visible
}

TEST(WindowState, DamagedFilesYieldNothingUsable) {
  EXPECT_TRUE(parse_window_states("").empty());
  EXPECT_TRUE(parse_window_states("[1,2]").empty());
  auto partial =
      parse_window_states(R"({"main":{"width":"wide","height":-5,"x":1,"y":2,"maximized":"yes"},"other":3})");
  ASSERT_EQ(partial.size(), 1u);
  EXPECT_FALSE(partial["main"].has_size);
  EXPECT_TRUE(partial["main"].has_position);
  EXPECT_FALSE(partial["main"].maximized);
}

TEST(WindowState, RestoreKeepsMinimumSizeAndReachablePosition) {
  WindowState s;
  s.width = 500;
  s.height = 300;
  s.has_size = true;
  s.x = 100;
  s.y = 100;
  s.has_position = true;
  std::vector<Rect> monitors{{0, 0, 1920, 1080}};
  auto plan = plan_restore(s, kAllButVisible, 960, 640, monitors);
  ASSERT_TRUE(plan.size);
  EXPECT_EQ(*plan.size, std::make_pair(960, 640));
  ASSERT_TRUE(plan.position);

  s.x = 5000;  // the monitor it was on is gone
  EXPECT_FALSE(plan_restore(s, kAllButVisible, 960, 640, monitors).position);
  s.x = 100;
  s.y = -200;  // title bar above the screen
  EXPECT_FALSE(plan_restore(s, kAllButVisible, 960, 640, monitors).position);
  EXPECT_FALSE(plan_restore(s, kStateMaximized, 960, 640, monitors).size);
}

}  // namespace
