/*
 * Draws the cameras, lights, meshes, trails, particles and flares of a RenderWorld with OpenGL.
 * For each camera, PrepareCamera picks the light, culls and sorts the scene into instance batches
 * and draws the shadow map if the light casts shadows; DrawCamera then uploads the batches and
 * paints them in layers. The batches and sprite lists are shared between cameras, so one camera
 * must be drawn before the next is prepared. Init must succeed before any drawing, and
 * DrawShadowMap may prepare the first camera ahead of Render.
 */
#include "platform/desktop/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <utility>

#include "platform/desktop/Shaders.h"
#include "platform/gfx/LensFlare.h"
#include "platform/gfx/Light.h"
#include "platform/gfx/ParticleSystem.h"
#include "platform/gfx/ProceduralMesh.h"
#include "platform/gfx/RenderWorld.h"
#include "platform/gfx/TrailRenderer.h"

namespace engine::desktop {

namespace {

constexpr float kTrailLift = 0.03f;
constexpr float kShadowDistance = 200.0f;
// Where the ground's shadows are laid: above the streets and their markings.
constexpr float kGroundShadowHeight = 0.03f;

// A quad lying flat at most this high is a layer of the ground (grass, streets, markings):
// below the shadows laid on it and everything that stands on it.
constexpr float kGroundLayerHeight = kGroundShadowHeight;

// Decides whether a mesh may go to the ground batch, which is drawn without a depth test. It must
// be a quad, lie no higher than the limit, and have its local y axis within about 2.5 degrees of
// straight up.
bool OnGround(const MeshRenderer& renderer, const Mat4& model) {
  if (renderer.mesh != MeshKind::Quad || model[3].y > kGroundLayerHeight) return false;
  const Vec3 normal = glm::normalize(Vec3(model[1]));
  return normal.y > 0.999f;
}

// Where a ray meets the ground plane y = 0 (its origin when it runs parallel or away).
Vec3 OnGround(const Ray& ray) {
  // Also keeps the division below away from zero. Otherwise the distance is height over descent:
  // from y = 10 with direction y = -0.5 the ray travels 20 units.
  if (ray.direction.y > -1e-4f) return {ray.origin.x, 0.0f, ray.origin.z};
  return ray.GetPoint(-ray.origin.y / ray.direction.y);
}

// Describes one float attribute of the bound vertex array. GL records the buffer bound to
// GL_ARRAY_BUFFER at this call, so the right buffer must be bound first. A divisor of 1 advances
// the attribute once per instance instead of once per vertex.
void AttributeFloats(GLuint index, GLint count, GLsizei stride, size_t offset, bool perInstance) {
  glEnableVertexAttribArray(index);
  glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offset));
  if (perInstance) glVertexAttribDivisor(index, 1);
}

}  // namespace

// A software renderer shades every vertex it is given, but each distinct index only once per
// instance: the corners that a face's triangles share are listed once. The triangles and their
// vertex order stay as built, so the picture is the same.
std::vector<GLushort> ShareVertices(const std::vector<MeshVertex>& triangles,
                                    std::vector<MeshVertex>& vertices) {
  std::vector<GLushort> indices;
  indices.reserve(triangles.size());
  for (const MeshVertex& v : triangles) {
    // Position and normal must both match exactly, so corners at one point with different normals
    // stay separate and hard edges keep their shading.
    auto same = [&v](const MeshVertex& w) {
      return w.position == v.position && w.normal == v.normal;
    };
    auto found = std::find_if(vertices.begin(), vertices.end(), same);
    // Inserting may move the vector's storage, so the iterator is taken anew before the index is
    // computed from it. Two triangles sharing an edge and a normal turn six corners into four
    // vertices and six indices.
    if (found == vertices.end()) found = vertices.insert(vertices.end(), v);
    indices.push_back(static_cast<GLushort>(found - vertices.begin()));
  }
  return indices;
}

// Needs the GL context still current. Names that were never generated are 0, which the delete
// calls ignore; the programs delete themselves.
Renderer::~Renderer() {
  for (MeshBuffers& m : m_meshes) {
    for (Batch* b : m.allBatches()) {
      glDeleteVertexArrays(1, &b->vao);
      glDeleteBuffers(1, &b->instanceBuffer);
    }
    glDeleteBuffers(1, &m.vertexBuffer);
    glDeleteBuffers(1, &m.indexBuffer);
  }
  // Joins the texture targets so that the one loop below frees it too.
  m_targets.push_back(m_scaledScreen);
  for (TargetBuffers& t : m_targets) {
    glDeleteFramebuffers(1, &t.framebuffer);
    glDeleteRenderbuffers(1, &t.color);
    glDeleteRenderbuffers(1, &t.depth);
  }
  glDeleteFramebuffers(1, &m_shadowFramebuffer);
  glDeleteTextures(1, &m_shadowTexture);
  glDeleteVertexArrays(1, &m_spriteVao);
  glDeleteBuffers(1, &m_spriteBuffer);
  glDeleteBuffers(1, &m_spriteIndexBuffer);
}

bool Renderer::Init(std::string& error) {
  using shaders::Instanced;
  const std::string meshVertex = Instanced(shaders::kMeshVertex);
  m_meshProgram = GlProgram(meshVertex.c_str(), shaders::kMeshFragment, "mesh");
  m_groundProgram = GlProgram(meshVertex.c_str(), shaders::kGroundFragment, "ground");
  m_groundShadowProgram = GlProgram(Instanced(shaders::kGroundShadowVertex).c_str(),
                                    shaders::kGroundShadowFragment, "ground shadow");
  m_depthProgram =
      GlProgram(Instanced(shaders::kDepthVertex).c_str(), shaders::kDepthFragment, "depth");
  m_spriteProgram = GlProgram(shaders::kSpriteVertex, shaders::kSpriteFragment, "sprite");
  // Checked only after all five are built, so that one run logs every program that fails.
  if (!m_meshProgram.valid() || !m_groundProgram.valid() || !m_groundShadowProgram.valid() ||
      !m_depthProgram.valid() || !m_spriteProgram.valid()) {
    error = "the renderer's shaders do not build (see the log)";
    return false;
  }
  for (size_t k = 0; k < kMeshKinds; ++k) CreateMesh(static_cast<MeshKind>(k));
  if (!CreateShadowMap()) {
    error = "the driver cannot make a depth texture for shadows";
    return false;
  }
  glGenVertexArrays(1, &m_spriteVao);
  glGenBuffers(1, &m_spriteBuffer);
  glGenBuffers(1, &m_spriteIndexBuffer);
  // The index buffer binding is part of the vertex array's state, so the array must be bound
  // before it. ListSpriteCorners relies on this to reach the index buffer later.
  glBindVertexArray(m_spriteVao);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_spriteIndexBuffer);  // kept by the vertex array
  glBindBuffer(GL_ARRAY_BUFFER, m_spriteBuffer);
  constexpr GLsizei stride = sizeof(SpriteVertex);
  AttributeFloats(0, 3, stride, offsetof(SpriteVertex, position), false);
  AttributeFloats(1, 4, stride, offsetof(SpriteVertex, color), false);
  AttributeFloats(2, 2, stride, offsetof(SpriteVertex, uv), false);
  glBindVertexArray(0);
  return true;
}

// Uploads one mesh's geometry once. Its batches share these two buffers and differ in their
// instance buffers, so the buffers must exist before CreateBatch records them.
void Renderer::CreateMesh(MeshKind kind) {
  MeshBuffers& mesh = m_meshes[static_cast<size_t>(kind)];
  std::vector<MeshVertex> vertices;
  const std::vector<GLushort> indices = ShareVertices(BuildMesh(kind), vertices);
  glGenBuffers(1, &mesh.vertexBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
               vertices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &mesh.indexBuffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
               indices.data(), GL_STATIC_DRAW);
  mesh.indexCount = static_cast<GLsizei>(indices.size());
  for (Batch* batch : mesh.allBatches()) CreateBatch(mesh, *batch);
}

// Gives a batch its own vertex array, so a draw only has to bind that array. Attributes 0 and 1
// come from the shared mesh, 2 to 7 from the batch's instances; the locations must agree with the
// vertex shaders.
void Renderer::CreateBatch(MeshBuffers& mesh, Batch& batch) {
  glGenVertexArrays(1, &batch.vao);
  glGenBuffers(1, &batch.instanceBuffer);
  glBindVertexArray(batch.vao);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);  // kept by the vertex array
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
  AttributeFloats(0, 3, sizeof(MeshVertex), offsetof(MeshVertex, position), false);
  AttributeFloats(1, 3, sizeof(MeshVertex), offsetof(MeshVertex, normal), false);
  // From here on the attributes read the instance buffer, while the two above keep the mesh's
  // buffer.
  glBindBuffer(GL_ARRAY_BUFFER, batch.instanceBuffer);
  constexpr GLsizei stride = sizeof(Instance);
  // A matrix takes four attribute slots, one per column: column 3, the translation, goes to
  // location 5, 48 bytes into the matrix.
  for (GLuint column = 0; column < 4; ++column)
    AttributeFloats(2 + column, 4, stride, offsetof(Instance, model) + column * sizeof(Vec4), true);
  AttributeFloats(6, 4, stride, offsetof(Instance, color), true);
  AttributeFloats(7, 1, stride, offsetof(Instance, shading), true);
  // Without this, the next mesh's index buffer would be bound into this vertex array.
  glBindVertexArray(0);
}

// Makes a depth-only framebuffer around a texture that the mesh shader samples. Returns false when
// the driver does not accept the combination, which makes Init fail.
bool Renderer::CreateShadowMap() {
  glGenTextures(1, &m_shadowTexture);
  glBindTexture(GL_TEXTURE_2D, m_shadowTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, m_shadowSize, m_shadowSize, 0,
               GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Outside the map counts as lit.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
  // A border depth of 1 is the farthest possible, so the comparison below passes there.
  const float border[] = {1.0f, 1.0f, 1.0f, 1.0f};
  glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
  // Sampling now returns the result of comparing a depth with the stored one. With linear
  // filtering, the results of neighbouring texels can be blended, which softens the shadow's edge.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &m_shadowFramebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFramebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_shadowTexture, 0);
  // There is no colour attachment, so drawing and reading colour are both turned off; otherwise
  // the framebuffer may count as incomplete.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return complete;
}

// The lower bound keeps the scaled picture from shrinking to nothing; from 0.999 upwards Render
// skips the intermediate picture altogether.
void Renderer::SetRenderScale(float scale) { m_renderScale = Clamp(scale, 0.25f, 1.0f); }

// Refills m_cameras in drawing order, lowest depth first. The result may be null, but then the
// list is empty, so loops over the cameras never touch the null world.
RenderWorld* Renderer::ListCameras(const Engine& engine) {
  // No render world: nothing was ever enabled to draw.
  RenderWorld* world = engine.FindModule<RenderWorld>();
  m_cameras.clear();
  if (world) m_cameras = world->cameras.items();
  // A stable sort keeps cameras of equal depth in their listed order, so their overlap does not
  // change from frame to frame.
  std::stable_sort(m_cameras.begin(), m_cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return world;
}

// Optional head start for Render: it prepares the first camera and hands the shadow drawing to GL
// early. The camera list and its order must stay the same until Render, because the prepared
// batches last only until the next PrepareCamera.
void Renderer::DrawShadowMap(const Engine& engine) {
  m_stats = {};
  m_prepared = nullptr;
  RenderWorld* world = ListCameras(engine);
  // A camera drawn before it into a texture would need the shadow map and the batches itself.
  if (m_cameras.empty() || m_cameras.front()->targetTexture) return;
  m_prepared = m_cameras.front();
  m_preparedView = PrepareCamera(*world, *m_prepared);
  // Starts GL on the shadow map now, while the caller does other work before Render.
  glFlush();
}

void Renderer::Render(const Engine& engine, int width, int height) {
  // A preparation is used once. Rendering again without a new DrawShadowMap prepares every camera
  // afresh.
  const Camera* prepared = std::exchange(m_prepared, nullptr);
  // After a DrawShadowMap the counts already hold its shadow draws, so they are kept.
  if (!prepared) m_stats = {};
  RenderWorld* world = ListCameras(engine);

  // The screen's cameras draw into a smaller picture when the scale asks for it.
  const bool scaled = m_renderScale < 0.999f;
  // The product is cut to whole pixels: 1366 at 0.75 gives 1024. At least one pixel remains, so
  // the framebuffer keeps a valid size.
  const int sceneWidth =
      scaled ? std::max(1, static_cast<int>(static_cast<float>(width) * m_renderScale)) : width;
  const int sceneHeight =
      scaled ? std::max(1, static_cast<int>(static_cast<float>(height) * m_renderScale)) : height;
  GLuint screen = 0;
  if (scaled) {
    Resize(m_scaledScreen, sceneWidth, sceneHeight);
    screen = m_scaledScreen.framebuffer;
  }
  bool screenCleared = false;
  for (const Camera* camera : m_cameras) {
    // These cameras have their own framebuffer, so they neither use nor change the screen's
    // cleared state.
    if (camera->targetTexture) {
      DrawIntoTexture(*world, *camera);
      continue;
    }
    // The first screen camera clears the colour; later ones keep it and paint over the picture,
    // but start with fresh depth and stencil.
    const GLbitfield clear =
        GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | (screenCleared ? 0 : GL_COLOR_BUFFER_BIT);
    screenCleared = true;
    if (camera == prepared) {
      DrawCamera(*camera, m_preparedView, screen, sceneWidth, sceneHeight, clear);
    } else {
      // The argument is evaluated before DrawCamera's body runs, so the shadow map is finished
      // before the picture's framebuffer is bound.
      DrawCamera(*camera, PrepareCamera(*world, *camera), screen, sceneWidth, sceneHeight, clear);
    }
  }
  // No camera drew to the screen, so the window gets a plain dark fill instead of leftovers.
  if (!screenCleared) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClearColor(0.08f, 0.09f, 0.12f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (scaled) {
    // Stretches the smaller picture over the window. Only colour is copied, since GL does not
    // allow linear filtering when depth or stencil is blitted.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, screen);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
  }
}

// The first listed light serves the whole scene; the others are not read.
Renderer::SceneLight Renderer::FindLight(RenderWorld& world) const {
  for (const Light* light : world.lights.items()) {
    const Color& c = light->color;
    return {glm::normalize(light->transform().forward()), Vec3(c.r, c.g, c.b) * light->intensity,
            Vec3(light->ambient.r, light->ambient.g, light->ambient.b), light->shadowStrength,
            light->shadows};
  }
  // With no light listed, a white one shines down at a slant and casts no shadows, so its shadow
  // strength has no effect.
  return {glm::normalize(Vec3(0.4f, -1.0f, 0.3f)), Vec3(1.0f), Vec3(0.5f), 0.5f, false};
}

// Builds the light's view for the shadow map, looking at the ground in the middle of the screen,
// and returns through radius the half-width of the area to cover.
Mat4 Renderer::ShadowView(const Camera& camera, const Vec3& lightDirection, float& radius) const {
  // Cover the ground the camera sees: its corner rays where they meet the ground.
  const Vec3 focus = OnGround(camera.ViewportPointToRay({0.5f, 0.5f}));
  radius = 1.0f;
  // Taking the farthest corner's distance makes the square large enough whichever way the light is
  // turned.
  for (const Vec2 corner : {Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Vec2(1, 1)})
    radius = std::max(radius, glm::distance(OnGround(camera.ViewportPointToRay(corner)), focus));
  // A margin for casters near the edge, with a cap on the whole: a farthest corner 20 units away
  // gives 23, while very flat views stop at 200.
  radius = std::min(radius * 1.05f + 2.0f, kShadowDistance);

  // The up vector must not run parallel to the light, or the view matrix would degenerate, so a
  // nearly vertical light uses z.
  const Vec3 up = std::abs(lightDirection.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  Mat4 view = glm::lookAtLH(focus - lightDirection * kShadowDistance, focus, up);
  // Snap to whole shadow texels so that the shadows' edges keep still while the camera moves.
  const float texel = 2.0f * radius / static_cast<float>(m_shadowSize);
  const Vec4 origin = view * Vec4(focus, 1.0f);
  const Vec3 snap(std::round(origin.x / texel) * texel - origin.x,
                  std::round(origin.y / texel) * texel - origin.y, 0.0f);
  return glm::translate(Mat4(1.0f), snap) * view;
}

// Sorts everything visible into instance batches and sprite lists for one camera. Being seen and
// casting a shadow are tested separately, because an object outside the picture may still throw
// its shadow into it.
void Renderer::Collect(RenderWorld& world, const Camera& camera, const Mat4& lightView,
                       float lightRadius, const Vec3& lightDirection) {
  // Clearing keeps the vectors' storage, so later frames refill them mostly without allocating.
  for (MeshBuffers& m : m_meshes) {
    for (Batch* b : m.allBatches()) b->instances.clear();
  }
  // Bounding spheres against the camera's box and the shadow map's box.
  const Mat4 view = camera.worldToCameraMatrix();
  // The view is treated as an orthographic box: a size of 10 at an aspect of 1.5 reaches 15 units
  // to each side.
  const float halfHeight = camera.orthographicSize, halfWidth = halfHeight * camera.aspect();
  float depth = 0.0f;
  // `c` in the camera's space.
  auto inCameraBox = [&](const Vec3& c, float r) {
    // Each side is widened by the sphere's radius, so an object is dropped only when its whole
    // sphere lies beyond one side.
    return std::abs(c.x) <= halfWidth + r && std::abs(c.y) <= halfHeight + r &&
           c.z >= camera.nearClipPlane - r && c.z <= camera.farClipPlane + r;
  };
  auto inView = [&](const Vec3& centre, float r) {
    return inCameraBox(Vec3(view * Vec4(centre, 1.0f)), r);
  };
  // Besides answering, this leaves the distance of the sphere's nearest point in depth, which the
  // mesh loop must read before the next call.
  auto seen = [&](const Vec3& centre, float r) {
    const Vec3 c = Vec3(view * Vec4(centre, 1.0f));
    depth = c.z - r;
    return inCameraBox(c, r);
  };
  // A caster's shadow lies on what is under it along the light, down to the ground. Where none
  // of that is in view its shadow cannot be seen: neither on the ground nor on an object (both
  // stand on the ground), nor through the filtering of the shadow map's neighbouring texels.
  const bool lightFromAbove = lightDirection.y < -0.05f;
  // The size of one shadow texel in world units, used as a margin for filtering.
  const float texel = 2.0f * lightRadius / static_cast<float>(m_shadowSize);
  // Tests one sphere that encloses the caster and its path along the light to the ground. With
  // light straight down, a centre at height 3 and radius 1, below is 4 and above 0: the sphere
  // moves down 2 units to height 1 and grows to radius 3, plus two texels.
  auto shadowSeen = [&](const Vec3& centre, float r) {
    // A level or rising light gives no usable end on the ground, so the caster is kept.
    if (!lightFromAbove) return true;
    const float down = -lightDirection.y;
    const float below = std::max(0.0f, centre.y + r) / down;     // to the ground
    const float above = std::max(0.0f, -(centre.y - r)) / down;  // what reaches under it
    const Vec3 middle = centre + lightDirection * ((below - above) * 0.5f);
    return inView(middle, r + (below + above) * 0.5f + 2.0f * texel);
  };
  // Only the sideways position in the light's view is tested, against the square of the shadow
  // map.
  auto casts = [&](const Vec3& centre, float r) {
    const Vec3 c = Vec3(lightView * Vec4(centre, 1.0f));
    return std::abs(c.x) <= lightRadius + r && std::abs(c.y) <= lightRadius + r &&
           shadowSeen(centre, r);
  };
  m_trails.clear();
  m_particles.clear();
  m_glows.clear();
  const Vec3 right = camera.transform().right();
  const Vec3 up = camera.transform().up();
  const Vec3 towardsCamera = -camera.transform().forward();

  // Appends a sprite's four corners; u and v are half-extents. They must go round the quad in this
  // order, because ListSpriteCorners joins corners 0, 1, 2 and 0, 2, 3.
  auto quad = [](std::vector<SpriteVertex>& out, Vec3 centre, Vec3 u, Vec3 v, Vec4 color) {
    const SpriteVertex a{centre - u - v, color, {0, 0}}, b{centre + u - v, color, {1, 0}},
        c{centre + u + v, color, {1, 1}}, d{centre - u + v, color, {0, 1}};
    out.insert(out.end(), {a, b, c, d});
  };

  // What is marked for removal stays listed until the end of the frame, but is not drawn.
  auto shown = [](const Component& c) { return !c.gameObject().isMarkedForRemoval(); };
  for (const MeshRenderer* mr : world.meshes.items()) {
    if (!shown(*mr)) continue;
    const Transform& transform = mr->transform();
    const Material& mat = *mr->sharedMaterial();
    MeshBuffers& mesh = m_meshes[static_cast<size_t>(mr->mesh)];
    const Mat4 model = transform.localToWorldMatrix();
    const Vec3 centre(model[3]);
    // 0.87 is just over half the diagonal of a unit cube. Scaled by the longest axis it covers a
    // mesh that fits such a cube around its origin: scales of 2, 1 and 1 give 1.74.
    const float r = 0.87f * std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])),
                                      glm::length(Vec3(model[2]))});
    const bool transparent = mat.color.a < 0.999f;
    // Quads lie on the ground, which takes its shadows from DrawGroundShadows.
    const bool shadowed = mr->receiveShadows && mr->mesh != MeshKind::Quad;
    // The first match wins: a transparent mesh is blended whatever its other settings, and only an
    // opaque quad can reach the ground batch.
    Batch& batch = transparent            ? mesh.transparent
                   : shadowed             ? mesh.shadowed
                   : OnGround(*mr, model) ? mesh.ground
                                          : mesh.plain;
    Instance instance{model, mat.color.ToVec4(), static_cast<float>(mat.shading), 0.0f};
    // Only a visible instance gets its depth; casters do not need one, as they are not sorted.
    if (seen(centre, r)) {
      instance.depth = depth;
      batch.instances.push_back(instance);
    }
    // A quad faces up from the ground: nothing lies under it to shade.
    if (!transparent && mr->castShadows && mat.shading == Shading::Lit &&
        mr->mesh != MeshKind::Quad && casts(centre, r))
      mesh.casters.instances.push_back(instance);
    if (mat.shading == Shading::Emissive) {
      // Emissive meshes also get a glow sprite. Its half-size is 1.6 times the larger horizontal
      // scale, with 0.3 as the least scale, so thin objects still glow: a scale of 0.1 gives 0.48.
      const Vec3 scale = transform.lossyScale();
      const float size = std::max({scale.x, scale.z, 0.3f}) * 1.6f;
      // Moved two units towards the camera so that the depth test does not hide the glow inside
      // its own mesh.
      quad(m_glows, transform.position() + towardsCamera * 2.0f, right * size, up * size,
           mat.color.WithAlpha(0.55f).ToVec4());
    }
  }
  for (const TrailRenderer* trail : world.trails.items()) {
    if (!shown(*trail)) continue;
    const auto& points = trail->points();
    // Each pair of neighbouring points makes one quad, so a trail of fewer than two points draws
    // nothing.
    for (size_t i = 1; i < points.size(); ++i) {
      const Vec3 p0 = points[i - 1].position, p1 = points[i].position;
      Vec3 along = p1 - p0;
      // The height is dropped so that the strip's width lies level even on a slope.
      along.y = 0.0f;
      // Points that coincide or lie straight above each other have no sideways direction;
      // normalising would give invalid numbers.
      if (glm::length(along) < 1e-4f) continue;
      const Vec3 side = glm::normalize(glm::cross(Vec3(0, 1, 0), along)) * (trail->width * 0.5f);
      // The opacity falls linearly with a point's age: after 0.5 of 2 seconds, 75 percent is left.
      // The small minimum avoids dividing by a zero duration.
      auto fade = [&](double birth) {
        const float age = static_cast<float>(Time::time - birth) / std::max(trail->time, 1e-3f);
        return trail->color.WithAlpha(trail->color.a * Clamp01(1.0f - age)).ToVec4();
      };
      const Vec3 lift(0, kTrailLift, 0);
      // Each end fades by its own point's birth, so adjoining pieces have the same colour where
      // they meet.
      const SpriteVertex a{p0 - side + lift, fade(points[i - 1].birth), {0, 0}},
          b{p0 + side + lift, fade(points[i - 1].birth), {1, 0}},
          c{p1 + side + lift, fade(points[i].birth), {1, 1}},
          d{p1 - side + lift, fade(points[i].birth), {0, 1}};
      m_trails.insert(m_trails.end(), {a, b, c, d});
    }
  }
  for (const ParticleSystem* ps : world.particles.items()) {
    if (!shown(*ps)) continue;
    for (const ParticleSystem::Particle& p : ps->particles()) {
      // A particle without a lifetime counts as finished, which avoids a division by zero.
      const float t = p.lifetime > 0 ? p.age / p.lifetime : 1.0f;
      // The last factor turns a full size into a half-extent, and the particle shrinks to half by
      // the end: size 1 starts at 0.5 and ends at 0.25.
      const float size = p.size * (1.0f - 0.5f * t) * 0.5f;
      quad(m_particles, p.position, right * size, up * size,
           Lerp(ps->startColor, ps->endColor, t).ToVec4());
    }
  }
  for (const LensFlare* flare : world.flares.items()) {
    if (!shown(*flare) || flare->brightness <= 0.0f) continue;
    // Brightness changes the size of a flare, not its colour.
    const float size = flare->size * flare->brightness;
    quad(m_glows, flare->transform().position() + towardsCamera * 2.0f, right * size, up * size,
         flare->color.ToVec4());
  }
}

// Orders the opaque batches after Collect and before their upload, since instances are drawn in
// the order they are stored.
void Renderer::SortFrontToBack() {
  // Near surfaces first, so the depth test spares the shading of what they hide.
  for (MeshBuffers& m : m_meshes) {
    for (Batch* b : {&m.shadowed, &m.plain})
      std::sort(b->instances.begin(), b->instances.end(),
                [](const Instance& a, const Instance& b) { return a.depth < b.depth; });
  }
  // The ground's layers are painted upwards: markings over the streets over the grass. Where
  // layers of one height overlap, the nearer is painted last, as the depth test had it.
  auto under = [](const Instance& a, const Instance& b) {
    const float ya = a.model[3].y, yb = b.model[3].y;
    return ya != yb ? ya < yb : a.depth > b.depth;
  };
  // OnGround accepts nothing but quads, so this is the one ground batch that can hold anything.
  Batch& ground = m_meshes[static_cast<size_t>(MeshKind::Quad)].ground;
  std::sort(ground.instances.begin(), ground.instances.end(), under);
}

// Does all that must precede a camera's own drawing. It overwrites the shared batches and sprite
// lists, so the returned light view belongs with them only until the next call.
Renderer::CameraLight Renderer::PrepareCamera(RenderWorld& world, const Camera& camera) {
  CameraLight view;
  view.light = FindLight(world);
  float radius = 1.0f;
  const Mat4 lightView = ShadowView(camera, view.light.direction, radius);
  // The box spans the radius to each side and depths 1 to 400. ShadowView puts the light 200 units
  // back, so the ground it looks at lies midway.
  view.lightViewProjection =
      glm::orthoLH_NO(-radius, radius, -radius, radius, 1.0f, kShadowDistance * 2.0f) * lightView;
  // The casters go to the other of their two buffers: the last picture drawn may still be
  // reading this one, and a software renderer would finish that picture before the upload.
  for (MeshBuffers& mesh : m_meshes) std::swap(mesh.casters, mesh.spareCasters);
  // Must follow the swap, so that the casters land in the batch uploaded below.
  Collect(world, camera, lightView, radius, view.light.direction);
  SortFrontToBack();
  for (MeshBuffers& mesh : m_meshes)
    if (!mesh.casters.instances.empty()) Upload(mesh.casters);
  // Without shadows the map keeps old contents; DrawCamera then passes a strength of 0 and
  // DrawMeshes avoids the program that samples it.
  if (view.light.shadows) DrawShadows(view.lightViewProjection);
  return view;
}

// Paints one prepared camera in layers: ground, solid meshes, trails, ground shadows, transparent
// meshes, particles, glows. The order matters, because the ground ignores depth and the blended
// layers mix with what is already there.
void Renderer::DrawCamera(const Camera& camera, const CameraLight& view, GLuint framebuffer,
                          int width, int height, GLbitfield clear) {
  const SceneLight& light = view.light;
  const Mat4& lightViewProjection = view.lightViewProjection;
  UploadAll();
  // Cleared only now, with the shadow map drawn: a software renderer then clears the picture
  // as it starts drawing it, instead of clearing it on its own and loading it back.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, width, height);
  const Color& background = camera.backgroundColor;
  glClearColor(background.r, background.g, background.b, 1.0f);
  glClear(clear);

  const Mat4 viewProjection = camera.projectionMatrix() * camera.worldToCameraMatrix();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);

  // Uniforms belong to a program, so both receive the camera and light values.
  for (const GlProgram* program : {&m_meshProgram, &m_groundProgram}) {
    program->Use();
    program->Set("uViewProjection", viewProjection);
    program->Set("uLightViewProjection", lightViewProjection);
    program->Set("uLightDirection", light.direction);
    program->Set("uLightColor", light.color);
    program->Set("uAmbient", light.ambient);
    program->Set("uShadowStrength", light.shadows ? light.shadowStrength : 0.0f);
  }
  m_meshProgram.Use();  // uniforms go to the program in use
  // Sampler unit 0 matches the texture unit activated next.
  m_meshProgram.Set("uShadowMap", 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, m_shadowTexture);
  glDisable(GL_BLEND);
  // The ground must come first: drawn without a depth test, it would cover any mesh already in the
  // picture.
  DrawGround();
  DrawMeshes(false, light.shadows);
  // A software renderer starts on the ground and the solid meshes, the bulk of the picture,
  // while the blended rest is handed over.
  glFlush();

  m_spriteProgram.Use();
  m_spriteProgram.Set("uViewProjection", viewProjection);
  glEnable(GL_BLEND);
  // Blended layers are still hidden by solid meshes but write no depth, so they do not cut holes
  // into one another.
  glDepthMask(GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pulls the trails slightly nearer in depth, so that a surface at almost the same height does
  // not flicker through them.
  glPolygonOffset(-1.0f, -4.0f);
  DrawSprites(0, m_trails.size(), 0, false);
  glDisable(GL_POLYGON_OFFSET_FILL);
  // Coming after the trails, the shadows darken them along with the ground.
  if (light.shadows) DrawGroundShadows(viewProjection, light);

  // DrawGroundShadows leaves its multiplying blend behind, so ordinary alpha blending is set
  // again.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  DrawMeshes(true, light.shadows);

  m_spriteProgram.Use();
  glDisable(GL_CULL_FACE);
  // The offsets follow the order in which UploadAll packs the lists: trails, particles, glows.
  DrawSprites(m_trails.size(), m_particles.size(), 1, false);
  DrawSprites(m_trails.size() + m_particles.size(), m_glows.size(), 2, true);
  // glClear obeys the depth mask. Left off, it would stop the next shadow map and camera from
  // clearing their depth.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void Renderer::DrawShadows(const Mat4& lightViewProjection) {
  glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFramebuffer);
  glViewport(0, 0, m_shadowSize, m_shadowSize);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);  // the meshes are closed: their back faces are hidden anyway
  glCullFace(GL_BACK);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depths away from the light, so that lit surfaces do not shade themselves
  // through rounding.
  glPolygonOffset(2.0f, 4.0f);
  m_depthProgram.Use();
  m_depthProgram.Set("uLightViewProjection", lightViewProjection);
  DrawCasters();
  glDisable(GL_POLYGON_OFFSET_FILL);
}

// Draws the casters with whatever program the caller has in use, for both the shadow map and the
// ground shadows. PrepareCamera must have uploaded them.
void Renderer::DrawCasters() {
  for (MeshBuffers& mesh : m_meshes) {
    const std::vector<Instance>& casters = mesh.casters.instances;
    if (casters.empty()) continue;
    glBindVertexArray(mesh.casters.vao);
    DrawInstances(mesh, casters.size());
  }
  glBindVertexArray(0);
}

void Renderer::DrawGroundShadows(const Mat4& viewProjection, const SceneLight& light) {
  if (light.direction.y > -0.05f) return;  // a grazing light: its shadows would run to infinity
  // How much of an upward-facing lit surface's colour stays in shadow; the mesh shader's light
  // model scales every colour alike, so one factor fits the whole ground.
  const float facing = -light.direction.y;
  const Vec3 direct = light.color * (facing * 0.7f);
  // The ratio of shadowed to full light. With ambient 0.5, direct 0.7 and strength 0.5 it is 0.85
  // / 1.2, about 0.71; a strength of 0 gives 1 and changes nothing.
  const Vec3 shade =
      (light.ambient + direct * (1.0f - light.shadowStrength)) / (light.ambient + direct);
  m_groundShadowProgram.Use();
  m_groundShadowProgram.Set("uViewProjection", viewProjection);
  m_groundShadowProgram.Set("uLightDirection", light.direction);
  m_groundShadowProgram.Set("uGroundHeight", kGroundShadowHeight);
  m_groundShadowProgram.Set("uShade", shade);
  glDisable(GL_CULL_FACE);  // a flattened mesh faces either way
  // Multiplies the picture by the shader's colour instead of covering it.
  glBlendFunc(GL_ZERO, GL_SRC_COLOR);
  glEnable(GL_STENCIL_TEST);
  // Each pixel is darkened once: the first caster to pass raises the stencil from 0 to 1, and
  // later ones are rejected there. This relies on the stencil having been cleared for the camera,
  // and pixels hidden by a mesh fail the depth test and stay at 0.
  glStencilFunc(GL_EQUAL, 0, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
  DrawCasters();
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_CULL_FACE);
}

void Renderer::UploadAll() {
  for (MeshBuffers& mesh : m_meshes) {
    for (Batch* batch : mesh.batches())
      if (!batch->instances.empty()) Upload(*batch);
    if (!mesh.ground.instances.empty()) Upload(mesh.ground);
  }
  // Counts corners, four to a sprite.
  const size_t count = m_trails.size() + m_particles.size() + m_glows.size();
  if (count == 0) return;
  glBindBuffer(GL_ARRAY_BUFFER, m_spriteBuffer);
  // The capacity is in bytes and at least doubles when exceeded, so a slowly growing scene does
  // not reallocate every frame.
  if (count * sizeof(SpriteVertex) > m_spriteCapacity) {
    m_spriteCapacity = std::max(count * sizeof(SpriteVertex), m_spriteCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_spriteCapacity), nullptr,
                 GL_STREAM_DRAW);
  }
  // The index pattern is the same for any sprites, so it is rebuilt only when more quads are
  // needed: with 100 listed, needing 120 lists 200.
  if (count / 4 > m_spriteIndexQuads)
    ListSpriteCorners(std::max(count / 4, m_spriteIndexQuads * 2));
  size_t offset = 0;
  // Packs the three lists end to end; DrawCamera computes its offsets from this same order.
  for (const std::vector<SpriteVertex>* part : {&m_trails, &m_particles, &m_glows}) {
    const size_t bytes = part->size() * sizeof(SpriteVertex);
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes),
                    part->data());
    offset += bytes;
  }
}

// Every sprite is a quad of four corners, drawn as two triangles that share two of them.
void Renderer::ListSpriteCorners(size_t quads) {
  std::vector<GLuint> indices;
  indices.reserve(quads * 6);
  // Quad 1 gets the indices 4, 5, 6, 4, 6, 7.
  for (GLuint q = 0; q < quads; ++q)
    for (GLuint corner : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(q * 4 + corner);
  // Binding the vertex array also selects its index buffer, so the upload below reaches
  // m_spriteIndexBuffer.
  glBindVertexArray(m_spriteVao);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)),
               indices.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  m_spriteIndexQuads = quads;
}

// Copies a batch's instances to its buffer, which grows to at least twice its size when they do
// not fit: 1100 bytes against a capacity of 1000 make it 2000. Callers skip empty batches.
void Renderer::Upload(Batch& batch) {
  const size_t bytes = batch.instances.size() * sizeof(Instance);
  glBindBuffer(GL_ARRAY_BUFFER, batch.instanceBuffer);
  if (bytes > batch.capacity) {
    batch.capacity = std::max(bytes, batch.capacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.capacity), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), batch.instances.data());
}

void Renderer::DrawMeshes(bool transparent, bool shadows) {
  for (MeshBuffers& mesh : m_meshes) {
    for (Batch* batch : mesh.batches()) {
      // Lets through either the transparent batches or the others, so DrawCamera can put its
      // trails and ground shadows between the two calls.
      if ((batch == &mesh.transparent) != transparent || batch->instances.empty()) continue;
      (shadows && batch == &mesh.shadowed ? m_meshProgram : m_groundProgram).Use();
      glBindVertexArray(batch->vao);
      DrawInstances(mesh, batch->instances.size());
      m_stats.instances += static_cast<int>(batch->instances.size());
    }
  }
  glBindVertexArray(0);
}

// Painting the ground in order spares a software renderer the depth buffer over most of the
// screen. The ground leaves no depth: everything else stands on it, so nothing drawn later
// can lie behind it.
void Renderer::DrawGround() {
  MeshBuffers& mesh = m_meshes[static_cast<size_t>(MeshKind::Quad)];
  if (mesh.ground.instances.empty()) return;
  m_groundProgram.Use();
  // With the depth test off, GL writes no depth either.
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(mesh.ground.vao);
  DrawInstances(mesh, mesh.ground.instances.size());
  m_stats.instances += static_cast<int>(mesh.ground.instances.size());
  glBindVertexArray(0);
  glEnable(GL_DEPTH_TEST);
}

// The caller binds the program and the vertex array; the null pointer is an offset of 0 into that
// array's index buffer. Shadow casters are counted here too, so drawCalls and triangles include
// the shadow passes while instances does not.
void Renderer::DrawInstances(const MeshBuffers& mesh, size_t count) {
  glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr,
                          static_cast<GLsizei>(count));
  ++m_stats.drawCalls;
  m_stats.triangles += mesh.indexCount / 3 * static_cast<int>(count);
}

// Takes its range in corners, both values multiples of four, and needs the sprite program in use
// for uStyle.
void Renderer::DrawSprites(size_t first, size_t count, int style, bool additive) {
  if (count == 0) return;
  if (additive) {
    glBlendFunc(GL_ONE, GL_ONE);
  } else {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  m_spriteProgram.Set("uStyle", style);
  glBindVertexArray(m_spriteVao);
  // Turns corners into indices: corner 8 starts the third sprite, at index 12.
  const size_t firstIndex = first / 4 * 6;
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count / 4 * 6), GL_UNSIGNED_INT,
                 reinterpret_cast<const void*>(firstIndex * sizeof(GLuint)));
  glBindVertexArray(0);
  ++m_stats.drawCalls;
  m_stats.sprites += static_cast<int>(count / 4);
  m_stats.triangles += static_cast<int>(count / 2);
}

// Gives a target storage of the wanted size. An unchanged size returns at once, and a changed one
// replaces the storage under the same names.
void Renderer::Resize(TargetBuffers& t, int width, int height) {
  if (t.framebuffer && t.width == width && t.height == height) return;
  if (!t.framebuffer) {
    glGenFramebuffers(1, &t.framebuffer);
    glGenRenderbuffers(1, &t.color);
    glGenRenderbuffers(1, &t.depth);
  }
  t.width = width;
  t.height = height;
  glBindRenderbuffer(GL_RENDERBUFFER, t.color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
  // The stencil bits are needed by DrawGroundShadows.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Finds or makes the framebuffer for a texture, first freeing those whose texture is gone. The
// reference holds only until the next call, which may move or remove entries of m_targets.
Renderer::TargetBuffers& Renderer::TargetFor(const RenderTexturePtr& texture) {
  std::erase_if(m_targets, [](TargetBuffers& t) {
    if (!t.texture.expired()) return false;
    glDeleteFramebuffers(1, &t.framebuffer);
    glDeleteRenderbuffers(1, &t.color);
    glDeleteRenderbuffers(1, &t.depth);
    return true;
  });
  for (TargetBuffers& t : m_targets) {
    if (t.texture.lock() != texture) continue;
    Resize(t, texture->width(), texture->height());
    return t;
  }
  TargetBuffers t;
  // The target only observes the texture, so keeping it in the list does not keep the texture
  // alive.
  t.texture = texture;
  Resize(t, texture->width(), texture->height());
  m_targets.push_back(t);
  return m_targets.back();
}

void Renderer::DrawIntoTexture(RenderWorld& world, const Camera& camera) {
  RenderTexture& texture = *camera.targetTexture;
  const TargetBuffers& target = TargetFor(camera.targetTexture);
  DrawCamera(camera, PrepareCamera(world, camera), target.framebuffer, texture.width(),
             texture.height(), GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Waits for GL to finish the drawing, then copies the pixels to the texture's own memory, bottom
  // row first.
  glReadPixels(0, 0, texture.width(), texture.height(), GL_RGBA, GL_UNSIGNED_BYTE,
               texture.mutablePixels().data());
  texture.MarkFilled();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Returns the window's picture as opaque RGBA with the top row first, the layout WritePng takes.
// It reads the back buffer, so it must run after Render and before the buffers are swapped.
std::vector<uint8_t> Renderer::ReadScreen(int width, int height) const {
  std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  std::vector<uint8_t> topDown(bottomUp.size());
  const size_t row = static_cast<size_t>(width) * 4;
  // GL delivers the bottom row first, so the rows are reversed: of three rows, row 0 goes to row
  // 2.
  for (int y = 0; y < height; ++y)
    std::copy_n(
        bottomUp.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)), row,
        topDown.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(height - 1 - y)));
  // Blending also alters the alpha in the framebuffer, so it is set to full to keep the saved
  // picture from showing through.
  for (size_t i = 3; i < topDown.size(); i += 4) topDown[i] = 255;
  return topDown;
}

}  // namespace engine::desktop
