#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

// A sound: mono samples from -1 to 1 at a sample rate. Content code synthesises them.
struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  std::vector<float> samples;

  float length() const {
    return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate)
                          : 0.0f;
  }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
