/*
 * Turns strings into white, premultiplied GL textures with SDL_ttf and keeps them in a cache keyed
 * by everything that shapes the picture. A lookup that misses takes a font from the font cache,
 * renders the block, flips it bottom-up, crops it to its ink and uploads it. Both lookups that hit
 * and new entries are stamped with the frame counter that endFrame() advances, and the sweep there
 * deletes textures by the age of that stamp.
 */
#include "engine/backend/UiText.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <vector>

#include "engine/backend/GlUtil.h"

namespace eng {

namespace {
constexpr const char* kRegular = "DejaVuSans.ttf";
constexpr const char* kBold = "DejaVuSans-Bold.ttf";
// Counted in endFrame() calls. The sweep runs on each 60th, so an entry goes 241 to 300 frames
// after its last use.
constexpr std::uint64_t kKeepFrames = 240;
}  // namespace

UiText::UiText(Log& log, std::string fontDir) : log_(log), fontDir_(std::move(fontDir)) {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        log_.engine("render", std::string("SDL_ttf does not start: ") + TTF_GetError() + "; texts are not drawn");
        return;
    }
    ttfInit_ = true;
    // This handle also sits in fonts_, so the destructor closes it there and must not close
    // regular_ as well.
    regular_ = font(32, false);
    if (!regular_)
        log_.engine("render", "font " + fontDir_ + "/" + kRegular +
                                  " not found (Debian package fonts-dejavu-core); texts are not drawn");
}

UiText::~UiText() {
    for (auto& [k, e] : cache_)
        if (e.raster.texture) glDeleteTextures(1, &e.raster.texture);
    // Fonts must be closed before TTF_Quit; null entries are remembered failures.
    for (auto& [k, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (ttfInit_) TTF_Quit();
}

TTF_Font* UiText::font(int px, bool bold) {
    px = std::clamp(px, 4, 400);
    // Size and weight share one number: 32 regular gives 64, 32 bold gives 65.
    std::uint64_t key = std::uint64_t(px) * 2 + (bold ? 1 : 0);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    std::string path = fontDir_ + "/" + (bold ? kBold : kRegular);
    TTF_Font* f = TTF_OpenFont(path.c_str(), px);
    if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    // A failed open is stored as null too, so a missing file is not tried again on every call.
    fonts_[key] = f;
    return f;
}

bool UiText::measure(const std::string& text, int px, bool bold, int wrapPx, int& w, int& h) {
    TTF_Font* f = font(px, bold);
    if (!f || text.empty()) return false;
    // TTF_SizeUTF8 measures a single line, so text with a newline goes on to the rendering below
    // even when wrapPx is 0.
    if (wrapPx <= 0 || text.find_first_of(" \n") == std::string::npos) {
        if (text.find('\n') == std::string::npos) return TTF_SizeUTF8(f, text.c_str(), &w, &h) == 0;
    }
    // Wrapped: measure by rendering the block (rare: only when a fit is checked).
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                    Uint32(std::max(wrapPx, 0)));
    if (!s) return false;
    w = s->w;
    h = s->h;
    SDL_FreeSurface(s);
    return true;
}

const UiText::Raster* UiText::get(const std::string& text, int px, bool bold, int wrapPx, HAlign align) {
    if (!regular_ || text.empty()) return nullptr;
    std::string key = text;
    // The separator keeps digits ending the text apart from the size: "Go" at 24 bold, wrapped at
    // 200 and centred, ends in 24b2001, the last digit being the alignment.
    key += '\x1f';
    key += std::to_string(px) + (bold ? "b" : "r") + std::to_string(wrapPx) + char('0' + int(align));
    auto it = cache_.find(key);
    if (it != cache_.end()) {
        it->second.lastUsed = frame_;
        return &it->second.raster;
    }
    TTF_Font* f = font(px, bold);
    if (!f) return nullptr;
    // Alignment is state of the font, which texts of this size and weight share, so it is set
    // before each render here.
    TTF_SetFontWrappedAlign(f, align == HAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                               : align == HAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                        : TTF_WRAPPED_ALIGN_CENTER);
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                    Uint32(std::max(wrapPx, 0)));
    // Failures are not cached; the next call tries again.
    if (!s) return nullptr;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!c) return nullptr;
    // White glyphs, premultiplied, rows bottom-up for GL.
    std::vector<std::uint8_t> px4(std::size_t(c->w) * std::size_t(c->h) * 4);
    const auto* src = static_cast<const std::uint8_t*>(c->pixels);
    for (int y = 0; y < c->h; ++y) {
        // Row 0 of the output reads the surface's last row. The pitch is used because surface rows
        // may be padded beyond w * 4 bytes.
        const std::uint8_t* row = src + std::ptrdiff_t(c->h - 1 - y) * c->pitch;
        std::uint8_t* dst = px4.data() + std::size_t(y) * std::size_t(c->w) * 4;
        for (int x = 0; x < c->w; ++x) {
            std::uint8_t a = row[x * 4 + 3];
            // White times its alpha is the alpha itself, so one value fills all four channels.
            dst[x * 4 + 0] = dst[x * 4 + 1] = dst[x * 4 + 2] = dst[x * 4 + 3] = a;
        }
    }
    Entry e;
    e.raster.w = c->w;
    e.raster.h = c->h;
    // With no ink x1 stays -1: the entry keeps its box size and texture 0, and is cached like the
    // rest.
    int x0 = c->w, y0 = c->h, x1 = -1, y1 = -1;
    for (int y = 0; y < c->h; ++y)
        for (int x = 0; x < c->w; ++x)
            if (px4[(std::size_t(y) * std::size_t(c->w) + std::size_t(x)) * 4 + 3]) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    if (x1 >= 0) {
        // Ink in columns 40 to 59 becomes 39 to 60, 22 wide; the clamp drops the margin where ink
        // touches the box's edge.
        x0 = std::max(x0 - 1, 0), y0 = std::max(y0 - 1, 0);
        x1 = std::min(x1 + 1, c->w - 1), y1 = std::min(y1 + 1, c->h - 1);
        const int iw = x1 - x0 + 1, ih = y1 - y0 + 1;
        std::vector<std::uint8_t> ink(std::size_t(iw) * std::size_t(ih) * 4);
        for (int y = 0; y < ih; ++y)
            std::copy_n(px4.data() + (std::size_t(y0 + y) * std::size_t(c->w) + std::size_t(x0)) * 4,
                        std::size_t(iw) * 4, ink.data() + std::size_t(y) * std::size_t(iw) * 4);
        e.raster.texture = gl::makeTexture(iw, ih, ink.data(), false, false);
        e.raster.inkX = x0, e.raster.inkY = y0, e.raster.inkW = iw, e.raster.inkH = ih;
    }
    e.lastUsed = frame_;
    SDL_FreeSurface(c);
    ++rasterCount_;
    // unordered_map does not move its elements when it grows, so the pointer holds until
    // endFrame() erases the entry.
    return &cache_.emplace(std::move(key), e).first->second.raster;
}

void UiText::endFrame() {
    ++frame_;
    if (frame_ % 60 != 0) return;
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            if (it->second.raster.texture) glDeleteTextures(1, &it->second.raster.texture);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace eng
