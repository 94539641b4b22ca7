/*
 * Loads named sprites from an art folder on first request, turns them into premultiplied GL
 * textures and caches them until destruction. The constructor reads the nine-slice borders first,
 * since load() copies them into the sprite. get() looks in the cache, then among the names that
 * failed, and only then calls load(), which prefers an SVG to a PNG of the same name. A vector
 * sprite without borders can go through load() again when drawn larger, which replaces its texture
 * in place. Loading and destruction issue GL calls, so both need the context current.
 */
#include "engine/render/UiSprites.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/GlUtil.h"

namespace eng {

namespace fs = std::filesystem;

namespace {
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The value of attribute name="..." in the SVG's root element.
std::string attribute(const std::string& text, const std::string& name) {
    std::size_t root = text.find("<svg");
    if (root == std::string::npos) return {};
    std::size_t close = text.find('>', root);
    for (std::size_t at = text.find(name, root); at != std::string::npos && at < close; at = text.find(name, at + 1)) {
        char before = text[at - 1];
        std::size_t eq = at + name.size();
        while (eq < close && text[eq] == ' ') ++eq;
        // Only a whole attribute name counts: a search for width also finds the end of
        // stroke-width, where the character before is a hyphen, and moves on.
        if ((before != ' ' && before != '\n' && before != '\t') || eq >= close || text[eq] != '=') continue;
        std::size_t q = text.find_first_of("\"'", eq);
        if (q == std::string::npos || q > close) return {};
        std::size_t end = text.find(text[q], q + 1);
        if (end == std::string::npos) return {};
        return text.substr(q + 1, end - q - 1);
    }
    return {};
}

// The natural size of an SVG: its viewBox, else its width and height.
bool svgSize(const std::string& text, float& w, float& h) {
    std::string vb = attribute(text, "viewBox");
    if (!vb.empty()) {
        for (char& c : vb)
            if (c == ',') c = ' ';
        std::istringstream in(vb);
        float x = 0, y = 0;
        // Four readable numbers settle the answer, even when the size is not positive; width and
        // height are tried only if the viewBox is absent or unreadable.
        if (in >> x >> y >> w >> h) return w > 0 && h > 0;
    }
    std::string ws = attribute(text, "width"), hs = attribute(text, "height");
    if (ws.empty() || hs.empty()) return false;
    // strtof stops at the first character that is not part of the number, so "24px" gives 24 and
    // the unit is ignored.
    w = std::strtof(ws.c_str(), nullptr);
    h = std::strtof(hs.c_str(), nullptr);
    return w > 0 && h > 0;
}

// The smallest power of two from 64 to 2048 that covers the larger argument: 100 gives 128, and
// anything above 2048 gives 2048.
int rasterFor(float natural, float drawn) {
    float want = std::max(natural, drawn);
    int r = 64;
    while (float(r) < want && r < 2048) r *= 2;
    return r;
}
}  // namespace

UiSprites::UiSprites(Log& log, std::string dir) : log_(log), dir_(std::move(dir)) {
    fs::path manifest = fs::path(dir_) / "slices.json";
    if (!fs::exists(manifest)) return;
    try {
        auto j = nlohmann::json::parse(readFile(manifest));
        for (auto& [name, v] : j.items()) {
            if (name.starts_with("_")) continue;  // comments
            if (v.is_number()) {
                float b = v.get<float>();
                slices_[name] = {b, b, b, b};
            } else if (v.is_array() && v.size() == 4) {
                slices_[name] = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
            } else {
                log_.engine("render", manifest.string() + ": \"" + name +
                                          "\" needs one border or four (left, bottom, right, top); ignored");
            }
        }
    } catch (const std::exception& e) {
        log_.engine("render", manifest.string() + " is not valid JSON (" + e.what() + "); sprites are not sliced");
    }
}

UiSprites::~UiSprites() {
    for (auto& [n, s] : sprites_)
        if (s.texture) glDeleteTextures(1, &s.texture);
}

// A first query is a full load: a hit leaves the texture cached, a miss is logged and remembered
// by get().
bool UiSprites::exists(const std::string& name) {
    if (sprites_.contains(name)) return true;
    if (missing_.contains(name)) return false;
    return get(name) != nullptr;
}

// A rasterW of zero or less lets the SVG branch choose its own size; a PNG ignores both raster
// arguments. Every failure returns before the old texture is deleted, so a failed reload leaves
// the sprite drawable.
bool UiSprites::load(const std::string& name, Sprite& s, int rasterW, int rasterH) {
    fs::path svg = fs::path(dir_) / (name + ".svg");
    fs::path png = fs::path(dir_) / (name + ".png");
    SDL_Surface* surf = nullptr;
    if (fs::exists(svg)) {
        std::string text = readFile(svg);
        float w = 0, h = 0;
        if (!svgSize(text, w, h)) w = h = 128;
        s.width = w;
        s.height = h;
        s.vector = true;
        if (rasterW <= 0) {
            // Twice the natural size: sharp on a 1080p screen, smooth smaller.
            float k = 2.0f;
            rasterW = std::clamp(int(std::lround(w * k)), 16, 2048);
            rasterH = std::clamp(int(std::lround(h * k)), 16, 2048);
        }
        // The stream reads text in place, so text must outlive it. The SVG loader does not close
        // the stream.
        SDL_RWops* rw = SDL_RWFromConstMem(text.data(), int(text.size()));
        surf = IMG_LoadSizedSVG_RW(rw, rasterW, rasterH);
        SDL_RWclose(rw);
    } else if (fs::exists(png)) {
        surf = IMG_Load(png.string().c_str());
        if (surf) s.width = float(surf->w), s.height = float(surf->h);
    } else {
        return false;
    }
    if (!surf) {
        log_.engine("render", "sprite \"" + name + "\" cannot be read: " + IMG_GetError());
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surf);
    if (!rgba) return false;
    // Premultiplied alpha: edges stay clean when filtered and mipmapped.
    auto* px = static_cast<std::uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y) {
        std::uint8_t* row = px + std::ptrdiff_t(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            std::uint8_t* p = row + x * 4;
            unsigned a = p[3];
            // Adding 127 rounds to nearest: colour 201 at alpha 100 gives 20227 / 255 = 79, where
            // plain division gives 78. Alpha 255 leaves the colour unchanged.
            p[0] = std::uint8_t((p[0] * a + 127) / 255);
            p[1] = std::uint8_t((p[1] * a + 127) / 255);
            p[2] = std::uint8_t((p[2] * a + 127) / 255);
        }
    }
    if (s.texture) glDeleteTextures(1, &s.texture);
    std::vector<std::uint8_t> tight(std::size_t(rgba->w) * std::size_t(rgba->h) * 4);
    // Rows are copied bottom first, as GL puts the first row at the bottom, and without the
    // padding that pitch may include.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(tight.data() + std::size_t(y) * std::size_t(rgba->w) * 4,
                    px + std::ptrdiff_t(rgba->h - 1 - y) * rgba->pitch, std::size_t(rgba->w) * 4);
    // The filter call below acts on the bound texture, so makeTexture has to leave the new one
    // bound.
    s.texture = gl::makeTexture(rgba->w, rgba->h, tight.data(), true, false);
    // Art is rasterised near the size it is drawn: the nearest mip level
    // looks the same and costs half the filtering of blending two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    s.rasterW = rgba->w;
    s.rasterH = rgba->h;
    SDL_FreeSurface(rgba);
    if (auto it = slices_.find(name); it != slices_.end()) s.border = it->second;
    return true;
}

// The pointer stays valid as other sprites are added, because the map does not move its elements.
// The texture id inside may change on a later call, so read it afresh.
const UiSprites::Sprite* UiSprites::get(const std::string& name, float pixelsWide, float pixelsHigh) {
    if (name.empty()) return nullptr;
    auto it = sprites_.find(name);
    if (it == sprites_.end()) {
        if (missing_.contains(name)) return nullptr;
        Sprite s;
        if (!load(name, s, 0, 0)) {
            missing_.insert(name);
            log_.engine("render", "sprite \"" + name + "\" not found in " + dir_ + "; drawn as a plain rectangle");
            return nullptr;
        }
        it = sprites_.emplace(name, s).first;
    }
    Sprite& s = it->second;
    // Drawn well beyond its raster: rasterise the vector art again, larger.
    bool sliced = s.border[0] + s.border[1] + s.border[2] + s.border[3] > 0;
    // The 1.2 margin keeps small size changes from causing a new raster: at 128 wide, it takes
    // more than 153.6 pixels.
    if (s.vector && !sliced && s.rasterW < 2048 &&
        (pixelsWide > float(s.rasterW) * 1.2f || pixelsHigh > float(s.rasterH) * 1.2f)) {
        // Natural size 64 x 32 drawn at 200 x 100 gives k = 3.125, a wanted width of 200, and so a
        // raster of 256 x 128.
        float k = std::max(pixelsWide / s.width, pixelsHigh / s.height);
        int rw = std::min(rasterFor(s.width * k, 0), 2048);
        int rh = std::clamp(int(std::lround(float(rw) * s.height / s.width)), 16, 2048);
        load(name, s, rw, rh);
    }
    return &s;
}

}  // namespace eng
