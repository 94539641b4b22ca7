/*
 * Keeps the active sources without duplicates and, while tracking, the removed ones until
 * takeGone() hands them over.
 */
#include "engine/audio/AudioRegistry.h"

#include <algorithm>

namespace eng {

void AudioRegistry::add(AudioSource* s) {
    if (std::find(active_.begin(), active_.end(), s) == active_.end()) active_.push_back(s);
}

void AudioRegistry::remove(AudioSource* s) {
    auto it = std::find(active_.begin(), active_.end(), s);
    if (it == active_.end()) return;
    *it = active_.back();
    // The last entry has filled the gap, so active_ keeps no order.
    active_.pop_back();
    if (tracking_) gone_.push_back(s);
}

std::vector<AudioSource*> AudioRegistry::takeGone() {
    std::vector<AudioSource*> out;
    out.swap(gone_);
    return out;
}

}  // namespace eng
