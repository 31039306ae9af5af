/*
 * Turns JSON values into path and text pairs and back again. ForEachLeaf flattens a value,
 * Assembler grows nested objects from the leaves, and its Finish lets RestoreArrays turn objects
 * with index keys into arrays. Normalised chains these steps in memory, without a database.
 * OrderedChildren works on a finished value and sorts copies of its children.
 */
#include "platform/online/store/TreeLeaves.h"

#include <algorithm>

namespace engine::treeleaves {

namespace {
// Objects whose keys are exactly 0..n-1 become arrays, as they were written.
nlohmann::json RestoreArrays(nlohmann::json value) {
  if (!value.is_object()) return value;
  // Children are restored first, so arrays inside a node that stays an object are still found.
  for (auto& [key, child] : value.items()) child = RestoreArrays(std::move(child));
  std::vector<nlohmann::json> items(value.size());
  for (const auto& [key, child] : value.items()) {
    size_t index = 0;
    // Only the plain spelling of an index counts: "01" would otherwise share a slot with "1".
    // Fewer than 10 digits keep stoul within range.
    const bool digits =
        !key.empty() && key.size() < 10 &&
        std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
        (key == "0" || key[0] != '0');
    // Keys are unique, so n of them, all below n, fill every slot. {"0":x,"2":y} has two slots,
    // and index 2 is outside them, so it stays an object.
    if (!digits || (index = std::stoul(key)) >= items.size()) return value;
    // A copy, not a move: a later key may still cause `value` to be returned whole.
    items[index] = child;
  }
  return nlohmann::json(std::move(items));
}

// Rank of a value's kind in the child ordering.
int KindRank(const nlohmann::json* v) {
  if (!v || v->is_null()) return 0;
  if (v->is_boolean()) return v->get<bool>() ? 2 : 1;
  if (v->is_number()) return 3;
  if (v->is_string()) return 4;
  return 5;
}

// A strict ordering, as the sort requires. Numbers compare as doubles, so large integers that
// round to the same double tie, and the caller then goes by key.
bool OrderedBefore(const nlohmann::json* a, const nlohmann::json* b) {
  const int ra = KindRank(a), rb = KindRank(b);
  if (ra != rb) return ra < rb;
  if (ra == 3) return a->get<double>() < b->get<double>();
  if (ra == 4) return a->get<std::string>() < b->get<std::string>();
  return false;
}
}  // namespace

// In byte order "/a/x" sorts before "/a0" while "/ab" sorts after it, so siblings that merely
// share a prefix stay outside.
std::string RangeEnd(const std::string& encodedPath) { return encodedPath + "0"; }

void Assembler::Add(const std::string& leafPath, const std::string& leafJson) {
  nlohmann::json leaf = nlohmann::json::parse(leafJson);
  if (leafPath == m_base) {  // the node itself is a leaf
    m_tree = std::move(leaf);
    m_leafAtBase = true;
    return;
  }
  // The node's own path sorts before its descendants, so in path order a leaf at the base is seen
  // first and hides them.
  if (m_leafAtBase) return;
  nlohmann::json* node = &m_tree;
  // Skips the base and its slash: with base "/p", the leaf "/p/a/b" starts at 3 and gives the keys
  // "a" and "b".
  size_t start = m_base.size() + 1;
  while (true) {
    const size_t slash = leafPath.find('/', start);
    const std::string key = leafPath.substr(start, slash - start);
    if (!node->is_object()) *node = nlohmann::json::object();
    node = &(*node)[key];
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  *node = std::move(leaf);
}

// Moves the tree out, so it can be called only once per assembler.
nlohmann::json Assembler::Finish() {
  return m_leafAtBase ? std::move(m_tree) : RestoreArrays(std::move(m_tree));
}

void ForEachLeaf(const std::string& encodedPath, const nlohmann::json& value,
                 const std::function<void(const std::string&, const std::string&)>& leaf) {
  if (value.is_null()) return;
  if (value.is_object()) {
    for (const auto& [key, child] : value.items())
      ForEachLeaf(encodedPath + "/" + key, child, leaf);
    return;
  }
  if (value.is_array()) {
    for (size_t i = 0; i < value.size(); ++i)
      ForEachLeaf(encodedPath + "/" + std::to_string(i), value[i], leaf);
    return;
  }
  leaf(encodedPath, value.dump());
}

// ForEachLeaf yields either the base alone or only paths below it, so Add works here although the
// leaves may not come in path order.
nlohmann::json Normalised(const std::string& encodedPath, const nlohmann::json& value) {
  Assembler node(encodedPath);
  ForEachLeaf(encodedPath, value,
              [&](const std::string& leaf, const std::string& json) { node.Add(leaf, json); });
  return node.Finish();
}

std::vector<std::pair<std::string, nlohmann::json>> OrderedChildren(const nlohmann::json& node,
                                                                    const std::string& child,
                                                                    size_t limit) {
  std::vector<std::pair<std::string, nlohmann::json>> children;
  if (node.is_object()) {
    for (const auto& [key, value] : node.items()) children.emplace_back(key, value);
  } else if (node.is_array()) {
    for (size_t i = 0; i < node.size(); ++i) children.emplace_back(std::to_string(i), node[i]);
  }
  // A child that is not an object has no value to order by and ranks with the missing ones.
  auto orderValue = [&](const nlohmann::json& v) -> const nlohmann::json* {
    if (!v.is_object()) return nullptr;
    const auto it = v.find(child);
    return it == v.end() ? nullptr : &*it;
  };
  std::stable_sort(children.begin(), children.end(), [&](const auto& a, const auto& b) {
    const auto* va = orderValue(a.second);
    const auto* vb = orderValue(b.second);
    if (OrderedBefore(va, vb)) return true;
    if (OrderedBefore(vb, va)) return false;
    return a.first < b.first;
  });
  // The excess is cut from the front, which leaves the highest-ordered children, still in
  // ascending order.
  if (children.size() > limit)
    children.erase(children.begin(), children.end() - static_cast<std::ptrdiff_t>(limit));
  return children;
}

}  // namespace engine::treeleaves
