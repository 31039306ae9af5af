#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/Engine.h"

namespace engine {

class Camera;
class LensFlare;
class Light;
class MeshRenderer;
class ParticleSystem;
class TrailRenderer;

// The render world's bookkeeping on a component it lists.
class RenderListed {
 private:
  friend class RenderWorld;
  size_t m_renderSlot = 0;
};

// What there is to draw: every enabled renderer, camera and light of an active object. They
// join as they are enabled and leave as they are disabled or go, so a backend reads these lists
// instead of looking through every object and component in every frame.
class RenderWorld : public EngineModule {
 public:
  static RenderWorld& Current() { return Engine::Current().Module<RenderWorld>(); }

  // Members in order of joining. Each knows its slot, so leaving needs no search and no shift:
  // it leaves a hole, closed the next time the list is read.
  template <typename T>
  class List {
   public:
    void Add(T& item) {
      item.m_renderSlot = m_items.size();
      m_items.push_back(&item);
    }
    void Remove(T& item) {
      m_items[item.m_renderSlot] = nullptr;
      ++m_holes;
    }
    const std::vector<T*>& items() {
      if (m_holes > 0) Compact();
      return m_items;
    }

   private:
    void Compact() {
      std::erase(m_items, nullptr);
      for (size_t i = 0; i < m_items.size(); ++i) m_items[i]->m_renderSlot = i;
      m_holes = 0;
    }
    std::vector<T*> m_items;
    size_t m_holes = 0;
  };

  List<MeshRenderer> meshes;
  List<TrailRenderer> trails;
  List<ParticleSystem> particles;
  List<LensFlare> flares;
  List<Camera> cameras;
  List<Light> lights;
};

}  // namespace engine
