// UiRenderer: draws everything the player reads — the World's canvases (images, filled bars and
// rings, texts), the 3D TextMesh captions placed in the world through the main camera, and the
// OnGUI labels of the frame. The desktop host calls Draw once per frame after the scene renderer
// has drawn the world; screenshots go through the same path.
//
// Everything goes into one vertex list drawn with one shader and two atlases: the painted sprites
// (SpritePainter) and the distance-field glyphs (TextAtlas), kept in a UiAtlases that renderers of
// one window share (Share) or, unshared, the renderer makes for itself. Order, back to front: world captions
// (over the scene, tested against no depth), then canvases by sortingOrder (ties: the one enabled
// first is behind), each in hierarchy order (parents before children, siblings in order), then the
// labels in the order they were made. Once the lists have grown to a frame's worth, building and
// drawing a frame allocates nothing.
//
// Text in the display face, with an outline or a drop shadow, is drawn from the same glyphs: the
// outline is the band of the distance field just outside each glyph, the shadow a copy of the
// glyphs (with their outline) moved by its offset and drawn first. A text with links draws its
// link spans in the text's link colour with an underline, and hands the text the boxes it drew
// them in, so a tap is tested against exactly what the player sees.
//
// Colours: Graphic colours are drawn as they are, like UI colours picked on screen; TextMesh and
// label colours are linear, as their components say, and are encoded for the screen here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/rect.hpp"
#include "render/gl_util.hpp"
#include "render/sprite_painter.hpp"
#include "render/text_atlas.hpp"
#include "render/ui_atlases.hpp"

namespace engine {
class Canvas;
class SpriteSource;
class Image;
class Text;
class Transform;
class World;
}  // namespace engine

namespace render {

class UiRenderer {
 public:
  UiRenderer();
  // Frees the GL objects, so it must go before the context does.
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // The game's sprites (portraits) to paint at the next Init, next to the renderer's own; it must
  // outlive that Init. Without one the atlas holds only the renderer's own sprites. Ignored while
  // the renderer draws with shared atlases (they take the source themselves).
  void SetSpriteSource(const engine::SpriteSource* source) { spriteSource_ = source; }
  // Draws from `atlases` from the next Init on instead of atlases of its own (null: its own again);
  // the atlases are made at that Init when nobody has made them yet.
  void Share(std::shared_ptr<UiAtlases> atlases) { shared_ = std::move(atlases); }
  // Paints the sprite atlas, bakes the glyph atlas (DejaVu Sans and Bebas Neue found under
  // /usr/share/fonts) — or takes the shared ones — and makes the GL objects; needs a current GL ES
  // 3 context. False (with the log) when GL fails; Draw then draws nothing.
  bool Init();
  // As Init, with the given font files (empty looks them up) for atlases it makes; a missing file
  // falls back to the block font with an error line.
  bool Init(std::string_view regularFont, std::string_view boldFont);
  // Draws the world captions, canvases and labels of `world` over a `width` x `height` pixel
  // framebuffer. Leaves depth testing and culling as it found them.
  void Draw(engine::World& world, int width, int height);
  // Builds this frame's vertices without touching GL (Draw calls it; benchmarks time it).
  void Build(engine::World& world, int width, int height);
  // Frees the GL objects (with the context still current); Init may be called again.
  void Close();

  // Vertices of the last frame built.
  std::size_t vertexCount() const { return vertices_.size(); }
  // CPU time of the last Build, milliseconds.
  double lastBuildMs() const { return lastBuildMs_; }
  // The glyph atlas, for measuring text the way it is drawn (after Init).
  const TextAtlas& textAtlas() const { return atlases_->text(); }
  // The sprite atlas (after Init; its texels are in GL only).
  const SpritePainter& sprites() const { return atlases_->sprites(); }
  // The atlases it draws with; null before Init. Other renderers of the window may Share them.
  const std::shared_ptr<UiAtlases>& atlases() const { return atlases_; }

 private:
  struct Vertex {
    float x, y, z, w;  // clip space
    float u, v;
    uint8_t r, g, b, a;  // premultiplied
    float mode;          // 0 sprite atlas, 1 glyph atlas
    uint8_t or_, og, ob, oa;  // the glyph's outline colour, premultiplied
    float outline;            // how far below the edge (distance value) the outline reaches; 0 none
  };
  // A clip-space corner of a quad or triangle, with its atlas coordinates.
  struct Corner {
    float x, y, z, w, u, v;
  };

  void BuildWorldTexts(engine::World& world);
  void BuildCanvases(engine::World& world);
  void BuildLabels(engine::World& world);
  void VisitUi(const engine::Transform& transform);
  void EmitImage(const engine::Image& image);
  void EmitText(const engine::Text& text);
  // A sprite over `rect` (screen pixels), sliced as its frame says, cut to `clip`.
  void EmitSprite(const engine::Rect& rect, const SpriteFrame& frame, float pixelsPerUnit, const engine::Rect& clip,
                  const uint8_t color[4]);
  void EmitRadial(const engine::Image& image, const engine::Rect& rect, const SpriteFrame& frame,
                  const uint8_t color[4]);
  // A screen-pixel quad with its atlas rectangle (u0, v0 at the bottom left), cut to `clip`.
  void EmitQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                const engine::Rect& clip, const uint8_t color[4], float mode);
  void EmitTriangle(const Corner& a, const Corner& b, const Corner& c, const uint8_t color[4], float mode);
  // The glyphs of glyphs_ moved by (dx, dy), in `color`, with an outline `outline` deep; those
  // glyphInLink_ marks in `linkColor` when one is given.
  void EmitGlyphs(float dx, float dy, const uint8_t color[4], const uint8_t outlineColor[4], float outline,
                  const uint8_t* linkColor = nullptr);
  // Screen pixels (y up) to clip space.
  Corner ToClip(float x, float y, float u, float v) const;
  void Submit(int width, int height);

  const engine::SpriteSource* spriteSource_ = nullptr;
  std::shared_ptr<UiAtlases> shared_;    // what Init takes; null: it makes atlases of its own
  std::shared_ptr<UiAtlases> atlases_;   // what it draws with, from Init on
  gl::Mesh mesh_;
  std::size_t bufferBytes_ = 0;
  bool ready_ = false;  // Init succeeded: Draw draws

  float screenW_ = 1, screenH_ = 1;
  std::vector<Vertex> vertices_;
  // The outline of the vertices EmitTriangle adds next; glyphs with a rim set it around their quads.
  uint8_t outlineColor_[4] = {0, 0, 0, 0};
  float outline_ = 0;
  std::vector<GlyphQuad> glyphs_;
  std::vector<uint8_t> glyphInLink_;             // per quad of glyphs_: part of a link
  std::vector<engine::TextLinkBox> linkBoxes_;  // the links of the text being built
  std::vector<engine::Canvas*> roots_;
  double lastBuildMs_ = 0;
};

}  // namespace render
