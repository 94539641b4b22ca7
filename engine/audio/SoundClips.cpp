/*
 * Maps names to recipes and caches each clip on its first request.
 */
#include "engine/audio/SoundClips.h"

namespace eng {

void SoundClips::define(const std::string& name, std::function<SoundClip()> recipe) {
    recipes_[name] = std::move(recipe);
    // Drops the clip made from the old recipe, so the next get() runs the new one; pointers get()
    // returned for this name dangle from here.
    made_.erase(name);
}

const SoundClip* SoundClips::get(const std::string& name) {
    if (auto it = made_.find(name); it != made_.end()) return it->second.get();
    auto r = recipes_.find(name);
    if (r == recipes_.end()) return nullptr;
    auto clip = std::make_unique<SoundClip>(r->second());
    const SoundClip* raw = clip.get();
    made_[name] = std::move(clip);
    return raw;
}

std::vector<std::string> SoundClips::names() const {
    std::vector<std::string> out;
    for (auto& [n, r] : recipes_) out.push_back(n);
    return out;
}

}  // namespace eng
