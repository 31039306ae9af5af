/*
 * Stores and loads 8-bit RGBA pictures through libpng. WritePng uses the row-based interface,
 * whose errors arrive by a long jump, while ReadPng uses the simplified png_image interface, whose
 * errors arrive as return values. Both turn a failure into false and a message.
 */
#include "platform/desktop/PngFile.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace engine::desktop {

bool WritePng(const std::filesystem::path& path, int width, int height,
              const std::vector<uint8_t>& rgba, std::string& error) {
  // Four bytes per pixel: a 2 by 3 picture must bring exactly 24 bytes, or the row pointers below
  // would run past the data.
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    error = "the picture's size does not match its pixels";
    return false;
  }
  if (path.has_parent_path()) {
    std::error_code ec;
    // The error code is not examined here: if the folder is still missing, fopen fails and reports
    // it.
    std::filesystem::create_directories(path.parent_path(), ec);
  }
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) {
    error = "cannot write " + path.string();
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    error = "libpng is out of memory";
    return false;
  }
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)
    rows[static_cast<size_t>(y)] = const_cast<png_bytep>(
        rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4);
  // libpng reports an error by jumping back to this point, with a non-zero result. The rows are
  // filled before it, so the jump does not cross their construction.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = "libpng failed writing " + path.string();
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool ReadPng(const std::filesystem::path& path, int& width, int& height, std::vector<uint8_t>& rgba,
             std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    error = "cannot read " + path.string() + ": " + image.message;
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  // The size macro reads the format, so the format has to be set first.
  rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    error = "cannot decode " + path.string() + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  // The dimensions are handed out only after a successful decode.
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return true;
}

}  // namespace engine::desktop
