/*
 * Turns the scene's tunables into nine ground blocks kept as named engine templates.
 * BuildArenaBlockTemplates makes one Palette from the colours, then looks up each block by name
 * and builds it only when none is found, so later calls reuse the earlier blocks. A new block gets
 * its ground first, then an obstacle for each entry of its layout. A missing key throws from the
 * JSON library.
 */
#include "content/ArenaBlocks.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/ContentHelpers.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"

namespace content {

namespace {
using engine::GameObject;
using engine::MeshKind;
using engine::Vec3;

constexpr float kStreetWidth = 22.0f;
constexpr float kGroundThickness = 1.0f;

struct Palette {
  engine::MaterialPtr ground, street, marking, wall;
  std::vector<engine::MaterialPtr> buildings;

  explicit Palette(const nlohmann::json& colors) {
    using engine::MakeMaterial;
    ground = MakeMaterial(colors.at("ground").get<engine::Color>(), engine::Shading::Lit, "Grass");
    street =
        MakeMaterial(colors.at("street").get<engine::Color>(), engine::Shading::Lit, "Asphalt");
    marking =
        MakeMaterial(colors.at("marking").get<engine::Color>(), engine::Shading::Unlit, "Marking");
    wall = MakeMaterial(colors.at("wall").get<engine::Color>(), engine::Shading::Lit, "Wall");
    for (const auto& c : colors.at("building"))
      buildings.push_back(MakeMaterial(c.get<engine::Color>(), engine::Shading::Lit, "Building"));
  }
};

// The slab the cars drive on: one collider, grass with two crossing streets and dashed lines.
void AddGround(GameObject* block, float width, const Palette& palette) {
  block->SetTag("Ground");
  // The centre lies half the thickness down, so the slab fills y -1 to 0 and its top is level with
  // the grass.
  block->AddComponent<engine::BoxCollider>(Vec3(width, kGroundThickness, width),
                                           Vec3(0, -kGroundThickness * 0.5f, 0));
  Shape(block, "Grass", MeshKind::Quad, {0, 0, 0}, {width, 1, width}, palette.ground);
  // The lifts of 0.01 and 0.02 keep grass, asphalt and dashes in separate planes, as surfaces at
  // one height would flicker. The streets share a plane but also a material, so their overlap does
  // not show.
  Shape(block, "StreetX", MeshKind::Quad, {0, 0.01f, 0}, {width, 1, kStreetWidth}, palette.street);
  Shape(block, "StreetZ", MeshKind::Quad, {0, 0.01f, 0}, {kStreetWidth, 1, width}, palette.street);
  // With a width of 100 the dashes fall at -45, -35 and so on up to 45; those at -5 and 5 lie
  // within half a street (11) and are skipped.
  for (float d = -width * 0.5f + 5.0f; d < width * 0.5f; d += 10.0f) {
    if (std::abs(d) < kStreetWidth * 0.5f) continue;  // no dashes across the crossing
    Shape(block, "DashX", MeshKind::Quad, {d, 0.02f, 0}, {4, 1, 0.4f}, palette.marking);
    Shape(block, "DashZ", MeshKind::Quad, {0, 0.02f, d}, {0.4f, 1, 4}, palette.marking);
  }
}

void AddObstacle(GameObject* block, const nlohmann::json& o, size_t index, const Palette& palette) {
  const bool building = o.at("kind").get<std::string>() == "building";
  const Vec3 size = o.at("size").get<Vec3>();
  const float x = o.at("center").at(0).get<float>();
  const float z = o.at("center").at(1).get<float>();
  GameObject* obstacle = GameObject::Create(building ? "Building" : "Wall", block);
  obstacle->SetLayer(kWreckingLayer);
  obstacle->transform().SetLocalPosition({x, 0, z});
  obstacle->AddComponent<engine::BoxCollider>(size, Vec3(0, size.y * 0.5f, 0));
  // Building colours wrap round: index 5 with 4 colours gives colour 1. The list needs at least
  // one colour if a layout holds a building.
  const engine::MaterialPtr& material =
      building ? palette.buildings[index % palette.buildings.size()] : palette.wall;
  // Scenery takes no shadows but the ground's: from above they would barely show, and sparing
  // its large surfaces the shadow lookup keeps the frame cheap on software renderers.
  auto scenery = [obstacle](const char* name, Vec3 position, Vec3 scale,
                            const engine::MaterialPtr& material) {
    Shape(obstacle, name, MeshKind::Box, position, scale, material)
        ->GetComponent<engine::MeshRenderer>()
        ->receiveShadows = false;
  };
  scenery("Body", {0, size.y * 0.5f, 0}, size, material);
  // On a body of height 8 the roof fills 8 to 8.6, while the collider ends at 8.
  if (building)  // a flat roof edge that reads well from above
    scenery("Roof", {0, size.y + 0.3f, 0}, {size.x * 0.8f, 0.6f, size.z * 0.8f}, palette.wall);
}
}  // namespace

std::array<GameObject*, 9> BuildArenaBlockTemplates(const nlohmann::json& arena,
                                                    const nlohmann::json& colors) {
  const Palette palette(colors);
  const float width = arena.at("blockWidth").get<float>();
  const auto& layouts = arena.at("blocks");
  std::array<GameObject*, 9> blocks{};
  for (size_t p = 0; p < blocks.size(); ++p) {
    const std::string name = "ArenaBlocks/Block" + std::to_string(p);
    GameObject* block = engine::Engine::Current().FindTemplate(name);
    if (!block) {
      block = engine::Engine::Current().CreateTemplate(name);
      AddGround(block, width, palette);
      // Layouts repeat when there are fewer than nine: with 4, block 6 uses layout 2. Adding p to
      // the obstacle's index shifts the colours between blocks that share a layout.
      const auto& obstacles = layouts.at(p % layouts.size()).at("obstacles");
      for (size_t i = 0; i < obstacles.size(); ++i)
        AddObstacle(block, obstacles[i], p + i, palette);
    }
    blocks[p] = block;
  }
  return blocks;
}

}  // namespace content
