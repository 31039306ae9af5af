#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine::desktop {

// Writes RGBA pixels (top row first) as a PNG. Returns false and sets `error` on failure.
bool WritePng(const std::filesystem::path& path, int width, int height,
              const std::vector<uint8_t>& rgba, std::string& error);

// Reads a PNG as RGBA pixels (top row first). Returns false and sets `error` on failure.
bool ReadPng(const std::filesystem::path& path, int& width, int& height, std::vector<uint8_t>& rgba,
             std::string& error);

}  // namespace engine::desktop
