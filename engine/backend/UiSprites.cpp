/*
 * Finds UI art by name in one directory, turns it into GL textures at about the size it is drawn
 * at, and keeps them for later frames. get() asks art() for the source and natural size, which are
 * loaded once, then reuses a raster of a fitting scale step or has rasterise() make it. Names that
 * fail go into missing_, so the disk is not searched for them again. endFrame() advances the frame
 * counter that get() stamps on rasters, and from time to time deletes stale ones. A current GL
 * context is needed by get(), endFrame() and the destructor.
 */
#include "engine/backend/UiSprites.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/backend/GlUtil.h"
#include "engine/backend/RasterCache.h"
#include "engine/platform/SmallFile.h"

namespace eng {

namespace fs = std::filesystem;

namespace {
std::string readFile(const fs::path& p) { return readSmallFile(p.string()).text; }

// The value of attribute name="..." in the SVG's root element.
std::string attribute(const std::string& text, const std::string& name) {
    std::size_t root = text.find("<svg");
    if (root == std::string::npos) return {};
    std::size_t close = text.find('>', root);
    // The name may also match inside a longer one: "width" is found in "stroke-width". A match
    // counts only with white space before it and an equals sign after it.
    for (std::size_t at = text.find(name, root); at != std::string::npos && at < close; at = text.find(name, at + 1)) {
        char before = text[at - 1];
        std::size_t eq = at + name.size();
        while (eq < close && text[eq] == ' ') ++eq;
        if ((before != ' ' && before != '\n' && before != '\t') || eq >= close || text[eq] != '=') continue;
        std::size_t q = text.find_first_of("\"'", eq);
        if (q == std::string::npos || q > close) return {};
        // The value ends at the same kind of quote that opened it, so the other kind may appear
        // inside.
        std::size_t end = text.find(text[q], q + 1);
        if (end == std::string::npos) return {};
        return text.substr(q + 1, end - q - 1);
    }
    return {};
}

// The natural size of an SVG: its viewBox, else its width and height.
bool svgSize(const std::string& text, float& w, float& h) {
    // "0 0 64 32" gives 64 by 32; the origin is read only to get past it. Fewer than four numbers
    // fall through to width and height, but four numbers with a size of zero or less fail at once.
    std::string vb = attribute(text, "viewBox");
    if (!vb.empty()) {
        for (char& c : vb)
            if (c == ',') c = ' ';
        std::istringstream in(vb);
        float x = 0, y = 0;
        if (in >> x >> y >> w >> h) return w > 0 && h > 0;
    }
    std::string ws = attribute(text, "width"), hs = attribute(text, "height");
    if (ws.empty() || hs.empty()) return false;
    // strtof stops at the first character that is not part of a number, so "24px" reads as 24.
    w = std::strtof(ws.c_str(), nullptr);
    h = std::strtof(hs.c_str(), nullptr);
    return w > 0 && h > 0;
}

// Raster steps: 2^(step/4) pixels per canvas unit, four per doubling.
float stepScale(int step) { return std::exp2(float(step) / 4.0f); }
// Rounds up, so art is normally shrunk a little rather than enlarged: 1.5 pixels per unit gives
// 2.34, hence step 3, a scale of 1.68. The small subtraction keeps float error from pushing an
// exact value, such as 2 at step 4, to the next step. The argument must be above zero.
int stepFor(float pixelsPerUnit) { return int(std::ceil(4.0f * std::log2(pixelsPerUnit) - 1e-3f)); }
// Longest side, in texels, of a raster drawn from an SVG; a PNG keeps its own size.
constexpr int kMaxRaster = 2048;
// Frames a raster may go unused before endFrame() can drop it.
constexpr std::uint64_t kKeepFrames = 240;
}  // namespace

// Reads only the slice borders; art is loaded on first use. Without a manifest no art is sliced.
UiSprites::UiSprites(Log& log, std::string dir) : log_(log), dir_(std::move(dir)) {
    fs::path manifest = fs::path(dir_) / "slices.json";
    if (!fs::exists(manifest)) return;
    try {
        auto j = nlohmann::json::parse(readFile(manifest));
        for (auto& [name, v] : j.items()) {
            if (name.starts_with("_")) continue;  // comments
            if (v.is_number()) {
                // One number serves all four sides. Borders are in the art's own units, not in
                // texels of a raster.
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
    for (auto& [n, a] : arts_)
        for (auto& r : a.rasters)
            if (r->sprite.texture) glDeleteTextures(1, &r->sprite.texture);
}

// Counts rasters, not names: art held at three sizes counts three times, and art only looked up
// counts as none.
std::size_t UiSprites::cached() const {
    std::size_t n = 0;
    for (const auto& [name, a] : arts_) n += a.rasters.size();
    return n;
}

// Loads the art as a side effect. A name that fails is remembered as missing, so a later get()
// returns nullptr for it without a message.
bool UiSprites::exists(const std::string& name) { return art(name, false) != nullptr; }

UiSprites::Art* UiSprites::art(const std::string& name, bool report) {
    if (name.empty() || missing_.contains(name)) return nullptr;
    if (auto it = arts_.find(name); it != arts_.end()) return &it->second;
    fs::path svg = fs::path(dir_) / (name + ".svg");
    fs::path png = fs::path(dir_) / (name + ".png");
    Art a;
    if (fs::exists(svg)) {
        a.svg = readFile(svg);
        // An SVG that states no usable size is taken as 128 by 128, so it does not end up as
        // missing here.
        if (!svgSize(a.svg, a.width, a.height)) a.width = a.height = 128;
    } else if (fs::exists(png)) {
        a.png = png.string();
        // Decoded here only to learn the size; rasterise() loads the file again for its pixels.
        if (SDL_Surface* surf = IMG_Load(a.png.c_str())) {
            a.width = float(surf->w), a.height = float(surf->h);
            SDL_FreeSurface(surf);
        }
    }
    if (a.width <= 0 || a.height <= 0) {
        missing_.insert(name);
        if (!report) return nullptr;
        if (a.svg.empty() && a.png.empty())
            log_.engine("render", "sprite \"" + name + "\" not found in " + dir_ + "; drawn as a plain rectangle");
        else
            log_.engine("render",
                        "sprite \"" + name + "\" cannot be read: " + IMG_GetError() + "; drawn as a plain rectangle");
        return nullptr;
    }
    if (auto it = slices_.find(name); it != slices_.end()) a.border = it->second;
    return &arts_.emplace(name, std::move(a)).first->second;
}

namespace {
// The box with its corners cut at 45 degrees that holds every texel a
// filtered fetch can reach from an inked one (RGBA, bottom row first), in
// texture coordinates; empty when it saves less than a tenth of the square.
std::vector<vec2> inkOutline(const std::uint8_t* px, int w, int h) {
    // The ranges start inverted, so the first inked texel sets both ends, and a low end still
    // above the high one means there was no ink.
    float lo[4] = {1e9f, 1e9f, 1e9f, 1e9f}, hi[4] = {-1e9f, -1e9f, -1e9f, -1e9f};  // x, y, x + y, x - y
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!px[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4 + 3]) continue;
            const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
            const float k[4] = {cx, cy, cx + cy, cx - cy};
            for (int i = 0; i < 4; ++i) lo[i] = std::min(lo[i], k[i]), hi[i] = std::max(hi[i], k[i]);
        }
    if (hi[0] < lo[0]) return {};
    // A fetch blends the texels within one of its point on each axis.
    for (int i = 0; i < 4; ++i) {
        // Moving one texel on both axes changes x + y or x - y by up to two, so the diagonals need
        // twice the margin. One inked texel at (4, 4) has its centre at 4.5: x runs from 3.5 to
        // 5.5, x + y from 7 to 11.
        const float m = i < 2 ? 1.0f : 2.0f;
        lo[i] -= m, hi[i] += m;
    }
    lo[0] = std::max(lo[0], 0.0f), lo[1] = std::max(lo[1], 0.0f);
    hi[0] = std::min(hi[0], float(w)), hi[1] = std::min(hi[1], float(h));
    std::vector<vec2> poly = {{lo[0], lo[1]}, {hi[0], lo[1]}, {hi[0], hi[1]}, {lo[0], hi[1]}};
    // Cut by a * x + b * y <= c for each diagonal side.
    auto cut = [&poly](float a, float b, float c) {
        // Walks the edges, keeping corners on the inner side and adding a point where an edge
        // crosses the line. With dp = -1 and dq = 3 the crossing lies a quarter of the way from p
        // to q. A corner exactly on the line can come out twice, which adds no area.
        std::vector<vec2> out;
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const vec2 p = poly[i], q = poly[(i + 1) % poly.size()];
            const float dp = a * p.x + b * p.y - c, dq = a * q.x + b * q.y - c;
            if (dp <= 0.0f) out.push_back(p);
            if ((dp < 0.0f) != (dq < 0.0f) && dp != dq) out.push_back(p + (q - p) * (dp / (dp - dq)));
        }
        poly = std::move(out);
    };
    // Lower bounds are negated to fit the form: x + y >= lo[2] becomes -x - y <= -lo[2].
    cut(-1, -1, -lo[2]);
    cut(1, 1, hi[2]);
    cut(-1, 1, -lo[3]);
    cut(1, -1, hi[3]);
    // The shoelace sum gives twice the area, hence the half below. An octagon around a circle that
    // fills a large raster covers about 83 percent and is kept.
    float area = 0.0f;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const vec2 p = poly[i], q = poly[(i + 1) % poly.size()];
        area += p.x * q.y - q.x * p.y;
    }
    if (poly.size() < 3 || std::abs(area) * 0.5f > 0.9f * float(w) * float(h)) return {};
    for (vec2& p : poly) p /= vec2(float(w), float(h));
    return poly;
}

// Whether the middle of a nine-sliced raster (RGBA, bottom row first) is one
// colour per row, the rows a straight blend from bottom to top; if so, the
// colours at the middle's lower and upper edges.
bool plainMiddle(const std::uint8_t* px, int w, int h, const std::array<float, 4>& border, float kx, float ky,
                 Color& bottom, Color& top) {
    const float e0 = border[1] * ky, e1 = float(h) - border[3] * ky;
    // Stays at least a texel clear of the borders, whose colours may blend into the nearest
    // texels. With w = 64, borders of 10 and kx = 1, columns 11 to 52 are tested; x1 and y1 are
    // exclusive.
    const int x0 = int(std::ceil(border[0] * kx)) + 1, x1 = int(std::floor(float(w) - border[2] * kx)) - 1;
    const int y0 = int(std::ceil(e0)) + 1, y1 = int(std::floor(e1)) - 1;
    // At least two rows are needed for a blend, which also keeps the divisors below from being
    // zero.
    if (x1 - x0 < 2 || y1 - y0 < 2) return false;
    auto at = [&](int x, int y) { return px + (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4; };
    constexpr int kTolerance = 2;
    const std::uint8_t* first = at(x0, y0);
    const std::uint8_t* last = at(x0, y1 - 1);
    // Column x0 is checked against the blend between its first and last rows, then the rest of
    // each row against column x0.
    for (int y = y0; y < y1; ++y) {
        const std::uint8_t* row = at(x0, y);
        float t = float(y - y0) / float(y1 - 1 - y0);
        for (int c = 0; c < 4; ++c) {
            float expect = float(first[c]) + (float(last[c]) - float(first[c])) * t;
            if (std::abs(float(row[c]) - expect) > float(kTolerance)) return false;
        }
        for (int x = x0 + 1; x < x1; ++x)
            for (int c = 0; c < 4; ++c)
                if (std::abs(int(at(x, y)[c]) - int(row[c])) > kTolerance) return false;
    }
    // Texel centres lie half a texel in; carry the blend out to the edges.
    auto edge = [&](float e) {
        // With rows 11 to 52 tested and the edge at 10, t is (10 - 11.5) / 41, about -0.04. Such
        // values just outside 0 to 1 are why the result is clamped.
        float t = (e - (float(y0) + 0.5f)) / float(y1 - 1 - y0);
        float v[4];
        for (int c = 0; c < 4; ++c)
            v[c] = std::clamp(float(first[c]) + (float(last[c]) - float(first[c])) * t, 0.0f, 255.0f) / 255.0f;
        // Still premultiplied, like the pixels it was taken from.
        return Color(v[0], v[1], v[2], v[3]);
    };
    bottom = edge(e0);
    top = edge(e1);
    return true;
}
}  // namespace

namespace {
// Premultiplied alpha, rows bottom-up for GL: edges stay clean when filtered.
std::vector<std::uint8_t> forGl(const SDL_Surface* rgba) {
    // Expects four bytes per pixel in RGBA order. Source rows are stepped by pitch, which may
    // include padding; the result has none.
    std::vector<std::uint8_t> tight(std::size_t(rgba->w) * std::size_t(rgba->h) * 4);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row =
            static_cast<const std::uint8_t*>(rgba->pixels) + std::ptrdiff_t(rgba->h - 1 - y) * rgba->pitch;
        std::uint8_t* dst = tight.data() + std::size_t(y) * std::size_t(rgba->w) * 4;
        for (int x = 0; x < rgba->w; ++x) {
            const std::uint8_t* p = row + x * 4;
            unsigned al = p[3];
            // Adding 127 rounds to nearest: 150 at alpha 100 is 58.8 and becomes 59.
            dst[x * 4 + 0] = std::uint8_t((p[0] * al + 127) / 255);
            dst[x * 4 + 1] = std::uint8_t((p[1] * al + 127) / 255);
            dst[x * 4 + 2] = std::uint8_t((p[2] * al + 127) / 255);
            dst[x * 4 + 3] = std::uint8_t(al);
        }
    }
    return tight;
}
}  // namespace

// An empty directory turns the disk cache off. Rasters already in memory stay as they are.
void UiSprites::setDiskCache(const std::string& dir) {
    cache_ = dir.empty() ? nullptr : std::make_unique<RasterCache>(log_, dir);
}

std::uint64_t UiSprites::diskCacheHits() const { return cache_ ? cache_->hits() : 0; }

// Returns nullptr on failure and leaves storing the result to get(). The step matters only for
// SVGs: at step 2 a width of 64 becomes 91 texels.
std::unique_ptr<UiSprites::Raster> UiSprites::rasterise(const std::string& name, const Art& a, int step) {
    bool vector = !a.svg.empty();
    std::vector<std::uint8_t> tight;
    int w = 0, h = 0;
    if (vector) {
        float k = stepScale(step);
        w = std::clamp(int(std::lround(a.width * k)), 16, kMaxRaster);
        h = std::clamp(int(std::lround(a.height * k)), 16, kMaxRaster);
    }
    // What a start drew before is read back: drawing the SVGs was most of
    // the time between the first frame and the main menu.
    RasterCache::Pixels kept = vector && cache_ ? cache_->read(name, a.svg, w, h) : RasterCache::Pixels{};
    if (!kept) {
        SDL_Surface* surf = nullptr;
        if (vector) {
            // The stream reads straight from a.svg without copying it, and the loader leaves it
            // open, so it is closed here.
            SDL_RWops* rw = SDL_RWFromConstMem(a.svg.data(), int(a.svg.size()));
            surf = IMG_LoadSizedSVG_RW(rw, w, h);
            SDL_RWclose(rw);
        } else {
            surf = IMG_Load(a.png.c_str());
        }
        if (!surf) {
            log_.engine("render", "sprite \"" + name + "\" cannot be read: " + IMG_GetError());
            return nullptr;
        }
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surf);
        if (!rgba) return nullptr;
        tight = forGl(rgba);
        // The surface's real size replaces the requested one; for a PNG this is where the size is
        // first known.
        w = rgba->w;
        h = rgba->h;
        SDL_FreeSurface(rgba);
        if (vector && cache_) cache_->write(name, a.svg, w, h, tight);
    }
    // Kept pixels were written after forGl(), so both sources are already premultiplied and
    // bottom-up.
    const std::uint8_t* px = kept ? kept.data() : tight.data();
    auto r = std::make_unique<Raster>();
    Sprite& s = r->sprite;
    s.width = a.width;
    s.height = a.height;
    s.border = a.border;
    s.vector = vector;
    s.rasterW = w;
    s.rasterH = h;
    // Pictures (PNG) are drawn at any size: they keep their mipmaps.
    s.texture = gl::makeTexture(w, h, px, !vector, false);
    // Acts on whichever texture is bound, so it has to come right after makeTexture().
    if (!vector) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    // Unsliced SVGs get an outline, sliced art a check for a plain middle; an unsliced PNG gets
    // neither.
    if (a.border[0] + a.border[1] + a.border[2] + a.border[3] <= 0) {
        if (vector) s.outline = inkOutline(px, w, h);
    } else {
        s.plainCentre = plainMiddle(px, w, h, a.border, float(w) / a.width, float(h) / a.height,
                                    s.centreBottom, s.centreTop);
    }
    r->step = step;
    ++rasterCount_;
    return r;
}

// The sprite belongs to this class. Each raster is allocated on its own, so later calls that add
// sizes do not move it, but endFrame() may delete it.
const UiSprites::Sprite* UiSprites::get(const std::string& name, float pixelsWide, float pixelsHigh,
                                        float pixelsPerUnit, bool fit) {
    Art* a = art(name);
    if (!a) return nullptr;
    int step = 0;
    if (!a->svg.empty()) {
        bool sliced = a->border[0] + a->border[1] + a->border[2] + a->border[3] > 0;
        // Art of 100 by 50 drawn at 200 by 200 gives 2 and 4: fitted it needs scale 2, stretched
        // it needs 4.
        const float kx = pixelsWide / a->width, ky = pixelsHigh / a->height;
        // Fitted art is as large as its tighter side lets it be.
        const float drawn = fit && kx > 0.0f && ky > 0.0f ? std::min(kx, ky) : std::max(kx, ky);
        // Sliced art follows the canvas scale, because its borders keep their size while the
        // middle stretches; a wide panel needs no larger raster.
        float k = sliced ? pixelsPerUnit : drawn;
        if (k <= 0.0f && sliced) k = drawn;
        if (k > 0.0f) {
            // No larger than the largest raster there is.
            int top = stepFor(float(kMaxRaster) / std::max(a->width, a->height));
            // The lowest step is a sixteenth of natural size. The top step is rounded up and may
            // overshoot, which the clamp in rasterise() cuts back.
            step = std::clamp(stepFor(k), -16, top);
        } else if (!a->rasters.empty()) {
            // No size asked: the raster drawn last.
            auto last = std::max_element(a->rasters.begin(), a->rasters.end(),
                                         [](const auto& x, const auto& y) { return x->lastUsed < y->lastUsed; });
            step = (*last)->step;
        }
    }
    // A PNG has a single raster, which serves any size.
    auto it = std::find_if(a->rasters.begin(), a->rasters.end(),
                           [&](const auto& r) { return a->svg.empty() || r->step == step; });
    if (it == a->rasters.end()) {
        auto r = a->broken ? nullptr : rasterise(name, *a, step);
        if (!r) {
            // Reported once; drawn from the rasters there are, or plain.
            a->broken = true;
            // After a failure no new size is tried for this art. With no raster to fall back on,
            // the name moves to missing_ and later calls return early.
            if (a->rasters.empty()) {
                missing_.insert(name);
                arts_.erase(name);
                return nullptr;
            }
            it = a->rasters.begin();
        } else {
            a->rasters.push_back(std::move(r));
            // Adding to the vector invalidates the old iterator, so it is taken afresh.
            it = a->rasters.end() - 1;
        }
    }
    (*it)->lastUsed = frame_;
    return &(*it)->sprite;
}

// Call once per frame, when sprites from get() are no longer in use. Stale rasters are looked for
// only on every 60th call.
void UiSprites::endFrame() {
    ++frame_;
    if (frame_ % 60 != 0) return;
    for (auto& [name, a] : arts_) {
        if (a.rasters.size() < 2) continue;
        std::uint64_t newest = 0;
        for (const auto& r : a.rasters) newest = std::max(newest, r->lastUsed);
        std::erase_if(a.rasters, [&](const std::unique_ptr<Raster>& r) {
            // The raster used last stays however old it is, so art need not be drawn again from
            // nothing. At frame 600 another one last used at 359 goes, while one used at 360
            // stays.
            bool drop = r->lastUsed != newest && frame_ - r->lastUsed > kKeepFrames;
            if (drop && r->sprite.texture) glDeleteTextures(1, &r->sprite.texture);
            return drop;
        });
    }
}

}  // namespace eng
