// UiAtlases: the two textures every UI renderer draws from — the painted sprites (SpritePainter)
// and the distance-field glyphs (TextAtlas) — made once and shared by every UiRenderer of a
// window: the game's interface, the rewarded video and the notice banner all draw with one set,
// and with one UI shader (`program`, which the first of them builds).
// Painting and baking happen at the first Init; once the textures are in GL the CPU copies of
// their texels are dropped (the frames, glyph metrics and atlas sizes stay, which is all layout
// and lookups need; the glyph atlas is baked whole at once and never grows).
//
// It holds GL textures, so its last owner must let it go while the context is still current.
#pragma once

#include <string_view>

#include "render/gl_util.hpp"
#include "render/sprite_painter.hpp"
#include "render/text_atlas.hpp"

namespace engine {
class SpriteSource;
}

namespace render {

class UiAtlases {
 public:
  UiAtlases() = default;
  // Frees the textures, so it must go before the context does.
  ~UiAtlases();
  UiAtlases(const UiAtlases&) = delete;
  UiAtlases& operator=(const UiAtlases&) = delete;

  // The game's sprites (portraits) to paint next to the renderer's own at Init; it must outlive
  // that Init and is not kept after it. Set it before the first Init: later it changes nothing.
  void SetSpriteSource(const engine::SpriteSource* source) { source_ = source; }

  // Paints and bakes the atlases and uploads them; needs a current GL ES 3 context. The first call
  // does the work (with the given font files; empty looks them up) and frees the CPU texels; later
  // calls answer its result. False when GL failed.
  bool Init(std::string_view regularFont = {}, std::string_view boldFont = {});
  // True once Init has run (whatever it answered).
  bool initialized() const { return initialized_; }
  // True once both textures are in GL.
  bool uploaded() const { return spriteTexture_ != 0 && glyphTexture_ != 0; }

  const SpritePainter& sprites() const { return sprites_; }
  const TextAtlas& text() const { return text_; }
  GLuint spriteTexture() const { return spriteTexture_; }
  GLuint glyphTexture() const { return glyphTexture_; }

  // The UI shader that samples these atlases; UiRenderer builds it once for all who share them.
  gl::Program program;

 private:
  const engine::SpriteSource* source_ = nullptr;
  SpritePainter sprites_;
  TextAtlas text_;
  bool initialized_ = false;
  bool ok_ = false;
  GLuint spriteTexture_ = 0, glyphTexture_ = 0;
};

}  // namespace render
