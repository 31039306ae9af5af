#include "platform/audio/AudioWorld.h"

#include "EngineFixture.h"
#include "platform/audio/AudioSource.h"

using namespace engine;

namespace {
class AudioWorldTest : public EngineTest {
 protected:
  std::vector<AudioSource*> Sources() { return AudioWorld::Current().sources(); }
};
}  // namespace

// The list holds exactly the enabled sources of active objects, in order of joining, as they
// are enabled, disabled, deactivated and removed; templates never join.
TEST_F(AudioWorldTest, ListFollowsEnablingActivationAndRemoval) {
  GameObject* siren = engine().CreateTemplate("Siren");
  siren->AddComponent<AudioSource>();
  auto* a = GameObject::Create("A")->AddComponent<AudioSource>();
  auto* b = engine().Instantiate(*siren)->GetComponent<AudioSource>();
  GameObject* parent = GameObject::Create("Parent");
  auto* c = GameObject::Create("C", parent)->AddComponent<AudioSource>();
  EXPECT_EQ(Sources(), (std::vector<AudioSource*>{a, b, c}));

  a->SetEnabled(false);
  parent->SetActive(false);
  EXPECT_EQ(Sources(), (std::vector<AudioSource*>{b}));
  a->SetEnabled(true);  // joins again, at the end
  parent->SetActive(true);
  EXPECT_EQ(Sources(), (std::vector<AudioSource*>{b, a, c}));

  Destroy(&b->gameObject());
  Destroy(c);
  engine().Frame(kFrame);
  EXPECT_EQ(Sources(), (std::vector<AudioSource*>{a}));
  Destroy(&a->gameObject());
  engine().Frame(kFrame);
  EXPECT_TRUE(Sources().empty());
}
