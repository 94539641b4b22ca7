#pragma once

#include <array>
#include <string_view>

#include "engine/core/Engine.h"

namespace eng {

// What one quality level costs the renderer. Level 0 is for weak machines,
// level 4 for strong ones; each step up buys a sharper, deeper, smoother
// picture with real GPU time.
struct QualityProfile {
    std::string_view name;
    float renderScale;   // fraction of the window's pixels the world is drawn at
    int shadowMapSize;   // texels per side of the sun's shadow map; 0: soft blobs under movers
    int shadowTaps;      // shadow filter taps per axis (1, 2 or 3)
    float drawDistance;  // metres; fog closes in before it
    int msaa;            // samples per pixel of the world (0: off)
};

// The game's graphics quality: five levels, 0 (fastest) to 4 (best). Readable
// headless; the window's renderer follows it every frame.
class QualitySettings : public EngineSystem {
public:
    static constexpr int kLevels = 5;
    static constexpr int kDefaultLevel = 2;

    explicit QualitySettings(Engine& engine) : engine_(engine) {}

    // The current level, 0..4.
    int level = kDefaultLevel;

    // Switches to a level (clamped to 0..4). Multisampling needs the world's
    // buffers rebuilt: with applyExpensive false it keeps its old setting
    // until a later change that allows expensive work.
    void set(int newLevel, bool applyExpensive);

    static const QualityProfile& profile(int level);
    // The costs in force now (the level's, with a deferred MSAA change).
    QualityProfile current() const;
    int appliedMsaa() const { return appliedMsaa_ < 0 ? profile(level).msaa : appliedMsaa_; }
    static std::array<std::string_view, kLevels> names();

private:
    Engine& engine_;
    int appliedMsaa_ = -1;  // -1: the level's own
};

}  // namespace eng
