#pragma once

#include <array>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

// One ground block of the arena and the grid cell it occupies around the player's block.
struct ArenaBlock {
  int Position = 0;
  engine::Ref<engine::GameObject> TheObject;
};

// The endless floor: nine blocks in a 3 x 3 grid around the player's car. When the car gets
// closest to another block than the centre one, the blocks left behind are carried over to the
// side it heads to. Configure the templates before the object becomes active.
class ArenaManager : public engine::ComponentOf<ArenaManager> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  // Offset (x, z) of a cell from the centre: row 0 towards +z, column 0 towards -x.
  static engine::Vec3 Direction(int cell);

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  int PlayerArenaBlockPosition() const { return m_PlayerArenaBlockPosition; }
  void SetPlayerArenaBlockPosition(int cell);

  void ResetArena();
  // Puts the grid around a point: entry i one step from it in the direction of cell i.
  void LayOutAround(const engine::Vec3& point);
  void CarInstantiator_CarInstantiated(engine::GameObject* car);

  std::array<engine::Ref<engine::GameObject>, 9> arenaBlockTemplates;
  std::vector<ArenaBlock> arenaBlocks;
  int m_ArenaBlockWidth = 100;
  engine::Ref<engine::GameObject> PlayerReference;
  float TimeBetweenRecalculations = 0.5f;

 private:
  void PlaceArenaBlock(ArenaBlock& block, int cell, int steps);
  void UpdateArena(int playerCell);
  int ClosestBlockPosition() const;

  int m_PlayerArenaBlockPosition = 0;
  float m_timeBetweenRecalculations = 0.0f;
};
