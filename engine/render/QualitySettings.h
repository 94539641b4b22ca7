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
    float detailDistance;  // metres; small detail (MeshRenderer::Detail::Small) is drawn this far
    float propDistance;    // metres; props (MeshRenderer::Detail::Prop) are drawn this far
    int msaa;            // samples per pixel of the world (0: off)
    bool pixelLighting;  // sun, sky and shadows per pixel; false: per vertex
    // World pixels per screen point at most: a phone's screen of 3 device
    // pixels a point keeps a sharp HUD while the world is drawn at what the
    // level can afford. A screen of one pixel a point is never capped.
    float maxPixelRatio;

    // The fraction of the window's pixels the world is drawn at on a screen
    // of pixelRatio device pixels per point.
    float worldScale(float pixelRatio) const;
};

// The five quality levels (0 lowest .. 4 highest). Readable headless; the
// window's renderer reads the level each frame; the game's settings switch it.
class QualitySettings : public EngineSystem {
public:
    static constexpr int kLevels = 5;
    static constexpr int kDefaultLevel = 2;

    explicit QualitySettings(Engine& engine) : engine_(engine) {}

    int level() const { return level_; }

    // Levels outside 0..4 are clamped (and logged). applyExpensive: costly
    // changes (MSAA needs the world's buffers rebuilt) take effect at once;
    // otherwise MSAA keeps its old setting until a later change allows it.
    void set(int newLevel, bool applyExpensive);
    bool lastApplyExpensive() const { return lastApplyExpensive_; }
    int changes() const { return changes_; }

    static const QualityProfile& profile(int level);
    // The costs in force now (the level's, with a deferred MSAA change).
    QualityProfile current() const;
    int appliedMsaa() const { return appliedMsaa_ < 0 ? profile(level_).msaa : appliedMsaa_; }
    static std::array<std::string_view, kLevels> names();

private:
    Engine& engine_;
    int level_ = kDefaultLevel;
    bool lastApplyExpensive_ = false;
    int changes_ = 0;
    int appliedMsaa_ = -1;  // -1: the level's own
};

}  // namespace eng
