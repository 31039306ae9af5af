#pragma once

// The physics layers the game puts its objects on; the scene's collision matrix pairs them.

// Physics layer of buildings and walls: it wrecks police cars and the player's car.
inline constexpr int kWreckingLayer = 12;
// Coins and gems: they fall onto the ground and touch cars, but never each other. Their reach,
// and an ability pickup's, excludes every layer but the default one, the player's car's: only
// that car takes them, and the crowd of police cars about them costs nothing.
inline constexpr int kPickupLayer = 9;
// The police cars' near-miss zones: they only need to meet cars.
inline constexpr int kNearMissLayer = 10;
// The ground slabs of the arena blocks, apart from the rest of the scenery.
inline constexpr int kGroundLayer = 8;
// The police cars' bodies.
inline constexpr int kPoliceLayer = 11;
// What the abilities leave on the road (oil, spikes) and the turret's shots: they meet the
// cars, the ground and the walls, but no near-miss zone, pickup or each other.
inline constexpr int kHazardLayer = 13;
// The bomb's body: as the hazards, but clear of the player's car (on the default layer, 0),
// which drops it from inside its own rear and should not carry it off on its boot.
inline constexpr int kBombLayer = 14;
