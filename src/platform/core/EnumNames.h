#pragma once

#include <array>
#include <string_view>

namespace engine {

// The names data uses for an enum's values, in value order from 0 ("Cylinder" rather than 1).
// Specialise it beside the enum:
//   template <> struct EnumNames<MeshKind> {
//     static constexpr std::array<std::string_view, 2> names{"Box", "Cylinder"};
//   };
// Enums without names are read and written as numbers.
template <typename T>
struct EnumNames {
  static constexpr std::array<std::string_view, 0> names{};
};

}  // namespace engine
