#pragma once
// The version of every texture's pixels, bumped by each upload, so a window showing a texture whose pixels
// changed is drawn again although its draw data is the same. GUI thread only.

#include <cstdint>
#include <unordered_map>

namespace tavirex::shell {

class TextureVersions {
  public:
    // A fresh number from one counter: a texture name reused after a delete never repeats an old version.
    void bump(std::uintptr_t texture) { versions_[texture] = ++counter_; }
    void forget(std::uintptr_t texture) { versions_.erase(texture); }
    std::uint64_t version_of(std::uintptr_t texture) const {
        auto it = versions_.find(texture);
        return it == versions_.end() ? 0 : it->second;
    }

  private:
    std::unordered_map<std::uintptr_t, std::uint64_t> versions_;
    std::uint64_t counter_ = 0;
};

} // namespace tavirex::shell
