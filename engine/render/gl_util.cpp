/*
 * Compiles and links shader programs and builds the framebuffers the renderer draws into, on
 * desktop GL or GLES alike. The make functions pair each new GL name with its matching delete
 * function in an Object, so the targets free what they hold by plain assignment or destruction.
 * Failures are logged and reported as a zero program id or a false return, never thrown.
 * Everything here needs a current context, and creating a target changes the texture, renderbuffer
 * and framebuffer bindings.
 */
#include "engine/render/gl_util.h"

#include <string>

#include "engine/core/log.h"

namespace lw::gl {
namespace {
const char* versionLine() {
  return epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\n";
}

// Returns a shader name the caller must delete, or 0 after logging the driver's message, cut to
// fit 2048 bytes.
GLuint compile(GLenum type, const char* body, const char* name) {
  GLuint s = glCreateShader(type);
  // GL joins the three strings in order. The version must come first, since GLSL allows only
  // comments and blanks before it, and GLSL ES has no default precision for sampler2DShadow, nor
  // for floats in fragment shaders.
  const char* parts[] = {versionLine(), "precision highp float;\nprecision highp sampler2DShadow;\n", body};
  glShaderSource(s, 3, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Log::write("Renderer: shader '", name, "' (", type == GL_VERTEX_SHADER ? "vertex" : "fragment",
               ") does not compile: ", log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// The GL calls take a count and an array, while Object's Deleter takes a single name, hence these
// adapters.
void deleteBuffer(GLuint id) { glDeleteBuffers(1, &id); }
void deleteVertexArray(GLuint id) { glDeleteVertexArrays(1, &id); }
void deleteTexture(GLuint id) { glDeleteTextures(1, &id); }
void deleteFramebuffer(GLuint id) { glDeleteFramebuffers(1, &id); }
void deleteRenderbuffer(GLuint id) { glDeleteRenderbuffers(1, &id); }
}  // namespace

Program::Program(const char* vertexBody, const char* fragmentBody, const char* name) {
  // Both stages are compiled before either is checked, so one run logs the errors of both.
  GLuint vs = compile(GL_VERTEX_SHADER, vertexBody, name);
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentBody, name);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // An attached shader is only marked for deletion here; GL frees it when the program goes.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(id_, sizeof log, nullptr, log);
    Log::write("Renderer: shader '", name, "' does not link: ", log);
    glDeleteProgram(id_);
    id_ = 0;
  }
}

Program::~Program() {
  if (id_) glDeleteProgram(id_);
}

Program& Program::operator=(Program&& o) noexcept {
  if (this != &o) {
    if (id_) glDeleteProgram(id_);
    id_ = o.id_;
    // Zeroed so that the moved-from program's destructor does not delete the name now owned here.
    o.id_ = 0;
  }
  return *this;
}

Object makeBuffer() {
  GLuint id = 0;
  glGenBuffers(1, &id);
  return {id, deleteBuffer};
}
Object makeVertexArray() {
  GLuint id = 0;
  glGenVertexArrays(1, &id);
  return {id, deleteVertexArray};
}
Object makeTexture() {
  GLuint id = 0;
  glGenTextures(1, &id);
  return {id, deleteTexture};
}
Object makeFramebuffer() {
  GLuint id = 0;
  glGenFramebuffers(1, &id);
  return {id, deleteFramebuffer};
}
Object makeRenderbuffer() {
  GLuint id = 0;
  glGenRenderbuffers(1, &id);
  return {id, deleteRenderbuffer};
}

// Drops any earlier attachments first, so one Target can be resized by calling this again. On
// failure it ends up empty, and matches() then returns false for every size.
bool Target::create(int width, int height, int samples, bool depthTexture) {
  *this = Target{};
  width_ = width;
  height_ = height;
  // Kept as requested: 0 and 1 build the same single-sampled target, yet matches() tells them
  // apart.
  samples_ = samples;
  fbo_ = makeFramebuffer();
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_.id());
  if (samples > 1) {
    colourRb_ = makeRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, colourRb_.id());
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colourRb_.id());
  } else {
    colourTex_ = makeTexture();
    glBindTexture(GL_TEXTURE_2D, colourTex_.id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Only level 0 exists, and GL's default minifying filter expects mipmaps, without which the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colourTex_.id(), 0);
  }
  // A multisampled target gets a depth renderbuffer even when a depth texture was asked for, so
  // depthTexture() is then 0.
  if (depthTexture && samples <= 1) {
    depthTex_ = makeTexture();
    glBindTexture(GL_TEXTURE_2D, depthTex_.id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTex_.id(), 0);
  } else {
    depthRb_ = makeRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb_.id());
    if (samples > 1)
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    else
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb_.id());
  }
  // Must be read before unbinding, as it checks whichever framebuffer is bound.
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    Log::write("Renderer: a ", width, "x", height, " target with ", samples, " samples is incomplete (0x",
               std::hex, status, ")");
    *this = Target{};
    return false;
  }
  return true;
}

bool DepthTarget::create(int size) {
  size_ = size;
  fbo_ = makeFramebuffer();
  tex_ = makeTexture();
  glBindTexture(GL_TEXTURE_2D, tex_.id());
  // 16 bits: a step of about a centimetre over the map's depth range, well under the shadow
  // bias, at half the memory to clear, write and read of 24 bits (stored in 32).
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // A lookup now returns the result of reference <= stored depth: with 0.4 stored, a reference of
  // 0.3 gives 1 (lit) and 0.5 gives 0 (shadowed).
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_.id());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex_.id(), 0);
  // There is no colour attachment, so drawing and reading colour are turned off; this state
  // belongs to the bound framebuffer and needs setting once.
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) Log::write("Renderer: the ", size, "px shadow map is incomplete");
  return ok;
}

}  // namespace lw::gl
