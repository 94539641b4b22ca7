/*
 * Draws the user interface as batched, alpha-blended triangles on the default framebuffer, and
 * shows movie frames there too. prepare() gathers the canvases and faders as items from back to
 * front, folds plain colours that span the screen into a veil, and returns the veil due to
 * whatever lies beneath the UI. render() then walks the items, reusing that work if the size
 * matches. The drawing routines work out four corners in pixels and queue vertices, which flush()
 * sends when the texture, sampler, shade or veil changes. That shared state must therefore be set
 * before the vertices that depend on it are queued.
 */
#include "engine/backend/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/fx/SceneFade.h"
#include "engine/fx/ScreenFader.h"
#include "engine/backend/GlUtil.h"
#include "engine/backend/UiSprites.h"
#include "engine/backend/UiText.h"
#include "engine/ui/PointerDispatcher.h"
#include "engine/ui/Widgets.h"

namespace eng {

namespace {

// Positions arrive in pixels with y running up, and are mapped to clip space: x = 480 on a screen
// 1920 wide gives 480 / 1920 * 2 - 1 = -0.5. The fill is flat because a quad's vertices share one
// value, which must reach the fragments without interpolation.
constexpr const char* kVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aFill;
uniform vec2 uScreen;
out vec2 vUv;
out vec2 vLocal;
out vec4 vColor;
flat out vec4 vFill;
void main() {
    vUv = aUv;
    vLocal = aLocal;
    vColor = aColor;
    vFill = aFill;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Three fragment programs over one vertex layout, so a pixel pays only for
// what its quad needs: a software rasteriser spends most of the UI's time
// here, and a texture fetch or the fill test costs more than the blend.
// Built with VEIL defined, each takes the veil of the overlays folded above
// it (see Veil): for a premultiplied pixel p over a veiled picture, p's own
// share of the veil is its colour times (1 - cover) plus the veil's colour
// times p's alpha. Most frames have no veil, and the programs without it
// are a good deal cheaper on a software rasteriser.
constexpr const char* kFsColour = R"(#version 330 core
in vec4 vColor;
#ifdef VEIL
uniform vec4 uVeil;
#endif
out vec4 oColor;
void main() {
    oColor = vColor;
#ifdef VEIL
    oColor.rgb = oColor.rgb * (1.0 - uVeil.a) + uVeil.rgb * oColor.a;
#endif
}
)";

constexpr const char* kFsTexture = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
#ifdef VEIL
uniform vec4 uVeil;
#endif
out vec4 oColor;
void main() {
    oColor = texture(uTex, vUv) * vColor;
#ifdef VEIL
    oColor.rgb = oColor.rgb * (1.0 - uVeil.a) + uVeil.rgb * oColor.a;
#endif
}
)";

// Fill: x method (0 none, 1 horizontal, 2 vertical, 3 radial 360),
// y amount, z origin, w clockwise.
constexpr const char* kFsFill = R"(#version 330 core
in vec2 vUv;
in vec2 vLocal;
in vec4 vColor;
flat in vec4 vFill;
uniform sampler2D uTex;
#ifdef VEIL
uniform vec4 uVeil;
#endif
out vec4 oColor;
void main() {
    int method = int(vFill.x + 0.5);
    float amount = vFill.y;
    int origin = int(vFill.z + 0.5);
    if (method == 1) {
        float t = origin == 0 ? vLocal.x : 1.0 - vLocal.x;
        if (t > amount) discard;
    } else if (method == 2) {
        float t = origin == 0 ? vLocal.y : 1.0 - vLocal.y;
        if (t > amount) discard;
    } else if (method == 3) {
        if (amount <= 0.0) discard;
        vec2 d = vLocal - 0.5;
        float a = degrees(atan(d.y, d.x));
        float start = origin == 0 ? -90.0 : origin == 1 ? 0.0 : origin == 2 ? 90.0 : 180.0;
        float s = vFill.w > 0.5 ? start - a : a - start;
        s = mod(s + 720.0, 360.0);
        if (s > amount * 360.0) discard;
    }
    oColor = texture(uTex, vUv) * vColor;
#ifdef VEIL
    oColor.rgb = oColor.rgb * (1.0 - uVeil.a) + uVeil.rgb * oColor.a;
#endif
}
)";

vec4 premultiplied(Color c) { return {c.r * c.a, c.g * c.a, c.b * c.a, c.a}; }

// The same program with the veil: the define goes after the version line.
std::string veiled(const char* src) {
    std::string s(src);
    // GLSL wants #version ahead of everything but blanks and comments. The sources open with it
    // right after the raw string's bracket, so the first newline is the one that ends it.
    s.insert(s.find('\n') + 1, "#define VEIL\n");
    return s;
}

// Ignores alpha. The weights add up to 1, so white gives 1 and pure green 0.59, which is above the
// 0.55 at which drawText() adds a shadow.
float luminance(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

}  // namespace

// The layout the constructor describes to OpenGL: position, texture and local coordinates, then
// the premultiplied colour in bytes, then the fill. A field added or retyped here needs its
// attribute pointer and kVs changed with it.
struct UiRenderer::Vertex {
    float x, y, u, v, lx, ly;
    std::uint8_t c[4];
    float fill[4];
};

// Needs a current OpenGL context, as the programs, buffers and textures are made at once.
UiRenderer::UiRenderer(Engine& engine, std::string uiDir, std::string fontDir) : engine_(engine) {
    // The order has to agree with the values of Shade, because flush() uses int(shade_) as the
    // index into progs_.
    const std::pair<const char*, const char*> shades[] = {
        {"ui (colour)", kFsColour}, {"ui (texture)", kFsTexture}, {"ui (fill)", kFsFill}};
    for (int i = 0; i < kShades; ++i) {
        progs_[i] = std::make_unique<gl::Program>(engine.log(), shades[i].first, kVs, shades[i].second);
        // The veiled twin sits kShades places after its plain program, which is the offset flush()
        // adds when a veil is set.
        progs_[kShades + i] = std::make_unique<gl::Program>(engine.log(), std::string(shades[i].first) + " veiled",
                                                            kVs, veiled(shades[i].second).c_str());
    }
    sprites_ = std::make_unique<UiSprites>(engine.log(), std::move(uiDir));
    text_ = std::make_unique<UiText>(engine.log(), std::move(fontDir));
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array records these pointers together with the buffer bound at this moment, so
    // vbo_ has to be bound first. Later draws need only bind vao_ to get the whole layout back.
    constexpr GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, lx)));
    glEnableVertexAttribArray(3);
    // Normalised, so the bytes 0 to 255 reach the shader as 0.0 to 1.0.
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, c)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, fill)));
    glBindVertexArray(0);
    // One white texel stands in where there is no art. The fill program samples a texture even for
    // a plain colour, and white leaves the vertex colour as it is.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    white_ = gl::makeTexture(1, 1, white, false, false);
    // A sampler object overrides a texture's own filtering while it is bound, so one texture can
    // be drawn filtered or exact without its parameters being touched.
    glGenSamplers(1, &nearest_);
    glSamplerParameteri(nearest_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(nearest_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(nearest_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(nearest_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A single failed program, veiled ones included, turns the whole UI off: prepare() then
    // returns an empty veil and render() leaves before drawing.
    ok_ = std::all_of(std::begin(progs_), std::end(progs_), [](const auto& p) { return p->ok(); });
}

// The context must still be current here. movieTex_ is zero until renderMovie() has had a frame to
// show.
UiRenderer::~UiRenderer() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (white_) glDeleteTextures(1, &white_);
    if (nearest_) glDeleteSamplers(1, &nearest_);
    if (movieTex_) glDeleteTextures(1, &movieTex_);
}

// Queued vertices belong to the old texture and sampler, so they go out before either changes.
// Call this before quad() or outlined(), because useShadeFor() picks the program by what is bound.
void UiRenderer::bind(unsigned texture, bool exact) {
    if (texture == bound_ && exact == exact_) return;
    flush();
    bound_ = texture;
    exact_ = exact;
}

// Sends the queue as one draw call with the state as it stands, so callers flush first and change
// state afterwards. An empty queue costs nothing, which lets state change several times between
// quads.
void UiRenderer::flush() {
    if (verts_.empty()) return;
    const bool veiled = veil_ != Veil{};
    const int prog = int(shade_) + (veiled ? kShades : 0);
    if (prog != used_) {
        progs_[prog]->use();
        used_ = prog;
    }
    // A uniform keeps its value in its program, so progVeil_ remembers what each veiled program
    // last got and an unchanged veil is not sent again. begin() resets both sides together.
    if (veiled && progVeil_[int(shade_)] != veil_) {
        progs_[prog]->set("uVeil", veil_.uniform());
        progVeil_[int(shade_)] = veil_;
    }
    glBindTexture(GL_TEXTURE_2D, bound_ ? bound_ : white_);
    // Drawn texel for pixel: the nearest texel is the filtered one, at about
    // half the cost on a software rasteriser.
    glBindSampler(0, exact_ ? nearest_ : 0);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // New storage at each flush lets the driver keep the old block for draws still under way,
    // rather than wait for them.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts_.size() * sizeof(Vertex)), verts_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(verts_.size()));
    ++drawCalls_;
    verts_.clear();
}

// One quad from corners bottom-left, top-left, top-right, bottom-right.
void UiRenderer::quad(const vec2 c[4], vec2 uv0, vec2 uv1, vec2 l0, vec2 l1, Color col, vec4 fill) {
    // The single colour is multiplied by its alpha here, once; the overload below takes colours
    // that already are.
    vec4 p = premultiplied(col);
    quad(c, uv0, uv1, l0, l1, p, p, fill);
}

// Runs after bind() and before new vertices are queued. A fill comes first in the choice, since
// only that program can discard the part not filled, even on a plain colour. The flush comes
// before shade_ changes so the waiting vertices keep their own program.
void UiRenderer::useShadeFor(vec4 fill) {
    Shade shade = fill.x > 0.0f                   ? Shade::Fill
                  : bound_ == 0 || bound_ == white_ ? Shade::Colour
                                                    : Shade::Texture;
    if (shade != shade_) {
        flush();
        shade_ = shade;
    }
}

UiRenderer::Vertex UiRenderer::vertex(vec2 pos, vec2 uv, vec2 local, const vec4& colour, vec4 fill) {
    Vertex v{};
    v.x = pos.x, v.y = pos.y, v.u = uv.x, v.v = uv.y, v.lx = local.x, v.ly = local.y;
    for (int i = 0; i < 4; ++i) v.c[i] = std::uint8_t(std::lround(std::clamp(colour[i], 0.0f, 1.0f) * 255.0f));
    for (int i = 0; i < 4; ++i) v.fill[i] = fill[i];
    return v;
}

// The same with premultiplied colours along its lower and upper edges.
void UiRenderer::quad(const vec2 c[4], vec2 uv0, vec2 uv1, vec2 l0, vec2 l1, vec4 bottom, vec4 top, vec4 fill) {
    useShadeFor(fill);
    Vertex bl = vertex(c[0], uv0, l0, bottom, fill), tl = vertex(c[1], {uv0.x, uv1.y}, {l0.x, l1.y}, top, fill),
           tr = vertex(c[2], uv1, l1, top, fill), br = vertex(c[3], {uv1.x, uv0.y}, {l1.x, l0.y}, bottom, fill);
    // Two triangles sharing the diagonal from bottom left to top right. The colours of the lower
    // and upper edges blend between them, which gives the vertical gradient sliced() uses.
    verts_.insert(verts_.end(), {bl, br, tr, bl, tr, tl});
}

// The part of a whole-texture quad inside a convex outline (texture
// coordinates), as a fan.
void UiRenderer::outlined(const vec2 c[4], const std::vector<vec2>& outline, Color col, vec4 fill) {
    // The outline must hold at least one point, which drawImage() checks. Leaving out the area
    // beyond it spares the shading of those pixels.
    useShadeFor(fill);
    const vec4 p = premultiplied(col);
    const vec2 ex = c[3] - c[0], ey = c[1] - c[0];
    // A point of the outline serves as both texture and local coordinate, and is placed along the
    // quad's own two edges, so a rotated quad works as well.
    auto at = [&](vec2 t) { return vertex(c[0] + ex * t.x + ey * t.y, t, t, p, fill); };
    const Vertex first = at(outline[0]);
    // Every triangle starts at the first point, which covers the shape only if it is convex. Five
    // points give three triangles; fewer than three give none.
    for (std::size_t i = 1; i + 1 < outline.size(); ++i)
        verts_.insert(verts_.end(), {first, at(outline[i]), at(outline[i + 1])});
}

// Relies on w_ and h_ having been set for this frame. The opacity scales the colour's own alpha:
// 0.8 at opacity 0.5 is drawn at 0.4.
void UiRenderer::overlay(Color c, float opacity) {
    if (opacity <= 0.0f) return;
    bind(white_);
    vec2 cs[4] = {{0, 0}, {0, float(h_)}, {float(w_), float(h_)}, {float(w_), 0}};
    quad(cs, {0, 0}, {1, 1}, {0, 0}, {1, 1}, Color(c.r, c.g, c.b, c.a * std::clamp(opacity, 0.0f, 1.0f)), vec4(0));
}

// Vertices already queued lie under the former veil, so they are drawn before it is replaced.
void UiRenderer::setVeil(const Veil& v) {
    if (v == veil_) return;
    flush();
    veil_ = v;
}

// Brings the programs and the cached state to a known start, as other drawing may have changed the
// OpenGL state since the last frame. Both render() and renderMovie() call it before queuing
// anything.
void UiRenderer::begin(int w, int h) {
    for (auto& p : progs_) {
        p->use();
        p->set("uScreen", vec2(float(w), float(h)));
        p->set("uTex", 0);
        p->set("uVeil", vec4(0.0f));
    }
    veil_ = {};
    // Agrees with the zero uVeil just set. Were an old value kept here, flush() could skip an
    // update that is needed.
    for (Veil& v : progVeil_) v = {};
    shade_ = Shade::Fill;
    used_ = int(Shade::Fill);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    bound_ = 0;
    exact_ = false;
}

// True for a button's own flag or for an object some pointer is holding down. The second list is
// filled by collect(), so it is as old as the last call.
bool UiRenderer::isPressed(GameObject& g) const {
    if (auto* b = g.getComponent<ui::Button>(); b && b->pressed) return true;
    return std::find(pressed_.begin(), pressed_.end(), &g) != pressed_.end();
}

// Lists what to draw from back to front: the scene fade when it is not on top, the canvases below
// the screen fader, that fader, the canvases above it, then the scene fade when it is on top.
// fold() and render() both depend on this order.
void UiRenderer::collect(int w, int h) {
    items_.clear();
    auto& dispatcher = engine_.system<ui::PointerDispatcher>();
    pressed_.clear();
    for (auto& [id, held] : dispatcher.held())
        if (held.pressed) pressed_.push_back(held.pressed);
    // The opacity goes into the alpha here, which is why render() passes 1.0 to overlay().
    auto addOverlay = [&](Color c, float opacity) {
        if (opacity <= 0.0f) return;
        Item item;
        item.overlay = Color(c.r, c.g, c.b, c.a * std::clamp(opacity, 0.0f, 1.0f));
        items_.push_back(item);
    };

    SceneFader* sceneFade = nullptr;
    // Takes the first tagged object that really carries the component; sceneFade stays null when
    // none does.
    for (GameObject* g : engine_.persistentScene().findWithTag(SceneFader::kTag))
        if ((sceneFade = g->getComponent<SceneFader>())) break;
    // Behind everything while it is not on top (it is clear then anyway).
    if (sceneFade && !sceneFade->onTop()) addOverlay(sceneFade->color, sceneFade->opacity());
    auto addCanvases = [&](bool aboveFader) {
        for (ui::Canvas* canvas : dispatcher.canvases()) {
            if (canvas->aboveScreenFader != aboveFader) continue;
            order_.clear();
            ui::collectDrawOrder(canvas->gameObject(), order_);
            for (GameObject* g : order_) {
                Item item;
                item.object = g;
                items_.push_back(item);
            }
        }
    };
    addCanvases(false);
    if (ScreenFader* fader = ScreenFader::current(engine_)) addOverlay(fader->color, fader->opacity);
    addCanvases(true);
    if (sceneFade && sceneFade->onTop()) addOverlay(sceneFade->color, sceneFade->opacity());
    // render() compares this size with its own before it trusts the prepared list.
    preparedW_ = w;
    preparedH_ = h;
}

// Shared by drawImage() and coversScreen(), so a picture folded into the veil has the colour it
// would have been drawn in. A disabled button turns white into 0.62 grey at 0.85 of its alpha.
Color UiRenderer::imageColour(GameObject& g, const ui::Image& img) const {
    Color col = img.color;
    if (auto* sel = g.getComponent<ui::Button>(); sel && !sel->interactable)
        col = Color(col.r * 0.62f, col.g * 0.62f, col.b * 0.62f, col.a * 0.85f);
    return col;
}

// A plain colour over the whole screen, drawn as one quad of that colour.
bool UiRenderer::coversScreen(const Item& item, vec2 screen, Color& colour) const {
    // An item without an object is a fader's overlay, which spans the screen by definition.
    if (!item.object) {
        colour = item.overlay;
        return true;
    }
    GameObject& g = *item.object;
    auto* img = g.getComponent<ui::Image>();
    auto* rt = g.getComponent<ui::RectTransform>();
    // Art, a partial fill or a press rules folding out: the veil is one even colour, and a pressed
    // picture may be shrunk so that it no longer reaches the edges.
    if (!img || !rt || !img->enabled() || !img->sprite.empty() || img->color.a <= 0.0f ||
        img->fillMethod != ui::Image::FillMethod::None || isPressed(g))
        return false;
    vec2 c[4];
    rt->screenCorners(screen, c);
    // The bounding box of the corners. A square turned by 45 degrees has its corners at the middle
    // of the box's edges and is refused below, though its box may well cover the screen.
    const vec2 lo = glm::min(glm::min(c[0], c[1]), glm::min(c[2], c[3]));
    const vec2 hi = glm::max(glm::max(c[0], c[1]), glm::max(c[2], c[3]));
    // Upright (each corner on the box's edges), and over every pixel.
    for (const vec2& p : c)
        if ((std::abs(p.x - lo.x) > 0.01f && std::abs(p.x - hi.x) > 0.01f) ||
            (std::abs(p.y - lo.y) > 0.01f && std::abs(p.y - hi.y) > 0.01f))
            return false;
    if (lo.x > 0.0f || lo.y > 0.0f || hi.x < screen.x || hi.y < screen.y) return false;
    colour = imageColour(g, *img);
    return true;
}

// Walks from front to back, gathering the covers met so far. What is left at the end lies over
// everything beneath the UI, and prepare() hands it out.
void UiRenderer::fold(vec2 screen) {
    Veil above;
    folded_ = 0;
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        // Set before the item itself is tested, so a cover is not veiled by its own colour. Text
        // on a folded picture is still drawn, under only what lies above it.
        it->veil = above;
        Color c;
        if (foldOverlays_ && coversScreen(*it, screen, c)) {
            it->folded = true;
            above = Veil::of(c).then(above);
            ++folded_;
        }
    }
    veilBeneath_ = above;
}

// Call this before drawing what lies beneath the UI, and apply the returned veil there: render()
// leaves the folded covers out, so without it they would be missing from that picture.
Veil UiRenderer::prepare(int w, int h) {
    if (!ok_) return {};
    collect(w, h);
    fold(vec2(float(w), float(h)));
    prepared_ = true;
    return veilBeneath_;
}

// The counters are reset ahead of the ok_ test, so a UI that cannot draw reports no draw calls and
// no focus seen.
void UiRenderer::render(int w, int h) {
    w_ = w;
    h_ = h;
    drawCalls_ = 0;
    focusSeen_ = false;
    if (!ok_) return;
    // Unprepared (or for another size): every overlay is drawn here.
    if (!prepared_ || preparedW_ != w || preparedH_ != h) {
        collect(w, h);
        folded_ = 0;
    }
    // One prepare() serves one render(); without another, the next frame collects its items anew.
    prepared_ = false;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Blending for premultiplied colours: the source is added whole, and what is behind keeps the
    // share 1 - alpha.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    begin(w, h);

    const vec2 screen{float(w), float(h)};
    for (const Item& item : items_) {
        setVeil(item.veil);
        // A folded object is still visited, without its image, because its text, widget parts and
        // focus mark are not in the veil. A folded overlay has nothing more to draw.
        if (item.object) drawObject(*item.object, screen, item.folded);
        else if (!item.folded) overlay(item.overlay, 1.0f);
    }
    flush();
    // The items point at scene objects, which may be gone by the next frame.
    items_.clear();

    glBindVertexArray(0);
    // A sampler left on unit 0 would override the filtering of whatever texture is drawn there
    // next.
    glBindSampler(0, 0);
    glDisable(GL_BLEND);
    text_->endFrame();
    sprites_->endFrame();
}

// rgba holds pw x ph pixels, top row first. serial marks the frame, so showing the same one again
// uploads nothing. The clear comes before the checks, so with no frame to show the screen still
// gets the background.
void UiRenderer::renderMovie(int w, int h, const std::uint8_t* rgba, int pw, int ph, std::uint64_t serial,
                             Color background) {
    w_ = w;
    h_ = h;
    drawCalls_ = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glClearColor(background.r, background.g, background.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!ok_ || !rgba || pw <= 0 || ph <= 0) return;
    // glTexSubImage2D can only refill a texture of the same size, so a change of size makes a new
    // one.
    if (!movieTex_ || pw != movieW_ || ph != movieH_) {
        if (movieTex_) glDeleteTextures(1, &movieTex_);
        movieTex_ = gl::makeTexture(pw, ph, rgba, false, false);
        movieW_ = pw, movieH_ = ph, movieSerial_ = serial;
    } else if (serial != movieSerial_) {
        glBindTexture(GL_TEXTURE_2D, movieTex_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, pw, ph, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        movieSerial_ = serial;
    }
    // Fitted whole, bars of the background colour where the shapes differ.
    float k = std::min(float(w) / float(pw), float(h) / float(ph));
    // A 640 x 480 picture on 1920 x 1080 gets k = min(3, 2.25) = 2.25, so it is drawn at 1440 x
    // 1080 with bars 240 pixels wide on either side.
    vec2 size{float(pw) * k, float(ph) * k};
    vec2 lo = (vec2(float(w), float(h)) - size) * 0.5f, hi = lo + size;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // The frame replaces the background outright, whatever its alpha holds.
    glDisable(GL_BLEND);
    begin(w, h);
    // Set after begin(), which clears bound_, and before quad(), which would otherwise choose the
    // colour program and never sample the picture.
    bound_ = movieTex_;
    vec2 cs[4] = {lo, {lo.x, hi.y}, hi, {hi.x, lo.y}};
    // The picture's first row is its top: v runs down the screen.
    quad(cs, {0, 1}, {1, 0}, {0, 0}, {1, 1}, Color::white(), vec4(0));
    flush();
    bound_ = 0;
    glBindVertexArray(0);
}

// The order is the layering: image, text, the widget's moving parts, then the focus mark over
// them. An object without a RectTransform has no place on the screen and is passed over.
void UiRenderer::drawObject(GameObject& g, vec2 screen, bool skipImage) {
    auto* rt = g.getComponent<ui::RectTransform>();
    if (!rt) return;
    bool pressed = isPressed(g);
    if (auto* img = g.getComponent<ui::Image>(); img && img->enabled() && !skipImage)
        drawImage(g, *img, *rt, screen, pressed);
    if (auto* txt = g.getComponent<ui::Text>(); txt && txt->enabled()) drawText(*txt, *rt, screen);

    // Widgets that draw their own moving parts over their image.
    if (auto* s = g.getComponent<ui::Slider>(); s && s->enabled()) {
        vec2 c[4];
        rt->screenCorners(screen, c);
        float range = s->maxValue - s->minValue;
        // An empty range puts the knob at the start instead of dividing by zero. A range running
        // backwards works too: from 10 to 0, the value 7.5 gives -2.5 / -10 = 0.25.
        float t = range != 0.0f ? std::clamp((s->value() - s->minValue) / range, 0.0f, 1.0f) : 0.0f;
        vec2 ex = c[3] - c[0], ey = c[1] - c[0];
        float hgt = glm::length(ey);
        // The filled part of the track, then the knob.
        vec2 f[4] = {c[0] + ey * 0.3f, c[0] + ey * 0.7f, c[0] + ey * 0.7f + ex * t, c[0] + ey * 0.3f + ex * t};
        // Asked for at the size of the bar above, which spans 0.3 to 0.7 of the height, hence 0.4.
        const auto* fill = sprites_->get("slider_fill", glm::length(ex) * t, hgt * 0.4f, rt->scaleFactor(screen));
        bind(fill ? fill->texture : white_);
        quad(f, {0, 0}, {1, 1}, {0, 0}, {1, 1}, fill ? Color::white() : Color(0.2f, 0.75f, 0.35f), vec4(0));
        vec2 centre = c[0] + ex * t + ey * 0.5f;
        // Half the knob's side, so a slider 40 pixels high gets a knob of 60 that reaches past the
        // track's ends at either extreme.
        float r = hgt * 0.75f;
        vec2 k[4] = {centre + vec2(-r, -r), centre + vec2(-r, r), centre + vec2(r, r), centre + vec2(r, -r)};
        const auto* knob = sprites_->get("slider_handle", 2 * r, 2 * r);
        bind(knob ? knob->texture : white_);
        quad(k, {0, 0}, {1, 1}, {0, 0}, {1, 1}, Color::white(), vec4(0));
    }
    // A toggle with children gets no built-in tick, whatever the children are.
    if (auto* tg = g.getComponent<ui::Toggle>(); tg && tg->enabled() && tg->isOn && g.childCount() == 0) {
        vec2 c[4];
        rt->screenCorners(screen, c);
        const auto* tick = sprites_->get("toggle_check", glm::length(c[3] - c[0]), glm::length(c[1] - c[0]),
                                         rt->scaleFactor(screen));
        bind(tick ? tick->texture : white_);
        quad(c, {0, 0}, {1, 1}, {0, 0}, {1, 1}, Color::white(), vec4(0));
    }
    if (auto* dd = g.getComponent<ui::Dropdown>(); dd && dd->enabled()) {
        // The open list is a child as well, so its name is excluded: text on it does not count as
        // the field's label.
        bool hasLabel = false;
        for (auto& ch : g.children())
            if (ch->getComponent<ui::Text>() && ch->name() != "Dropdown List") hasLabel = true;
        vec2 c[4];
        rt->screenCorners(screen, c);
        float hgt = glm::length(c[1] - c[0]);
        // The tiny offsets keep normalize() from dividing by zero when the field has no width or
        // height.
        vec2 ex = glm::normalize(c[3] - c[0] + vec2(1e-6f, 0.0f)), ey = glm::normalize(c[1] - c[0] + vec2(0.0f, 1e-6f));
        // The arrow at the right end, unless the field's art draws its own caret.
        const auto* field = g.getComponent<ui::Image>();
        if (!field || field->sprite.empty() || !sprites_->exists(field->sprite)) {
            float a = hgt * 0.32f;
            // Half the field's height in from its right edge: a field 50 pixels high has the
            // arrow's centre 25 pixels in, and its half side is 16.
            vec2 centre = c[3] + (c[2] - c[3]) * 0.5f - ex * hgt * 0.5f;
            vec2 k[4] = {centre - ex * a - ey * a, centre - ex * a + ey * a, centre + ex * a + ey * a,
                         centre + ex * a - ey * a};
            const auto* arrow = sprites_->get("dropdown_arrow", 2 * a, 2 * a, rt->scaleFactor(screen));
            bind(arrow ? arrow->texture : white_);
            quad(k, {0, 0}, {1, 1}, {0, 0}, {1, 1}, Color(0.25f, 0.25f, 0.3f), vec4(0));
        }
        // A value outside the options, such as -1, draws no label.
        if (!hasLabel && dd->value() >= 0 && dd->value() < int(dd->options.size())) {
            ui::Text label;
            label.text = dd->options[std::size_t(dd->value())];
            // Back in unscaled units, because drawText() multiplies by the scale again: 90 pixels
            // at scale 1.5 are 60 units, giving a size of 27. The floor of 0.01 guards the
            // division.
            label.fontSize = std::max(18.0f, hgt / std::max(rt->scaleFactor(screen), 0.01f) * 0.45f);
            label.color = Color(0.15f, 0.17f, 0.22f);
            label.bold = true;
            drawText(label, *rt, screen);
        }
    }
    if (&g == focus_) {
        // Records that the focused object really came up in this frame. focus_ is only compared by
        // address here.
        focusSeen_ = true;
        // A row of an open dropdown's list: a ring round it would be lost on
        // the white list and cut by the next row.
        const bool row = g.parent() && g.parent()->getComponentInParent<ui::Dropdown>();
        drawFocus(*rt, screen, row);
    }
}

// Settles the corners first (press, then aspect), then the part of the texture, then the fill, and
// only then binds and queues. The later steps use W, H and the corners as the earlier ones left
// them.
void UiRenderer::drawImage(GameObject& g, ui::Image& img, const ui::RectTransform& rt, vec2 screen, bool pressed) {
    vec2 c[4];
    rt.screenCorners(screen, c);
    vec2 ex = c[3] - c[0], ey = c[1] - c[0];
    float W = glm::length(ex), H = glm::length(ey);
    // Besides skipping what could not be seen, this keeps the divisions by W and H below away from
    // zero.
    if (W < 0.5f || H < 0.5f || img.color.a <= 0.0f) return;

    Color col = imageColour(g, img);

    const UiSprites::Sprite* sp = nullptr;
    if (!img.sprite.empty()) {
        const float ppu = rt.scaleFactor(screen);
        if (pressed && sprites_->exists(img.sprite + "_pressed")) {
            sp = sprites_->get(img.sprite + "_pressed", W, H, ppu, img.preserveAspect);
            pressed = false;  // the art shows it
        } else {
            sp = sprites_->get(img.sprite, W, H, ppu, img.preserveAspect);
        }
    }
    if (pressed) {
        // No pressed art: darker and a little smaller.
        col = Color(col.r * 0.8f, col.g * 0.8f, col.b * 0.8f, col.a);
        vec2 mid = (c[0] + c[2]) * 0.5f;
        // Shrinks about the centre: a button 100 pixels wide becomes 94, three pixels in on each
        // side.
        for (vec2& p : c) p = mid + (p - mid) * 0.94f;
        ex = c[3] - c[0], ey = c[1] - c[0];
        W = glm::length(ex), H = glm::length(ey);
    }
    vec2 ux = ex / W, uy = ey / H;

    if (sp && img.preserveAspect && sp->width > 0 && sp->height > 0) {
        // The largest box of the art's shape that fits, centred. Square art in 200 x 100 gives nw
        // = 100, and the origin moves 50 pixels along.
        float aspect = sp->width / sp->height;
        float nw = W, nh = H;
        if (W / H > aspect) nw = H * aspect;
        else nh = W / aspect;
        vec2 o = c[0] + ux * (W - nw) * 0.5f + uy * (H - nh) * 0.5f;
        c[0] = o, c[1] = o + uy * nh, c[2] = o + uy * nh + ux * nw, c[3] = o + ux * nw;
        W = nw, H = nh;
    }
    vec2 uv0(0.0f), uv1(1.0f);
    if (sp && img.cover && !img.preserveAspect && sp->width > 0 && sp->height > 0) {
        // Covers the box by cropping the art, not stretching it. Square art in a 200 x 100 box
        // shows v = 0.5 of its height; coverKeep.y of 0.5 takes 0.25 to 0.75, while 0 keeps the
        // bottom and 1 the top.
        const float art = sp->width / sp->height, box = W / H;
        if (box > art) {
            const float v = art / box;
            uv0.y = std::clamp(img.coverKeep.y, 0.0f, 1.0f) * (1.0f - v);
            uv1.y = uv0.y + v;
        } else {
            const float u = box / art;
            uv0.x = std::clamp(img.coverKeep.x, 0.0f, 1.0f) * (1.0f - u);
            uv1.x = uv0.x + u;
        }
    }
    vec4 fill(0.0f);
    if (img.fillMethod != ui::Image::FillMethod::None) {
        // Packed as kFsFill unpacks it, so the numbers of FillMethod have to match the shader's 1,
        // 2 and 3.
        fill = vec4(float(int(img.fillMethod)), std::clamp(img.fillAmount, 0.0f, 1.0f), float(img.fillOrigin),
                    img.fillClockwise ? 1.0f : 0.0f);
        // The shader discards only beyond the amount, so at zero a pixel exactly on the starting
        // edge could remain.
        if (fill.y <= 0.0f) return;
    }
    bind(sp ? sp->texture : white_);
    if (!sp) {
        quad(c, {0, 0}, {1, 1}, {0, 0}, {1, 1}, col, fill);
        return;
    }
    float scale = rt.scaleFactor(screen);
    // Borders come in the order left, bottom, right, top, and are scaled to screen pixels.
    float bl = sp->border[0] * scale, bb = sp->border[1] * scale, br = sp->border[2] * scale, bt = sp->border[3] * scale;
    if (bl + bb + br + bt <= 0.0f) {
        // The outline is given in coordinates of the whole texture, so a cropped picture has to go
        // as a full quad.
        const bool whole = uv0 == vec2(0.0f) && uv1 == vec2(1.0f);
        if (outlineSprites_ && !sp->outline.empty() && whole) outlined(c, sp->outline, col, fill);
        else quad(c, uv0, uv1, {0, 0}, {1, 1}, col, fill);
        return;
    }
    sliced(*sp, c, scale, col, fill);
}

// Nine-slice: corners keep their size, edges and middle stretch.
void UiRenderer::sliced(const UiSprites::Sprite& sp, const vec2 c[4], float scale, Color col, vec4 fill) {
    // Measured again from the corners, since drawFocus() calls this directly with corners it has
    // moved outwards.
    vec2 ex = c[3] - c[0], ey = c[1] - c[0];
    const float W = glm::length(ex), H = glm::length(ey);
    if (W < 0.5f || H < 0.5f) return;
    const vec2 ux = ex / W, uy = ey / H;
    bind(sp.texture);
    float bl = sp.border[0] * scale, bb = sp.border[1] * scale, br = sp.border[2] * scale, bt = sp.border[3] * scale;
    // When opposite borders do not fit, they shrink: 30 + 30 in a width of 40 gives 0.67, so 20
    // each. The smaller factor serves both axes, so the corners keep their proportions.
    float kx = bl + br > W ? W / (bl + br) : 1.0f, ky = bb + bt > H ? H / (bb + bt) : 1.0f;
    float k = std::min(kx, ky);
    bl *= k, br *= k, bb *= k, bt *= k;
    const float xs[4] = {0, bl, W - br, W}, ys[4] = {0, bb, H - bt, H};
    // Texture positions use the art's own border, neither scaled nor shrunk: a border of 16 in art
    // 64 wide is cut at 0.25. The sprite's width and height must not be zero.
    const float us[4] = {0, sp.border[0] / sp.width, 1 - sp.border[2] / sp.width, 1};
    const float vs[4] = {0, sp.border[1] / sp.height, 1 - sp.border[3] / sp.height, 1};
    // Sets q to the corners of column i, row j, counted from the bottom left, and returns false
    // for a cell too thin to draw, as when the borders use up the whole width.
    auto cell = [&](int i, int j, vec2 q[4]) {
        q[0] = c[0] + ux * xs[i] + uy * ys[j], q[1] = c[0] + ux * xs[i] + uy * ys[j + 1];
        q[2] = c[0] + ux * xs[i + 1] + uy * ys[j + 1], q[3] = c[0] + ux * xs[i + 1] + uy * ys[j];
        return xs[i + 1] - xs[i] > 0.01f && ys[j + 1] - ys[j] > 0.01f;
    };
    // A plain middle (most of a panel) goes as coloured corners, before the
    // rim: the two never overlap.
    const bool plainMiddle = sp.plainCentre && fill.x == 0.0f;
    vec2 q[4];
    if (plainMiddle && cell(1, 1, q)) {
        bind(white_);
        vec4 pc = premultiplied(col);
        // The centre colours are multiplied straight into the premultiplied tint, so they are
        // taken as premultiplied themselves.
        auto tint = [&](Color t) { return vec4(t.r, t.g, t.b, t.a) * pc; };
        quad(q, {0, 0}, {1, 1}, {xs[1] / W, ys[1] / H}, {xs[2] / W, ys[2] / H}, tint(sp.centreBottom),
             tint(sp.centreTop), fill);
        // The rim needs the art again; this sends the middle off as a batch of its own.
        bind(sp.texture);
    }
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if ((plainMiddle && i == 1 && j == 1) || !cell(i, j, q)) continue;
            // Local coordinates run over the whole image, not the cell, so a fill sweeps across
            // all nine parts as one.
            quad(q, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}, {xs[i] / W, ys[j] / H}, {xs[i + 1] / W, ys[j + 1] / H},
                 col, fill);
        }
}

void UiRenderer::drawText(ui::Text& t, const ui::RectTransform& rt, vec2 screen) {
    if (t.text.empty() || t.color.a <= 0.0f || !text_->ok()) return;
    vec2 c[4];
    rt.screenCorners(screen, c);
    vec2 ex = c[3] - c[0], ey = c[1] - c[0];
    float W = glm::length(ex), H = glm::length(ey);
    if (W < 1.0f || H < 1.0f) return;
    vec2 ux = ex / W, uy = ey / H;
    // The object's own scale is included, so enlarged text is rasterised at its larger size and
    // not stretched.
    float scale = rt.scaleFactor(screen) * std::abs(rt.gameObject().transform().localScale().y);
    int px = std::max(4, int(std::lround(t.fontSize * scale)));

    using A = ui::Text::Align;
    // Columns count from the left and rows, below, from the bottom, as y runs up. Alignments not
    // named fall to 1, the middle.
    int col = (t.align == A::TopLeft || t.align == A::Left || t.align == A::BottomLeft)      ? 0
              : (t.align == A::TopRight || t.align == A::Right || t.align == A::BottomRight) ? 2
                                                                                             : 1;
    int row = (t.align == A::TopLeft || t.align == A::Top || t.align == A::TopRight)                ? 2
              : (t.align == A::BottomLeft || t.align == A::Bottom || t.align == A::BottomRight) ? 0
                                                                                                : 1;
    auto halign = col == 0 ? UiText::HAlign::Left : col == 2 ? UiText::HAlign::Right : UiText::HAlign::Center;
    int wrap = int(W);
    const UiText::Raster* r = text_->get(t.text, px, t.bold, wrap, halign);
    if (!r) return;
    // Too big for its box: shrink to fit rather than spill over the art.
    if (float(r->w) > W + 2.0f || float(r->h) > H * 1.2f + 2.0f) {
        // A raster 200 x 40 made at 30 pixels for a box 120 x 40 gets k = min(0.6, 1.2) = 0.6, so
        // it is made again at 18. The limits of 0.45 and 4 pixels keep it legible, so very long
        // text can still spill over. If the smaller raster fails, the first is kept.
        float k = std::min(W / float(r->w), H * 1.2f / float(r->h));
        int smaller = std::max(int(float(px) * std::max(k, 0.45f)), 4);
        if (smaller < px)
            if (const UiText::Raster* r2 = text_->get(t.text, smaller, t.bold, wrap, halign)) r = r2;
    }
    float tw = float(r->w), th = float(r->h);
    // Placed by the full layout size, blanks included. The offset turns negative when the text is
    // wider than its box, so centred text spills evenly to both sides.
    float x0 = col == 0 ? 0.0f : col == 2 ? W - tw : (W - tw) * 0.5f;
    float y0 = row == 2 ? H - th : row == 0 ? 0.0f : (H - th) * 0.5f;
    vec2 o = c[0] + ux * x0 + uy * y0;
    bool upright = std::abs(ux.y) < 1e-4f && ux.x > 0.0f;
    if (upright) o = glm::round(o);  // whole pixels: no blur
    if (!r->texture) return;  // blanks
    // The texture holds just the inked part, so it is moved to its place within the layout.
    o += ux * float(r->inkX) + uy * float(r->inkY);
    const float iw = float(r->inkW), ih = float(r->inkH);
    vec2 q[4] = {o, o + uy * ih, o + uy * ih + ux * iw, o + ux * iw};
    // Nearest sampling is exact only for upright text on whole pixels; turned text needs the
    // filtering.
    bind(r->texture, upright);
    if (luminance(t.color) > 0.55f && px >= 14) {
        // A soft drop shadow keeps light text readable over busy art.
        float d = std::max(1.0f, std::round(float(px) * 0.06f));
        // Down and to the right along the text's own axes; at 40 pixels, d is 2.4 rounded to 2.
        // Whole steps keep the shadow as sharp as the text, and sharing its texture keeps both in
        // one batch.
        vec2 off = ux * d - uy * d;
        vec2 s[4] = {q[0] + off, q[1] + off, q[2] + off, q[3] + off};
        quad(s, {0, 0}, {1, 1}, {0, 0}, {1, 1}, Color(0.0f, 0.0f, 0.0f, 0.38f * t.color.a), vec4(0));
    }
    quad(q, {0, 0}, {1, 1}, {0, 0}, {1, 1}, t.color, vec4(0));
}

void UiRenderer::drawFocus(const ui::RectTransform& rt, vec2 screen, bool listRow) {
    vec2 c[4];
    rt.screenCorners(screen, c);
    // It breathes, but never so faint that a glance misses which is chosen.
    float pulse = 0.85f + 0.15f * float(std::sin(engine_.realTime() * 6.0));
    // The pulse runs between 0.7 and 1.0, so the band's alpha stays between 0.49 and 0.7 and the
    // label can be read through it.
    if (listRow) {
        // A blue band under the row's label, deeper than the chosen row's.
        bind(white_);
        quad(c, {0, 0}, {1, 1}, {0, 0}, {1, 1}, Color(0.2f, 0.45f, 0.95f, 0.7f * pulse), vec4(0));
        return;
    }
    vec2 mid = (c[0] + c[2]) * 0.5f;
    const float ppu = rt.scaleFactor(screen);
    const bool art = sprites_->exists("focus_ring");
    // The growth is measured along the diagonal from the centre. Without art at scale 1, a 60 x 80
    // control has corners 50 away; they move to 60, making it 72 x 96.
    float grow = (art ? 24.0f : 10.0f) * ppu;
    for (vec2& p : c) {
        vec2 d = p - mid;
        float len = glm::length(d);
        if (len > 0) p = mid + d * ((len + grow) / len);
    }
    vec2 ex = c[3] - c[0], ey = c[1] - c[0];
    if (art) {
        // get() may still yield nothing for art that exists; the bars below are then drawn
        // instead.
        if (const UiSprites::Sprite* sp = sprites_->get("focus_ring", glm::length(ex), glm::length(ey), ppu, false)) {
            sliced(*sp, c, ppu, Color(1.0f, 1.0f, 1.0f, pulse), vec4(0));
            return;
        }
    }
    // Without the art: a pulsing frame of four bars around the control.
    bind(white_);
    // At least three pixels thick, so the frame stays visible on a small screen.
    float t = std::max(3.0f, 5.0f * ppu);
    vec2 ux = ex / std::max(glm::length(ex), 1e-3f), uy = ey / std::max(glm::length(ey), 1e-3f);
    Color y(1.0f, 0.85f, 0.2f, pulse);
    // Bottom, top, left and right, laid inward from the grown corners.
    vec2 bars[4][4] = {{c[0], c[0] + uy * t, c[3] + uy * t, c[3]},
                       {c[1] - uy * t, c[1], c[2], c[2] - uy * t},
                       {c[0], c[1], c[1] + ux * t, c[0] + ux * t},
                       {c[3] - ux * t, c[2] - ux * t, c[2], c[3]}};
    for (auto& b : bars) quad(b, {0, 0}, {1, 1}, {0, 0}, {1, 1}, y, vec4(0));
}

}  // namespace eng
