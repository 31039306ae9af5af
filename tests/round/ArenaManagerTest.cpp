#include "round/ArenaManager.h"

#include <gtest/gtest.h>

#include <set>

#include "EngineFixture.h"
#include "base/RoundStatus.h"
#include "car/Health.h"

using engine::GameObject;
using engine::Vec3;

class ArenaManagerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    player = GameObject::Create("Player");
    player->SetTag("Car");
    GameObject* object = GameObject::Create("Arena");
    object->SetActive(false);
    arena = object->AddComponent<ArenaManager>();
    arena->TimeBetweenRecalculations = 0.1f;
    for (int p = 0; p < 9; ++p)
      arena->arenaBlockTemplates[static_cast<size_t>(p)] =
          engine().CreateTemplate("Block" + std::to_string(p));
    object->SetActive(true);
  }

  // The blocks cover the 3 x 3 cells around the player's block once each, labelled by cell.
  void ExpectFullGridAround(Vec3 centre) {
    std::set<int> cells;
    for (size_t i = 0; i < 9; ++i) {
      const ArenaBlock& block = arena->arenaBlocks[i];
      EXPECT_EQ(block.Position, static_cast<int>(i)) << "sorted by cell";
      const Vec3 expected = centre + ArenaManager::Direction(block.Position) * 100.0f;
      EXPECT_EQ(block.TheObject->transform().position(), expected) << block.Position;
      cells.insert(block.Position);
    }
    EXPECT_EQ(cells.size(), 9u);
  }
  void DriveTo(Vec3 p) {
    player->transform().SetPosition(p);
    Frames(20);
  }

  GameObject* player = nullptr;
  ArenaManager* arena = nullptr;
};

TEST_F(ArenaManagerTest, CrossingAnEdgeCarriesTheFarRowOver) {
  ExpectFullGridAround(Vec3(0));
  GameObject* row678[] = {arena->arenaBlocks[6].TheObject.Get(),
                          arena->arenaBlocks[7].TheObject.Get(),
                          arena->arenaBlocks[8].TheObject.Get()};
  GameObject* block1 = arena->arenaBlocks[1].TheObject.Get();
  DriveTo({0, 0, 60});
  EXPECT_EQ(arena->arenaBlocks[4].TheObject.Get(), block1) << "the player's block is the centre";
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(arena->arenaBlocks[static_cast<size_t>(i)].TheObject.Get(), row678[i]);
  ExpectFullGridAround({0, 0, 100});
  EXPECT_EQ(arena->PlayerArenaBlockPosition(), 4) << "the next check settles on the centre";
}

TEST_F(ArenaManagerTest, CrossingACornerMovesFiveBlocks) {
  GameObject* corner = arena->arenaBlocks[0].TheObject.Get();
  DriveTo({-60, 0, 60});
  EXPECT_EQ(arena->arenaBlocks[4].TheObject.Get(), corner);
  ExpectFullGridAround({-100, 0, 100});
  DriveTo({-160, 0, 160});
  ExpectFullGridAround({-200, 0, 200});
}

TEST_F(ArenaManagerTest, ARestartLaysTheGridAroundTheOriginAndANewCarAroundItself) {
  DriveTo({0, 0, 60});
  arena->ResetArena();
  ExpectFullGridAround(Vec3(0));
  GameObject* car = GameObject::Create("NewCar");
  car->transform().SetPosition({300, 0, 0});
  arena->CarInstantiator_CarInstantiated(car);
  ExpectFullGridAround({300, 0, 0});
}

// Stands in for the game flow's answer on whether a round is being played. It lives on a test's
// stack and is never deleted through the base.
// NOLINTNEXTLINE(cppcoreguidelines-virtual-class-destructor)
class FakeRoundStatus : public RoundStatus {
 public:
  explicit FakeRoundStatus(bool playing) : m_playing(playing) { Answer(); }
  ~FakeRoundStatus() { StopAnswering(); }

 private:
  bool RoundIsPlaying() const override { return m_playing; }
  int RoundScore() const override { return 0; }
  bool m_playing;
};

// A round in play without a player is worth a warning; between rounds (game over, the menu)
// it is expected and stays quiet. Either way the grid waits around the origin.
TEST_F(ArenaManagerTest, WithoutAPlayerInARoundAWarningIsLoggedAndTheGridSitsAtTheOrigin) {
  FakeRoundStatus round(true);
  DriveTo({0, 0, 60});
  engine::Destroy(player);
  engine::LogCapture log;
  Frames(3);
  EXPECT_EQ(log.Count("<ArenaManager2> PlayerReference is null!"), 2u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "PlayerReference is null!"));
  ExpectFullGridAround(Vec3(0));
}

TEST_F(ArenaManagerTest, WithoutAPlayerBetweenRoundsNothingIsLogged) {
  FakeRoundStatus round(false);
  DriveTo({0, 0, 60});
  engine::Destroy(player);
  engine::LogCapture log;
  Frames(3);
  EXPECT_EQ(log.Count("<ArenaManager2> PlayerReference is null!"), 0u);
  ExpectFullGridAround(Vec3(0));
}

// A quick replay: the last round's wreck is still in the scene, tagged before the new car.
TEST_F(ArenaManagerTest, ALookUpFindsTheCarInPlayRatherThanAWreckTaggedFirst) {
  player->AddComponent<Health>()->health = 0;
  GameObject* car = GameObject::Create("NewCar");
  car->SetTag("Car");
  car->AddComponent<Health>();
  arena->PlayerReference = nullptr;
  car->transform().SetPosition({0, 0, 60});
  Frames(20);
  EXPECT_EQ(arena->PlayerReference.Get(), car);
  ExpectFullGridAround({0, 0, 100});
}
