#pragma once

#include <GL/glew.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/desktop/GlProgram.h"
#include "platform/gfx/Camera.h"
#include "platform/gfx/MeshRenderer.h"
#include "platform/gfx/ProceduralMesh.h"
#include "platform/gfx/RenderWorld.h"

namespace engine::desktop {

// What the last frame cost the GPU driver.
struct RenderStats {
  int drawCalls = 0;
  int instances = 0;
  int sprites = 0;
  int triangles = 0;
};

// Draws the scene through its cameras with OpenGL 3.3 core: every active MeshRenderer, batched
// by mesh (and opaque or see-through) into one instanced draw each, so the number of draw calls
// does not grow with the number of objects; a shadow map from the scene's directional light;
// trails, particles and glows as coloured sprites. Cameras with a target texture draw into it and
// read their pixels back.
// The distinct vertices of a triangle list (into `vertices`) and the list as indices into them.
std::vector<GLushort> ShareVertices(const std::vector<MeshVertex>& triangles,
                                    std::vector<MeshVertex>& vertices);

class Renderer {
 public:
  Renderer() = default;
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Needs the GL context current. Returns false (and says why) when the driver lacks something.
  bool Init(std::string& error);
  // Draws the shadow map of the camera drawn first (when it draws to the screen) and hands it
  // to the driver, before the last frame is shown: a software renderer then rasterises it
  // behind the last frame instead of making this frame's picture wait for it. The next Render
  // uses it (nothing may move in between); without this call Render draws it itself.
  void DrawShadowMap(const Engine& engine);
  // Draws every camera of the engine's scene; the screen is `width` x `height` pixels.
  void Render(const Engine& engine, int width, int height);
  const RenderStats& stats() const { return m_stats; }
  // Draws the 3D picture at this fraction of the screen's resolution (0.25 to 1) and scales it
  // up; the interface stays sharp.
  void SetRenderScale(float scale);
  float renderScale() const { return m_renderScale; }
  // The screen's pixels, RGBA, top row first.
  std::vector<uint8_t> ReadScreen(int width, int height) const;

 private:
  struct Instance {
    Mat4 model;
    Vec4 color;
    float shading;
    float depth;  // distance from the camera, for sorting (not sent to the shader)
  };
  struct SpriteVertex {
    Vec3 position;
    Vec4 color;
    Vec2 uv;
  };
  static constexpr size_t kMeshKinds = 5;
  // One instanced draw: a mesh, its per-instance buffer and the instances of this frame.
  struct Batch {
    GLuint vao = 0;
    GLuint instanceBuffer = 0;
    size_t capacity = 0;
    std::vector<Instance> instances;  // seen by the camera
  };
  struct MeshBuffers {
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLsizei indexCount = 0;  // three per triangle
    Batch shadowed;          // opaque, looks up the shadow map
    Batch plain;             // opaque, drawn fully lit
    Batch transparent;       // blended, fully lit
    Batch ground;            // opaque flat layers at the foot of everything (quads only)
    Batch casters;       // inside the shadow map's box: drawn into it and flattened on the ground
    Batch spareCasters;  // the last camera's, still read by the driver
    // What is seen by the camera, but the ground.
    std::array<Batch*, 3> batches() { return {&shadowed, &plain, &transparent}; }
    std::array<Batch*, 6> allBatches() {
      return {&shadowed, &plain, &transparent, &ground, &casters, &spareCasters};
    }
  };
  struct TargetBuffers {
    std::weak_ptr<RenderTexture> texture;
    GLuint framebuffer = 0;
    GLuint color = 0;
    GLuint depth = 0;
    int width = 0;
    int height = 0;
  };
  struct SceneLight {
    Vec3 direction;
    Vec3 color;
    Vec3 ambient;
    float shadowStrength;
    bool shadows;
  };
  // A camera's light and the shadow map's projection, worked out with its shadow map.
  struct CameraLight {
    SceneLight light;
    Mat4 lightViewProjection;
  };

  void CreateMesh(MeshKind kind);
  void CreateBatch(MeshBuffers& mesh, Batch& batch);
  bool CreateShadowMap();
  void Collect(RenderWorld& world, const Camera& camera, const Mat4& lightView, float lightRadius,
               const Vec3& lightDirection);
  SceneLight FindLight(RenderWorld& world) const;
  // The light's view and the half size of the square it covers, around what the camera sees.
  Mat4 ShadowView(const Camera& camera, const Vec3& lightDirection, float& radius) const;
  // This frame's cameras in drawing order; the render world, if any.
  RenderWorld* ListCameras(const Engine& engine);
  // What the camera sees collected and sorted, its shadow casters uploaded and the shadow map
  // drawn.
  CameraLight PrepareCamera(RenderWorld& world, const Camera& camera);
  // The prepared camera's picture into `framebuffer`, first clearing the buffers in `clear`.
  void DrawCamera(const Camera& camera, const CameraLight& view, GLuint framebuffer, int width,
                  int height, GLbitfield clear);
  void Resize(TargetBuffers& buffers, int width, int height);
  void SortFrontToBack();
  void DrawShadows(const Mat4& lightViewProjection);
  // Every shadow caster, drawn by the program in use.
  void DrawCasters();
  void DrawMeshes(bool transparent, bool shadows);
  // The ground's layers, lowest first, each over the last without a depth test.
  void DrawGround();
  // One instanced draw of the mesh's triangles.
  void DrawInstances(const MeshBuffers& mesh, size_t count);
  // The shadows on the ground: every caster flattened onto it along the light.
  void DrawGroundShadows(const Mat4& viewProjection, const SceneLight& light);
  // Hands this camera's instances (but the casters') and sprites to the driver before the first
  // draw: a buffer changed after a draw that reads it makes a software renderer finish that
  // draw first.
  void UploadAll();
  void Upload(Batch& batch);
  // Index lists for this many sprites' corners.
  void ListSpriteCorners(size_t quads);
  // `count` sprite corners from `first` of the uploaded ones (trails, particles, glows).
  void DrawSprites(size_t first, size_t count, int style, bool additive);
  void DrawIntoTexture(RenderWorld& world, const Camera& camera);
  TargetBuffers& TargetFor(const RenderTexturePtr& texture);

  std::array<MeshBuffers, kMeshKinds> m_meshes{};
  GlProgram m_meshProgram;
  GlProgram m_groundProgram;
  GlProgram m_groundShadowProgram;
  GlProgram m_depthProgram;
  GlProgram m_spriteProgram;
  GLuint m_shadowFramebuffer = 0;
  GLuint m_shadowTexture = 0;
  // Only objects look the map up (the ground takes flattened shadows), so it can be coarse.
  int m_shadowSize = 512;
  GLuint m_spriteVao = 0;
  GLuint m_spriteBuffer = 0;
  size_t m_spriteCapacity = 0;
  GLuint m_spriteIndexBuffer = 0;
  size_t m_spriteIndexQuads = 0;  // the index buffer's length, in sprites
  std::vector<SpriteVertex> m_trails;
  std::vector<SpriteVertex> m_particles;
  std::vector<SpriteVertex> m_glows;
  std::vector<Camera*> m_cameras;      // this frame's, in drawing order
  const Camera* m_prepared = nullptr;  // its shadow map drawn by DrawShadowMap
  CameraLight m_preparedView{};
  std::vector<TargetBuffers> m_targets;
  TargetBuffers m_scaledScreen;
  float m_renderScale = 1.0f;
  RenderStats m_stats;
};

}  // namespace engine::desktop
