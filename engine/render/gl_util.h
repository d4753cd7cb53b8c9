#pragma once
// Small RAII wrappers over GL objects used inside the renderer. They need a current context
// for their whole life, which the renderer's own lifetime guarantees.
#include <epoxy/gl.h>

#include <string>

namespace lw::gl {

/// A linked program from shader bodies kept within what GLSL ES 3.00 accepts; the version
/// line is prepended here (desktop 330 core, or 300 es on a GLES context).
class Program {
 public:
  Program() = default;
  Program(const char* vertexBody, const char* fragmentBody, const char* name);
  ~Program();
  Program(Program&& o) noexcept : id_(o.id_) { o.id_ = 0; }
  Program& operator=(Program&& o) noexcept;
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool ok() const { return id_ != 0; }
  GLuint id() const { return id_; }
  GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }

 private:
  GLuint id_ = 0;
};

/// A GL object name with its delete function (buffers, vertex arrays, textures, ...).
class Object {
 public:
  using Deleter = void (*)(GLuint);
  Object() = default;
  Object(GLuint id, Deleter del) : id_(id), del_(del) {}
  ~Object() { reset(); }
  Object(Object&& o) noexcept : id_(o.id_), del_(o.del_) { o.id_ = 0; }
  Object& operator=(Object&& o) noexcept {
    if (this != &o) {
      reset();
      id_ = o.id_;
      del_ = o.del_;
      o.id_ = 0;
    }
    return *this;
  }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  GLuint id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }
  void reset() {
    if (id_ && del_) del_(id_);
    id_ = 0;
  }

 private:
  GLuint id_ = 0;
  Deleter del_ = nullptr;
};

Object makeBuffer();
Object makeVertexArray();
Object makeTexture();
Object makeFramebuffer();
Object makeRenderbuffer();

/// An offscreen target: a colour attachment (a texture, or a multisampled renderbuffer) and
/// a depth attachment.
class Target {
 public:
  /// samples > 1 makes a multisampled target (it cannot be sampled, only resolved by blit).
  bool create(int width, int height, int samples, bool depthTexture = false);
  bool matches(int width, int height, int samples) const {
    return width == width_ && height == height_ && samples == samples_ && fbo_;
  }
  GLuint fbo() const { return fbo_.id(); }
  GLuint colourTexture() const { return colourTex_.id(); }
  GLuint depthTexture() const { return depthTex_.id(); }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  Object fbo_, colourTex_, colourRb_, depthRb_, depthTex_;
  int width_ = 0, height_ = 0, samples_ = 0;
};

/// A depth-only target for the shadow map, sampled with comparison.
class DepthTarget {
 public:
  bool create(int size);
  int size() const { return size_; }
  GLuint fbo() const { return fbo_.id(); }
  GLuint texture() const { return tex_.id(); }

 private:
  Object fbo_, tex_;
  int size_ = 0;
};

}  // namespace lw::gl
