#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/core/Log.h"

typedef struct _TTF_Font TTF_Font;

namespace eng {

// Texts rasterised with SDL2_ttf at the pixel size they are drawn at (so
// they stay crisp at every window size) and kept until they go unused, so
// an unchanged text is never rasterised twice.
class UiText {
public:
    enum class HAlign { Left, Center, Right };
    // The texture holds only the inked part of the text's box (and a clear
    // texel around it, so it filters as the whole box would): a centred
    // line in a wide box costs a software rasteriser only its glyphs.
    struct Raster {
        unsigned texture = 0;   // 0 when nothing is inked (blanks)
        int w = 0, h = 0;       // the text's box, pixels: what it is laid out by
        int inkX = 0, inkY = 0; // where the texture lies in the box, from its lower left
        int inkW = 0, inkH = 0; // the texture's size
    };

    UiText(Log& log, std::string fontDir);
    ~UiText();
    UiText(const UiText&) = delete;
    UiText& operator=(const UiText&) = delete;

    bool ok() const { return regular_ != nullptr; }
    // The text in white (tinted when drawn), wrapped at wrapPx (0: no wrap).
    const Raster* get(const std::string& text, int pixelSize, bool bold, int wrapPx, HAlign align);
    // Width and height the text would take, without rasterising.
    bool measure(const std::string& text, int pixelSize, bool bold, int wrapPx, int& w, int& h);

    // Drops rasters unused for a while; call once per frame.
    void endFrame();
    // Rasterisations so far (a test watches it stay put for unchanged text).
    std::uint64_t rasterCount() const { return rasterCount_; }
    std::size_t cached() const { return cache_.size(); }

private:
    TTF_Font* font(int pixelSize, bool bold);

    struct Entry {
        Raster raster;
        std::uint64_t lastUsed = 0;
    };
    Log& log_;
    std::string fontDir_;
    TTF_Font* regular_ = nullptr;  // probe: the fonts exist
    std::unordered_map<std::uint64_t, TTF_Font*> fonts_;
    std::unordered_map<std::string, Entry> cache_;
    std::uint64_t frame_ = 0;
    std::uint64_t rasterCount_ = 0;
    bool ttfInit_ = false;
};

}  // namespace eng
