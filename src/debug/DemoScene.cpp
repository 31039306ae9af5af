/*
 * Registers a scene whose callback builds a town, the player's car, the police cars, a camera and
 * the HUD from engine primitives. The cars stand still until the play button's click reaches
 * DemoRound, which swaps the menu for the HUD and sets the DemoDrivers driving. From then on the
 * drivers move the cars in Update, the camera follows in LateUpdate and DemoRound counts points by
 * time. Build order matters: Hud fills in the references of a DemoRound that must already be on
 * its object, and DemoRound::Start relies on them.
 */
#include "debug/DemoScene.h"

#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/gfx/Camera.h"
#include "platform/gfx/FlashingLight.h"
#include "platform/gfx/LensFlare.h"
#include "platform/gfx/Light.h"
#include "platform/gfx/MeshRenderer.h"
#include "platform/gfx/ParticleSystem.h"
#include "platform/gfx/TrailRenderer.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace engine;

namespace debug {

namespace {

constexpr float kBlock = 36.0f;  // distance between street centres
constexpr float kRoadWidth = 10.0f;

// The demo's car physics: constant speed, turning at a rate; the player's car steers by the
// touch halves, police cars towards the player's car.
class DemoDriver : public ComponentOf<DemoDriver> {
 public:
  bool player = false;
  float speed = 14.0f;
  // Degrees per second at full steer. With the default speed the turning radius is about 14 / 1.92
  // = 7.3 units; the police values, 12.5 and 80, give about 9, so the player turns tighter.
  float turnRate = 110.0f;
  bool driving = false;
  Ref<GameObject> target;

  void Update() override {
    if (!driving) return;
    float steer = 0.0f;
    if (player) {
      // Exactly one finger steers; with none, or two at once, the car straightens.
      if (Input::touchCount() == 1)
        steer = Input::GetTouch(0).position.x < static_cast<float>(Input::screenWidth()) / 2 ? -1.f
                                                                                             : 1.f;
    } else if (GameObject* t = target.Get()) {
      const Vec3 to = t->transform().position() - transform().position();
      const float angle = SignedAngle(transform().forward(), Vec3(to.x, 0, to.z), Vec3(0, 1, 0));
      // Within 2 degrees of the target's direction the car holds straight, which keeps it from
      // swinging left and right around the exact heading.
      steer = angle > 2 ? 1.f : angle < -2 ? -1.f : 0.f;
      // A car more than 70 units away is put back at 45, well inside the limit, so it does not
      // jump again on the next frame.
      if (glm::length(to) > 70.0f) Respawn(t->transform());
    }
    // Eases the steering by 4 a second: straight to full lock takes 0.25 s, lock to lock 0.5 s.
    // The skid trails below need more than 0.6, about 0.15 s of a held turn.
    m_steer = MoveTowards(m_steer, steer, Time::deltaTime * 4.0f);
    transform().Rotate(Vec3(0, m_steer * turnRate * Time::deltaTime, 0), Space::World);
    transform().Translate(transform().forward() * speed * Time::deltaTime, Space::World);
    for (TrailRenderer* trail : GetComponentsInChildren<TrailRenderer>())
      trail->emitting = std::abs(m_steer) > 0.6f;
  }
  float steering() const { return m_steer; }

 private:
  // Picks a point on a circle of radius 45 (6.283 is about 2 pi). The heading stays as it was, so
  // the steering has to bring the car round afterwards.
  void Respawn(const Transform& around) {
    const float a = Random::Global().Range(0.0f, 6.283f);
    transform().SetPosition(around.position() + Vec3(std::cos(a), 0, std::sin(a)) * 45.0f);
  }
  float m_steer = 0.0f;
};

// Keeps the tilted orthographic camera over the player's car.
class DemoCameraRig : public ComponentOf<DemoCameraRig> {
 public:
  Ref<GameObject> target;
  // Runs after the drivers' Update and so sees this frame's car position. Backing off along the
  // view direction keeps the car centred; in an orthographic view the 60 units do not change its
  // size.
  void LateUpdate() override {
    if (GameObject* t = target.Get())
      transform().SetPosition(t->transform().position() - transform().forward() * 60.0f);
  }
};

// The HUD's score and the menu's play button.
class DemoRound : public ComponentOf<DemoRound> {
 public:
  Ref<Text> score;
  Ref<GameObject> menu;
  Ref<GameObject> hud;
  bool playing = false;
  double points = 0;

  // Needs `menu` to be set and to hold a child named "PlayButton" with a Button; Hud provides
  // both.
  void Start() override {
    auto* play = menu->FindChild("PlayButton")->GetComponent<Button>();
    play->onClick.Add(this, &DemoRound::Play);
  }
  void Play() {
    playing = true;
    menu->SetActive(false);
    hud->SetActive(true);
    for (DemoDriver* d : Engine::Current().FindObjectsOfType<DemoDriver>()) d->driving = true;
  }
  void Update() override {
    if (!playing) return;
    // Kept as a double so that the fractions of short frames add up. The text cuts them off: 2.5 s
    // make 62.5 points and show as 62.
    points += Time::deltaTime * 25.0;
    if (Text* t = score.Get()) t->text = std::to_string(static_cast<int>(points));
  }
};

GameObject* Part(const char* name, GameObject* parent, MeshKind mesh, const MaterialPtr& material,
                 Vec3 position, Vec3 scale, Quat rotation = Quat(1, 0, 0, 0)) {
  GameObject* o = GameObject::Create(name, parent);
  o->transform().SetLocalPosition(position);
  o->transform().SetLocalScale(scale);
  o->transform().SetLocalRotation(rotation);
  o->AddComponent<MeshRenderer>(mesh, material);
  return o;
}

// Builds a car facing +z before `yaw` is applied, as children of one root, so moving the root
// moves every part. The caller adds the driver. The static materials are made once and shared by
// all cars.
GameObject* Car(const std::string& name, Vec3 position, float yaw, const MaterialPtr& body,
                const MaterialPtr& roof, bool police) {
  static const MaterialPtr tyre = MakeMaterial(Color::Hex(0x23252b));
  static const MaterialPtr glass = MakeMaterial(Color::Hex(0x2d3e57));
  static const MaterialPtr lamp = MakeMaterial(Color::Hex(0xfff4c2), Shading::Unlit);
  GameObject* car = GameObject::Create(name);
  car->transform().SetPosition(position);
  car->transform().SetRotation(Euler(0, yaw, 0));
  Part("Body", car, MeshKind::Box, body, {0, 0.55f, 0}, {1.9f, 0.7f, 4.0f});
  Part("Cabin", car, MeshKind::Box, roof, {0, 1.15f, -0.25f}, {1.6f, 0.55f, 2.0f});
  Part("Windscreen", car, MeshKind::Box, glass, {0, 1.12f, 0.8f}, {1.5f, 0.45f, 0.1f});
  for (float x : {-0.5f, 0.5f})
    Part("Headlight", car, MeshKind::Box, lamp, {x * 1.3f, 0.6f, 2.0f}, {0.35f, 0.18f, 0.05f});
  // The cylinder stands upright by default, so 90 degrees about z lays it along the axle. A wheel
  // 0.75 across, centred at 0.38, just touches the ground.
  for (float x : {-1.0f, 1.0f})
    for (float z : {-1.25f, 1.25f})
      Part("Wheel", car, MeshKind::Cylinder, tyre, {x * 0.95f, 0.38f, z}, {0.75f, 0.3f, 0.75f},
           Euler(0, 0, 90));
  if (police) {
    Part("Bar", car, MeshKind::Box, tyre, {0, 1.47f, -0.25f}, {1.2f, 0.08f, 0.3f});
    for (float x : {-1.0f, 1.0f}) {
      GameObject* l =
          Part("Lamp", car, MeshKind::Box, body, {x * 0.35f, 1.58f, -0.25f}, {0.45f, 0.16f, 0.3f});
      l->AddComponent<FlashingLight>()->phase = x > 0 ? 0.5f : 0.0f;
    }
  }
  // The trails sit at the rear wheels, at ground height, and start switched off; DemoDriver finds
  // them among the car's children and turns them on in hard turns.
  for (float x : {-0.95f, 0.95f}) {
    GameObject* w = GameObject::Create("Skid", car);
    w->transform().SetLocalPosition({x, 0.0f, -1.25f});
    auto* trail = w->AddComponent<TrailRenderer>();
    trail->width = 0.4f;
    trail->time = 3.0f;
    trail->emitting = false;
  }
  return car;
}

// Lays 12 by 12 blocks around the origin, between street centres from -216 to 216. The variation
// comes from `random` alone, so adding or moving a draw changes what is built after it.
void Town(Random& random) {
  const MaterialPtr grass = MakeMaterial(Color::Hex(0x93cf5a));
  const MaterialPtr asphalt = MakeMaterial(Color::Hex(0x6a7080));
  const MaterialPtr kerb = MakeMaterial(Color::Hex(0xd9d4c7));
  const MaterialPtr paint = MakeMaterial(Color::Hex(0xf4f1e8), Shading::Unlit);
  const MaterialPtr trunk = MakeMaterial(Color::Hex(0x8a5a3b));
  const MaterialPtr leaves = MakeMaterial(Color::Hex(0x3f9b4a));
  const Color palette[] = {Color::Hex(0xf2c14e), Color::Hex(0xf78154), Color::Hex(0x4d9de0),
                           Color::Hex(0xe8e1d5), Color::Hex(0x7fc8a9), Color::Hex(0xd87cac),
                           Color::Hex(0xb5a8e0)};
  GameObject* town = GameObject::Create("Town");
  // The ground is the road; the blocks stand on it.
  Part("Ground", town, MeshKind::Quad, asphalt, {0, 0, 0}, {600, 1, 600});
  constexpr int kHalf = 6;
  for (int i = -kHalf; i <= kHalf; ++i) {
    const float c = static_cast<float>(i) * kBlock;
    for (int d = -kHalf; d < kHalf; ++d) {
      // Three dashes, 7 units apart, around the middle of each stretch: for d = 0 they are centred
      // at 11, 18 and 25. At 2.6 units long they stay clear of the crossings, which reach 5 units
      // from a street centre.
      for (int dash = 0; dash < 3; ++dash) {
        const float along =
            (static_cast<float>(d) + 0.5f) * kBlock + (static_cast<float>(dash) - 1) * 7.0f;
        Part("Mark", town, MeshKind::Box, paint, {c, 0.01f, along}, {0.3f, 0.02f, 2.6f});
        Part("Mark", town, MeshKind::Box, paint, {along, 0.01f, c}, {2.6f, 0.02f, 0.3f});
      }
    }
  }
  for (int i = -kHalf; i < kHalf; ++i) {
    for (int j = -kHalf; j < kHalf; ++j) {
      const Vec3 centre((static_cast<float>(i) + 0.5f) * kBlock, 0,
                        (static_cast<float>(j) + 0.5f) * kBlock);
      const float lot = kBlock - kRoadWidth;
      constexpr float kKerb = 1.2f;
      Part("Lawn", town, MeshKind::Box, grass, centre + Vec3(0, 0.08f, 0),
           {lot - 2 * kKerb, 0.16f, lot - 2 * kKerb})
          ->GetComponent<MeshRenderer>()
          ->castShadows = false;
      for (float side : {-1.0f, 1.0f}) {
        // With a lot of 26 the kerbs are centred 12.4 from the block's centre and end at 13, the
        // road's edge. The second pair is 2.4 shorter, so the corners meet without overlapping.
        const float edge = side * (lot - kKerb) * 0.5f;
        Part("Kerb", town, MeshKind::Box, kerb, centre + Vec3(edge, 0.1f, 0), {kKerb, 0.2f, lot});
        Part("Kerb", town, MeshKind::Box, kerb, centre + Vec3(0, 0.1f, edge),
             {lot - 2 * kKerb, 0.2f, kKerb});
      }
      const int houses = random.Range(1, 4);
      for (int h = 0; h < houses; ++h) {
        const float size = random.Range(7.0f, 11.0f);
        const float height = random.Range(3.0f, 12.0f);
        // Half the height as y stands the house on the ground. The largest offset, 5, plus half
        // the largest size, 5.5, reaches 10.5, inside the lawn's edge at 11.8.
        const Vec3 at =
            centre + Vec3(random.Range(-5.0f, 5.0f), height / 2, random.Range(-5.0f, 5.0f));
        // The upper bound must match the palette's size: seven colours, indices 0 to 6.
        const Color color = palette[random.Range(0, 7)];
        Part("House", town, MeshKind::Box, MakeMaterial(color), at,
             {size, height, size * random.Range(0.7f, 1.0f)});
      }
      const Vec3 tree = centre + Vec3(lot * 0.4f, 0, -lot * 0.4f);
      Part("Trunk", town, MeshKind::Cylinder, trunk, tree + Vec3(0, 1.0f, 0), {0.5f, 2.0f, 0.5f});
      Part("Crown", town, MeshKind::Sphere, leaves, tree + Vec3(0, 3.0f, 0), {3.0f, 3.0f, 3.0f});
    }
  }
}

// Builds the widgets and hands them to the DemoRound on `round`. The HUD starts hidden and the
// menu visible, the reverse of what Play leaves.
void Hud(GameObject* round) {
  GameObject* canvasObject = GameObject::Create("Canvas");
  canvasObject->AddComponent<Canvas>()->referenceResolution = {1280, 720};
  auto* demo = round->GetComponent<DemoRound>();

  GameObject* hud = GameObject::Create("HUD", canvasObject);
  hud->AddComponent<RectTransform>()->Stretch();
  GameObject* scoreBack = GameObject::Create("ScoreBackground", hud);
  scoreBack->AddComponent<RectTransform>()->Place({0.5f, 1}, {0, -16}, {260, 84}, {0.5f, 1});
  auto* back = scoreBack->AddComponent<Image>();
  back->color = Color(0.05f, 0.07f, 0.15f, 0.55f);
  back->cornerRadius = 18;
  GameObject* score = GameObject::Create("Score", scoreBack);
  score->AddComponent<RectTransform>()->Stretch();
  auto* scoreText = score->AddComponent<Text>();
  scoreText->text = "0";
  scoreText->fontSize = 54;
  scoreText->bold = true;
  demo->score = scoreText;
  hud->SetActive(false);
  demo->hud = hud;

  GameObject* menu = GameObject::Create("Menu", canvasObject);
  menu->AddComponent<RectTransform>()->Stretch();
  GameObject* title = GameObject::Create("Title", menu);
  title->AddComponent<RectTransform>()->Place({0.5f, 0.72f}, {0, 0}, {900, 120});
  auto* titleText = title->AddComponent<Text>();
  titleText->text = "SIRENS";
  titleText->fontSize = 110;
  titleText->bold = true;
  titleText->color = Color::Hex(0xffd23f);
  // DemoRound::Start looks this object up by its name.
  GameObject* play = GameObject::Create("PlayButton", menu);
  play->AddComponent<RectTransform>()->Place({0.5f, 0.3f}, {0, 0}, {300, 96});
  auto* playImage = play->AddComponent<Image>();
  playImage->color = Color::Hex(0xff5a36);
  playImage->cornerRadius = 48;
  play->AddComponent<Button>();
  GameObject* label = GameObject::Create("Label", play);
  label->AddComponent<RectTransform>()->Stretch();
  auto* labelText = label->AddComponent<Text>();
  labelText->text = "PLAY";
  labelText->fontSize = 48;
  labelText->bold = true;
  demo->menu = menu;
}

}  // namespace

void RegisterDemoScene(int cops) {
  // The callback runs when the scene is opened, after this function has returned, so `cops` is
  // captured by value.
  Engine::RegisterScene("Scenes/Demo", [cops] {
    // A fixed seed gives the same town each time the scene opens.
    Random random(7);
    GameObject* sun = GameObject::Create("Sun");
    sun->transform().SetRotation(Euler(55, -30, 0));
    sun->AddComponent<Light>();
    Town(random);

    GameObject* player = Car("PlayerCar", {0, 0, 0}, 0, MakeMaterial(Color::Hex(0xe63946)),
                             MakeMaterial(Color::Hex(0xf1faee)), false);
    player->SetTag("Car");
    auto* driver = player->AddComponent<DemoDriver>();
    driver->player = true;
    GameObject* dust = GameObject::Create("Dust", player);
    dust->transform().SetLocalPosition({0, 0.3f, -2.2f});
    auto* ps = dust->AddComponent<ParticleSystem>();
    ps->loop = true;
    ps->burst = 0;
    ps->rate = 18;
    ps->startSpeed = 1.5f;
    ps->startSize = 0.9f;
    ps->startColor = Color(0.85f, 0.82f, 0.75f, 0.7f);
    ps->endColor = Color(0.85f, 0.82f, 0.75f, 0.0f);
    GameObject* headGlow = GameObject::Create("HeadGlow", player);
    headGlow->transform().SetLocalPosition({0, 0.6f, 2.3f});
    auto* flare = headGlow->AddComponent<LensFlare>();
    flare->color = Color(1.0f, 0.9f, 0.6f, 0.5f);
    flare->size = 2.0f;

    const MaterialPtr copBody = MakeMaterial(Color::Hex(0x1d3a8a));
    const MaterialPtr copRoof = MakeMaterial(Color::Hex(0xf4f4f4));
    for (int i = 0; i < cops; ++i) {
      // Spreads the cars evenly around the player, at distances of 14, 20, 26, 32 and then 14
      // again. With 4 cars, i = 1 gives a = 1.57 and r = 20: position (20, 0, 0) and a yaw of 270
      // degrees, facing the player at the origin.
      const float a = 6.283f * static_cast<float>(i) / static_cast<float>(std::max(cops, 1));
      const float r = 14.0f + 6.0f * static_cast<float>(i % 4);
      GameObject* cop = Car("CopCar", {std::sin(a) * r, 0, std::cos(a) * r}, a * 57.3f + 180.0f,
                            copBody, copRoof, true);
      cop->SetTag("Cop");
      auto* d = cop->AddComponent<DemoDriver>();
      // Slower than the player's 14, so a player driving straight away gains 1.5 units a second,
      // until Respawn brings the car back.
      d->speed = 12.5f;
      d->turnRate = 80.0f;
      d->target = player;
    }

    GameObject* rig = GameObject::Create("Main Camera");
    rig->SetTag("MainCamera");
    rig->transform().SetRotation(Euler(52, 0, 0));
    auto* camera = rig->AddComponent<Camera>();
    camera->orthographicSize = 16;
    camera->backgroundColor = Color::Hex(0x8cc84b);
    rig->AddComponent<DemoCameraRig>()->target = player;

    GameObject* round = GameObject::Create("Round");
    round->AddComponent<DemoRound>();
    Hud(round);
  });
}

}  // namespace debug
