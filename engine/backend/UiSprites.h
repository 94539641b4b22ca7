#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace eng {

class RasterCache;

// The UI's art by name: data/ui/NAME.svg or data/ui/NAME.png. Borders for
// nine-slice stretching come from data/ui/slices.json. A missing sprite is
// reported once and drawn as a plain rectangle by the caller.
//
// Vector art is rasterised near the size it is drawn (the next of a few
// steps per doubling, so it is never shrunk by more than a fifth) and drawn
// without mipmaps: a pixel then costs one filtered fetch, and a size that
// changes (a pulsing button) reuses the rasters of its steps. Rasters not
// drawn for a while are dropped.
class UiSprites {
public:
    struct Sprite {
        unsigned texture = 0;
        float width = 0, height = 0;               // natural size, canvas units
        std::array<float, 4> border{0, 0, 0, 0};   // left, bottom, right, top, canvas units
        int rasterW = 0, rasterH = 0;
        bool vector = false;
        // The middle of nine-sliced art when it is one colour or a vertical
        // gradient: drawn as coloured corners, no texture fetch per pixel.
        bool plainCentre = false;
        Color centreBottom, centreTop;  // premultiplied, at the middle's lower and upper edges
        // Vector art whose ink leaves its corners or sides clear: the convex
        // outline (texture coordinates, up to eight points) outside which a
        // filtered fetch finds nothing, so the rest of the square is not
        // drawn. Empty: the whole rectangle.
        std::vector<vec2> outline;
    };

    UiSprites(Log& log, std::string dir);
    ~UiSprites();
    UiSprites(const UiSprites&) = delete;
    UiSprites& operator=(const UiSprites&) = delete;

    // The sprite to draw at about pixelsWide x pixelsHigh screen pixels
    // (fitted inside them keeping its shape when fit; nine-sliced art: at
    // pixelsPerUnit screen pixels per canvas unit, as its corners keep their
    // size), or nullptr when the art does not exist. The pointer is good
    // until the next call.
    const Sprite* get(const std::string& name, float pixelsWide = 0, float pixelsHigh = 0, float pixelsPerUnit = 0,
                      bool fit = false);
    bool exists(const std::string& name);
    // Drops rasters unused for a while; call once per frame.
    void endFrame();
    // Keep vector art's rasters in dir between starts (RasterCache); empty: off.
    void setDiskCache(const std::string& dir);
    // Rasters read from that folder instead of drawn.
    std::uint64_t diskCacheHits() const;
    // Rasterisations so far (read back or drawn), and rasters kept now.
    std::uint64_t rasterCount() const { return rasterCount_; }
    std::size_t cached() const;

private:
    struct Raster {
        Sprite sprite;
        int step = 0;  // pixels per canvas unit: 2^(step/4); PNG art has one raster
        std::uint64_t lastUsed = 0;
    };
    struct Art {
        std::string svg;  // the file's text; empty for PNG art
        std::string png;  // the file's path
        float width = 0, height = 0;
        std::array<float, 4> border{0, 0, 0, 0};
        std::vector<std::unique_ptr<Raster>> rasters;
        bool broken = false;  // a rasterisation failed (and was reported)
    };
    // report: log a missing or unreadable sprite (not for optional looks).
    Art* art(const std::string& name, bool report = true);
    std::unique_ptr<Raster> rasterise(const std::string& name, const Art& a, int step);

    Log& log_;
    std::string dir_;
    std::unordered_map<std::string, Art> arts_;
    std::unordered_set<std::string> missing_;
    std::unordered_map<std::string, std::array<float, 4>> slices_;
    std::uint64_t frame_ = 0;
    std::uint64_t rasterCount_ = 0;
    std::unique_ptr<RasterCache> cache_;
};

}  // namespace eng
