#pragma once

#include <memory>
#include <string>

#include "car/Engine.h"
#include "car/Steering.h"
#include "car/Tires.h"

struct CarItem;

namespace CarSystem {

// The seven driving values of a car and the parts they come from.
class ICar {
 public:
  virtual ~ICar() = default;
  virtual float GetMaxPower() const = 0;
  virtual float GetSlippingPower() const = 0;
  virtual float GetMaxVelocity() const = 0;
  virtual float GetRotationSpeed() const = 0;
  virtual float GetMaxRotationSpeed() const = 0;
  virtual float GetFriction() const = 0;
  virtual float GetSlippingFriction() const = 0;
  // The parts themselves, to adjust and reset. Shared so that a timed effect that holds a part
  // keeps it valid even when the car model is replaced meanwhile.
  virtual std::shared_ptr<IEngine> GetEngine() const = 0;
  virtual std::shared_ptr<ITires> GetTires() const = 0;
  virtual std::shared_ptr<ISteering> GetSteering() const = 0;
  virtual std::string ToString() const = 0;
};

class Car : public ICar {
 public:
  Car(std::shared_ptr<IEngine> engine, std::shared_ptr<ITires> tires,
      std::shared_ptr<ISteering> steering);

  float GetMaxPower() const override { return m_Engine->MaxPower(); }
  float GetSlippingPower() const override { return m_Engine->SlippingPower(); }
  float GetMaxVelocity() const override { return m_Engine->MaxVelocity(); }
  float GetRotationSpeed() const override { return m_Steering->RotationSpeed(); }
  float GetMaxRotationSpeed() const override { return m_Steering->MaxRotationSpeed(); }
  float GetFriction() const override { return m_Tires->Friction(); }
  float GetSlippingFriction() const override { return m_Tires->SlippingFriction(); }
  std::shared_ptr<IEngine> GetEngine() const override { return m_Engine; }
  std::shared_ptr<ITires> GetTires() const override { return m_Tires; }
  std::shared_ptr<ISteering> GetSteering() const override { return m_Steering; }
  std::string ToString() const override;

  // True when its parts are the plain ones and nothing else holds them, so that they can be
  // given new values without anyone seeing the change.
  bool Refittable() const;
  // Gives the parts (see Refittable) these values.
  void Refit(const Engine& engine, const Tires& tires, const Steering& steering);

 private:
  std::shared_ptr<IEngine> m_Engine;
  std::shared_ptr<ITires> m_Tires;
  std::shared_ptr<ISteering> m_Steering;
};

// A car with all multipliers 1 from three property assets (the default car of a template).
std::unique_ptr<ICar> BuildCar(const EngineProperty& engine, const TiresProperty& tires,
                               const SteeringProperty& steering);
// The player's car from a definition at its current upgrade levels.
std::unique_ptr<ICar> BuildCar(const CarItem& item);
// A car that is done with, kept for the next BuildCar when nothing else holds its parts (else
// freed): police cars build one each, and hundreds come and go in a round.
void KeepForReuse(std::unique_ptr<ICar> car);

}  // namespace CarSystem
