/*
 * Builds car models out of an engine, tires and steering, and recycles discarded ones. Both
 * BuildCar overloads make the three parts as temporaries and pass them to Assemble, which
 * overwrites a spare car if there is one and allocates otherwise. KeepForReuse fills that store
 * and admits a car only after Refittable has approved its parts, which is what makes the unchecked
 * casts in Refit valid.
 */
#include "car/Car.h"

#include <typeinfo>

#include <fmt/format.h>

#include "car/CarItem.h"
#include "platform/core/SpareBuffers.h"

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

namespace {
template <typename Part, typename Interface>
bool PlainAndUnshared(const std::shared_ptr<Interface>& part) {
  // The null test has to come first because the part is dereferenced after it. Comparing the
  // dynamic type for equality also turns down classes derived from Part, which an assignment of a
  // plain Part would only partly overwrite.
  return part && part.use_count() == 1 && typeid(*part) == typeid(Part);
}

using SpareCars = engine::SpareObjects<std::unique_ptr<Car>>;

std::unique_ptr<ICar> Assemble(const Engine& engine, const Tires& tires, const Steering& steering) {
  if (std::unique_ptr<Car> car = SpareCars::Take()) {
    car->Refit(engine, tires, steering);
    return car;
  }
  return std::make_unique<Car>(std::make_shared<Engine>(engine), std::make_shared<Tires>(tires),
                               std::make_shared<Steering>(steering));
}
}  // namespace

bool Car::Refittable() const {
  return PlainAndUnshared<Engine>(m_Engine) && PlainAndUnshared<Tires>(m_Tires) &&
         PlainAndUnshared<Steering>(m_Steering);
}

// Assigns into the existing part objects, so the pointers stay the same and nothing is allocated.
void Car::Refit(const Engine& engine, const Tires& tires, const Steering& steering) {
  *static_cast<Engine*>(m_Engine.get()) = engine;
  *static_cast<Tires*>(m_Tires.get()) = tires;
  *static_cast<Steering*>(m_Steering.get()) = steering;
}

std::unique_ptr<ICar> BuildCar(const EngineProperty& engine, const TiresProperty& tires,
                               const SteeringProperty& steering) {
  return Assemble(Engine(engine, 1.0f, 1.0f), Tires(tires), Steering(steering, 1.0f, 1.0f));
}

std::unique_ptr<ICar> BuildCar(const CarItem& item) {
  return Assemble(Engine(*item.Engine, item.MaxPowerK(), item.MaxVelK()), Tires(*item.Tires),
                  Steering(*item.Steering, item.RotationSpeedK(), item.MaxRotationSpeedK()));
}

void KeepForReuse(std::unique_ptr<ICar> car) {
  auto* plain = dynamic_cast<Car*>(car.get());
  // Returning here leaves the car in the parameter, which destroys it; ownership is released only
  // once the checks have passed.
  if (!plain || typeid(*plain) != typeid(Car) || !plain->Refittable()) return;
  SpareCars::Give(std::unique_ptr<Car>(static_cast<Car*>(car.release())));
}

}  // namespace CarSystem
