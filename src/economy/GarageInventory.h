#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

struct CarItem;

// The cars of the game: loads the car definitions once per process, merges the player's saved
// state of each into them (owned, selected, upgrade levels, statistics), orders them by tier and
// selects the car to drive. The data manager stores the list at every game over and at quit.
// The list and the selection outlive the component; a later one neither reloads nor reselects.
class GarageInventory : public engine::ComponentOf<GarageInventory> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  static inline engine::Event<CarItem*> onSelectCar;

  static inline std::string CarPropertiesFolder = "CarProperties/";
  static inline std::vector<CarItem*> allCars;
  static inline bool hasLoaded = false;

  // The car selected when no car carries the `Selected` flag.
  CarItem* defaultCarItem = nullptr;

  static CarItem* SelectedCar() { return m_SelectedCar; }
  static void SetSelectedCar(CarItem* car);
  // The first car of the list flagged as selected, or null.
  static CarItem* GetSelectedCar();

  void Start() override;
  // Loads the definitions and merges the saved records; false (definitions as they are) when
  // there is no game data.
  bool LoadInventory();

 private:
  static inline CarItem* m_SelectedCar = nullptr;
};
