#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

// How a JSON tree is kept as leaves: one row per leaf value, keyed by its encoded path
// ("/Players/abc/GameData/playerData/currency"), so that a subtree is one key range in byte
// order. Null and empty objects or arrays are not stored, and an object whose keys are 0..n-1
// reads back as an array. Shared by every storage engine that keeps the tree.
namespace engine::treeleaves {

// The end of the key range of a node's descendants ("/a" + "0", '0' following '/').
std::string RangeEnd(const std::string& encodedPath);

// Builds a node's value from its leaves, given in path order.
class Assembler {
 public:
  explicit Assembler(std::string encodedPath) : m_base(std::move(encodedPath)) {}
  void Add(const std::string& leafPath, const std::string& leafJson);
  nlohmann::json Finish();

 private:
  std::string m_base;
  nlohmann::json m_tree;
  bool m_leafAtBase = false;
};

// Calls `leaf` with the encoded path and JSON text of each leaf of the value at the path.
void ForEachLeaf(const std::string& encodedPath, const nlohmann::json& value,
                 const std::function<void(const std::string&, const std::string&)>& leaf);

// What `value` reads back as once stored at the path: without nulls and empty containers, and
// with objects keyed 0..n-1 as arrays.
nlohmann::json Normalised(const std::string& encodedPath, const nlohmann::json& value);

// The children of a node ordered by the value of their child `child` (missing first, then
// false, true, numbers, texts, objects; ties by key), the last `limit` of them.
std::vector<std::pair<std::string, nlohmann::json>> OrderedChildren(const nlohmann::json& node,
                                                                    const std::string& child,
                                                                    size_t limit);

}  // namespace engine::treeleaves
