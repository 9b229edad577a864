// GL helpers: the small pieces every GLES3 drawer in the desktop host needs — compiling and linking
// a shader program with its error lines in the log, a vertex array with its buffers, and uniform
// locations looked up once. The scene renderer, the UI renderer and the text drawer call them.
// Everything here needs a current GL context; nothing throws, and a failure answers 0 (which GL
// treats as "no program", so the caller simply draws nothing).
#pragma once

#include <GLES3/gl3.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace render::gl {

// Compiles one shader stage; 0 and an error line per compiler message when it does not compile.
// `label` names the shader in the log ("scene.vert").
GLuint CompileShader(GLenum stage, std::string_view source, std::string_view label);

// Compiles and links a vertex and a fragment shader into a program; 0 (and the log) on failure.
// Attribute locations come from the shaders' layout qualifiers.
GLuint LinkProgram(std::string_view vertexSource, std::string_view fragmentSource, std::string_view label);

// Logs any pending GL errors with `where`; true when there were none.
bool CheckError(std::string_view where);

// Whether a GL_RENDERER string names a driver that rasterises on the CPU (Mesa's llvmpipe,
// softpipe, swrast; the browsers' SwiftShader). Hosts draw there without multisampling.
bool SoftwareRasterizer(std::string_view renderer);

// A program and its uniform locations, looked up on first use and cached by name.
class Program {
 public:
  Program() = default;
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  Program(Program&& other) noexcept;
  Program& operator=(Program&& other) noexcept;

  // Builds the program from sources; false (and the log) on failure, leaving it empty.
  bool Build(std::string_view vertexSource, std::string_view fragmentSource, std::string_view label);
  // True once built.
  bool valid() const { return id_ != 0; }
  GLuint id() const { return id_; }
  // glUseProgram on this program.
  void Use() const;
  // The location of uniform `name` (-1 when the shader has none, which GL ignores on upload).
  // Names are expected to be string literals or otherwise outlive the program.
  GLint Uniform(const char* name);
  // Frees the GL program.
  void Reset();

 private:
  GLuint id_ = 0;
  std::vector<std::pair<const char*, GLint>> uniforms_;
};

// A vertex array with one vertex buffer and an optional index buffer. Callers describe attributes
// with Attribute() while the mesh is bound.
struct Mesh {
  GLuint vao = 0;
  GLuint vbo = 0;
  GLuint ibo = 0;
  GLsizei indexCount = 0;   // indices to draw (GL_UNSIGNED_SHORT when ibo is set)
  GLsizei vertexCount = 0;  // vertices to draw when there is no index buffer
  GLenum mode = GL_TRIANGLES;

  Mesh() = default;
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;
  Mesh(Mesh&& other) noexcept;
  Mesh& operator=(Mesh&& other) noexcept;

  // Creates the VAO and uploads `vertexBytes` bytes of vertices (and 16-bit indices when given),
  // leaving the VAO bound so attributes can be described next.
  void Create(const void* vertices, std::size_t vertexBytes, GLsizei numVertices,
              const unsigned short* indices = nullptr, GLsizei numIndices = 0, GLenum usage = GL_STATIC_DRAW);
  // Describes float attribute `location` in the bound VAO's vertex buffer: `components` floats at
  // byte `offset` of each `stride`-byte vertex.
  static void Attribute(GLuint location, GLint components, GLsizei stride, std::size_t offset);
  // Binds the VAO.
  void Bind() const { glBindVertexArray(vao); }
  // Draws the whole mesh (indexed when it has indices), `instances` times when above 1.
  void Draw(GLsizei instances = 1) const;
  // Frees the GL objects.
  void Reset();
};

}  // namespace render::gl
