#include "engine/render/QualitySettings.h"

#include <algorithm>
#include <string>

namespace eng {

namespace {
// Level 0 draws a quarter of the pixels, lights per vertex and fakes
// shadows, so a weak GPU (or a software rasteriser) keeps a steady frame rate.
constexpr std::array<QualityProfile, QualitySettings::kLevels> kProfiles{{
    // name, render scale, shadow map, taps, draw distance, detail distance, prop distance, MSAA, per-pixel light,
    // world pixels per point at most
    {"Fastest", 0.5f, 0, 1, 200.0f, 90.0f, 200.0f, 0, false, 1.0f},
    {"Fast", 0.75f, 1024, 1, 300.0f, 130.0f, 300.0f, 0, true, 1.25f},
    {"Balanced", 1.0f, 1024, 2, 450.0f, 180.0f, 450.0f, 0, true, 1.5f},
    {"Good", 1.0f, 2048, 2, 600.0f, 240.0f, 480.0f, 2, true, 2.0f},
    {"Best", 1.0f, 2048, 3, 800.0f, 300.0f, 500.0f, 4, true, 3.0f},
}};
}  // namespace

float QualityProfile::worldScale(float pixelRatio) const {
    if (!(pixelRatio > 1.0f)) return renderScale;
    return std::min(renderScale, maxPixelRatio / pixelRatio);
}

const QualityProfile& QualitySettings::profile(int lvl) {
    return kProfiles[std::size_t(std::clamp(lvl, 0, kLevels - 1))];
}

std::array<std::string_view, QualitySettings::kLevels> QualitySettings::names() {
    std::array<std::string_view, kLevels> out{};
    for (int i = 0; i < kLevels; ++i) out[std::size_t(i)] = kProfiles[std::size_t(i)].name;
    return out;
}

void QualitySettings::set(int newLevel, bool applyExpensive) {
    int clamped = std::clamp(newLevel, 0, kLevels - 1);
    if (clamped != newLevel)
        engine_.log().engine("render", "quality level " + std::to_string(newLevel) + " is not 0..4; using " +
                                           std::to_string(clamped));
    int msaaBefore = appliedMsaa();
    level_ = clamped;
    lastApplyExpensive_ = applyExpensive;
    ++changes_;
    if (applyExpensive) appliedMsaa_ = -1;
    else if (msaaBefore != profile(level_).msaa) appliedMsaa_ = msaaBefore;
}

QualityProfile QualitySettings::current() const {
    QualityProfile p = profile(level_);
    p.msaa = appliedMsaa();
    return p;
}

}  // namespace eng
