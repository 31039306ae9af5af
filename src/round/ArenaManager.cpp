/*
 * Keeps nine ground blocks around the player's car by moving the ones left behind instead of
 * making new ones. At each interval Update finds the block closest to the car, and UpdateArena
 * shifts the trailing blocks, relabels all of them around the new centre and sorts them. The
 * sorting matters because the move table, the layout and the centre lookup use a cell number as an
 * index into arenaBlocks.
 */
#include "round/ArenaManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/RoundEvents.h"
#include "base/RoundStatus.h"
#include "car/CarInstantiator.h"
#include "car/Health.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

void ArenaManager::DescribeFields(engine::FieldTable& fields) {
  fields.Add("arenaBlockTemplates", &ArenaManager::arenaBlockTemplates);
  fields.Add("m_ArenaBlockWidth", &ArenaManager::m_ArenaBlockWidth);
  fields.Add("PlayerReference", &ArenaManager::PlayerReference);
  fields.Add("TimeBetweenRecalculations", &ArenaManager::TimeBetweenRecalculations);
}

namespace {
struct Move {
  int cell;
  int steps;
};
// The blocks that fall behind when the player reaches each cell, and how far they travel in
// the direction of that cell.
const std::vector<Move> kMoves[9] = {
    {{2, 1}, {6, 1}, {5, 2}, {7, 2}, {8, 3}},
    {{6, 3}, {7, 3}, {8, 3}},
    {{0, 1}, {8, 1}, {3, 2}, {7, 2}, {6, 3}},
    {{2, 3}, {5, 3}, {8, 3}},
    {},
    {{0, 3}, {3, 3}, {6, 3}},
    {{0, 1}, {8, 1}, {1, 2}, {5, 2}, {2, 3}},
    {{0, 3}, {1, 3}, {2, 3}},
    {{2, 1}, {6, 1}, {1, 2}, {3, 2}, {0, 3}},
};

// Cells run row by row, so cell 5 is column 2, row 1, and cell 4 is the centre.
int Column(int cell) { return cell % 3; }
int Row(int cell) { return cell / 3; }
}  // namespace

engine::Vec3 ArenaManager::Direction(int cell) {
  return {static_cast<float>(Column(cell) - 1), 0.0f, static_cast<float>(1 - Row(cell))};
}

void ArenaManager::Awake() {
  m_timeBetweenRecalculations = TimeBetweenRecalculations;
  arenaBlocks.assign(9, ArenaBlock{});
  for (int p = 0; p < 9; ++p) {
    const engine::GameObject* original = arenaBlockTemplates[static_cast<size_t>(p)].Get();
    // An entry without a template keeps an empty object, which the loops over the blocks skip.
    if (!original) continue;
    arenaBlocks[static_cast<size_t>(p)] = {p, engine::Instantiate(*original)};
    PlaceArenaBlock(arenaBlocks[static_cast<size_t>(p)], p, 1);
  }
  PlayerReference = Health::FindPlayerCar();
  // The stored cell starts at 0, so passing 4 goes through UpdateArena, whose move list for the
  // centre is empty.
  SetPlayerArenaBlockPosition(arenaBlocks[4].Position);
}

void ArenaManager::OnEnable() {
  Listen(RoundEvents::restartRound, &ArenaManager::ResetArena);
  Listen(CarInstantiator::onCarInstantiated, &ArenaManager::CarInstantiator_CarInstantiated);
}

// Takes a cell from 0 to 8. Repeating the current one must do nothing, or the blocks would be
// carried over a second time.
void ArenaManager::SetPlayerArenaBlockPosition(int cell) {
  if (cell == m_PlayerArenaBlockPosition) return;
  m_PlayerArenaBlockPosition = cell;
  UpdateArena(cell);
}

// Moves the block relative to where it stands. Callers that want an absolute place set the
// position first, as LayOutAround does.
void ArenaManager::PlaceArenaBlock(ArenaBlock& block, int cell, int steps) {
  engine::GameObject* object = block.TheObject.Get();
  if (!object) return;
  const engine::Vec3 offset = Direction(cell) * static_cast<float>(steps * m_ArenaBlockWidth);
  object->transform().SetPosition(object->transform().position() + offset);
}

void ArenaManager::ResetArena() { LayOutAround(engine::Vec3(0.0f)); }

void ArenaManager::CarInstantiator_CarInstantiated(engine::GameObject* car) {
  PlayerReference = car;
  LayOutAround(car ? car->transform().position() : engine::Vec3(0.0f));
}

// Gathers each block on the point before stepping it out, so earlier shifts leave no trace. The
// labels stay as they are, since sorting has already matched them to the indices.
void ArenaManager::LayOutAround(const engine::Vec3& point) {
  for (size_t i = 0; i < arenaBlocks.size(); ++i) {
    engine::GameObject* object = arenaBlocks[i].TheObject.Get();
    if (!object) continue;
    object->transform().SetPosition(point);
    PlaceArenaBlock(arenaBlocks[i], static_cast<int>(i), 1);
  }
}

void ArenaManager::Update() {
  if (!PlayerReference) {
    // Between rounds (game over, the menu) having no player is expected; only a round in play
    // without one is worth a warning (the log shows a repeated line once a second).
    if (RoundStatus::IsPlaying()) engine::Log::Warning("<ArenaManager2> PlayerReference is null!");
    // Repeated each frame without a player, which holds the floor around the origin until a car is
    // found.
    ResetArena();
    PlayerReference = Health::FindPlayerCar();
  }
  m_timeBetweenRecalculations -= engine::Time::deltaTime;
  if (m_timeBetweenRecalculations > 0) return;
  m_timeBetweenRecalculations = TimeBetweenRecalculations;
  if (!PlayerReference) PlayerReference = Health::FindPlayerCar();
  if (!PlayerReference) return;
  SetPlayerArenaBlockPosition(ClosestBlockPosition());
}

// Needs a PlayerReference. Returns the block's label, not its index; on a tie the earlier block
// wins, and with no blocks the current cell comes back, so nothing moves.
int ArenaManager::ClosestBlockPosition() const {
  const engine::Vec3 player = PlayerReference->transform().position();
  float best = std::numeric_limits<float>::max();
  int position = m_PlayerArenaBlockPosition;
  for (const ArenaBlock& block : arenaBlocks) {
    if (!block.TheObject) continue;
    const float d = glm::distance(block.TheObject->transform().position(), player);
    if (d < best) {
      best = d;
      position = block.Position;
    }
  }
  return position;
}

void ArenaManager::UpdateArena(int playerCell) {
  const engine::GameObject* centre = arenaBlocks[static_cast<size_t>(playerCell)].TheObject.Get();
  // With width 100 and the player on cell 5, blocks 0, 3 and 6 go from x = -100 to x = 200. The
  // new centre is at x = 100, so they become column 2 and the old centre becomes cell 3. The
  // player's block is then labelled 4, so the next check normally passes 4, which moves nothing
  // but lets cell 5 trigger again.
  for (const Move& move : kMoves[playerCell])
    PlaceArenaBlock(arenaBlocks[static_cast<size_t>(move.cell)], playerCell, move.steps);
  // Every block is labelled with the cell it now occupies around the player's block.
  if (centre) {
    const engine::Vec3 origin = centre->transform().position();
    const float width = static_cast<float>(m_ArenaBlockWidth);
    for (ArenaBlock& block : arenaBlocks) {
      if (!block.TheObject) continue;
      const engine::Vec3 offset = (block.TheObject->transform().position() - origin) / width;
      // Rounding keeps small float errors in the positions from shifting a label.
      const int column = static_cast<int>(std::lround(offset.x)) + 1;
      // Rows count down as z grows, the reverse of Direction.
      const int row = 1 - static_cast<int>(std::lround(offset.z));
      block.Position = 3 * row + column;
    }
  }
  std::sort(arenaBlocks.begin(), arenaBlocks.end(),
            [](const ArenaBlock& a, const ArenaBlock& b) { return a.Position < b.Position; });
}
