/*
 * Spawns the player's car and connects it to the camera. Start picks the definition;
 * InstantiateCar copies its template, fits the driving values and raises onCarInstantiated, and
 * its caller then passes the new transform to the rig found in Awake. Later spawns, from the
 * onInstantiatePlayer event or the closing car menu, reuse m_SelectedCar, which ChangeCar may have
 * replaced by then.
 */
#include "car/CarInstantiator.h"

#include "base/RoundEvents.h"
#include "base/Tags.h"
#include "car/Car.h"
#include "car/CarItem.h"
#include "car/CarMovement.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {
constexpr const char* kCarsFolder = "CarProperties/Cars/";
constexpr const char* kStarterCar = "CarProperties/Cars/01_KorvoMambaItem";
}  // namespace

void CarInstantiator::Awake() {
  cameraRig = engine::Engine::Current().FindWithTag(Tags::CAMERARIG_TAG);
}

void CarInstantiator::OnEnable() {
  Listen(RoundEvents::onInstantiatePlayer, &CarInstantiator::InstantiatePlayer);
}

void CarInstantiator::Start() {
  m_SelectedCar = SelectedCarItem();
  if (!m_SelectedCar) return;
  engine::Log::Info("<CarInstantiator> Instantiating car: " + m_SelectedCar->DisplayName);
  engine::GameObject* car = InstantiateCar(m_SelectedCar);
  if (car) AddToCameraRig(&car->transform());
}

CarItem* CarInstantiator::SelectedCarItem() {
  // Both loads are inside the try, so an AssetError from either ends as a logged null and Start
  // spawns nothing.
  try {
    // If several cars are flagged, the first one in the loaded order wins.
    for (CarItem* car : engine::Assets::LoadAll<CarItem>(kCarsFolder))
      if (car->Selected) return car;
    return engine::Assets::Load<CarItem>(kStarterCar);
  } catch (const engine::AssetError& e) {
    engine::Log::Error(std::string("<CarInstantiator> ") + e.what());
    return nullptr;
  }
}

engine::GameObject* CarInstantiator::InstantiateCar(CarItem* carItem) {
  // A null item and a missing template share one exit, so InstantiatePlayer can pass m_SelectedCar
  // without testing it.
  engine::GameObject* carTemplate = carItem ? carItem->GetCarTemplate() : nullptr;
  if (!carTemplate) {
    engine::Log::Error("<CarInstantiator> InstantiateCar: no car template to spawn");
    return nullptr;
  }
  const engine::Transform& placement = carTemplate->transform();
  engine::GameObject* newCar =
      engine::Instantiate(*carTemplate, placement.position(), placement.rotation());
  newCar->SetParent(&gameObject(), true);
  // This has to precede the event, so that listeners receive a car that already has its upgraded
  // values.
  ApplyProperties(newCar, *carItem);
  m_InstantiatedCar = newCar;
  onCarInstantiated.Raise(newCar);
  return newCar;
}

void CarInstantiator::ApplyProperties(engine::GameObject* newCar, const CarItem& carItem) {
  CarMovement* movement = newCar->GetComponent<CarMovement>();
  if (!movement) {
    engine::Log::Error("<CarInstantiator> " + newCar->name() + " has no CarMovement");
    return;
  }
  // Replaces the model the movement holds, such as the one with all multipliers 1 that its Awake
  // builds.
  movement->SetTheCar(CarSystem::BuildCar(carItem));
}

void CarInstantiator::AddToCameraRig(engine::Transform* trans) {
  engine::GameObject* rig = cameraRig.Get();
  if (!rig) {
    engine::Log::Error("<CarInstantiator> AddToCameraRig: cameraRig is null");
    return;
  }
  rig->SendMessage("AddPlayer", trans);
}

void CarInstantiator::RemoveFromCameraRig(engine::Transform* trans) {
  engine::GameObject* rig = cameraRig.Get();
  if (!rig) {
    engine::Log::Error("<CarInstantiator> RemoveFromCameraRig: cameraRig is null");
    return;
  }
  rig->SendMessage("RemoveTarget", trans);
}

void CarInstantiator::DestroyCurrentCar() {
  engine::GameObject* car = m_InstantiatedCar.Get();
  if (!car) return;
  // The rig is told first, while the transform it has to drop still belongs to a live object.
  RemoveFromCameraRig(&car->transform());
  engine::Destroy(car);
}

void CarInstantiator::OnCarMenuClosed() { InstantiatePlayer(); }

void CarInstantiator::InstantiatePlayer() {
  engine::GameObject* car = InstantiateCar(m_SelectedCar);
  if (car) AddToCameraRig(&car->transform());
}
