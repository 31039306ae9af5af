#pragma once

#include <GL/glew.h>

#include <string>

#include "platform/core/Math.h"

namespace engine::desktop {

// A linked GLSL program; logs and stays empty when a shader does not compile.
class GlProgram {
 public:
  GlProgram() = default;
  GlProgram(const char* vertexSource, const char* fragmentSource, const std::string& name);
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;
  GlProgram(GlProgram&& other) noexcept : m_id(other.m_id) { other.m_id = 0; }
  GlProgram& operator=(GlProgram&& other) noexcept;

  bool valid() const { return m_id != 0; }
  void Use() const { glUseProgram(m_id); }
  GLint Uniform(const char* name) const { return glGetUniformLocation(m_id, name); }
  // The Set calls write to the program in use: call Use first.
  void Set(const char* name, const Mat4& m) const;
  void Set(const char* name, const Vec3& v) const;
  void Set(const char* name, const Vec4& v) const;
  void Set(const char* name, float v) const;
  void Set(const char* name, int v) const;

 private:
  GLuint m_id = 0;
};

}  // namespace engine::desktop
