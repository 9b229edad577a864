#include "render/sprite_painter.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace render {

namespace {

constexpr int kCell = 128;                 // texels per sprite cell side
constexpr int kCellsPerRow = 8;
constexpr int kAtlasWidth = kCell * kCellsPerRow;
constexpr float kSliceRadius = 48;         // corner radius of the sliced rounded cells, texels
constexpr float kPi = 3.14159265358979f;

using glm::vec2;
using glm::vec4;

// Distance functions in cell texels, y up, negative inside.
float Circle(vec2 p, vec2 c, float r) { return glm::length(p - c) - r; }

float Box(vec2 p, vec2 c, vec2 half, float radius) {
  vec2 q = glm::abs(p - c) - half + vec2(radius);
  return glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Capsule(vec2 p, vec2 a, vec2 b, float r) {
  vec2 pa = p - a, ba = b - a;
  float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-6f), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - r;
}

// Near enough for the soft ovals of faces and highlights.
float Ellipse(vec2 p, vec2 c, vec2 r) {
  return (glm::length((p - c) / r) - 1.0f) * std::min(r.x, r.y);
}

// Exact signed distance to a simple polygon, any winding.
template <size_t N>
float Polygon(vec2 p, const std::array<vec2, N>& v) {
  float d = glm::dot(p - v[0], p - v[0]);
  float s = 1;
  for (size_t i = 0, j = N - 1; i < N; j = i, ++i) {
    vec2 e = v[j] - v[i], w = p - v[i];
    vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
    d = std::min(d, glm::dot(b, b));
    bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

float Union(float a, float b) { return std::min(a, b); }
float Intersect(float a, float b) { return std::max(a, b); }

// sRGB from an "#rrggbb" hex; for the painter's own fixed colours.
vec4 Hex(uint32_t rgb, float alpha = 1) {
  return {float((rgb >> 16) & 0xFF) / 255.0f, float((rgb >> 8) & 0xFF) / 255.0f, float(rgb & 0xFF) / 255.0f, alpha};
}

// Portraits come in the linear colours the 3D models are lit with; the atlas holds what the
// screen shows.
vec4 ToSrgb(vec4 linear) {
  const auto encode = [](float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
  };
  return {encode(linear.x), encode(linear.y), encode(linear.z), std::clamp(linear.w, 0.0f, 1.0f)};
}

vec4 Shade(vec4 c, float k) { return {c.x * k, c.y * k, c.z * k, c.w}; }
vec4 Mix(vec4 a, vec4 b, float t) { return a + (b - a) * t; }

// A five-pointed star, point up.
std::array<vec2, 10> Star(vec2 c, float outer, float inner) {
  std::array<vec2, 10> pts;
  for (int i = 0; i < 10; ++i) {
    float a = kPi / 2 + float(i) * kPi / 5;
    float r = i % 2 ? inner : outer;
    pts[size_t(i)] = c + vec2(std::cos(a), std::sin(a)) * r;
  }
  return pts;
}

// Distance to a stroked polyline of `points`, `r` texels thick on each side.
float Stroke(vec2 p, const std::vector<vec2>& points, float r) {
  float d = 1e9f;
  for (size_t i = 1; i < points.size(); ++i) d = std::min(d, Capsule(p, points[i - 1], points[i], r));
  return d;
}

// Points along an elliptic arc from angle `from` to `to` (degrees), appended to `out`.
void Arc(std::vector<vec2>& out, vec2 c, vec2 radius, float from, float to, int steps = 14) {
  for (int i = 0; i <= steps; ++i) {
    float a = (from + (to - from) * float(i) / float(steps)) * kPi / 180.0f;
    out.push_back(c + vec2(std::cos(a), std::sin(a)) * radius);
  }
}

// The strokes of a multiplier "x2" to "x5", in a unit box (x right, y up, 0 to 1).
std::vector<std::vector<vec2>> DigitStrokes(int digit) {
  std::vector<std::vector<vec2>> strokes(1);
  std::vector<vec2>& s = strokes[0];
  switch (digit) {
    case 2:
      Arc(s, {0.5f, 0.72f}, {0.44f, 0.27f}, 155, -35);
      s.push_back({0.03f, 0.0f});
      s.push_back({0.98f, 0.0f});
      break;
    case 3:
      Arc(s, {0.5f, 0.76f}, {0.40f, 0.24f}, 150, -90);
      Arc(s, {0.5f, 0.27f}, {0.46f, 0.25f}, 90, -150);
      break;
    case 4:
      s = {{0.74f, 0.0f}, {0.74f, 1.0f}, {0.0f, 0.3f}, {1.0f, 0.3f}};
      break;
    default:  // 5
      s = {{0.94f, 1.0f}, {0.14f, 1.0f}, {0.08f, 0.56f}};
      Arc(s, {0.47f, 0.32f}, {0.47f, 0.3f}, 140, -150);
      break;
  }
  return strokes;
}

}  // namespace

struct SpritePainter::Cell {
  std::array<vec4, kCell * kCell> texels{};  // premultiplied; row 0 is the top

  // Composites `color` (sRGB, straight alpha) over the shape `sdf` draws.
  template <typename Sdf>
  void Paint(Sdf&& sdf, vec4 color) {
    PaintShaded(sdf, [&](vec2) { return color; });
  }
  // As Paint, with a colour that varies over the cell.
  template <typename Sdf, typename Color>
  void PaintShaded(Sdf&& sdf, Color&& colorAt) {
    for (int y = 0; y < kCell; ++y) {
      for (int x = 0; x < kCell; ++x) {
        vec2 p{float(x) + 0.5f, float(kCell - y) - 0.5f};
        float coverage = std::clamp(0.5f - sdf(p), 0.0f, 1.0f);
        if (coverage <= 0) continue;
        vec4 c = colorAt(p);
        float a = c.w * coverage;
        vec4& d = texels[size_t(y * kCell + x)];
        d = vec4(c.x * a, c.y * a, c.z * a, a) + d * (1.0f - a);
      }
    }
  }
};

void SpritePainter::Init(const engine::SpriteSource* source) {
  pixels_.clear();
  frames_.clear();
  width_ = kAtlasWidth;
  height_ = 0;
  cells_ = 0;
  auto cell = std::make_unique<Cell>();
  PaintSlicedFrames(cell.get());
  PaintIcons(cell.get());
  PaintAttackStripIcons(cell.get());
  PaintMultiplierFaces(cell.get());
  PaintPortraits(cell.get(), source);
  FinishFrames();
  plain_ = Find("");
  portrait_ = Find("portrait");
}

// The stretchable frames: plain, button, panel, bar.
void SpritePainter::PaintSlicedFrames(Cell* cell) {
  const vec4 white{1, 1, 1, 1};
  const vec2 mid{64, 64};
  const float r = kSliceRadius;
  const auto fresh = [&]() -> Cell& {
    cell->texels.fill(vec4(0.0f));
    return *cell;
  };

  // Sliced shapes fill their cell to the edge, so a stretched one has no seam or gap.
  fresh().Paint([&](vec2 p) { return Box(p, mid, vec2(64), r); }, white);
  Add("", *cell, SpriteFrame::Corners::Fixed, 6, r);

  fresh().Paint([&](vec2 p) { return Box(p, mid, vec2(64), r); }, Hex(0xC8C8C8));
  cell->Paint([&](vec2 p) { return Box(p, vec2(64, 69), vec2(64, 59), r - 2); }, white);
  Add("button", *cell, SpriteFrame::Corners::Fixed, 28, r);

  fresh().Paint([&](vec2 p) { return Box(p, mid, vec2(64), r); }, Hex(0xB4B4B4));
  cell->Paint([&](vec2 p) { return Box(p, mid, vec2(56), r - 8) - 1.5f; }, Hex(0xDADADA));
  cell->Paint([&](vec2 p) { return Box(p, mid, vec2(54), r - 10); }, white);
  Add("panel", *cell, SpriteFrame::Corners::Fixed, 36, r);

  // The bar is a pill with a faint sheen along its top, so a fill reads as a tube, not a slab.
  fresh().PaintShaded([&](vec2 p) { return Box(p, mid, vec2(64), 64); },
                      [&](vec2 p) { return Mix(Hex(0xD0D0D0), white, std::clamp(p.y / 96.0f, 0.0f, 1.0f)); });
  cell->Paint([&](vec2 p) { return Intersect(Box(p, vec2(64, 92), vec2(52, 12), 12), Box(p, mid, vec2(62), 62)); },
              vec4(1, 1, 1, 0.35f));
  Add("bar", *cell, SpriteFrame::Corners::HalfHeight, 0, 64);
}

// The interface icons: circle, coin, video, heart, fist, star, arrows, the tap hand, then the
// settings icons.
void SpritePainter::PaintIcons(Cell* cell) {
  const vec4 white{1, 1, 1, 1};
  const vec4 outline{0, 0, 0, 0.4f};
  const vec2 mid{64, 64};
  const auto fresh = [&]() -> Cell& {
    cell->texels.fill(vec4(0.0f));
    return *cell;
  };

  fresh().Paint([&](vec2 p) { return Circle(p, mid, 63); }, white);
  Add("circle", *cell);

  fresh().Paint([&](vec2 p) { return Circle(p, mid, 61); }, Hex(0xC98A00));
  cell->Paint([&](vec2 p) { return Circle(p, vec2(64, 66), 55); }, Hex(0xF2B705));
  cell->Paint([&](vec2 p) { return Circle(p, vec2(64, 66), 46); }, Hex(0xFFCF33));
  cell->Paint([&](vec2 p) { return std::abs(Circle(p, vec2(64, 66), 41)) - 2; }, Hex(0xE0A300));
  {
    auto star = Star(vec2(64, 64), 27, 11);
    cell->Paint([&](vec2 p) { return Polygon(p - vec2(0, -2), star); }, Hex(0xC98A00, 0.8f));
    cell->Paint([&](vec2 p) { return Polygon(p, star); }, Hex(0xFFF0A0));
  }
  cell->Paint([&](vec2 p) { return Intersect(Ellipse(p, vec2(46, 92), vec2(16, 9)), Circle(p, mid, 50)); },
              vec4(1, 1, 1, 0.35f));
  Add("coin", *cell);

  {
    const std::array<vec2, 3> lens{vec2(84, 64), vec2(116, 90), vec2(116, 38)};
    const auto camera = [&](vec2 p) { return Union(Box(p, vec2(50, 64), vec2(36, 26), 9), Polygon(p, lens) - 3); };
    fresh().Paint([&](vec2 p) { return camera(p) - 4; }, outline);
    cell->Paint(camera, white);
    Add("video", *cell);
  }

  {
    std::array<vec2, 64> heart;
    for (size_t i = 0; i < heart.size(); ++i) {
      float t = float(i) / float(heart.size()) * 2 * kPi;
      float s = std::sin(t);
      heart[i] = vec2(64 + 3.5f * 16 * s * s * s,
                      62 + 3.5f * (13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t)));
    }
    fresh().Paint([&](vec2 p) { return Polygon(p, heart); }, Hex(0xA31515));
    cell->Paint([&](vec2 p) { return Polygon(p, heart) + 5; }, Hex(0xE53935));
    cell->Paint([&](vec2 p) { return Ellipse(p, vec2(40, 86), vec2(11, 7)); }, vec4(1, 1, 1, 0.45f));
    Add("heart", *cell);
  }

  {
    // A boxing glove seen from the side: body, thumb, cuff.
    const auto body = [&](vec2 p) { return Ellipse(p, vec2(68, 74), vec2(46, 42)); };
    const auto thumb = [&](vec2 p) { return Capsule(p, vec2(30, 48), vec2(34, 78), 14); };
    const auto cuff = [&](vec2 p) { return Box(p, vec2(70, 22), vec2(32, 16), 6); };
    fresh().Paint([&](vec2 p) { return Union(cuff(p), body(p)) - 2; }, Hex(0x7F1010));
    cell->Paint([&](vec2 p) { return cuff(p) + 2; }, Hex(0xF2F2F2));
    cell->Paint([&](vec2 p) { return Box(p, vec2(70, 22), vec2(32, 3), 1); }, Hex(0xC62828));
    cell->Paint([&](vec2 p) { return body(p) + 2; }, Hex(0xD32F2F));
    cell->Paint([&](vec2 p) { return thumb(p) - 2; }, Hex(0x7F1010));
    cell->Paint([&](vec2 p) { return thumb(p) + 1; }, Hex(0xD32F2F));
    cell->Paint([&](vec2 p) { return Ellipse(p, vec2(66, 98), vec2(22, 10)); }, vec4(1, 1, 1, 0.3f));
    Add("fist", *cell);
  }

  {
    auto star = Star(vec2(64, 60), 62, 25);
    fresh().Paint([&](vec2 p) { return Polygon(p, star); }, Hex(0xE08A00));
    cell->Paint([&](vec2 p) { return Polygon(p, star) + 6; }, Hex(0xFFD23F));
    cell->Paint([&](vec2 p) { return Ellipse(p, vec2(54, 78), vec2(8, 12)); }, vec4(1, 1, 1, 0.4f));
    Add("star", *cell);
  }

  {
    const std::array<vec2, 7> right{vec2(14, 50), vec2(62, 50), vec2(62, 20), vec2(114, 64),
                                    vec2(62, 108), vec2(62, 78), vec2(14, 78)};
    std::array<vec2, 7> left;
    for (size_t i = 0; i < right.size(); ++i) left[i] = vec2(128 - right[i].x, right[i].y);
    fresh().Paint([&](vec2 p) { return Polygon(p, right) - 4; }, outline);
    cell->Paint([&](vec2 p) { return Polygon(p, right); }, white);
    Add("arrow_right", *cell);
    fresh().Paint([&](vec2 p) { return Polygon(p, left) - 4; }, outline);
    cell->Paint([&](vec2 p) { return Polygon(p, left); }, white);
    Add("arrow_left", *cell);
  }

  {
    // A hand pointing up with two ripples over the fingertip: "tap here".
    const auto hand = [&](vec2 p) {
      float d = Box(p, vec2(64, 38), vec2(26, 24), 12);                 // palm
      d = Union(d, Capsule(p, vec2(52, 56), vec2(52, 94), 9));         // index finger
      d = Union(d, Capsule(p, vec2(68, 56), vec2(68, 64), 9));         // folded fingers
      d = Union(d, Capsule(p, vec2(84, 52), vec2(84, 58), 8.5f));
      d = Union(d, Capsule(p, vec2(40, 36), vec2(30, 56), 8));         // thumb
      d = Union(d, Box(p, vec2(66, 10), vec2(20, 10), 3));             // wrist
      return d;
    };
    fresh().Paint([&](vec2 p) { return hand(p) - 4; }, outline);
    cell->Paint(hand, white);
    cell->Paint([&](vec2 p) { return Capsule(p, vec2(68, 50), vec2(68, 60), 1.2f); }, Hex(0xB0B0B0));
    cell->Paint([&](vec2 p) { return Capsule(p, vec2(84, 48), vec2(84, 54), 1.2f); }, Hex(0xB0B0B0));
    for (float ring : {18.0f, 27.0f}) {
      cell->Paint([&](vec2 p) { return Intersect(std::abs(Circle(p, vec2(52, 96), ring)) - 2.5f, 100 - p.y); },
                  vec4(1, 1, 1, 0.85f));
    }
    Add("hand", *cell);
  }
  PaintSettingIcons(cell);
}

// The attack strip's icons: the round background the score tints colour (white, with a grey rim
// and a dark outline so a tinted icon reads on any backdrop), the defence symbol — a blue shield
// beside the attack's red glove — and the white target ring at the centre of the strip.
void SpritePainter::PaintAttackStripIcons(Cell* cell) {
  const vec2 mid{64, 64};
  const auto fresh = [&]() -> Cell& {
    cell->texels.fill(vec4(0.0f));
    return *cell;
  };

  fresh().Paint([&](vec2 p) { return Circle(p, mid, 63); }, vec4(0, 0, 0, 0.55f));
  cell->Paint([&](vec2 p) { return Circle(p, mid, 59); }, Hex(0xBDBDBD));
  cell->PaintShaded([&](vec2 p) { return Circle(p, mid, 52); },
                    [&](vec2 p) { return Mix(Hex(0xE2E2E2), vec4(1, 1, 1, 1), std::clamp(p.y / 110.0f, 0.0f, 1.0f)); });
  cell->Paint([&](vec2 p) { return Intersect(Ellipse(p, vec2(64, 96), vec2(34, 14)), Circle(p, mid, 50)); },
              vec4(1, 1, 1, 0.45f));
  Add("attack_round", *cell);

  {
    // A heater shield: a flat top with a shallow notch, straight sides, curving to a point.
    std::array<vec2, 17> shield;
    size_t n = 0;
    shield[n++] = vec2(64, 106);
    shield[n++] = vec2(22, 114);
    for (int i = 0; i <= 6; ++i) {  // left side: down the edge, then curving to the point
      const float t = float(i) / 6.0f;
      const vec2 a{22, 70}, c{24, 28}, b{64, 8};
      shield[n++] = a * (1 - t) * (1 - t) + c * 2.0f * t * (1 - t) + b * t * t;
    }
    for (int i = 5; i >= 0; --i) shield[n++] = vec2(128 - shield[2 + size_t(i)].x, shield[2 + size_t(i)].y);
    shield[n++] = vec2(106, 114);
    const auto body = [&](vec2 p) { return Polygon(p, shield); };
    fresh().Paint([&](vec2 p) { return body(p) - 2; }, Hex(0x0D2B55));
    cell->Paint([&](vec2 p) { return body(p) + 4; }, Hex(0x1E63B8));
    cell->Paint([&](vec2 p) { return Intersect(body(p) + 12, std::abs(p.x - 64) - 9); }, Hex(0xE8EEF6));
    cell->Paint([&](vec2 p) { return Intersect(body(p) + 12, std::abs(p.y - 78) - 8); }, Hex(0xE8EEF6));
    cell->Paint([&](vec2 p) { return Intersect(Ellipse(p, vec2(46, 96), vec2(14, 8)), body(p) + 6); },
                vec4(1, 1, 1, 0.35f));
    Add("shield", *cell);
  }

  fresh().Paint([&](vec2 p) { return std::abs(Circle(p, mid, 57)) - 6; }, vec4(0, 0, 0, 0.4f));
  cell->Paint([&](vec2 p) { return std::abs(Circle(p, mid, 57)) - 4; }, vec4(1, 1, 1, 1));
  Add("attack_target", *cell);
}

// The settings icons: the gear that opens the panel, a speaker with waves or a cross, a phone
// shaking or struck through. White, so the panel's tint shows on and off.
void SpritePainter::PaintSettingIcons(Cell* cell) {
  const vec4 white{1, 1, 1, 1};
  const vec4 outline{0, 0, 0, 0.4f};
  const vec2 mid{64, 64};
  const auto fresh = [&]() -> Cell& {
    cell->texels.fill(vec4(0.0f));
    return *cell;
  };
  {
    const auto gear = [&](vec2 p) {
      float d = Circle(p, mid, 40);
      for (int i = 0; i < 8; ++i) {
        const float a = float(i) * kPi / 4;
        const vec2 dir{std::cos(a), std::sin(a)};
        d = Union(d, Capsule(p, mid + dir * 38.0f, mid + dir * 50.0f, 10));
      }
      return Intersect(d, -Circle(p, mid, 17));
    };
    fresh().Paint([&](vec2 p) { return gear(p) - 4; }, outline);
    cell->Paint(gear, white);
    Add("gear", *cell);
  }
  const std::array<vec2, 4> cone{vec2(36, 50), vec2(66, 24), vec2(66, 104), vec2(36, 78)};
  const auto speaker = [&](vec2 p) { return Union(Box(p, vec2(30, 64), vec2(14, 15), 4), Polygon(p, cone)); };
  {
    const auto waves = [&](vec2 p) {
      float d = 1e9f;
      for (float r : {22.0f, 40.0f}) d = Union(d, std::abs(Circle(p, vec2(66, 64), r)) - 4.5f);
      return Intersect(d, std::abs(p.y - 64) - (p.x - 66) * 0.9f);
    };
    fresh().Paint([&](vec2 p) { return Union(speaker(p), waves(p)) - 4; }, outline);
    cell->Paint(speaker, white);
    cell->Paint(waves, white);
    Add("sound_on", *cell);
  }
  {
    const auto cross = [&](vec2 p) {
      return Union(Capsule(p, vec2(80, 48), vec2(110, 80), 6), Capsule(p, vec2(80, 80), vec2(110, 48), 6));
    };
    fresh().Paint([&](vec2 p) { return Union(speaker(p), cross(p)) - 4; }, outline);
    cell->Paint(speaker, white);
    cell->Paint(cross, white);
    Add("sound_off", *cell);
  }
  const auto phone = [&](vec2 p) {
    return Intersect(Box(p, mid, vec2(22, 38), 8), -Box(p, vec2(64, 68), vec2(15, 26), 3));
  };
  const auto zigzag = [&](vec2 p) {
    float d = 1e9f;
    for (float x : {26.0f, 102.0f}) {
      const float s = x < 64 ? -1.0f : 1.0f;
      d = Union(d, Stroke(p, {vec2(x, 38), vec2(x + 6 * s, 51), vec2(x, 64), vec2(x + 6 * s, 77), vec2(x, 90)}, 3.5f));
    }
    return d;
  };
  {
    fresh().Paint([&](vec2 p) { return Union(phone(p), zigzag(p)) - 4; }, outline);
    cell->Paint(phone, white);
    cell->Paint(zigzag, white);
    Add("vibration_on", *cell);
  }
  {
    const auto slash = [&](vec2 p) { return Capsule(p, vec2(26, 22), vec2(102, 106), 6); };
    // A dark rim around the slash parts it from the phone it crosses.
    fresh().Paint([&](vec2 p) { return Union(phone(p), slash(p)) - 4; }, outline);
    cell->Paint([&](vec2 p) { return Intersect(phone(p), -(slash(p) - 5)); }, white);
    cell->Paint(slash, white);
    Add("vibration_off", *cell);
  }
}

// The victory screen's x2 to x5 faces.
void SpritePainter::PaintMultiplierFaces(Cell* cell) {
  const vec4 white{1, 1, 1, 1};
  const vec2 mid{64, 64};
  const auto fresh = [&]() -> Cell& {
    cell->texels.fill(vec4(0.0f));
    return *cell;
  };

  {
    // The victory screen's multiplier faces: a rosette in the multiplier's colour, the "x" and
    // the digit in white over it, each with a dark rim so they read on any colour.
    const std::pair<int, uint32_t> kinds[] = {{2, 0x43A047}, {3, 0xFB8C00}, {4, 0xE53935}, {5, 0x8E24AA}};
    std::array<vec2, 32> rosette;
    for (size_t i = 0; i < rosette.size(); ++i) {
      float a = kPi / 2 + float(i) * kPi / 16;
      float rr = i % 2 ? 55.0f : 63.0f;
      rosette[i] = mid + vec2(std::cos(a), std::sin(a)) * rr;
    }
    for (const auto& [digit, colour] : kinds) {
      const vec4 base = Hex(colour);
      std::vector<std::vector<vec2>> strokes = DigitStrokes(digit);
      for (auto& stroke : strokes) {
        for (vec2& q : stroke) q = vec2(64, 38) + q * vec2(32, 50);
      }
      strokes.push_back({vec2(30, 38), vec2(54, 68)});
      strokes.push_back({vec2(30, 68), vec2(54, 38)});
      const auto glyphs = [&](vec2 p, float r) {
        float d = 1e9f;
        for (const auto& stroke : strokes) d = std::min(d, Stroke(p, stroke, r));
        return d;
      };
      fresh().Paint([&](vec2 p) { return Polygon(p, rosette); }, Shade(base, 0.7f));
      cell->Paint([&](vec2 p) { return Polygon(p, rosette) + 4; }, base);
      cell->PaintShaded([&](vec2 p) { return Circle(p, mid, 46); },
                        [&](vec2 p) { return Mix(Shade(base, 0.8f), Mix(base, white, 0.25f), p.y / 128.0f); });
      cell->Paint([&](vec2 p) { return std::abs(Circle(p, mid, 46)) - 1.5f; }, vec4(1, 1, 1, 0.55f));
      cell->Paint([&](vec2 p) { return glyphs(p, 10.5f); }, Shade(base, 0.45f));
      cell->Paint([&](vec2 p) { return glyphs(p, 6.5f); }, white);
      cell->Paint([&](vec2 p) { return Intersect(Ellipse(p, vec2(50, 92), vec2(20, 8)), Circle(p, mid, 44)); },
                  vec4(1, 1, 1, 0.25f));
      Add("x" + std::to_string(digit), *cell);
    }
  }
}

// The neutral portrait, then one for each look the source lists.
void SpritePainter::PaintPortraits(Cell* cell, const engine::SpriteSource* source) {
  const auto fresh = [&]() -> Cell& {
    cell->texels.fill(vec4(0.0f));
    return *cell;
  };
  PaintPortrait(fresh(), nullptr);
  Add("portrait", *cell);
  if (source) {
    for (const engine::SpriteSource::Portrait& look : source->Portraits()) {
      if (look.name.empty() || Has(look.name)) continue;
      PaintPortrait(fresh(), &look);
      Add(look.name, *cell);
    }
  }
}

void SpritePainter::FinishFrames() {
  // Frames were placed while the atlas grew; their coordinates are final only now.
  for (auto& [name, frame] : frames_) {
    const float x = frame.u0, y = frame.v0;  // the cell's top-left texel, until here
    // Half a texel in from each edge, so filtering never reaches a neighbouring cell.
    frame.u0 = (x + 0.5f) / float(width_);
    frame.u1 = (x + kCell - 0.5f) / float(width_);
    frame.v0 = (y + 0.5f) / float(height_);
    frame.v1 = (y + kCell - 0.5f) / float(height_);
    frame.borderU /= float(width_);
    frame.borderV /= float(height_);
  }
  std::sort(frames_.begin(), frames_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

void SpritePainter::Add(std::string name, const Cell& cell, SpriteFrame::Corners corners, float cornerUnits,
                        float borderTexels) {
  const int column = cells_ % kCellsPerRow, row = cells_ / kCellsPerRow;
  ++cells_;
  if ((row + 1) * kCell > height_) {
    height_ = (row + 1) * kCell;
    pixels_.resize(size_t(width_) * size_t(height_) * 4, 0);
  }
  for (int y = 0; y < kCell; ++y) {
    uint8_t* out = &pixels_[(size_t(row * kCell + y) * size_t(width_) + size_t(column * kCell)) * 4];
    for (int x = 0; x < kCell; ++x) {
      const vec4& t = cell.texels[size_t(y * kCell + x)];
      for (int c = 0; c < 4; ++c) out[x * 4 + c] = uint8_t(std::lround(std::clamp(t[c], 0.0f, 1.0f) * 255.0f));
    }
  }
  SpriteFrame frame;
  frame.u0 = float(column * kCell);
  frame.v0 = float(row * kCell);
  frame.borderU = frame.borderV = borderTexels;
  frame.corners = corners;
  frame.cornerUnits = cornerUnits;
  frames_.emplace_back(std::move(name), frame);
}

void SpritePainter::PaintPortrait(Cell& cell, const engine::SpriteSource::Portrait* look) {
  using Hair = engine::SpriteSource::Hair;
  const vec2 mid{64, 64};
  const auto inner = [&](vec2 p) { return Circle(p, mid, 54); };
  if (!look) {
    // The neutral head: a grey silhouette, shown before a fighter is chosen.
    cell.Paint([&](vec2 p) { return Circle(p, mid, 62); }, Hex(0x9E9E9E));
    cell.Paint(inner, Hex(0x3A3A3A));
    cell.Paint([&](vec2 p) { return Intersect(Union(Circle(p, vec2(64, 74), 24), Ellipse(p, vec2(64, 14), vec2(44, 30))),
                                              inner(p)); },
               Hex(0xBDBDBD));
    return;
  }
  const vec4 skin = ToSrgb(look->skin), hair = ToSrgb(look->hair);
  const vec4 ring = ToSrgb(look->ring), back = Mix(ToSrgb(look->backing), Hex(0x101014), 0.45f);
  const vec2 face{64, 66}, faceR{29, 35};

  cell.Paint([&](vec2 p) { return Circle(p, mid, 62); }, Shade(ring, 0.7f));
  cell.Paint([&](vec2 p) { return Circle(p, mid, 60); }, ring);
  cell.Paint(inner, back);
  cell.Paint([&](vec2 p) { return Intersect(Ellipse(p, vec2(64, 4), vec2(48, 28)), inner(p)); }, Shade(skin, 0.85f));
  cell.Paint([&](vec2 p) { return Box(p, vec2(64, 30), vec2(14, 12), 4); }, Shade(skin, 0.8f));

  // Hair that sits behind the head.
  if (look->hairStyle == Hair::Afro) {
    cell.Paint([&](vec2 p) { return Intersect(Circle(p, vec2(64, 80), 44), inner(p)); }, hair);
  } else if (look->hairStyle == Hair::Ponytail) {
    cell.Paint([&](vec2 p) { return Capsule(p, vec2(86, 88), vec2(100, 50), 9); }, Shade(hair, 0.85f));
  }
  for (float x : {35.0f, 93.0f}) cell.Paint([&](vec2 p) { return Circle(p, vec2(x, 64), 7); }, Shade(skin, 0.88f));
  cell.Paint([&](vec2 p) { return Ellipse(p, face, faceR); }, skin);

  // Hair on top of the head: the part of a slightly larger head above a hairline.
  const auto cap = [&](float hairline) {
    return [=](vec2 p) { return Intersect(Ellipse(p, face + vec2(0, 1), faceR + vec2(3, 3)), hairline - p.y); };
  };
  switch (look->hairStyle) {
    case Hair::Bald:
      cell.Paint([&](vec2 p) { return Ellipse(p, vec2(54, 92), vec2(8, 5)); }, vec4(1, 1, 1, 0.25f));
      break;
    case Hair::Buzz:
      cell.Paint(cap(84), Mix(skin, hair, 0.75f));
      break;
    case Hair::Mohawk:
      cell.Paint([&](vec2 p) { return Capsule(p, vec2(64, 86), vec2(64, 108), 7); }, hair);
      break;
    case Hair::Short:
    case Hair::Afro:
    case Hair::Ponytail:
      cell.Paint([&](vec2 p) { return Union(cap(80)(p), Intersect(Ellipse(p, vec2(52, 82), vec2(22, 8)), cap(70)(p))); },
                 hair);
      break;
  }
  if (look->beard) {
    cell.Paint([&](vec2 p) { return Intersect(Ellipse(p, face, faceR + vec2(1, 1)), p.y - 56); }, hair);
  }

  // Brows, eyes, nose, mouth.
  cell.Paint([&](vec2 p) { return Capsule(p, vec2(46, 79), vec2(58, 81), 2.5f); }, Shade(hair, 0.9f));
  cell.Paint([&](vec2 p) { return Capsule(p, vec2(70, 81), vec2(82, 79), 2.5f); }, Shade(hair, 0.9f));
  for (float x : {52.0f, 76.0f}) {
    cell.Paint([&](vec2 p) { return Ellipse(p, vec2(x, 70), vec2(6, 4.5f)); }, Hex(0xF5F5F5));
    cell.Paint([&](vec2 p) { return Circle(p, vec2(x + 0.5f, 69.5f), 3); }, Hex(0x1E1E24));
  }
  cell.Paint([&](vec2 p) { return Ellipse(p, vec2(64, 59), vec2(4, 6)); }, Shade(skin, 0.8f));
  cell.Paint([&](vec2 p) { return Capsule(p, vec2(56, 46), vec2(72, 46), 2.2f); }, Hex(0x7A2E2E));
}

const SpriteFrame& SpritePainter::Find(std::string_view name) const {
  auto it = std::lower_bound(frames_.begin(), frames_.end(), name,
                             [](const auto& entry, std::string_view key) { return entry.first < key; });
  if (it != frames_.end() && it->first == name) return it->second;
  return name.substr(0, 8) == "portrait" ? portrait_ : plain_;
}

bool SpritePainter::Has(std::string_view name) const {
  // Frames are sorted only once painting is done; while painting, look through all of them.
  return std::any_of(frames_.begin(), frames_.end(), [&](const auto& entry) { return entry.first == name; });
}

}  // namespace render
