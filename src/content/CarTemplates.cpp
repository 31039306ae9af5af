#include "content/CarTemplates.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "abilities/NearMissShield.h"
#include "base/Tags.h"
#include "car/AICarController.h"
#include "car/BoostEffect.h"
#include "car/CarItem.h"
#include "car/CarModifier.h"
#include "car/CarMovement.h"
#include "car/ContactParticles.h"
#include "car/ForwardCarController.h"
#include "car/Health.h"
#include "car/PlayerCarController.h"
#include "car/SkidMarks.h"
#include "car/WheelAnimation.h"
#include "content/ComponentRegistry.h"
#include "content/ContentHelpers.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Prefabs.h"
#include "platform/gfx/FlashingLight.h"
#include "platform/gfx/MeshRenderer.h"
#include "platform/gfx/ParticleSystem.h"
#include "platform/gfx/TrailRenderer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/Rigidbody.h"
#include "services/ColourSafeShape.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec3;
using nlohmann::json;

constexpr const char* kDustTemplate = "Effects/CarDust";
constexpr const char* kPoliceFile = "CarTemplates/PoliceCars";
constexpr const char* kTrafficFile = "CarTemplates/TrafficCars";

// Shared tunables of every car template (CarTemplates/Common).
struct Common {
  json data;
  engine::MaterialPtr tire, hub, cabin, lampOff;

  explicit Common(json j) : data(std::move(j)) {
    tire = engine::MakeMaterial(wheel().at("color").get<Color>(), engine::Shading::Lit, "Tire");
    hub = engine::MakeMaterial(wheel().at("hubColor").get<Color>(), engine::Shading::Lit, "Hub");
    cabin = engine::MakeMaterial(data.at("cabinColor").get<Color>(), engine::Shading::Lit, "Glass");
    lampOff = engine::MakeMaterial(Color(0.8f, 0.1f, 0.1f), engine::Shading::Emissive, "Lamp");
  }
  const json& wheel() const { return data.at("wheel"); }
};

// The look of one car: its body size, cabin and colours.
struct Look {
  Vec3 size;
  Vec3 cabin;
  engine::MaterialPtr body;
  engine::MaterialPtr stripe;  // police livery; may be null

  static Look From(const json& j) {
    Look look{j.at("size").get<Vec3>(), j.at("cabin").get<Vec3>(),
              engine::MakeMaterial(j.at("bodyColor").get<Color>(), engine::Shading::Lit, "Body"),
              nullptr};
    if (j.contains("stripeColor"))
      look.stripe =
          engine::MakeMaterial(j.at("stripeColor").get<Color>(), engine::Shading::Lit, "Stripe");
    return look;
  }
};

GameObject* Box(GameObject* parent, const char* name, const Vec3& position, const Vec3& scale,
                const engine::MaterialPtr& material,
                engine::MeshKind mesh = engine::MeshKind::Box) {
  GameObject* part = GameObject::Create(name, parent);
  part->transform().SetLocalPosition(position);
  part->transform().SetLocalScale(scale);
  part->AddComponent<engine::MeshRenderer>(mesh, material);
  return part;
}

struct Wheels {
  std::vector<engine::Ref<GameObject>> front, rear, frontPivots;
};

// Four wheels, each under its own pivot; the front pivots steer, every wheel spins about its
// own X axis. The tire mesh is a cylinder laid on its side.
Wheels AddWheels(GameObject* car, const Look& look, const Common& common) {
  const json& w = common.wheel();
  const float radius = w.at("radius").get<float>();
  const float width = w.at("width").get<float>();
  const float x = look.size.x * 0.5f - w.at("inset").get<float>();
  const float z = look.size.z * 0.5f - w.at("axleFromEnd").get<float>();
  struct Corner {
    const char* pivot;
    const char* wheel;
    float x, z;
    bool front;
  };
  const Corner corners[] = {{"WheelPivotFL", "WheelFL", -x, z, true},
                            {"WheelPivotFR", "WheelFR", x, z, true},
                            {"WheelPivotRL", "WheelRL", -x, -z, false},
                            {"WheelPivotRR", "WheelRR", x, -z, false}};
  Wheels wheels;
  for (const Corner& c : corners) {
    GameObject* pivot = GameObject::Create(c.pivot, car);
    pivot->transform().SetLocalPosition({c.x, radius, c.z});
    GameObject* wheel = GameObject::Create(c.wheel, pivot);
    GameObject* tire = Box(wheel, "Tire", Vec3(0.0f), {2 * radius, width, 2 * radius}, common.tire,
                           engine::MeshKind::Cylinder);
    tire->transform().SetLocalRotation(engine::Euler(0, 0, 90));
    // An off-centre hub cap makes the spin visible.
    Box(wheel, "Hub", {c.x < 0 ? -width * 0.5f : width * 0.5f, radius * 0.45f, 0.0f},
        Vec3(0.04f, radius * 0.5f, radius * 0.5f), common.hub);
    (c.front ? wheels.front : wheels.rear).push_back(wheel);
    if (c.front) wheels.frontPivots.push_back(pivot);
  }
  return wheels;
}

// The body, cabin and livery: visible parts only, shared by drivable cars and garage models.
Wheels AddLook(GameObject* car, const Look& look, const Common& common) {
  const float radius = common.wheel().at("radius").get<float>();
  // The body rides on the wheels: from half the wheel height to the car's height.
  const float bodyBottom = radius * 0.6f;
  const float bodyHeight = look.size.y - look.cabin.y - bodyBottom;
  Box(car, "Body", {0, bodyBottom + bodyHeight * 0.5f, 0}, {look.size.x, bodyHeight, look.size.z},
      look.body);
  Box(car, "Cabin", {0, look.size.y - look.cabin.y * 0.5f, -look.size.z * 0.06f}, look.cabin,
      common.cabin);
  if (look.stripe)
    Box(car, "Stripe", {0, bodyBottom + bodyHeight * 0.55f, 0},
        {look.size.x + 0.02f, bodyHeight * 0.3f, look.size.z * 0.7f}, look.stripe);
  return AddWheels(car, look, common);
}

void AddCameraPosition(GameObject* car, const Common& common) {
  const json& c = common.data.at("cameraPosition");
  GameObject* camera = GameObject::Create("CameraPosition", car);
  camera->transform().SetLocalPosition(c.at("position").get<Vec3>());
  camera->transform().SetLocalRotation(engine::Euler(c.at("pitch").get<float>(), 0, 0));
}

void AddSkidMarks(GameObject* car, const Look& look, const Common& common) {
  const json& s = common.data.at("skidMarks");
  const json& w = common.wheel();
  const float x = look.size.x * 0.5f - w.at("inset").get<float>();
  const float z = look.size.z * 0.5f - w.at("axleFromEnd").get<float>();
  auto* skids = car->AddComponent<SkidMarks>();
  skids->skidsAngleActivation = s.at("activationAngle").get<float>();
  for (const float side : {-x, x}) {
    GameObject* mark = GameObject::Create(side < 0 ? "SkidMarkL" : "SkidMarkR", car);
    mark->transform().SetLocalPosition({side, 0.02f, -z});
    auto* trail = mark->AddComponent<engine::TrailRenderer>();
    trail->emitting = false;
    trail->time = s.at("time").get<float>();
    trail->width = s.at("width").get<float>();
    trail->minVertexDistance = s.at("minVertexDistance").get<float>();
    trail->color = s.at("color").get<Color>();
    skids->trailRenderers.push_back(trail);
  }
}

// Rigid body, box collider with the tires' friction, driving, wheels, skid marks, dust.
GameObject* DrivableCar(const std::string& name, const json& tunables, const Look& look,
                        const EngineProperty& engineProps, const SteeringProperty& steeringProps,
                        const TiresProperty& tiresProps, const Common& common) {
  GameObject* car = engine::Engine::Current().CreateTemplate(name);
  const json& rb = common.data.at("rigidbody");
  auto* body = car->AddComponent<engine::Rigidbody>();
  body->SetMass(tunables.at("mass").get<float>());
  body->SetDrag(rb.at("drag").get<float>());
  body->SetAngularDrag(rb.at("angularDrag").get<float>());
  // Upright always; the heading is free, turned by the movement's yaw rate and by knocks.
  body->SetConstraints(engine::RigidbodyConstraints::FreezeRotationX |
                       engine::RigidbodyConstraints::FreezeRotationZ);
  // A centre of mass down at the road keeps the push and the grip from pitching the body, which
  // would load the front and rear tires unevenly and yaw the car by itself.
  body->SetCenterOfMass({0.0f, rb.at("centerOfMassHeight").get<float>(), 0.0f});
  auto* collider =
      car->AddComponent<engine::BoxCollider>(look.size, Vec3(0.0f, look.size.y * 0.5f, 0.0f));
  collider->SetSharedMaterial(std::make_shared<engine::PhysicMaterial>(
      engine::PhysicMaterial{name + "/Material", tiresProps.Friction, tiresProps.Friction,
                             common.data.at("bounciness").get<float>()}));

  auto* movement = car->AddComponent<CarMovement>(engineProps, tiresProps, steeringProps,
                                                  tunables.value("boostingPower", 0.0f));
  movement->slippingAngle = common.data.at("slippingAngle").get<float>();
  car->AddComponent<CarModifier>();

  const Wheels wheels = AddLook(car, look, common);
  const json& wa = common.data.at("wheelAnimation");
  auto* animation = car->AddComponent<WheelAnimation>();
  animation->frontWheels = wheels.front;
  animation->rearWheels = wheels.rear;
  animation->frontWheelParents = wheels.frontPivots;
  animation->wheelAnimationRotatingSpeed = wa.at("rotatingSpeed").get<int>();
  animation->wheelAnimationTurningAngle = wa.at("turningAngle").get<int>();
  AddSkidMarks(car, look, common);
  // The dust puff left where a car touches something; it removes itself once faded.
  car->AddComponent<ContactParticles>()->ParticleTemplate = engine::Prefabs::Load(kDustTemplate);
  AddCameraPosition(car, common);
  return car;
}

void AddBoost(GameObject* car, const Look& look, const Common& common) {
  const json& b = common.data.at("boost");
  GameObject* flame = GameObject::Create("BoostParticles", car);
  flame->transform().SetLocalPosition({0, look.size.y * 0.35f, -look.size.z * 0.5f});
  flame->transform().SetLocalRotation(engine::Euler(-90, 0, 0));  // emits backwards
  auto* particles = flame->AddComponent<engine::ParticleSystem>();
  particles->playOnAwake = false;
  particles->loop = true;
  particles->burst = b.at("burst").get<int>();
  particles->rate = b.at("rate").get<float>();
  particles->startLifetime = b.at("lifetime").get<float>();
  particles->startSpeed = b.at("speed").get<float>();
  particles->startSize = b.at("size").get<float>();
  particles->spread = 15.0f;
  particles->startColor = b.at("color").get<Color>();
  particles->endColor = Color(1.0f, 0.2f, 0.05f, 0.0f);
  auto* effect = car->AddComponent<BoostEffect>();
  effect->boostEffect = flame;
  effect->activeTime = b.at("activeTime").get<float>();
}

void BuildPlayerCar(const CarItem& item, const json& tunables, const Common& common) {
  engine::Engine& engine = engine::Engine::Current();
  const Look look = Look::From(tunables);
  GameObject* car = DrivableCar(item.CarTemplate, tunables, look, *item.Engine, *item.Steering,
                                *item.Tires, common);
  car->SetTag(Tags::PLAYER_TAG);
  car->AddComponent<PlayerCarController>();
  car->AddComponent<Health>();
  car->AddComponent<NearMissShield>();
  AddBoost(car, look, common);

  if (!item.Model.empty() && !engine.FindTemplate(item.Model))
    AddLook(engine.CreateTemplate(item.Model), look, common);
}

void AddLightBar(GameObject* car, const Look& look, const Common& common) {
  const json& bar = common.data.at("lightBar");
  const Vec3 size = bar.at("size").get<Vec3>();
  GameObject* lights = GameObject::Create("LightBar", car);
  lights->transform().SetLocalPosition({0, look.size.y + size.y * 0.5f, -look.size.z * 0.06f});
  for (const float side : {-1.0f, 1.0f}) {
    GameObject* lamp = Box(lights, side < 0 ? "LampL" : "LampR", {side * size.x * 0.25f, 0, 0},
                           {size.x * 0.5f, size.y, size.z}, common.lampOff);
    auto* flashing = lamp->AddComponent<engine::FlashingLight>();
    flashing->period = bar.at("period").get<float>();
    flashing->phase = side < 0 ? 0.0f : 0.5f;
  }
}

// A dark cross on the bonnet, shown in the colour-safe mode: police cars then differ from the
// player's car by shape, not only by their colours and lights.
void AddColourSafeMark(GameObject* car, const Look& look, const Common& common) {
  const json& mark = common.data.at("colourSafeMark");
  const Vec3 size = mark.at("size").get<Vec3>();
  GameObject* cross = GameObject::Create("ColourSafeMark", car);
  cross->transform().SetLocalPosition({0, look.size.y + size.y * 0.5f, look.size.z * 0.3f});
  const auto material =
      engine::MakeMaterial(mark.at("color").get<Color>(), engine::Shading::Lit, "ColourSafeMark");
  for (const float turn : {45.0f, -45.0f})
    Box(cross, turn > 0 ? "BarA" : "BarB", Vec3(0), size, material)
        ->transform()
        .SetLocalRotation(engine::Euler(0, turn, 0));
  cross->SetActive(false);
  car->AddComponent<ColourSafeShape>()->safeShape = cross;
}

void BuildPoliceCar(const json& tunables, const Common& common) {
  const Look look = Look::From(tunables);
  GameObject* car = DrivableCar(
      tunables.at("name").get<std::string>(), tunables, look,
      *engine::Assets::Load<EngineProperty>(tunables.at("engine").get<std::string>()),
      *engine::Assets::Load<SteeringProperty>(tunables.at("steering").get<std::string>()),
      *engine::Assets::Load<TiresProperty>(tunables.at("tires").get<std::string>()), common);
  car->SetTag(Tags::COPCAR_TAG);
  car->AddComponent<AICarController>()->updateFreq = tunables.at("updateFreq").get<int>();
  AddLightBar(car, look, common);
  AddColourSafeMark(car, look, common);
  // Passing through this zone and out again is a near miss.
  GameObject* zone = GameObject::Create("NearMissZone", car);
  const Vec3 zoneSize = tunables.at("nearMissZone").get<Vec3>();
  // Raised off the road so that it only meets cars, never the ground.
  auto* trigger =
      zone->AddComponent<engine::BoxCollider>(zoneSize, Vec3(0, zoneSize.y * 0.5f + 0.1f, 0));
  trigger->SetIsTrigger(true);
}

void BuildTrafficCar(const json& tunables, const Common& common) {
  const Look look = Look::From(tunables);
  GameObject* car = DrivableCar(
      tunables.at("name").get<std::string>(), tunables, look,
      *engine::Assets::Load<EngineProperty>(tunables.at("engine").get<std::string>()),
      *engine::Assets::Load<SteeringProperty>(tunables.at("steering").get<std::string>()),
      *engine::Assets::Load<TiresProperty>(tunables.at("tires").get<std::string>()), common);
  car->AddComponent<ForwardCarController>();
  // It never steers, so its wheels stay pointing ahead.
  car->GetComponent<WheelAnimation>()->LockAngle = true;
}

std::vector<GameObject*> TemplatesListedIn(const char* file) {
  BuildCarTemplates();
  std::vector<GameObject*> out;
  for (const json& entry : engine::Assets::ReadJson(file))
    if (GameObject* t = engine::Engine::Current().FindTemplate(entry.at("name").get<std::string>()))
      out.push_back(t);
  return out;
}

// Tunables errors surface as asset errors naming the file.
template <typename Build>
void WithFile(const char* file, Build build) {
  try {
    build(engine::Assets::ReadJson(file));
  } catch (const nlohmann::json::exception& e) {
    throw engine::AssetError("asset " + engine::Assets::FileOf(file).string() + ": " + e.what());
  } catch (const std::invalid_argument& e) {
    throw engine::AssetError("asset " + engine::Assets::FileOf(file).string() + ": " + e.what());
  }
}

}  // namespace

void BuildCarTemplates() {
  RegisterComponentTypes();
  engine::Engine& engine = engine::Engine::Current();
  WithFile("CarTemplates/Common", [&](const json& commonJson) {
    const Common common(commonJson);
    WithFile("CarTemplates/PlayerCars", [&](const json& players) {
      for (const CarItem* item : engine::Assets::LoadAll<CarItem>("CarProperties/Cars/")) {
        if (engine.FindTemplate(item->CarTemplate)) continue;
        BuildPlayerCar(*item, players.at(item->CarTemplate), common);
      }
    });
    WithFile(kPoliceFile, [&](const json& police) {
      for (const json& entry : police)
        if (!engine.FindTemplate(entry.at("name").get<std::string>()))
          BuildPoliceCar(entry, common);
    });
    WithFile(kTrafficFile, [&](const json& traffic) {
      for (const json& entry : traffic)
        if (!engine.FindTemplate(entry.at("name").get<std::string>()))
          BuildTrafficCar(entry, common);
    });
  });
}

std::vector<GameObject*> PoliceCarTemplates() { return TemplatesListedIn(kPoliceFile); }
std::vector<GameObject*> TrafficCarTemplates() { return TemplatesListedIn(kTrafficFile); }

}  // namespace content
