#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

// Scripted drives of the car templates on the arena's ground, recorded as traces, and the
// traits of a trace that a player feels (top speed, time to it, turn radius, slide, ...).
// Reference traces of the shipped cars live in tests/car/handling/, one file per manoeuvre.
namespace handling {

enum class Manoeuvre { FullThrottle, TurnRight, TurnLeft, Slalom, SpinOut, Ram, WreckLaunch };

struct ManoeuvreInfo {
  Manoeuvre id;
  const char* name;  // also the name of its reference file, without ".trace"
  const char* what;  // one line for the file's header
};
const std::vector<ManoeuvreInfo>& Manoeuvres();

// Every other frame (30 a second) of a drive: position (m), horizontal speed (m/s), heading
// (degrees clockwise from +Z, seen from above), yaw rate (degrees a second, positive to the
// right) and slip (degrees from the heading to the direction of travel, positive to the right).
struct Sample {
  float x = 0, y = 0, z = 0, speed = 0, heading = 0, yawRate = 0, slip = 0;
};
using Trace = std::vector<Sample>;
inline constexpr float kSampleTime = 2.0f / 60.0f;

// Drives a copy of `car` through the manoeuvre on a fresh ground in the current engine, frame
// by frame at 1/60 s, steered and throttled by script in place of its own controller. It starts
// at rest at `start` with `heading` (degrees from +Z). In the ram, a copy of `rammer` hits the
// standing car from its left side; the trace is the rammed car's. The engine is left with the
// drive's objects in it. The traits below are relative to the start, whatever it was.
Trace Drive(engine::Engine& engine, const engine::GameObject& car, Manoeuvre manoeuvre,
            const engine::GameObject& rammer, const engine::Vec3& start = engine::Vec3(0.0f),
            float heading = 0.0f);

// How far a trait may move from the reference: |new - reference| <= absolute + relative *
// |reference|.
struct Tolerance {
  float absolute;
  float relative;
};
struct Trait {
  std::string name;
  float value;
  Tolerance tolerance;
};
std::vector<Trait> Traits(Manoeuvre manoeuvre, const Trace& trace);

// The traits of `trace` outside their tolerance of `reference`'s, one line each ("turn radius
// 8.61 m, reference 8.02 m, tolerance 0.55 m"); empty when the drive handles as recorded.
std::vector<std::string> Differences(Manoeuvre manoeuvre, const Trace& reference,
                                     const Trace& trace);

// Reference files: a header of '#' lines, then per car a line "car NAME" and its samples, one
// line each. Reading throws std::runtime_error naming the file and line of a fault.
using TraceFile = std::map<std::string, Trace>;
std::filesystem::path ReferenceFolder();
TraceFile ReadTraces(const std::filesystem::path& file);
void WriteTraces(const std::filesystem::path& file, const ManoeuvreInfo& manoeuvre,
                 const TraceFile& traces);

}  // namespace handling
