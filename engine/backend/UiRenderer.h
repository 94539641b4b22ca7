#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/backend/UiSprites.h"
#include "engine/render/Veil.h"

namespace eng {

class UiText;
namespace gl {
class Program;
}
namespace ui {
class Image;
class Text;
class RectTransform;
}  // namespace ui

// Draws the UI of both scenes, every canvas in its order, then the two
// overlays above everything: the screen fader, then the scene-fade overlay
// while it lies on top. Images take their colour, sprite (nine-sliced when
// the art says so), fill (horizontal, vertical, radial) and rotation about
// their pivot; texts are rasterised at their drawn size.
// Needs a current GL 3.3 core context for its whole life.
class UiRenderer {
public:
    UiRenderer(Engine& engine, std::string uiDir, std::string fontDir);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    bool ok() const { return ok_; }
    // Gathers the frame's UI before the world is drawn, and returns the veil
    // of the plain colours laid over the whole screen (a shade behind a
    // card, a fade): render() then draws them into what lies beneath
    // instead of blending them over every pixel. Optional: without it,
    // render() draws every overlay itself.
    Veil prepare(int w, int h);
    void render(int w, int h);
    // Whether prepare() folds overlays (on by default; off to compare).
    void setFoldOverlays(bool on) { foldOverlays_ = on; }
    // Overlays folded into what lies beneath them in the last frame.
    int foldedOverlays() const { return folded_; }
    // Whether art with clear corners or sides is drawn only inside its
    // ink's outline (on by default; off to compare).
    void setOutlineSprites(bool on) { outlineSprites_ = on; }
    // A full-screen movie picture (RGBA, top row first, pw x ph) fitted to
    // the screen over the background colour, in place of the game. The
    // picture is uploaded again only when serial changes.
    void renderMovie(int w, int h, const std::uint8_t* rgba, int pw, int ph, std::uint64_t serial, Color background);

    // The control the d-pad has moved to (highlighted), or nullptr.
    void setFocus(GameObject* obj) { focus_ = obj; }
    // Whether the focused control was drawn in the last frame (it may have
    // been hidden or destroyed since).
    bool focusSeen() const { return focusSeen_; }

    UiSprites& sprites() { return *sprites_; }
    UiText& text() { return *text_; }
    int drawCalls() const { return drawCalls_; }

private:
    struct Vertex;
    enum class Shade { Colour, Texture, Fill };
    void begin(int w, int h);
    // The frame's draw list: UI objects and the faders' overlays, in order.
    struct Item {
        GameObject* object = nullptr;  // nullptr: a full-screen overlay of this colour
        Color overlay;
        bool folded = false;  // drawn into what lies beneath (its image, for an object)
        Veil veil;            // of the overlays folded above it
    };
    void collect(int w, int h);
    void fold(vec2 screen);
    bool coversScreen(const Item& item, vec2 screen, Color& colour) const;
    Color imageColour(GameObject& g, const ui::Image& img) const;
    void setVeil(const Veil& v);
    void drawObject(GameObject& g, vec2 screen, bool skipImage);
    void drawImage(GameObject& g, ui::Image& img, const ui::RectTransform& rt, vec2 screen, bool pressed);
    void drawText(ui::Text& t, const ui::RectTransform& rt, vec2 screen);
    void drawFocus(const ui::RectTransform& rt, vec2 screen, bool listRow);
    void sliced(const UiSprites::Sprite& sp, const vec2 c[4], float scale, Color col, vec4 fill);
    void quad(const vec2 c[4], vec2 uv0, vec2 uv1, vec2 l0, vec2 l1, Color col, vec4 fill);
    void quad(const vec2 c[4], vec2 uv0, vec2 uv1, vec2 l0, vec2 l1, vec4 bottom, vec4 top, vec4 fill);
    void outlined(const vec2 c[4], const std::vector<vec2>& outline, Color col, vec4 fill);
    void useShadeFor(vec4 fill);
    Vertex vertex(vec2 pos, vec2 uv, vec2 local, const vec4& colour, vec4 fill);
    void flush();
    // exact: drawn texel for pixel (upright text), sampled nearest.
    void bind(unsigned texture, bool exact = false);
    void overlay(Color c, float opacity);
    bool isPressed(GameObject& g) const;

    Engine& engine_;
    bool ok_ = false;
    static constexpr int kShades = 3;
    std::unique_ptr<gl::Program> progs_[2 * kShades];  // each shade without the veil, then with it
    Shade shade_ = Shade::Fill;                        // of the quads being gathered
    int used_ = 0;                                     // the program in use
    std::unique_ptr<UiSprites> sprites_;
    std::unique_ptr<UiText> text_;
    unsigned vao_ = 0, vbo_ = 0, white_ = 0;
    unsigned movieTex_ = 0;
    int movieW_ = 0, movieH_ = 0;
    std::uint64_t movieSerial_ = 0;
    unsigned bound_ = 0;
    bool exact_ = false;
    std::vector<Item> items_;
    bool prepared_ = false, foldOverlays_ = true, outlineSprites_ = true;
    int preparedW_ = 0, preparedH_ = 0, folded_ = 0;
    Veil veil_, progVeil_[kShades];  // of the quads being gathered; set in each veiled program
    Veil veilBeneath_;         // of every folded overlay: over the world
    unsigned nearest_ = 0;  // sampler object
    std::vector<Vertex> verts_;
    int w_ = 0, h_ = 0;
    int drawCalls_ = 0;
    GameObject* focus_ = nullptr;
    bool focusSeen_ = false;
    std::vector<GameObject*> pressed_;
    std::vector<GameObject*> order_;
};

}  // namespace eng
