/*
 * Draws ImGui's draw lists with OpenGL, using a cheaper shader without a texture lookup for long
 * stretches of plain fill. Init must succeed before Draw, with the GL context current for both.
 * Draw sets the GL state, uploads each list's vertices and indices, and passes each command to
 * DrawCommand, which cuts it into solid and textured runs and issues one draw per run in the
 * original order, so overlapping blended shapes still stack correctly. SetUp and DrawCommand share
 * m_inUse, which must name the program really bound.
 */
#include "platform/desktop/UiPainter.h"

#include <cstddef>
#include <cstdint>

namespace engine::desktop {

namespace {

constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

constexpr const char* kTexturedFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  fragColor = vColor * texture(uTexture, vUv);
}
)";

constexpr const char* kSolidFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
  fragColor = vColor;
}
)";

// An exact comparison is enough, as ImGui copies this same coordinate into the vertices of plain
// fills.
bool OnWhite(const ImDrawVert& v, ImVec2 white) { return v.uv.x == white.x && v.uv.y == white.y; }

}  // namespace

// Cuts a triangle list into consecutive runs that cover it without gaps or reordering. A triangle
// is solid only if all three corners sit on the white texel. Indices left over after the last
// whole triangle are ignored.
void SplitSolidRuns(const ImDrawVert* vertices, const ImDrawIdx* indices, unsigned count,
                    ImVec2 whiteUv, std::vector<UiRun>& runs) {
  runs.clear();
  for (unsigned i = 0; i + 2 < count; i += 3) {
    const bool solid = OnWhite(vertices[indices[i]], whiteUv) &&
                       OnWhite(vertices[indices[i + 1]], whiteUv) &&
                       OnWhite(vertices[indices[i + 2]], whiteUv);
    if (runs.empty() || runs.back().solid != solid) runs.push_back({i, 0, solid});
    runs.back().count += 3;
  }
  // Short solid runs join the textured ones around them.
  size_t kept = 0;
  for (UiRun run : runs) {
    // A short solid run is not worth its own draw call, and the textured program gives it the same
    // colour through the white texel. Runs of 30 textured, 6 solid and 12 textured indices become
    // one textured run of 48 if 6 is under the limit.
    if (run.solid && run.count < kMinSolidTriangles * 3) run.solid = false;
    if (kept > 0 && runs[kept - 1].solid == run.solid) {
      runs[kept - 1].count += run.count;
    } else {
      // Compacts in place: `kept` never passes the run being read, and `run` is a copy, so nothing
      // unread is overwritten.
      runs[kept++] = run;
    }
  }
  runs.resize(kept);
}

UiPainter::~UiPainter() {
  // Zero until Init has built the shaders; the buffers are made right after the vertex array, so
  // one check covers all three.
  if (!m_vao) return;
  glDeleteVertexArrays(1, &m_vao);
  glDeleteBuffers(1, &m_vertexBuffer);
  glDeleteBuffers(1, &m_indexBuffer);
}

bool UiPainter::Init(std::string& error) {
  m_textured = GlProgram(kVertex, kTexturedFragment, "interface");
  m_solid = GlProgram(kVertex, kSolidFragment, "interface fill");
  if (!m_textured.valid() || !m_solid.valid()) {
    error = "the interface's shaders do not build (see the log)";
    return false;
  }
  glGenVertexArrays(1, &m_vao);
  glGenBuffers(1, &m_vertexBuffer);
  glGenBuffers(1, &m_indexBuffer);
  glBindVertexArray(m_vao);
  glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);  // kept by the vertex array
  constexpr GLsizei stride = sizeof(ImDrawVert);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(ImDrawVert, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(ImDrawVert, uv)));
  glEnableVertexAttribArray(2);
  // Normalised, so colour bytes 0 to 255 reach the shader as 0 to 1.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(ImDrawVert, col)));
  glBindVertexArray(0);
  return true;
}

// The state ImGui's backend draws with: blended, no culling, depth or stencil, clipped by the
// commands' scissor boxes, in a projection of ImGui's display rectangle.
void UiPainter::SetUp(const ImDrawData& data, int width, int height) {
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_SCISSOR_TEST);
  glViewport(0, 0, width, height);
  const float left = data.DisplayPos.x, right = left + data.DisplaySize.x;
  const float top = data.DisplayPos.y, bottom = top + data.DisplaySize.y;
  // Y is flipped, as ImGui counts downwards: in an 800 x 600 display at the origin, (0, 0) maps to
  // (-1, 1) and (800, 600) to (1, -1).
  const Mat4 projection(
      Vec4(2.0f / (right - left), 0.0f, 0.0f, 0.0f), Vec4(0.0f, 2.0f / (top - bottom), 0.0f, 0.0f),
      Vec4(0.0f, 0.0f, -1.0f, 0.0f),
      Vec4((right + left) / (left - right), (top + bottom) / (bottom - top), 0.0f, 1.0f));
  // The textured program comes last and so stays bound, which m_inUse below relies on.
  for (const GlProgram* program : {&m_solid, &m_textured}) {
    program->Use();
    program->Set("uProjection", projection);
  }
  m_textured.Set("uTexture", 0);
  m_inUse = &m_textured;
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(m_vao);
  glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);  // not part of the vertex array's state
}

void UiPainter::Draw(const ImDrawData& data) {
  m_draws = 0;
  const int width = static_cast<int>(data.DisplaySize.x * data.FramebufferScale.x);
  const int height = static_cast<int>(data.DisplaySize.y * data.FramebufferScale.y);
  if (width <= 0 || height <= 0) return;
  SetUp(data, width, height);
  for (int l = 0; l < data.CmdListsCount; ++l) {
    const ImDrawList& list = *data.CmdLists[l];
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.VtxBuffer.size_in_bytes()),
                 list.VtxBuffer.Data, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.IdxBuffer.size_in_bytes()),
                 list.IdxBuffer.Data, GL_STREAM_DRAW);
    for (const ImDrawCmd& command : list.CmdBuffer) {
      if (command.UserCallback) {
        // A marker value, not a real function, so it must be caught before the call below.
        if (command.UserCallback == ImDrawCallback_ResetRenderState) {
          SetUp(data, width, height);
        } else {
          command.UserCallback(&list, &command);
        }
        continue;
      }
      DrawCommand(data, list, command, height);
    }
  }
  // Back to what the scene's renderer expects.
  glDisable(GL_SCISSOR_TEST);
  // Scissoring and blending left on would affect later clears and opaque draws.
  glDisable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_DEPTH_TEST);
  glBindVertexArray(0);
}

void UiPainter::DrawCommand(const ImDrawData& data, const ImDrawList& list,
                            const ImDrawCmd& command, int height) {
  const ImVec2 offset = data.DisplayPos, scale = data.FramebufferScale;
  const float minX = (command.ClipRect.x - offset.x) * scale.x;
  const float minY = (command.ClipRect.y - offset.y) * scale.y;
  const float maxX = (command.ClipRect.z - offset.x) * scale.x;
  const float maxY = (command.ClipRect.w - offset.y) * scale.y;
  // An empty box shows nothing, and glScissor rejects negative sizes.
  if (maxX <= minX || maxY <= minY) return;
  // GL measures from the bottom edge: with height 600, a box from y 100 to 150 starts at 450.
  glScissor(static_cast<GLint>(minX), static_cast<GLint>(static_cast<float>(height) - maxY),
            static_cast<GLsizei>(maxX - minX), static_cast<GLsizei>(maxY - minY));
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<intptr_t>(command.TextureId)));
  SplitSolidRuns(list.VtxBuffer.Data + command.VtxOffset, list.IdxBuffer.Data + command.IdxOffset,
                 command.ElemCount, ImGui::GetFontTexUvWhitePixel(), m_runs);
  for (const UiRun& run : m_runs) {
    const GlProgram& program = run.solid ? m_solid : m_textured;
    if (&program != m_inUse) {
      program.Use();
      m_inUse = &program;
    }
    // Runs count from the command's first index, while the buffer holds the whole list: offset 300
    // and run start 6 give index 306, byte 612 with 16-bit indices. VtxOffset is added to each
    // index by the draw call itself.
    const size_t firstIndex = command.IdxOffset + run.first;
    glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(run.count),
                             sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                             reinterpret_cast<const void*>(firstIndex * sizeof(ImDrawIdx)),
                             static_cast<GLint>(command.VtxOffset));
    ++m_draws;
  }
}

}  // namespace engine::desktop
