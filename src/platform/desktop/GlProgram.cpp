/*
 * Builds GLSL programs and owns their GL names. The constructor compiles both stages, links them
 * only if both succeed, and leaves m_id at 0 on failure, which callers detect through valid(). The
 * setters look a uniform up by name on each call and write to the program in use.
 */
#include "platform/desktop/GlProgram.h"

#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Log.h"

namespace engine::desktop {

namespace {

GLuint Compile(GLenum type, const char* source, const std::string& name) {
  const GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    Log::Error("<Renderer>: shader " + name + " does not compile: " + log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GlProgram::GlProgram(const char* vertexSource, const char* fragmentSource,
                     const std::string& name) {
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, name);
  // Compiled even when the vertex stage has failed, so the log reports the errors of both.
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, name);
  if (vs && fs) {
    m_id = glCreateProgram();
    glAttachShader(m_id, vs);
    glAttachShader(m_id, fs);
    glLinkProgram(m_id);
    GLint ok = 0;
    glGetProgramiv(m_id, GL_LINK_STATUS, &ok);
    if (!ok) {
      char log[2048];
      glGetProgramInfoLog(m_id, sizeof log, nullptr, log);
      Log::Error("<Renderer>: program " + name + " does not link: " + log);
      glDeleteProgram(m_id);
      m_id = 0;
    }
  }
  // GL keeps an attached shader until its program goes, so the names can be released here whether
  // or not linking succeeded.
  if (vs) glDeleteShader(vs);
  if (fs) glDeleteShader(fs);
}

GlProgram::~GlProgram() {
  if (m_id) glDeleteProgram(m_id);
}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
  if (this != &other) {
    // The old program is deleted before its name is overwritten, and zeroing the other's m_id
    // leaves one owner.
    if (m_id) glDeleteProgram(m_id);
    m_id = other.m_id;
    other.m_id = 0;
  }
  return *this;
}

// A name without an active uniform gives location -1, which GL silently ignores.
void GlProgram::Set(const char* name, const Mat4& m) const {
  glUniformMatrix4fv(Uniform(name), 1, GL_FALSE, glm::value_ptr(m));
}
void GlProgram::Set(const char* name, const Vec3& v) const {
  glUniform3fv(Uniform(name), 1, glm::value_ptr(v));
}
void GlProgram::Set(const char* name, const Vec4& v) const {
  glUniform4fv(Uniform(name), 1, glm::value_ptr(v));
}
void GlProgram::Set(const char* name, float v) const { glUniform1f(Uniform(name), v); }
void GlProgram::Set(const char* name, int v) const { glUniform1i(Uniform(name), v); }

}  // namespace engine::desktop
