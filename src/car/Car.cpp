#include "car/Car.h"

#include <fmt/format.h>

#include "car/CarItem.h"

namespace CarSystem {

Car::Car(std::shared_ptr<IEngine> engine, std::shared_ptr<ITires> tires,
         std::shared_ptr<ISteering> steering)
    : m_Engine(std::move(engine)), m_Tires(std::move(tires)), m_Steering(std::move(steering)) {}

std::string Car::ToString() const {
  return fmt::format(
      "MaxPower: {}\nSlippingPower: {}\nMaxVelocity: {}\nRotationSpeed: {}\nMaxRotationSpeed: "
      "{}\nFriction: {}\nSlippingFriction: {}\n",
      GetMaxPower(), GetSlippingPower(), GetMaxVelocity(), GetRotationSpeed(),
      GetMaxRotationSpeed(), GetFriction(), GetSlippingFriction());
}

std::unique_ptr<ICar> BuildCar(const EngineProperty& engine, const TiresProperty& tires,
                               const SteeringProperty& steering) {
  return std::make_unique<Car>(std::make_shared<Engine>(engine, 1.0f, 1.0f),
                               std::make_shared<Tires>(tires),
                               std::make_shared<Steering>(steering, 1.0f, 1.0f));
}

std::unique_ptr<ICar> BuildCar(const CarItem& item) {
  auto engine = std::make_shared<Engine>(*item.Engine, item.MaxPowerK(), item.MaxVelK());
  auto steering =
      std::make_shared<Steering>(*item.Steering, item.RotationSpeedK(), item.MaxRotationSpeedK());
  auto tires = std::make_shared<Tires>(*item.Tires);
  return std::make_unique<Car>(std::move(engine), std::move(tires), std::move(steering));
}

}  // namespace CarSystem
