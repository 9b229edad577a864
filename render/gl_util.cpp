/*
 * Compiles and links GLSL programs, uploads and draws vertex data, and reports GL errors to the
 * engine log. Building a program compiles the vertex stage, then the fragment stage, then links
 * them; a failure is logged under the caller's label and comes back as 0. Program and Mesh each
 * own their GL names: moving hands the names over and zeroes the source, and 0 means there is
 * nothing to draw or delete. A mesh is filled first, then given its attributes while its bindings
 * are still current, then drawn. Apart from the renderer name check, this needs a current GL
 * context, destructors of non-empty objects included.
 */
#include "render/gl_util.hpp"

#include <cstdio>
#include <cstring>

#include "engine/log.hpp"

namespace render::gl {

namespace {

// Writes an info log line by line, so each compiler message is one error line with its label.
void LogInfo(std::string_view label, const std::string& info) {
  // Empty lines are skipped: "a\n\nb" logs "a" and "b", and the last line needs no newline.
  std::size_t start = 0;
  while (start < info.size()) {
    std::size_t end = info.find('\n', start);
    if (end == std::string::npos) end = info.size();
    if (end > start) engine::Log::Error(std::string(label) + ": " + info.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace

GLuint CompileShader(GLenum stage, std::string_view source, std::string_view label) {
  GLuint shader = glCreateShader(stage);
  if (shader == 0) {
    engine::Log::Error(std::string(label) + ": glCreateShader failed");
    return 0;
  }
  const char* text = source.data();
  // The length goes along explicitly because a string_view need not end in a NUL.
  GLint length = GLint(source.size());
  glShaderSource(shader, 1, &text, &length);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint size = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &size);
    std::string info(std::size_t(size > 0 ? size : 0), '\0');
    if (size > 0) glGetShaderInfoLog(shader, size, nullptr, info.data());
    engine::Log::Error(std::string(label) + ": shader does not compile");
    // GL counts the terminating NUL in the log length, so passing c_str() cuts the text there and
    // keeps the NUL out of the last logged line.
    LogInfo(label, info.c_str());
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

GLuint LinkProgram(std::string_view vertexSource, std::string_view fragmentSource, std::string_view label) {
  GLuint vs = CompileShader(GL_VERTEX_SHADER, vertexSource, std::string(label) + ".vert");
  // After a failed vertex stage the fragment stage is not compiled, so only the first failure is
  // logged.
  GLuint fs = vs ? CompileShader(GL_FRAGMENT_SHADER, fragmentSource, std::string(label) + ".frag") : 0;
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // The program keeps what it needs; the stages can go now.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint size = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &size);
    std::string info(std::size_t(size > 0 ? size : 0), '\0');
    if (size > 0) glGetProgramInfoLog(program, size, nullptr, info.data());
    engine::Log::Error(std::string(label) + ": program does not link");
    LogInfo(label, info.c_str());
    // This also frees the two shaders, which were only marked for deletion while attached.
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

// Takes pending errors off GL's queue, so an error raised earlier by other code is reported under
// this label too. GL_INVALID_ENUM, for example, is logged as "0x0500" and makes the result false.
bool CheckError(std::string_view where) {
  bool clean = true;
  // Bounded: a lost context can report errors for ever.
  for (int i = 0; i < 8; ++i) {
    GLenum error = glGetError();
    if (error == GL_NO_ERROR) break;
    clean = false;
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", unsigned(error));
    engine::Log::Error(std::string(where) + ": GL error " + code);
  }
  return clean;
}

Program::~Program() { Reset(); }

Program::Program(Program&& other) noexcept : id_(other.id_), uniforms_(std::move(other.uniforms_)) {
  other.id_ = 0;
}

Program& Program::operator=(Program&& other) noexcept {
  // Without this check a self-assignment would delete the program it is meant to keep.
  if (this != &other) {
    Reset();
    id_ = other.id_;
    uniforms_ = std::move(other.uniforms_);
    other.id_ = 0;
  }
  return *this;
}

bool Program::Build(std::string_view vertexSource, std::string_view fragmentSource, std::string_view label) {
  // The old program goes first, so after a failed build the object is empty rather than still
  // holding it.
  Reset();
  id_ = LinkProgram(vertexSource, fragmentSource, label);
  return id_ != 0;
}

void Program::Use() const { glUseProgram(id_); }

GLint Program::Uniform(const char* name) {
  if (id_ == 0) return -1;
  // A handful of uniforms per program: a linear scan beats hashing, and the pointer compare hits
  // first for literals.
  for (const auto& [key, location] : uniforms_) {
    if (key == name || std::strcmp(key, name) == 0) return location;
  }
  GLint location = glGetUniformLocation(id_, name);
  // A location of -1 is kept too, so an absent uniform is asked for once. The key is compared as a
  // C string later, so `name` must stay valid until Reset.
  uniforms_.emplace_back(name, location);
  return location;
}

void Program::Reset() {
  if (id_ != 0) glDeleteProgram(id_);
  id_ = 0;
  // Locations belong to one linked program and mean nothing in the next.
  uniforms_.clear();
}

Mesh::~Mesh() { Reset(); }

Mesh::Mesh(Mesh&& other) noexcept
    : vao(other.vao), vbo(other.vbo), ibo(other.ibo), indexCount(other.indexCount),
      vertexCount(other.vertexCount), mode(other.mode) {
  // With its names zeroed, the source's destructor deletes nothing that now belongs here.
  other.vao = other.vbo = other.ibo = 0;
  other.indexCount = other.vertexCount = 0;
}

Mesh& Mesh::operator=(Mesh&& other) noexcept {
  if (this != &other) {
    Reset();
    vao = other.vao;
    vbo = other.vbo;
    ibo = other.ibo;
    indexCount = other.indexCount;
    vertexCount = other.vertexCount;
    mode = other.mode;
    other.vao = other.vbo = other.ibo = 0;
    other.indexCount = other.vertexCount = 0;
  }
  return *this;
}

// Leaves the vertex array and vertex buffer bound, which Attribute relies on. Without indices
// `ibo` stays 0 and Draw takes the vertices in order.
void Mesh::Create(const void* vertices, std::size_t vertexBytes, GLsizei numVertices, const unsigned short* indices,
                  GLsizei numIndices, GLenum usage) {
  Reset();
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexBytes), vertices, usage);
  vertexCount = numVertices;
  if (indices && numIndices > 0) {
    glGenBuffers(1, &ibo);
    // The element binding is VAO state, so it stays with this mesh.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(sizeof(unsigned short) * std::size_t(numIndices)), indices,
                 usage);
    indexCount = numIndices;
  }
}

void Mesh::Attribute(GLuint location, GLint components, GLsizei stride, std::size_t offset) {
  glEnableVertexAttribArray(location);
  // GL records the buffer bound now along with the layout, so this must follow Create before
  // anything else is bound. Stride and offset are bytes: three position floats followed by two
  // more floats give stride 20 and offset 12 for the second attribute.
  glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offset));
}

void Mesh::Draw(GLsizei instances) const {
  if (vao == 0) return;
  glBindVertexArray(vao);
  if (ibo != 0) {
    // A count of 1 or less, 0 included, takes the plain call and draws the mesh once.
    if (instances > 1) {
      glDrawElementsInstanced(mode, indexCount, GL_UNSIGNED_SHORT, nullptr, instances);
    } else {
      glDrawElements(mode, indexCount, GL_UNSIGNED_SHORT, nullptr);
    }
  } else if (instances > 1) {
    glDrawArraysInstanced(mode, 0, vertexCount, instances);
  } else {
    glDrawArrays(mode, 0, vertexCount);
  }
}

void Mesh::Reset() {
  if (ibo) glDeleteBuffers(1, &ibo);
  if (vbo) glDeleteBuffers(1, &vbo);
  if (vao) glDeleteVertexArrays(1, &vao);
  // Zeroed names make a second Reset harmless and turn Draw into a no-op until the next Create.
  vao = vbo = ibo = 0;
  indexCount = vertexCount = 0;
}

bool SoftwareRasterizer(std::string_view renderer) {
  for (std::string_view name : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SwiftShader"}) {
    // Matches part of the string, case-sensitively, since drivers add details around the name:
    // "llvmpipe (LLVM, 256 bits)" gives true, an empty string false.
    if (renderer.find(name) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace render::gl
