#include "HandlingDrives.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

#include "car/CarController.h"
#include "car/CarDeathEffectScript.h"
#include "car/CarExplodeScript.h"
#include "car/CarMovement.h"
#include "platform/core/Engine.h"
#include "platform/core/Prefabs.h"
#include "platform/physics/Rigidbody.h"
#include "round/CopCarScript.h"

namespace handling {

namespace {

using engine::Vec3;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kThrottleTime = 4.0f;
// Lifting off after full throttle: only the ground's friction and the drag slow the car.
constexpr float kCoastTime = 4.0f;
// Straight at full throttle before a manoeuvre: every car is at its top speed well before.
constexpr float kLeadIn = 2.5f;
constexpr float kTurnTime = 3.0f;
constexpr float kReleaseTime = 2.0f;
constexpr float kSlalomHalfPeriod = 0.5f;
constexpr int kSlalomHalves = 6;
constexpr float kSlalomRelease = 1.5f;
// Police cars on oil: friction 0.2 and their controller off for 2 s.
constexpr float kOilFriction = 0.2f;
constexpr float kOilTime = 2.0f;
constexpr float kAfterOil = 2.5f;
constexpr float kRamTime = 5.0f;
// The rammer starts this far to the standing car's left, aimed a little ahead of its middle.
constexpr float kRamRunUp = 30.0f;
constexpr float kRamAimAhead = 1.0f;
constexpr float kAfterLaunch = 4.5f;
// The wreck push of police cars and of the player's car.
constexpr float kWreckForce = 500000.0f;

// Steers and throttles by script in place of a car's own controller: the drive step is the
// controllers' own (CarController's); the steering of each frame is set from outside.
class ScriptedDriver : public engine::ComponentOf<ScriptedDriver, CarController> {
 public:
  void Steer() override {
    CarMovement* movement = m_Car.Get();
    if (!movement) return;
    if (steer == 0) {
      movement->DeAccelRotation();
    } else {
      movement->TurnRight(steer);
    }
  }
  int steer = 0;  // +1 right, -1 left, 0 no input
};

float Heading(const engine::GameObject& object) {
  const Vec3 f = object.transform().forward();
  return std::atan2(f.x, f.z) * engine::kRadToDeg;
}

// The arena's ground blocks, 5 x 5 around the origin, as the arena lays them out.
void LayGround() {
  const engine::GameObject* block = engine::Prefabs::Load("Arena/Ground");
  for (int i = -2; i <= 2; ++i)
    for (int j = -2; j <= 2; ++j)
      engine::Instantiate(*block, Vec3(100.0f * i, 0.0f, 100.0f * j), engine::Quat(1, 0, 0, 0));
}

struct DrivenCar {
  engine::GameObject* object;
  ScriptedDriver* driver;
  CarMovement* movement;
  engine::Rigidbody* body;
};

// A copy of the template whose own controller and police rules (a police car dies touching
// another) are off, driven by script.
DrivenCar Spawn(const engine::GameObject& car, const Vec3& position, float heading) {
  engine::GameObject* object = engine::Instantiate(car, position, engine::Euler(0, heading, 0));
  for (CarController* own : object->GetComponents<CarController>()) own->SetEnabled(false);
  if (auto* police = object->GetComponent<CopCarScript>()) police->SetEnabled(false);
  auto* driver = object->AddComponent<ScriptedDriver>();
  return {object, driver, object->GetComponent<CarMovement>(),
          object->GetComponent<engine::Rigidbody>()};
}

// Runs frames and samples the car every other frame.
class Recorder {
 public:
  Recorder(engine::Engine& engine, const DrivenCar& car)
      : m_engine(engine), m_car(car), m_lastHeading(Heading(*car.object)) {}

  // `seconds` of frames; `beforeFrame` runs before each.
  void Run(float seconds, const std::function<void()>& beforeFrame = {}) {
    const int frames = static_cast<int>(std::lround(seconds / kFrame));
    for (int i = 0; i < frames; ++i) {
      if (beforeFrame) beforeFrame();
      m_engine.Frame(kFrame);
      if (++m_frame % 2 == 0) Sample();
    }
  }

  Trace trace;

 private:
  void Sample() {
    const Vec3 position = m_car.object->transform().position();
    const Vec3 velocity = m_car.body->velocity();
    const float speed = std::hypot(velocity.x, velocity.z);
    const float heading = Heading(*m_car.object);
    const float travel = std::atan2(velocity.x, velocity.z) * engine::kRadToDeg;
    handling::Sample s;
    s.x = position.x;
    s.y = position.y;
    s.z = position.z;
    s.speed = speed;
    s.heading = heading;
    s.yawRate = engine::WrapAngle(heading - m_lastHeading) / kSampleTime;
    // The direction of travel of a car that hardly moves means nothing.
    s.slip = speed < 0.5f ? 0.0f : engine::WrapAngle(travel - heading);
    m_lastHeading = heading;
    trace.push_back(s);
  }

  engine::Engine& m_engine;
  DrivenCar m_car;
  float m_lastHeading;
  int m_frame = 0;
};

// The wreck push the game gives this kind of car, with its controls switched off as the game
// does: police cars through their wreck effect, the player's cars through their death effect,
// others (traffic) the same push by hand.
void Launch(const DrivenCar& car) {
  car.driver->SetEnabled(false);
  if (auto* wreck = car.object->GetComponent<CarExplodeScript>()) {
    wreck->RunEffect(kWreckForce);
  } else if (auto* death = car.object->GetComponent<CarDeathEffectScript>()) {
    death->Health_OnPlayerDeath();
  } else {
    const CarExplodeScript defaults;
    const engine::Transform& t = car.object->transform();
    car.body->SetConstraints(engine::RigidbodyConstraints::None);
    car.body->AddExplosionForce(kWreckForce, t.position() - t.forward() / 3.0f, defaults.radius,
                                defaults.lift);
  }
}

Trace DriveAlone(engine::Engine& engine, const engine::GameObject& template_, Manoeuvre manoeuvre,
                 const Vec3& start, float heading) {
  const DrivenCar car = Spawn(template_, start, heading);
  Recorder recorder(engine, car);
  switch (manoeuvre) {
    case Manoeuvre::FullThrottle:
      recorder.Run(kThrottleTime);
      car.driver->Controllable = false;
      recorder.Run(kCoastTime);
      break;
    case Manoeuvre::TurnRight:
    case Manoeuvre::TurnLeft:
      recorder.Run(kLeadIn);
      car.driver->steer = manoeuvre == Manoeuvre::TurnRight ? 1 : -1;
      recorder.Run(kTurnTime);
      car.driver->steer = 0;
      recorder.Run(kReleaseTime);
      break;
    case Manoeuvre::Slalom:
      recorder.Run(kLeadIn);
      for (int half = 0; half < kSlalomHalves; ++half) {
        car.driver->steer = half % 2 == 0 ? 1 : -1;
        recorder.Run(kSlalomHalfPeriod);
      }
      car.driver->steer = 0;
      recorder.Run(kSlalomRelease);
      break;
    case Manoeuvre::SpinOut:
      recorder.Run(kLeadIn);
      car.driver->SetEnabled(false);
      car.movement->SetFrictionForTime(kOilFriction, kOilTime);
      recorder.Run(kOilTime);
      car.driver->SetEnabled(true);
      recorder.Run(kAfterOil);
      break;
    case Manoeuvre::WreckLaunch:
      recorder.Run(kLeadIn);
      Launch(car);
      recorder.Run(kAfterLaunch);
      break;
    case Manoeuvre::Ram:
      break;
  }
  return recorder.trace;
}

Trace DriveRam(engine::Engine& engine, const engine::GameObject& template_,
               const engine::GameObject& rammerTemplate, const Vec3& start, float heading) {
  const DrivenCar car = Spawn(template_, start, heading);
  car.driver->Controllable = false;
  const DrivenCar rammer = Spawn(
      rammerTemplate, start + engine::Euler(0, heading, 0) * Vec3(-kRamRunUp, 0, kRamAimAhead),
      heading + 90.0f);
  Recorder recorder(engine, car);
  // The rammer drives until the hit and coasts after it.
  recorder.Run(kRamTime, [&] {
    if (glm::length(car.body->velocity()) > 0.2f) rammer.driver->Controllable = false;
  });
  return recorder.trace;
}

// --------------------------------------------------------------------------------- traits

// Sample index at a time from the start of the drive.
size_t At(float seconds) { return static_cast<size_t>(std::lround(seconds / kSampleTime)) - 1; }
float TimeOf(size_t index) { return static_cast<float>(index + 1) * kSampleTime; }

float Median(std::vector<float> values) {
  if (values.empty()) return 0.0f;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : 0.5f * (values[n / 2 - 1] + values[n / 2]);
}

// A quantity of the samples from one time to another (both included).
std::vector<float> Over(const Trace& trace, float from, float to,
                        const std::function<float(const Sample&)>& quantity) {
  std::vector<float> out;
  for (size_t i = At(from); i <= std::min(At(to), trace.size() - 1); ++i)
    out.push_back(quantity(trace[i]));
  return out;
}

float Horizontal(const Sample& a, const Sample& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Heading relative to the one the drive started with.
float HeadingOf(const Trace& trace, const Sample& s) {
  return engine::WrapAngle(s.heading - trace.front().heading);
}

// Where `s` lies from `origin`, along the starting heading (forward) and across it (to the
// right).
struct Along {
  float forward, right;
};
Along From(const Trace& trace, const Sample& origin, const Sample& s) {
  const float h = trace.front().heading * engine::kDegToRad;
  const float dx = s.x - origin.x, dz = s.z - origin.z;
  return {dx * std::sin(h) + dz * std::cos(h), dx * std::cos(h) - dz * std::sin(h)};
}

// Heading change from one time to another, counted through full turns.
float Turned(const Trace& trace, float from, float to) {
  float sum = 0.0f;
  for (size_t i = At(from) + 1; i <= At(to); ++i) sum += trace[i].yawRate * kSampleTime;
  return sum;
}

// What a player could feel, with room for a re-implementation that drives the same: top
// speeds within 3 %, times within 5 % (and a frame or two, the sampling), distances within 5 %
// (and half a metre), headings within 3 degrees over a manoeuvre, slip within 3 degrees and
// 10 %. The grip itself is held closer, to 3 % of the deceleration of a car coasting: the
// tires' friction is averaged with the ground's, so a tenth less grip in the tires is only
// about 6 % less friction on the road, and straight coasting is what any ground contact must
// give exactly (friction times weight, besides the body's drag).
constexpr Tolerance kDeceleration{0.05f, 0.03f};
constexpr Tolerance kSpeed{0.2f, 0.03f};
constexpr Tolerance kTime{0.05f, 0.05f};
constexpr Tolerance kDistance{0.5f, 0.05f};
constexpr Tolerance kHeading{3.0f, 0.0f};
constexpr Tolerance kYawRate{2.0f, 0.03f};
constexpr Tolerance kSlip{3.0f, 0.1f};
constexpr Tolerance kHeight{0.1f, 0.05f};

// Over the second after lifting off (every car still rolls then), clear of the speed's ripple
// at the cap when it lifted.
float CoastingDeceleration(const Trace& t) {
  const float from = kThrottleTime + 0.2f, to = kThrottleTime + 1.0f;
  return (t[At(from)].speed - t[At(to)].speed) / (to - from);
}

std::vector<Trait> ThrottleTraits(const Trace& t) {
  const float top =
      Median(Over(t, kThrottleTime - 1.0f, kThrottleTime, [](const Sample& s) { return s.speed; }));
  float reached = TimeOf(t.size() - 1);
  for (size_t i = 1; i < t.size(); ++i)
    if (t[i].speed >= 0.9f * top) {
      // Between the two samples, as the speed grows nearly linearly there.
      const float f = (0.9f * top - t[i - 1].speed) / (t[i].speed - t[i - 1].speed);
      reached = TimeOf(i - 1) + f * kSampleTime;
      break;
    }
  return {{"top speed (m/s)", top, kSpeed},
          {"time to 90 % of top speed (s)", reached, kTime},
          {"coasting deceleration (m/s2)", CoastingDeceleration(t), kDeceleration},
          {"heading at the end (deg)", HeadingOf(t, t.back()), {1.0f, 0.0f}}};
}

std::vector<Trait> TurnTraits(const Trace& t) {
  const float from = kLeadIn + kTurnTime - 1.5f, to = kLeadIn + kTurnTime;
  const float yawRate = Median(Over(t, from, to, [](const Sample& s) { return s.yawRate; }));
  const float speed = Median(Over(t, from, to, [](const Sample& s) { return s.speed; }));
  const float slip = Median(Over(t, from, to, [](const Sample& s) { return s.slip; }));
  const float radius = speed / std::max(std::fabs(yawRate) * engine::kDegToRad, 1e-3f);
  return {{"yaw rate in the turn (deg/s)", yawRate, kYawRate},
          {"turn radius (m)", radius, kDistance},
          {"slip in the turn (deg)", slip, kSlip},
          {"heading turned (deg)", Turned(t, kLeadIn, to), kHeading},
          {"slip after release (deg)", t.back().slip, kSlip},
          {"speed after release (m/s)", t.back().speed, kSpeed}};
}

std::vector<Trait> SlalomTraits(const Trace& t) {
  const Sample& start = t[At(kLeadIn)];
  float peakOffset = 0.0f, peakSlip = 0.0f;
  for (size_t i = At(kLeadIn); i < t.size(); ++i) {
    peakOffset = std::max(peakOffset, std::fabs(From(t, start, t[i]).right));
    peakSlip = std::max(peakSlip, std::fabs(t[i].slip));
  }
  return {{"peak lateral offset (m)", peakOffset, kDistance},
          {"lateral offset at the end (m)", From(t, start, t.back()).right, kDistance},
          {"progress (m)", From(t, start, t.back()).forward, kDistance},
          {"heading at the end (deg)", HeadingOf(t, t.back()), kHeading},
          {"peak slip (deg)", peakSlip, kSlip}};
}

std::vector<Trait> SpinOutTraits(const Trace& t) {
  const float oilEnd = kLeadIn + kOilTime;
  return {{"slide on the oil (m)", Horizontal(t[At(kLeadIn)], t[At(oilEnd)]), kDistance},
          {"speed when the oil ends (m/s)", t[At(oilEnd)].speed, kSpeed},
          {"heading turned on the oil (deg)", Turned(t, kLeadIn, oilEnd), kHeading},
          {"slip at the end (deg)", t.back().slip, kSlip},
          {"speed at the end (m/s)", t.back().speed, kSpeed}};
}

std::vector<Trait> RamTraits(const Trace& t) {
  size_t hit = t.size() - 1;
  float peak = 0.0f;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i].speed > 0.2f) hit = std::min(hit, i);
    peak = std::max(peak, t[i].speed);
  }
  return {{"time of the hit (s)", TimeOf(hit), kTime},
          {"peak speed of the rammed car (m/s)", peak, kSpeed},
          {"rammed car's displacement (m)", Horizontal(t.front(), t.back()), kDistance},
          {"rammed car's heading at the end (deg)", HeadingOf(t, t.back()), kHeading}};
}

std::vector<Trait> LaunchTraits(const Trace& t) {
  const size_t launch = At(kLeadIn);
  size_t peak = launch;
  for (size_t i = launch; i < t.size(); ++i)
    if (t[i].y > t[peak].y) peak = i;
  // Landing: the first upward kick beyond gravity's pull after the peak.
  auto climb = [&](size_t i) { return (t[i].y - t[i - 1].y) / kSampleTime; };
  size_t landing = t.size() - 1;
  for (size_t i = peak + 2; i < t.size(); ++i)
    if (climb(i) - climb(i - 1) > 1.0f) {
      landing = i;
      break;
    }
  return {{"peak height (m)", t[peak].y, kHeight},
          {"time in the air (s)", TimeOf(landing) - kLeadIn, kTime},
          {"distance at landing (m)", Horizontal(t[launch], t[landing]), kDistance},
          {"distance at the end (m)", Horizontal(t[launch], t.back()), kDistance},
          {"speed at the end (m/s)", t.back().speed, kSpeed}};
}

}  // namespace

const std::vector<ManoeuvreInfo>& Manoeuvres() {
  static const std::vector<ManoeuvreInfo> all = {
      {Manoeuvre::FullThrottle, "full_throttle",
       "full throttle from rest for 4 s, then 4 s coasting"},
      {Manoeuvre::TurnRight, "turn_right", "2.5 s straight, 3 s full right at speed, 2 s released"},
      {Manoeuvre::TurnLeft, "turn_left", "2.5 s straight, 3 s full left at speed, 2 s released"},
      {Manoeuvre::Slalom, "slalom",
       "2.5 s straight, then right and left by turns for 0.5 s each (six), 1.5 s released"},
      {Manoeuvre::SpinOut, "spin_out",
       "2.5 s straight, 2 s on oil (friction 0.2, no controller), 2.5 s driving straight on"},
      {Manoeuvre::Ram, "ram",
       "standing car rammed from its left by a police car from 30 m; the rammed car's trace"},
      {Manoeuvre::WreckLaunch, "wreck_launch", "2.5 s straight, the wreck push, 4.5 s after"},
  };
  return all;
}

Trace Drive(engine::Engine& engine, const engine::GameObject& car, Manoeuvre manoeuvre,
            const engine::GameObject& rammer, const Vec3& start, float heading) {
  LayGround();
  return manoeuvre == Manoeuvre::Ram ? DriveRam(engine, car, rammer, start, heading)
                                     : DriveAlone(engine, car, manoeuvre, start, heading);
}

std::vector<Trait> Traits(Manoeuvre manoeuvre, const Trace& trace) {
  if (trace.empty()) return {};
  switch (manoeuvre) {
    case Manoeuvre::FullThrottle:
      return ThrottleTraits(trace);
    case Manoeuvre::TurnRight:
    case Manoeuvre::TurnLeft:
      return TurnTraits(trace);
    case Manoeuvre::Slalom:
      return SlalomTraits(trace);
    case Manoeuvre::SpinOut:
      return SpinOutTraits(trace);
    case Manoeuvre::Ram:
      return RamTraits(trace);
    case Manoeuvre::WreckLaunch:
      return LaunchTraits(trace);
  }
  return {};
}

std::vector<std::string> Differences(Manoeuvre manoeuvre, const Trace& reference,
                                     const Trace& trace) {
  if (trace.size() != reference.size())
    return {fmt::format("{} samples, reference {}", trace.size(), reference.size())};
  const std::vector<Trait> expected = Traits(manoeuvre, reference);
  const std::vector<Trait> actual = Traits(manoeuvre, trace);
  std::vector<std::string> out;
  for (size_t i = 0; i < expected.size(); ++i) {
    const Trait& e = expected[i];
    const float allowed = e.tolerance.absolute + e.tolerance.relative * std::fabs(e.value);
    if (std::fabs(actual[i].value - e.value) > allowed)
      out.push_back(fmt::format("{} {:.3f}, reference {:.3f}, tolerance {:.3f}", e.name,
                                actual[i].value, e.value, allowed));
  }
  return out;
}

// ----------------------------------------------------------------------------------- files

std::filesystem::path ReferenceFolder() {
  return std::filesystem::path(SIRENS_SOURCE_DIR) / "tests" / "car" / "handling";
}

TraceFile ReadTraces(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  TraceFile traces;
  Trace* current = nullptr;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    auto fault = [&](const std::string& what) {
      return std::runtime_error(fmt::format("{}:{}: {}", file.string(), number, what));
    };
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("car ", 0) == 0) {
      current = &traces[line.substr(4)];
      continue;
    }
    if (!current) throw fault("samples before the first \"car\" line");
    std::istringstream fields(line);
    Sample s;
    if (!(fields >> s.x >> s.y >> s.z >> s.speed >> s.heading >> s.yawRate >> s.slip))
      throw fault("expected 7 numbers");
    current->push_back(s);
  }
  return traces;
}

void WriteTraces(const std::filesystem::path& file, const ManoeuvreInfo& manoeuvre,
                 const TraceFile& traces) {
  std::ofstream out(file);
  out << "# Handling reference: " << manoeuvre.what << ".\n"
      << "# Rewritten only on purpose: SIRENS_WRITE_HANDLING=1 build/tests/game_tests "
         "--gtest_filter='Handling*'\n"
      << "# Every other frame (30 a second): x y z (m), speed (m/s), heading (deg), yaw rate "
         "(deg/s), slip (deg)\n";
  for (const auto& [name, trace] : traces) {
    out << "car " << name << '\n';
    for (const Sample& s : trace)
      out << fmt::format("{:.3f} {:.3f} {:.3f} {:.3f} {:.2f} {:.1f} {:.2f}\n", s.x, s.y, s.z,
                         s.speed, s.heading, s.yawRate, s.slip);
  }
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace handling
