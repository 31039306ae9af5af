#include "platform/device/VideoWorld.h"

#include "EngineFixture.h"
#include "platform/device/VideoPlayer.h"

using namespace engine;

namespace {
class VideoWorldTest : public EngineTest {
 protected:
  std::vector<VideoPlayer*> Players() { return VideoWorld::Current().players(); }
};
}  // namespace

// The desktop view draws the playing video from this list, so it must hold exactly the enabled
// players of active objects as they are enabled, disabled, deactivated and removed.
TEST_F(VideoWorldTest, ListFollowsEnablingActivationAndRemoval) {
  GameObject* intro = engine().CreateTemplate("Intro");
  intro->AddComponent<VideoPlayer>();
  auto* a = GameObject::Create("A")->AddComponent<VideoPlayer>();
  auto* b = engine().Instantiate(*intro)->GetComponent<VideoPlayer>();
  EXPECT_EQ(Players(), (std::vector<VideoPlayer*>{a, b}));

  a->SetEnabled(false);
  b->gameObject().SetActive(false);
  EXPECT_TRUE(Players().empty());
  b->gameObject().SetActive(true);
  a->SetEnabled(true);
  EXPECT_EQ(Players(), (std::vector<VideoPlayer*>{b, a}));

  Destroy(&b->gameObject());
  engine().Frame(kFrame);
  EXPECT_EQ(Players(), (std::vector<VideoPlayer*>{a}));
}
