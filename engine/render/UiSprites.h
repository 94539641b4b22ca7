#pragma once

#include <array>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Log.h"

namespace eng {

// The UI's art by name: data/ui/NAME.svg (rasterised at the size it is
// drawn, sharper when drawn larger) or data/ui/NAME.png. Borders for
// nine-slice stretching come from data/ui/slices.json. A missing sprite is
// reported once and drawn as a plain rectangle by the caller.
class UiSprites {
public:
    struct Sprite {
        unsigned texture = 0;
        float width = 0, height = 0;               // natural size, canvas units
        std::array<float, 4> border{0, 0, 0, 0};   // left, bottom, right, top, canvas units
        int rasterW = 0, rasterH = 0;
        bool vector = false;
    };

    UiSprites(Log& log, std::string dir);
    ~UiSprites();
    UiSprites(const UiSprites&) = delete;
    UiSprites& operator=(const UiSprites&) = delete;

    // The sprite drawn at about pixelsWide x pixelsHigh, or nullptr when the
    // art does not exist. Vector art is rasterised again when drawn much
    // larger than its last raster.
    const Sprite* get(const std::string& name, float pixelsWide = 0, float pixelsHigh = 0);
    bool exists(const std::string& name);

private:
    bool load(const std::string& name, Sprite& s, int rasterW, int rasterH);

    Log& log_;
    std::string dir_;
    std::unordered_map<std::string, Sprite> sprites_;
    std::unordered_set<std::string> missing_;
    std::unordered_map<std::string, std::array<float, 4>> slices_;
};

}  // namespace eng
