/*
 * Turns a world's captions, canvases and labels into one list of triangles and draws it with a
 * single call. Init takes the shared or an own set of atlases, builds the shader if nobody has
 * yet, and sets up the vertex buffer. Each Draw then runs Build, which walks the world and appends
 * vertices in back-to-front order, and Submit, which uploads them. Images and texts end up in
 * EmitTriangle, which also stamps the current outline members into every vertex. Build sets the
 * screen size first, because the conversion to clip space divides by it.
 */
#include "render/ui_renderer.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "engine/camera.hpp"
#include "engine/canvas.hpp"
#include "engine/game_object.hpp"
#include "engine/gui.hpp"
#include "engine/image.hpp"
#include "engine/log.hpp"
#include "engine/rect_transform.hpp"
#include "engine/text.hpp"
#include "engine/text_mesh.hpp"
#include "engine/transform.hpp"
#include "engine/ui_system.hpp"
#include "engine/world.hpp"

namespace render {

namespace {

// These locations must match the layout numbers in the vertex shader, since the attributes are
// bound by number and not looked up by name.
constexpr GLuint kPositionLocation = 0;
constexpr GLuint kUvLocation = 1;
constexpr GLuint kColorLocation = 2;
constexpr GLuint kModeLocation = 3;
constexpr GLuint kOutlineColorLocation = 4;
constexpr GLuint kOutlineLocation = 5;
// The fragment shader splits the modes at 0.5. The mode is a vertex attribute, so sprites and
// glyphs can alternate within one draw call.
constexpr float kSpriteMode = 0;
constexpr float kGlyphMode = 1;
constexpr float kLabelDefaultSize = 16;   // pixels, for labels whose style gives none
constexpr float kCaptionRasterSize = 48;  // pixels; a caption's layout size before it is scaled

// Positions arrive already in clip space, so no matrix uniform is needed and screen quads can
// share the buffer with perspective captions.
constexpr const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
layout(location = 4) in vec4 aOutlineColor;
layout(location = 5) in float aOutline;
out vec2 vUv;
out vec4 vColor;
out float vMode;
out vec4 vOutlineColor;
out float vOutline;
void main() {
  gl_Position = aPosition;
  vUv = aUv;
  vColor = aColor;
  vMode = aMode;
  vOutlineColor = aOutlineColor;
  vOutline = aOutline;
}
)";

// Both atlases are sampled for every fragment so the derivatives are taken outside any branch.
constexpr const char* kFragmentShader = R"(#version 300 es
precision highp float;
uniform sampler2D uSprites;
uniform sampler2D uGlyphs;
uniform float uEdge;
in vec2 vUv;
in vec4 vColor;
in float vMode;
in vec4 vOutlineColor;
in float vOutline;
out vec4 fragColor;
void main() {
  vec4 sprite = texture(uSprites, vUv);
  float d = texture(uGlyphs, vUv).r;
  float w = max(fwidth(d) * 0.7, 1.0 / 255.0);
  float glyph = smoothstep(uEdge - w, uEdge + w, d);
  // The outline fills the band of the field from the glyph's edge down to uEdge - vOutline; the
  // glyph itself goes over it, premultiplied.
  float rim = step(1e-4, vOutline) * smoothstep(uEdge - vOutline - w, uEdge - vOutline + w, d);
  vec4 text = vColor * glyph + vOutlineColor * rim * (1.0 - glyph * vColor.a);
  fragColor = vMode < 0.5 ? sprite * vColor : text;
}
)";

// Where text sits in its rectangle, as fractions: x 0 left .. 1 right, y 0 bottom .. 1 top.
void Align(engine::TextAnchor anchor, float& x, float& y) {
  // Relies on the anchors being numbered row by row from the top left, three to a row. Anchor 5
  // gives x = 2 * 0.5 = 1 and y = 1 - 1 * 0.5 = 0.5, the right end of the middle row.
  const int i = static_cast<int>(anchor);
  x = float(i % 3) * 0.5f;
  y = 1.0f - float(i / 3) * 0.5f;
}

// Premultiplied 8-bit colour; `encode` turns linear colour into what the screen shows.
void Pack(glm::vec4 c, bool encode, uint8_t out[4]) {
  // Encoding comes before the multiplication by alpha, as it must apply to the plain colour. A
  // channel of 0.5 at alpha 0.5 packs to 64 without encoding and to 93 with it. An alpha below
  // about 0.002 rounds to 0, which callers take as a reason to skip the item.
  const float a = std::clamp(c.w, 0.0f, 1.0f);
  for (int i = 0; i < 3; ++i) {
    float v = std::clamp(c[i], 0.0f, 1.0f);
    if (encode) v = std::pow(v, 1.0f / 2.2f);  // the scene's encoding, so captions match it
    out[i] = uint8_t(std::lround(v * a * 255.0f));
  }
  out[3] = uint8_t(std::lround(a * 255.0f));
}

}  // namespace

UiRenderer::UiRenderer() = default;

UiRenderer::~UiRenderer() { Close(); }

bool UiRenderer::Init() { return Init({}, {}); }

bool UiRenderer::Init(std::string_view regularFont, std::string_view boldFont) {
  // A repeated Init starts from nothing, so the old mesh and the hold on the old atlases are given
  // up first.
  Close();
  if (shared_) {
    atlases_ = shared_;
  } else {
    atlases_ = std::make_shared<UiAtlases>();
    atlases_->SetSpriteSource(spriteSource_);
  }
  // For a shared set that is already initialised this only returns the stored result, and the
  // fonts passed here are ignored.
  if (!atlases_->Init(regularFont, boldFont)) return false;
  gl::Program& program = atlases_->program;
  // The program lives with the atlases, so the first renderer of a shared set builds it and the
  // others find it valid.
  if (!program.valid()) {
    if (!program.Build(kVertexShader, kFragmentShader, "ui")) {
      engine::Log::Error("UiRenderer: the UI shader did not build; the UI is not drawn");
      return false;
    }
    // Uniform values stay with the program, so the texture units and the glyph edge are set once
    // here and not per frame. The units must match those Submit binds: sprites on 0, glyphs on 1.
    program.Use();
    glUniform1i(program.Uniform("uSprites"), 0);
    glUniform1i(program.Uniform("uGlyphs"), 1);
    glUniform1f(program.Uniform("uEdge"), atlases_->text().edgeValue());
    glUseProgram(0);
  }
  // Only a starting size; Submit enlarges the buffer when a frame needs more.
  bufferBytes_ = 4096 * sizeof(Vertex);
  mesh_.Create(nullptr, bufferBytes_, 0, nullptr, 0, GL_STREAM_DRAW);
  // The attribute calls from here on need the mesh's vertex array and buffer to be bound.
  // Unbinding the array at the end keeps later GL code from changing it.
  gl::Mesh::Attribute(kPositionLocation, 4, sizeof(Vertex), offsetof(Vertex, x));
  gl::Mesh::Attribute(kUvLocation, 2, sizeof(Vertex), offsetof(Vertex, u));
  glEnableVertexAttribArray(kColorLocation);
  // Colours are stored as bytes, and the GL_TRUE makes GL hand them to the shader as 0 to 1.
  glVertexAttribPointer(kColorLocation, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, r)));
  gl::Mesh::Attribute(kModeLocation, 1, sizeof(Vertex), offsetof(Vertex, mode));
  glEnableVertexAttribArray(kOutlineColorLocation);
  glVertexAttribPointer(kOutlineColorLocation, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, or_)));
  gl::Mesh::Attribute(kOutlineLocation, 1, sizeof(Vertex), offsetof(Vertex, outline));
  glBindVertexArray(0);
  if (!gl::CheckError("UiRenderer::Init")) {
    Close();
    return false;
  }
  ready_ = true;
  return true;
}

void UiRenderer::Close() {
  ready_ = false;
  mesh_.Reset();
  bufferBytes_ = 0;
  atlases_.reset();  // unshared, its textures go with it
}

void UiRenderer::Draw(engine::World& world, int width, int height) {
  // A renderer whose Init failed or that was closed draws nothing, and neither does a minimised
  // window with a zero size.
  if (!ready_ || width <= 0 || height <= 0) return;
  Build(world, width, height);
  Submit(width, height);
}

void UiRenderer::Build(engine::World& world, int width, int height) {
  const auto start = std::chrono::steady_clock::now();
  // Cleared before any early return, so a Build that stops short leaves an empty list for Submit
  // and not last frame's triangles.
  vertices_.clear();
  if (!atlases_ || !atlases_->initialized()) return;
  // Layout is in the host's screen pixels; the framebuffer may be larger (a high-density window),
  // which clip space hides.
  const engine::ScreenInfo screen = world.host().screen();
  // When the host reports no size the framebuffer's is used. With a host width of 800 and a
  // framebuffer of 1600, x = 400 is still the middle of the screen.
  screenW_ = float(screen.width > 0 ? screen.width : width);
  screenH_ = float(screen.height > 0 ? screen.height : height);
  if (screenW_ <= 0 || screenH_ <= 0) return;
  // This order is the stacking order, because Submit turns the depth test off: captions lie
  // beneath the canvases, and labels lie over both.
  BuildWorldTexts(world);
  BuildCanvases(world);
  BuildLabels(world);
  lastBuildMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void UiRenderer::BuildWorldTexts(engine::World& world) {
  // World captions follow the camera that is showing: a presentation over the ring hides the ring's.
  engine::Camera* camera = engine::Camera::Showing(world);
  if (!camera) return;
  // Taken once for all captions; each caption only multiplies in its own object's matrix.
  const glm::mat4 viewProjection = camera->projectionMatrix() * camera->worldToCameraMatrix();
  for (engine::TextMesh* caption : engine::TextMesh::instances(world)) {
    if (!caption->visible() || caption->text.empty() || caption->characterSize <= 0) continue;
    uint8_t color[4];
    // Caption colours are linear like the scene's and need encoding, unlike the colours of images
    // and texts below.
    Pack(caption->color, true, color);
    if (color[3] == 0) continue;
    TextLayout layout;
    layout.pixelSize = caption->fontSize > 0 ? float(caption->fontSize) : kCaptionRasterSize;
    layout.lineSpacing = caption->lineSpacing;
    layout.alignX = caption->alignment == engine::TextAlignment::Left     ? 0.0f
                    : caption->alignment == engine::TextAlignment::Center ? 0.5f
                                                                          : 1.0f;
    float anchorX = 0, anchorY = 0;
    Align(caption->anchor, anchorX, anchorY);
    // The block is laid out in pixels with the anchor point at the origin, then scaled so one
    // line is characterSize world units high, in the object's x/y plane.
    const glm::vec2 block = atlases_->text().Measure(caption->text, layout);
    // Moves the block so that its anchor point falls on the origin. A 100 x 40 block anchored at
    // its top centre (0.5, 1) gets a rectangle starting at (-50, -40), so it hangs below the
    // object's position.
    const engine::Rect rect{-anchorX * block.x, -anchorY * block.y, block.x, block.y};
    // The font size only sets the size of the layout, and characterSize sets the size in the
    // world. With a line height of 56 pixels and a characterSize of 2, one pixel becomes 1/28 of a
    // unit. The lower bound prevents a division by zero.
    const float unitsPerPixel = caption->characterSize / std::max(atlases_->text().LineHeight(layout.pixelSize), 1e-3f);
    const glm::mat4 mvp = viewProjection * caption->transform().localToWorldMatrix();
    glyphs_.clear();
    atlases_->text().Layout(caption->text, rect, layout, glyphs_);
    for (const GlyphQuad& q : glyphs_) {
      const auto corner = [&](float x, float y, float u, float v) {
        // The w component is kept undivided, so GL can clip captions that reach behind the camera
        // and interpolate the glyph coordinates in perspective.
        glm::vec4 c = mvp * glm::vec4(x * unitsPerPixel, y * unitsPerPixel, 0.0f, 1.0f);
        return Corner{c.x, c.y, c.z, c.w, u, v};
      };
      // The lower edge y0 takes v1 and the upper edge takes v0, because y grows upwards while the
      // atlas rows run down.
      Corner a = corner(q.x0, q.y0, q.u0, q.v1), b = corner(q.x1, q.y0, q.u1, q.v1);
      Corner c = corner(q.x1, q.y1, q.u1, q.v0), d = corner(q.x0, q.y1, q.u0, q.v0);
      EmitTriangle(a, b, c, color, kGlyphMode);
      EmitTriangle(a, c, d, color, kGlyphMode);
    }
  }
}

void UiRenderer::BuildCanvases(engine::World& world) {
  roots_.clear();
  for (engine::Canvas* canvas : engine::UISystem::Of(world).canvases()) {
    // Only root canvases are collected. A nested canvas is reached through its parent's tree and
    // drawn at its place there, so its sorting order is not looked at here.
    if (canvas->isRootCanvas() && canvas->isActiveAndEnabled()) roots_.push_back(canvas);
  }
  // Insertion sort: stable (canvases of one order stay in the order they were enabled) and free of
  // the temporary buffer std::stable_sort would allocate.
  for (std::size_t i = 1; i < roots_.size(); ++i) {
    engine::Canvas* c = roots_[i];
    std::size_t j = i;
    // The strict comparison is what keeps equal orders in sequence: A, B, C with orders 5, 0, 0
    // become B, C, A.
    for (; j > 0 && roots_[j - 1]->sortingOrder() > c->sortingOrder(); --j) roots_[j] = roots_[j - 1];
    roots_[j] = c;
  }
  for (engine::Canvas* canvas : roots_) VisitUi(canvas->gameObject().transform());
}

void UiRenderer::VisitUi(const engine::Transform& transform) {
  const engine::GameObject& go = transform.gameObject();
  // An inactive object ends the walk for its whole subtree, whereas a disabled component below is
  // merely skipped and the children are still visited.
  if (!go.activeInHierarchy()) return;
  for (const auto& component : go.components()) {
    if (!component->isActiveAndEnabled()) continue;
    if (const auto* image = dynamic_cast<const engine::Image*>(component.get())) {
      EmitImage(*image);
    } else if (const auto* text = dynamic_cast<const engine::Text*>(component.get())) {
      EmitText(*text);
    }
  }
  // Children come after the object's own components, so they cover their parent, and later
  // siblings cover earlier ones.
  for (const engine::Transform* child : transform.children()) VisitUi(*child);
}

void UiRenderer::EmitImage(const engine::Image& image) {
  const engine::ResolvedRect& resolved = image.rectTransform().Resolve();
  // The rectangle has a place on the screen only under a root canvas, and a disabled canvas above
  // hides the image.
  if (!resolved.canvasesEnabled || !resolved.rootCanvas) return;
  uint8_t color[4];
  Pack(image.drawColor(), false, color);
  if (color[3] == 0) return;
  engine::Rect rect = resolved.screenRect();
  if (rect.width <= 0 || rect.height <= 0) return;
  const SpriteFrame& frame = atlases_->sprites().Find(image.sprite());
  // Frames with corners ignore the aspect setting, since slicing already lets them take any
  // proportions.
  if (image.preserveAspect() && frame.corners == SpriteFrame::Corners::None) {
    // Painted sprites are square: the largest square centred in the rectangle.
    const float side = std::min(rect.width, rect.height);
    rect = {rect.x + (rect.width - side) * 0.5f, rect.y + (rect.height - side) * 0.5f, side, side};
  }
  // The smaller scale of the two axes sizes the corners, so that they stay even when the canvas is
  // scaled unequally.
  const float pixelsPerUnit = std::min(resolved.scale.x, resolved.scale.y);
  if (image.type() != engine::Image::Type::Filled) {
    EmitSprite(rect, frame, pixelsPerUnit, rect, color);
    return;
  }
  const float amount = image.fillAmount();
  if (amount <= 0) return;
  // Linear fills keep the full rectangle and narrow the clip, so the sprite is uncovered and not
  // squeezed. A bar at x = 100, 200 wide and filled to 0.25 shows 100 to 150, or 250 to 300 when
  // the origin is 1.
  engine::Rect clip = rect;
  switch (image.fillMethod()) {
    case engine::Image::FillMethod::Horizontal:
      clip.width = rect.width * amount;
      if (image.fillOrigin() == 1) clip.x = rect.x + rect.width - clip.width;
      EmitSprite(rect, frame, pixelsPerUnit, clip, color);
      break;
    case engine::Image::FillMethod::Vertical:
      clip.height = rect.height * amount;
      if (image.fillOrigin() == 1) clip.y = rect.y + rect.height - clip.height;
      EmitSprite(rect, frame, pixelsPerUnit, clip, color);
      break;
    default:
      // A full radial fill is drawn as an ordinary sprite, with its slices; only a partial one
      // needs the fan, which maps the frame as a whole.
      if (amount >= 1) {
        EmitSprite(rect, frame, pixelsPerUnit, rect, color);
      } else {
        EmitRadial(image, rect, frame, color);
      }
      break;
  }
}

void UiRenderer::EmitText(const engine::Text& text) {
  const std::string& shown = text.displayText();
  if (shown.empty()) return;
  const engine::ResolvedRect& resolved = text.rectTransform().Resolve();
  if (!resolved.canvasesEnabled || !resolved.rootCanvas) return;
  uint8_t color[4];
  Pack(text.drawColor(), false, color);
  if (color[3] == 0) return;
  const engine::Rect rect = resolved.screenRect();
  // Text takes the vertical scale, because a font size is a height.
  const float pixelsPerUnit = resolved.scale.y;
  if (pixelsPerUnit <= 0) return;
  TextLayout layout;
  layout.bold = text.bold();
  layout.display = text.font() == engine::Text::kDisplayFont;
  layout.lineSpacing = text.lineSpacing();
  layout.wrap = true;
  Align(text.alignment(), layout.alignX, layout.alignY);
  int size = text.fontSize();
  if (text.resizeTextForBestFit()) {
    // The fitted size is in font units like fontSize, so both are turned into pixels by the same
    // line below. Size 20 at 1.5 pixels per unit is laid out at 30 pixels.
    size = atlases_->text().BestFitSize(shown, rect.size(), layout, text.resizeTextMinSize(), text.resizeTextMaxSize(),
                             pixelsPerUnit);
  }
  layout.pixelSize = float(size) * pixelsPerUnit;
  // These three buffers are members shared by all texts, so they must be emptied before each
  // layout, which appends to them.
  glyphs_.clear();
  glyphInLink_.clear();
  linkBoxes_.clear();
  const bool linked = !text.links().empty();
  if (linked) {
    atlases_->text().LayoutLinks(shown, rect, layout, text.links(), glyphs_, glyphInLink_, linkBoxes_);
    // The hit test takes the links from where they are drawn.
    text.PublishLinkLayout(rect, pixelsPerUnit, linkBoxes_);
  } else {
    atlases_->text().Layout(shown, rect, layout, glyphs_);
  }
  // The outline's width in screen pixels, held to what the distance field has room for, then as
  // a depth below the edge in distance values.
  const float alpha = text.drawColor().w;
  float outline = 0;
  uint8_t outlineColor[4] = {0, 0, 0, 0};
  if (text.outlineWidth() > 0) {
    // A rim wider than the field holds cannot be drawn, so the width is capped first. If 3 pixels
    // remain and the field falls 0.05 per pixel, the outline depth is 0.15, and the shader fills
    // the band down to uEdge - 0.15.
    const float pixels = std::min(text.outlineWidth() * pixelsPerUnit, atlases_->text().MaxRimPixels(layout.pixelSize));
    glm::vec4 c = text.outlineColor();
    c.w *= alpha;  // a fading caption fades its rim with it
    Pack(c, false, outlineColor);
    // An invisible outline leaves the depth at 0, which also keeps the shadow from being widened
    // by a rim nobody sees.
    if (outlineColor[3] > 0) outline = pixels * atlases_->text().DistancePerPixel(layout.pixelSize);
  }
  glm::vec4 shadow = text.shadowColor();
  shadow.w *= alpha;
  uint8_t shadowColor[4];
  Pack(shadow, false, shadowColor);
  if (shadowColor[3] > 0) {
    const glm::vec2 offset = text.shadowOffset() * pixelsPerUnit;
    // The shadow goes out before the text so that it lies beneath. It uses its own colour for the
    // rim as well, and thus has the shape of the outlined glyphs.
    EmitGlyphs(offset.x, offset.y, shadowColor, shadowColor, outline);
  }
  if (!linked) {
    EmitGlyphs(0, 0, color, outlineColor, outline);
    return;
  }
  // Link spans in the link colour (with the text's alpha), each underlined.
  glm::vec4 link = text.linkColor();
  link.w *= alpha;
  uint8_t linkColor[4];
  Pack(link, false, linkColor);
  EmitGlyphs(0, 0, color, outlineColor, outline, linkColor);
  const SpriteFrame& plain = atlases_->sprites().Find("");
  // All corners sample the middle of the frame, which gives the underline one even colour at any
  // length.
  const float u = (plain.u0 + plain.u1) * 0.5f, v = (plain.v0 + plain.v1) * 0.5f;
  const float thickness = atlases_->text().UnderlineThickness(layout.pixelSize);
  const float below = atlases_->text().UnderlineOffset(layout.pixelSize);
  // A clip rectangle far larger than any screen, so the quads pass uncut.
  const engine::Rect all{-1e9f, -1e9f, 2e9f, 2e9f};
  for (const engine::TextLinkBox& box : linkBoxes_) {
    // The box runs from the line's descent to its ascent; the baseline is found from its top.
    const float baseline = box.rect.y + box.rect.height - atlases_->text().Ascent(layout.pixelSize, layout.bold, layout.display);
    const float y1 = std::round(baseline - below);
    EmitQuad(box.rect.x, y1 - thickness, box.rect.x + box.rect.width, y1, u, v, u, v, all, linkColor, kSpriteMode);
  }
}

void UiRenderer::EmitGlyphs(float dx, float dy, const uint8_t color[4], const uint8_t outlineColor[4], float outline,
                            const uint8_t* linkColor) {
  const engine::Rect all{-1e9f, -1e9f, 2e9f, 2e9f};
  // The outline travels through members and not through arguments, because EmitTriangle copies
  // them into each vertex.
  std::copy_n(outlineColor, 4, outlineColor_);
  outline_ = outline;
  for (std::size_t i = 0; i < glyphs_.size(); ++i) {
    const GlyphQuad& q = glyphs_[i];
    // Without a link colour, as in the shadow pass, link glyphs take the same colour as the rest.
    // The flags run parallel to glyphs_, one per quad.
    const uint8_t* c = linkColor && i < glyphInLink_.size() && glyphInLink_[i] ? linkColor : color;
    EmitQuad(q.x0 + dx, q.y0 + dy, q.x1 + dx, q.y1 + dy, q.u0, q.v1, q.u1, q.v0, all, c, kGlyphMode);
  }
  // Must be reset, or the glyphs of labels and captions that follow would inherit this text's
  // outline.
  std::fill_n(outlineColor_, 4, uint8_t(0));
  outline_ = 0;
}

void UiRenderer::BuildLabels(engine::World& world) {
  const engine::GUILabelList& labels = engine::GUI::labels(world);
  const engine::Rect all{-1e9f, -1e9f, 2e9f, 2e9f};
  for (const engine::GUILabel label : labels) {
    if (label.text.empty()) continue;
    uint8_t color[4];
    Pack(label.style.color, true, color);
    if (color[3] == 0) continue;
    TextLayout layout;
    // Label sizes are screen pixels already; no canvas scale applies to them.
    layout.pixelSize = label.style.fontSize > 0 ? float(label.style.fontSize) : kLabelDefaultSize;
    layout.wrap = true;
    Align(label.style.alignment, layout.alignX, layout.alignY);
    // The conversion needs the screen height, which Build has set by now.
    const engine::Rect rect = engine::GUI::ToScreenRect(label.rect, screenH_);
    glyphs_.clear();
    atlases_->text().Layout(label.text, rect, layout, glyphs_);
    for (const GlyphQuad& q : glyphs_) EmitQuad(q.x0, q.y0, q.x1, q.y1, q.u0, q.v1, q.u1, q.v0, all, color, kGlyphMode);
  }
}

void UiRenderer::EmitSprite(const engine::Rect& rect, const SpriteFrame& frame, float pixelsPerUnit,
                            const engine::Rect& clip, const uint8_t color[4]) {
  const float x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.width, y1 = rect.y + rect.height;
  if (frame.corners == SpriteFrame::Corners::None) {
    EmitQuad(x0, y0, x1, y1, frame.u0, frame.v1, frame.u1, frame.v0, clip, color, kSpriteMode);
    return;
  }
  // Nine slices: the corners keep their painted shape at any size, edges and middle stretch.
  float c = frame.corners == SpriteFrame::Corners::Fixed ? frame.cornerUnits * pixelsPerUnit
                                                         : std::min(rect.width, rect.height) * 0.5f;
  // The cap stops opposite corners from overlapping. In a 100 x 20 rectangle, corners of 12 units
  // at scale 2 ask for 24 pixels and get 10. The middle row then has no height, and EmitQuad drops
  // it.
  c = std::min({c, rect.width * 0.5f, rect.height * 0.5f});
  const float xs[4] = {x0, x0 + c, x1 - c, x1};
  const float ys[4] = {y0, y0 + c, y1 - c, y1};
  const float us[4] = {frame.u0, frame.u0 + frame.borderU, frame.u1 - frame.borderU, frame.u1};
  // Runs from v1 to v0 to pair with ys, which rises from the bottom edge.
  const float vs[4] = {frame.v1, frame.v1 - frame.borderV, frame.v0 + frame.borderV, frame.v0};
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      // Each slice is cut by the same clip, so a partly filled bar keeps its corner shape at the
      // end it starts from.
      EmitQuad(xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1], clip, color, kSpriteMode);
    }
  }
}

void UiRenderer::EmitRadial(const engine::Image& image, const engine::Rect& rect, const SpriteFrame& frame,
                            const uint8_t color[4]) {
  const float x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.width, y1 = rect.y + rect.height;
  const float cx = rect.x + rect.width * 0.5f, cy = rect.y + rect.height * 0.5f;
  const int origin = std::clamp(image.fillOrigin(), 0, 3);
  // The centre of the fan and the range of angles (degrees, anticlockwise from +x) it may cover.
  glm::vec2 centre{cx, cy};
  float lo = 0, span = 360;
  switch (image.fillMethod()) {
    case engine::Image::FillMethod::Radial90: {
      // Origins go bottom left, top left, top right, bottom right. Each start is chosen so that
      // the 90 degrees after it cover the rectangle as seen from that corner: from the top right,
      // 180 to 270.
      const glm::vec2 corners[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
      const float starts[4] = {0, 270, 180, 90};
      centre = corners[origin];
      lo = starts[origin];
      span = 90;
      break;
    }
    case engine::Image::FillMethod::Radial180: {
      // Origins go bottom, left, top, right, with the half turn facing inwards: from the left edge
      // it covers -90 to 90.
      const glm::vec2 edges[4] = {{cx, y0}, {x0, cy}, {cx, y1}, {x1, cy}};
      const float starts[4] = {0, -90, 180, 90};
      centre = edges[origin];
      lo = starts[origin];
      span = 180;
      break;
    }
    default: {
      const float starts[4] = {270, 0, 90, 180};
      // A clockwise turn has to end its range at the starting angle, hence the 360 less. For
      // origin 0 filled to 0.25, lo is -90 and the wedge runs from 180 to 270, so it begins at the
      // bottom and grows towards the left.
      lo = image.fillClockwise() ? starts[origin] - 360 : starts[origin];
      break;
    }
  }
  const float sweep = span * image.fillAmount();
  // Clockwise fills start at the top of the range and turn towards its bottom.
  const float a0 = image.fillClockwise() ? lo + span - sweep : lo;
  const float a1 = a0 + sweep;

  // Room for the two ends of the wedge and the four corners at most.
  float angles[6];
  int count = 0;
  angles[count++] = a0;
  const glm::vec2 corners[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
  for (const glm::vec2& corner : corners) {
    const glm::vec2 d = corner - centre;
    // When the fan is centred on a corner of the rectangle, that corner has no direction and is
    // left out.
    if (std::abs(d.x) < 1e-4f && std::abs(d.y) < 1e-4f) continue;
    float a = std::atan2(d.y, d.x) * 57.2957795f;
    while (a < a0) a += 360;
    while (a >= a0 + 360) a -= 360;
    // Corners inside the wedge become points of the fan; without them a straight edge would cut
    // them off. In a square filled from 180 to 270, the bottom left corner at 225 splits the wedge
    // into two triangles.
    if (a > a0 && a < a1) angles[count++] = a;
  }
  // At most four corners fall inside the range; a tiny insertion sort puts them in order.
  for (int i = 2; i < count; ++i) {
    for (int j = i; j > 1 && angles[j - 1] > angles[j]; --j) std::swap(angles[j - 1], angles[j]);
  }
  angles[count++] = a1;

  const auto corner = [&](glm::vec2 p) {
    const float u = frame.u0 + (p.x - x0) / rect.width * (frame.u1 - frame.u0);
    const float v = frame.v1 + (p.y - y0) / rect.height * (frame.v0 - frame.v1);
    return ToClip(p.x, p.y, u, v);
  };
  // Where the ray from the centre at `degrees` leaves the rectangle.
  const auto boundary = [&](float degrees) {
    const float r = degrees / 57.2957795f;
    const glm::vec2 d{std::cos(r), std::sin(r)};
    float t = 1e9f;
    // The nearest side hit ends the ray. The small thresholds ignore rounding noise: at 90 degrees
    // the cosine is not quite 0, and a hub on the left edge would otherwise give a length of 0.
    if (d.x > 1e-6f) t = std::min(t, (x1 - centre.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (x0 - centre.x) / d.x);
    if (d.y > 1e-6f) t = std::min(t, (y1 - centre.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, (y0 - centre.y) / d.y);
    return centre + d * std::max(t, 0.0f);
  };
  const Corner hub = corner(centre);
  Corner previous = corner(boundary(angles[0]));
  for (int i = 1; i < count; ++i) {
    const Corner next = corner(boundary(angles[i]));
    EmitTriangle(hub, previous, next, color, kSpriteMode);
    previous = next;
  }
}

void UiRenderer::EmitQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                          const engine::Rect& clip, const uint8_t color[4], float mode) {
  const float cx0 = std::max(x0, clip.x), cx1 = std::min(x1, clip.x + clip.width);
  const float cy0 = std::max(y0, clip.y), cy1 = std::min(y1, clip.y + clip.height);
  // Drops what lies outside the clip as well as empty quads, which also protects the divisions
  // below from a zero width or height.
  if (cx1 <= cx0 || cy1 <= cy0 || x1 <= x0 || y1 <= y0) return;
  // Cut atlas coordinates in proportion, so a clipped bar shows the part of the sprite it covers.
  const float su = (u1 - u0) / (x1 - x0), sv = (v1 - v0) / (y1 - y0);
  // With x from 0 to 200, u from 0.2 to 0.6 and a clip ending at 50, su is 0.002 and the right
  // edge gets u = 0.3. The v range may run downwards, as its slope is then simply negative.
  const float cu0 = u0 + (cx0 - x0) * su, cu1 = u0 + (cx1 - x0) * su;
  const float cv0 = v0 + (cy0 - y0) * sv, cv1 = v0 + (cy1 - y0) * sv;
  const Corner a = ToClip(cx0, cy0, cu0, cv0), b = ToClip(cx1, cy0, cu1, cv0);
  const Corner c = ToClip(cx1, cy1, cu1, cv1), d = ToClip(cx0, cy1, cu0, cv1);
  EmitTriangle(a, b, c, color, mode);
  EmitTriangle(a, c, d, color, mode);
}

void UiRenderer::EmitTriangle(const Corner& a, const Corner& b, const Corner& c, const uint8_t color[4], float mode) {
  // Vertices are written out without indices, three per triangle. Their winding does not matter,
  // because culling is off when they are drawn.
  for (const Corner* p : {&a, &b, &c}) {
    vertices_.push_back({p->x, p->y, p->z, p->w, p->u, p->v, color[0], color[1], color[2], color[3], mode,
                         outlineColor_[0], outlineColor_[1], outlineColor_[2], outlineColor_[3], outline_});
  }
}

UiRenderer::Corner UiRenderer::ToClip(float x, float y, float u, float v) const {
  // On a screen 800 wide, x = 200 becomes -0.5. With w = 1 the GPU's perspective division changes
  // nothing.
  return {x / screenW_ * 2.0f - 1.0f, y / screenH_ * 2.0f - 1.0f, 0.0f, 1.0f, u, v};
}

void UiRenderer::Submit(int width, int height) {
  if (vertices_.empty()) return;
  // Only these two switches are put back at the end. Blending, its function and the viewport stay
  // as set here, so later drawing must set its own.
  const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST), cullFace = glIsEnabled(GL_CULL_FACE);
  // The viewport takes the framebuffer's size and not the host's, which may be smaller.
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Colours are premultiplied by Pack and in the shader, so the source factor is one; using the
  // source alpha would apply it twice.
  glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  atlases_->program.Use();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlases_->spriteTexture());
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, atlases_->glyphTexture());
  mesh_.Bind();
  // A vertex array does not restore the GL_ARRAY_BUFFER binding, which the buffer calls below act
  // on.
  glBindBuffer(GL_ARRAY_BUFFER, mesh_.vbo);
  const std::size_t bytes = vertices_.size() * sizeof(Vertex);
  if (bytes > bufferBytes_) {
    // At least doubling keeps reallocations rare as the interface grows: 200 KB needed in a 160 KB
    // buffer makes it 320 KB. The buffer keeps its name, so the attributes set in Init stay valid.
    bufferBytes_ = std::max(bytes, bufferBytes_ * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bufferBytes_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), vertices_.data());
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices_.size()));
  glBindVertexArray(0);
  glActiveTexture(GL_TEXTURE0);
  glUseProgram(0);
  if (depthTest) glEnable(GL_DEPTH_TEST);
  if (cullFace) glEnable(GL_CULL_FACE);
}

}  // namespace render
