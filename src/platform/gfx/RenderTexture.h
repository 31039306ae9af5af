#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

// An off-screen image a camera draws into. Headless it stays as created; the desktop renderer
// draws the camera into it each frame and copies the pixels back into `pixels` (RGBA, 8 bits a
// channel, rows from the bottom up), counting the copies in `version`.
class RenderTexture {
 public:
  RenderTexture(int width, int height)
      : m_width(width > 0 ? width : 1),
        m_height(height > 0 ? height : 1),
        m_pixels(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4, 0) {}

  int width() const { return m_width; }
  int height() const { return m_height; }
  const std::vector<uint8_t>& pixels() const { return m_pixels; }
  std::vector<uint8_t>& mutablePixels() { return m_pixels; }
  uint64_t version() const { return m_version; }
  void MarkFilled() { ++m_version; }

  // The RGBA of one pixel (x from the left, y from the bottom), 0 outside.
  uint32_t Pixel(int x, int y) const;

 private:
  int m_width;
  int m_height;
  std::vector<uint8_t> m_pixels;
  uint64_t m_version = 0;
};

using RenderTexturePtr = std::shared_ptr<RenderTexture>;

}  // namespace engine
