#pragma once

#include <GL/glew.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "platform/desktop/GlProgram.h"

namespace engine::desktop {

// A stretch of one ImGui draw command's indices, drawn by one program.
struct UiRun {
  unsigned first = 0;  // the first index, from the command's start
  unsigned count = 0;  // indices, three per triangle
  bool solid = false;  // every corner on the atlas's white texel: no texture needed
};

// A solid run shorter than this many triangles is drawn with the texture (the white texel
// samples as exactly white), so that fills and glyphs taking turns do not cost a draw each.
inline constexpr unsigned kMinSolidTriangles = 8;

// Splits `count` indices (into `vertices`) into runs of solid and textured triangles, in their
// order; the runs cover every index once. Reuses `runs`.
void SplitSolidRuns(const ImDrawVert* vertices, const ImDrawIdx* indices, unsigned count,
                    ImVec2 whiteUv, std::vector<UiRun>& runs);

// Draws ImGui's draw data as its OpenGL 3 backend does (that backend still makes the font
// atlas), but fills without the texture: a software renderer pays a filtered texture lookup
// for every pixel of a panel that only ever reads the atlas's white texel. The picture is the
// same.
class UiPainter {
 public:
  UiPainter() = default;
  ~UiPainter();
  UiPainter(const UiPainter&) = delete;
  UiPainter& operator=(const UiPainter&) = delete;

  // Needs the GL context current; false (and why) when the shaders do not build.
  bool Init(std::string& error);
  void Draw(const ImDrawData& data);
  // GL draws issued by the last Draw.
  int draws() const { return m_draws; }

 private:
  void SetUp(const ImDrawData& data, int width, int height);
  void DrawCommand(const ImDrawData& data, const ImDrawList& list, const ImDrawCmd& command,
                   int height);

  GlProgram m_textured;
  GlProgram m_solid;
  GLuint m_vao = 0;
  GLuint m_vertexBuffer = 0;
  GLuint m_indexBuffer = 0;
  std::vector<UiRun> m_runs;
  const GlProgram* m_inUse = nullptr;
  int m_draws = 0;
};

}  // namespace engine::desktop
