#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/core/Assets.h"

int main(int argc, char** argv) {
  // Each build tree keeps its tests' files in its own folder (CTest passes SIRENS_TEST_TMP), so
  // that test runs of several trees on one machine never share or remove each other's files.
  if (const char* folder = std::getenv("SIRENS_TEST_TMP"); folder && *folder) {
    std::filesystem::create_directories(folder);
    setenv("TMPDIR", folder, 1);
  }
  ::testing::InitGoogleTest(&argc, argv);
  // The tests read the definitions of the tree they test, wherever their program was built.
  engine::Assets::SetRoot(std::filesystem::path(SIRENS_SOURCE_DIR) / "assets");
  return RUN_ALL_TESTS();
}
