#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"

struct CarItem;
namespace engine {
class Transform;
}

// Owns the player's car object: copies the selected car's template into the scene, builds its
// driving values from the definition and its upgrade levels, hands it to the camera rig (by the
// rig's "AddPlayer" and "RemoveTarget" messages) and announces it.
class CarInstantiator : public engine::ComponentOf<CarInstantiator> {
 public:
  static inline engine::Event<engine::GameObject*> onCarInstantiated;

  void Awake() override;
  void OnEnable() override;
  void Start() override;

  // Spawns a copy of the item's template under this object; null when it has no template.
  engine::GameObject* InstantiateCar(CarItem* carItem);
  void AddToCameraRig(engine::Transform* trans);
  void RemoveFromCameraRig(engine::Transform* trans);
  void DestroyCurrentCar();
  // The car to spawn next; the car on screen stays until then.
  void ChangeCar(CarItem* carItem) { m_SelectedCar = carItem; }
  void InstantiatePlayer();

  void OnCarMenuOpened() { DestroyCurrentCar(); }
  void OnCarMenuClosed();

  // Gives a spawned car the driving values of the definition at its current upgrade levels.
  static void ApplyProperties(engine::GameObject* newCar, const CarItem& carItem);
  // The definition flagged as selected, else the starter car; null when none can be loaded.
  static CarItem* SelectedCarItem();

  CarItem* selectedCar() const { return m_SelectedCar; }
  engine::GameObject* instantiatedCar() const { return m_InstantiatedCar.Get(); }

 private:
  CarItem* m_SelectedCar = nullptr;
  // The camera rig object; reached by the messages its camera control answers.
  engine::Ref<engine::GameObject> cameraRig;
  engine::Ref<engine::GameObject> m_InstantiatedCar;
};
