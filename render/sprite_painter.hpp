// SpritePainter: the UI's sprites, painted once on the CPU into one RGBA atlas when the renderer
// starts — rounded bars, buttons and panels, coin, video icon, heart, fist, star, arrows, the
// tapping hand, the attack strip's round icon, shield and target ring, the victory screen's multiplier badges "x2" to "x5", and a head portrait for
// every fighter look (face in the skin colour, hair in its style, eyes, a ring in the glove
// colour). Shapes are drawn from distance functions, so every edge is anti-aliased. The UiRenderer owns one, uploads pixels() and looks sprites up by the
// names Image components carry.
//
// Most sprites are white where they should take the Image's colour (bars, buttons, panels,
// arrows, the hand, the strip's round icon and target ring) and coloured where they have a colour of their own (coin, heart, star, fist, shield,
// multiplier badges, portraits); a white Image colour shows them as painted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/sprite_source.hpp"

namespace render {

// Where one sprite sits in the atlas and how it stretches over a rectangle.
struct SpriteFrame {
  // How the rounded corners of a sliced sprite are sized on screen.
  enum class Corners {
    None,        // stretched whole over the rectangle
    Fixed,       // nine-sliced; corners `cornerUnits` canvas units across
    HalfHeight,  // nine-sliced; corners half the rectangle's shorter side (a pill)
  };
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas coordinates, 0 to 1; v0 is the sprite's top
  float borderU = 0, borderV = 0;        // the slice border, in atlas coordinates
  Corners corners = Corners::None;
  float cornerUnits = 0;
};

class SpritePainter {
 public:
  // Paints every sprite, with a portrait for each one `source` lists (none without a source).
  void Init(const engine::SpriteSource* source);

  // The atlas: width() x height() RGBA texels, premultiplied alpha, rows top to bottom.
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Drops the texels once they are uploaded; the frames and the atlas size stay for lookups.
  void ReleasePixels() { std::vector<uint8_t>().swap(pixels_); }

  // The frame of the sprite `name`. An unknown "portrait..." name answers the neutral portrait;
  // any other unknown or empty name answers a plain rounded rectangle.
  const SpriteFrame& Find(std::string_view name) const;
  // True when a sprite of exactly this name was painted.
  bool Has(std::string_view name) const;

 private:
  // A cell being painted: straight-alpha colour composited into premultiplied floats.
  struct Cell;
  void Add(std::string name, const Cell& cell, SpriteFrame::Corners corners = SpriteFrame::Corners::None,
           float cornerUnits = 0, float borderTexels = 0);
  static void PaintPortrait(Cell& cell, const engine::SpriteSource::Portrait* look);
  // The groups of sprites Init paints, each into `cell` and then into the atlas.
  void PaintSlicedFrames(Cell* cell);
  void PaintIcons(Cell* cell);
  void PaintSettingIcons(Cell* cell);
  void PaintAttackStripIcons(Cell* cell);
  void PaintMultiplierFaces(Cell* cell);
  void PaintPortraits(Cell* cell, const engine::SpriteSource* source);
  // Turns the frames' cell positions into atlas coordinates once the atlas has its final size.
  void FinishFrames();

  std::vector<uint8_t> pixels_;
  int width_ = 0, height_ = 0;
  int cells_ = 0;
  std::vector<std::pair<std::string, SpriteFrame>> frames_;  // sorted by name
  SpriteFrame plain_, portrait_;
};

}  // namespace render
