#pragma once

#include <cstdlib>
#include <filesystem>

// Where tests keep their files: under the build tree when CTest runs them (so that builds of
// other trees running the same tests at once never share a folder), else in the temp folder.
inline std::filesystem::path TestsFolder() {
  const char* fromCTest = std::getenv("SIRENS_TEST_TMP");
  if (fromCTest && *fromCTest) return fromCTest;
  return std::filesystem::temp_directory_path() / "sirens-tests";
}
