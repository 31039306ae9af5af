#pragma once

// Object tags by which contacts and look-ups tell objects apart. Exact, case-sensitive.
struct Tags {
  static constexpr const char* PLAYER_TAG = "Car";
  static constexpr const char* COPCAR_TAG = "Cop";
  static constexpr const char* CAMERARIG_TAG = "CameraRig";
  static constexpr const char* EXPLOSIVE_TAG = "Explosive";
  static constexpr const char* OIL_TAG = "Oil";
  static constexpr const char* ROAD_SPIKES_TAG = "RoadSpikes";
};
