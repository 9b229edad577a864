/*
 * Bakes the sprite and glyph atlases on the CPU, uploads each as a mipmapped texture, then drops
 * the CPU texels. The first Init does all of this and stores its answer. Later calls return that
 * answer before touching anything, so font paths given to them have no effect.
 */
#include "render/ui_atlases.hpp"

#include <cstdint>

#include "engine/log.hpp"

namespace render {

namespace {

GLuint MakeTexture(GLenum internalFormat, GLenum format, int width, int height, const uint8_t* pixels) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // Rows of the one-byte-per-texel glyph atlas may have a length that is no multiple of 4, the
  // alignment GL assumes by default; the upload would then read them skewed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GLint(internalFormat), width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  return texture;
}

}  // namespace

UiAtlases::~UiAtlases() {
  if (spriteTexture_) glDeleteTextures(1, &spriteTexture_);
  if (glyphTexture_) glDeleteTextures(1, &glyphTexture_);
}

bool UiAtlases::Init(std::string_view regularFont, std::string_view boldFont) {
  if (initialized_) return ok_;
  initialized_ = true;
  sprites_.Init(source_);
  source_ = nullptr;  // painted: the source may go now
  text_.Init(regularFont, boldFont);
  spriteTexture_ = MakeTexture(GL_RGBA8, GL_RGBA, sprites_.width(), sprites_.height(), sprites_.pixels().data());
  glyphTexture_ = MakeTexture(GL_R8, GL_RED, text_.width(), text_.height(), text_.pixels().data());
  // Checked after both uploads, so one stored answer covers the two textures.
  ok_ = gl::CheckError("UiAtlases::Init") && uploaded();
  if (!ok_) engine::Log::Error("UiAtlases: the sprite and glyph atlases could not be uploaded; the UI is not drawn");
  // GL keeps its own copy (and its mipmaps); ours would only sit in the heap.
  sprites_.ReleasePixels();
  text_.ReleasePixels();
  return ok_;
}

}  // namespace render
