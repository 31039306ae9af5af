#include "EngineFixture.h"
#include "platform/input/BotInput.h"

using namespace engine;

namespace {
class BotInputTest : public EngineTest {};
}  // namespace

TEST_F(BotInputTest, SteersAwayFromThePoliceCarAheadAndIgnoresOnesBehind) {
  GameObject* car = GameObject::Create("Player");
  car->SetTag("Car");
  GameObject* cop = GameObject::Create("Cop");
  cop->SetTag("Cop");
  BotInput bot;
  InputState state;

  struct Case {
    Vec3 cop;
    float expectedX;  // the touch's x as a fraction of the screen; < 0: no touch
  };
  // Heading +Z; +X is to the right. Without a threat the sweep starts to the right.
  for (const Case c : {Case{{5, 0, 8}, 0.25f}, Case{{-5, 0, 8}, 0.75f}, Case{{3, 0, -15}, 0.75f},
                       Case{{40, 0, 40}, 0.75f}}) {
    cop->transform().SetPosition(c.cop);
    bot.Fill(state, 1.0f / 60);
    ASSERT_EQ(state.touchCount(), 1);
    EXPECT_FLOAT_EQ(state.GetTouch(0).position.x / static_cast<float>(state.screenWidth),
                    c.expectedX)
        << c.cop.x << "," << c.cop.z;
  }
  car->SetActive(false);
  bot.Fill(state, 1.0f / 60);
  EXPECT_EQ(state.touchCount(), 0);
}
