/*
 * Reads one pixel as a single number with red in the top byte and alpha in the lowest: bytes 1, 2,
 * 3, 4 give 0x01020304.
 */
#include "platform/gfx/RenderTexture.h"

namespace engine {

uint32_t RenderTexture::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
  const size_t i =
      (static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4;
  return static_cast<uint32_t>(m_pixels[i]) << 24 | static_cast<uint32_t>(m_pixels[i + 1]) << 16 |
         static_cast<uint32_t>(m_pixels[i + 2]) << 8 | static_cast<uint32_t>(m_pixels[i + 3]);
}

}  // namespace engine
