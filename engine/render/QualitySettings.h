#pragma once

#include "engine/core/Engine.h"

namespace eng {

// The five quality levels (0 lowest .. 4 highest). The renderer reads the
// level each frame; the game's settings switch it.
class QualitySettings : public EngineSystem {
public:
    static constexpr int kLevels = 5;
    explicit QualitySettings(Engine&) {}
    int level() const { return level_; }
    // Levels outside 0..4 are clamped. applyExpensive: costly changes (MSAA,
    // shadow maps) take effect at once rather than at the next scene.
    void set(int level, bool applyExpensive) {
        level_ = level < 0 ? 0 : (level >= kLevels ? kLevels - 1 : level);
        lastApplyExpensive_ = applyExpensive;
        ++changes_;
    }
    bool lastApplyExpensive() const { return lastApplyExpensive_; }
    int changes() const { return changes_; }

private:
    int level_ = 2;
    bool lastApplyExpensive_ = false;
    int changes_ = 0;
};

}  // namespace eng
