// Canvas scaling and the anchor/pivot layout of rectangles.

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"

namespace eng::ui {

namespace {

// p -> m * p + t: the scales and rotations of the parents, about their pivots.
struct Affine {
    glm::mat2 m{1.0f};
    vec2 t{0.0f};
    vec2 operator()(vec2 p) const { return m * p + t; }
};

// The inner map runs first, then the outer: outer(inner(p)). Swapping the arguments gives another
// result as soon as a scale or rotation meets an offset.
Affine compose(const Affine& outer, const Affine& inner) { return {outer.m * inner.m, outer.m * inner.t + outer.t}; }

// Scales along the element's own axes first, then rotates, with the offset chosen so that point
// stays put. With point.x = 10 and scale 2, t.x is 10 - 20 = -10, so x = 12 lands on 14: twice as
// far from the point.
Affine aboutPoint(vec2 point, vec2 scale, float radians) {
    float c = std::cos(radians), s = std::sin(radians);
    glm::mat2 rot(c, s, -s, c);  // columns: counter-clockwise with y up
    glm::mat2 rs = rot * glm::mat2(scale.x, 0.0f, 0.0f, scale.y);
    return {rs, point - rs * point};
}

float zRadians(const GameObject& o) { return glm::radians(o.transform().localEulerAngles().z); }
vec2 scale2(const GameObject& o) {
    vec3 s = o.transform().localScale();
    return {s.x, s.y};
}

bool hasCanvasAbove(const GameObject& o) {
    for (const GameObject* p = o.parent(); p; p = p->parent())
        if (p->getComponent<Canvas>()) return true;
    return false;
}

// A canvas nested under another one does not count, so it is laid out like an ordinary element.
bool isRootCanvas(const GameObject& o) { return o.getComponent<Canvas>() && !hasCanvasAbove(o); }

Canvas* outermostCanvas(const GameObject& o) {
    Canvas* found = nullptr;
    for (const GameObject* p = &o; p; p = p->parent())
        if (Canvas* c = p->getComponent<Canvas>()) found = c;
    return found;
}

vec2 canvasSizeFor(const GameObject& o, vec2 screen) {
    Canvas* c = outermostCanvas(o);
    return c ? c->canvasSize(screen) : screen;
}

// An element's rectangle in its parent's units, and the maps from those
// units to canvas units: with the parents' scales only (hit testing), and
// with their rotations as well (drawing).
struct Placed {
    Rect local;
    Affine aligned;
    Affine full;
};

// Where both anchors coincide, sizeDelta is the size itself; where they differ, it is added to the
// span between them. In a parent 800 wide, anchors and pivot 0.5, sizeDelta 100 and position 20
// put the pivot at 420 and the rectangle at 370 to 470.
Rect anchored(const Rect& parent, const RectTransform& rt) {
    vec2 ps = parent.size();
    vec2 aMin = parent.min + rt.anchorMin * ps;
    vec2 aMax = parent.min + rt.anchorMax * ps;
    vec2 size = (aMax - aMin) + rt.sizeDelta;
    vec2 pivotAt = aMin + (aMax - aMin) * rt.pivot + rt.anchoredPosition;
    Rect r;
    r.min = pivotAt - size * rt.pivot;
    r.max = r.min + size;
    return r;
}

Placed place(const GameObject& o, vec2 canvasSize) {
    const Rect full{vec2(0.0f), canvasSize};
    const auto* rt = o.getComponent<RectTransform>();
    // The canvas itself, and anything without a rectangle, covers the canvas.
    if (!rt || isRootCanvas(o)) return {full, {}, {}};

    const GameObject* p = o.parent();
    const RectTransform* prt = p ? p->getComponent<RectTransform>() : nullptr;
    // A parent without a rectangle ends the chain: the element is anchored to the whole canvas,
    // and scales and rotations further up are not applied.
    if (!p || !prt || isRootCanvas(*p)) return {anchored(full, *rt), {}, {}};

    Placed pp = place(*p, canvasSize);
    // Children are anchored to the parent's unscaled rectangle; its scale and rotation about its
    // pivot come in through the maps. The element's own scale and rotation are left to the caller.
    vec2 pivotAt = pp.local.min + pp.local.size() * prt->pivot;
    Placed out;
    out.local = anchored(pp.local, *rt);
    out.aligned = compose(pp.aligned, aboutPoint(pivotAt, scale2(*p), 0.0f));
    out.full = compose(pp.full, aboutPoint(pivotAt, scale2(*p), zRadians(*p)));
    return out;
}

}  // namespace

// ---------------------------------------------------------------- Canvas

float Canvas::scaleFactor(vec2 screen) const {
    // Written as negated comparisons so that NaN also ends in a factor of 1, which keeps
    // canvasSize from dividing by zero.
    if (!(referenceResolution.x > 0.0f) || !(referenceResolution.y > 0.0f) || !(screen.x > 0.0f) ||
        !(screen.y > 0.0f))
        return 1.0f;
    // The smaller ratio keeps the whole reference area on screen. A reference of 800 x 400 on a
    // 1600 x 1200 screen gives min(2, 3) = 2, hence a canvas of 800 x 600.
    return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
}

vec2 Canvas::canvasSize(vec2 screen) const { return screen / scaleFactor(screen); }

Canvas::~Canvas() { ++generation_; }

// ---------------------------------------------------------------- RectTransform

void RectTransform::place(vec2 anchor, vec2 position, vec2 size, vec2 pivotAt) {
    anchorMin = anchorMax = anchor;
    anchoredPosition = position;
    sizeDelta = size;
    pivot = pivotAt;
}

// Margins run left, bottom, right, top. The position depends on the current pivot, so set the
// pivot first. Margins 10 and 30 with pivot 0.5 give sizeDelta -40 and position -10; a parent 100
// wide then yields 10 to 70.
void RectTransform::stretch(vec4 margins) {
    anchorMin = vec2(0.0f);
    anchorMax = vec2(1.0f);
    vec2 offsetMin{margins.x, margins.y};
    vec2 offsetMax{-margins.z, -margins.w};
    sizeDelta = offsetMax - offsetMin;
    anchoredPosition = offsetMin + sizeDelta * pivot;
}

Canvas* RectTransform::canvas() const { return gameObject().getComponentInParent<Canvas>(); }

Canvas* RectTransform::rootCanvas() const { return outermostCanvas(gameObject()); }

float RectTransform::scaleFactor(vec2 screen) const {
    Canvas* c = rootCanvas();
    // Without a canvas, layout runs in screen pixels, as in canvasSizeFor, so the factor must be
    // 1.
    return c ? c->scaleFactor(screen) : 1.0f;
}

Rect RectTransform::localRect(vec2 screen) const {
    // The ui:: is needed: the member place would hide the free function.
    return ui::place(gameObject(), canvasSizeFor(gameObject(), screen)).local;
}

Rect RectTransform::canvasRect(vec2 screen) const {
    Placed p = ui::place(gameObject(), canvasSizeFor(gameObject(), screen));
    // Two opposite corners are enough because this map holds no rotation.
    vec2 a = p.aligned(p.local.min), b = p.aligned(p.local.max);
    return {glm::min(a, b), glm::max(a, b)};  // a negative scale flips
}

Rect RectTransform::screenRect(vec2 screen) const {
    Rect r = canvasRect(screen);
    float s = scaleFactor(screen);
    return {r.min * s, r.max * s};
}

void RectTransform::screenCorners(vec2 screen, vec2 out[4]) const {
    const GameObject& o = gameObject();
    Placed p = ui::place(o, canvasSizeFor(o, screen));
    // The element's own scale and rotation act before its parents', so this is the inner map
    // below.
    Affine own = aboutPoint(p.local.min + p.local.size() * pivot, scale2(o), zRadians(o));
    if (isRootCanvas(o)) own = {};  // the canvas's scale is the screen's business
    Affine m = compose(p.full, own);
    const Rect& r = p.local;
    const vec2 corners[4] = {r.min, {r.min.x, r.max.y}, r.max, {r.max.x, r.min.y}};
    float s = scaleFactor(screen);
    for (int i = 0; i < 4; ++i) out[i] = m(corners[i]) * s;
}

}  // namespace eng::ui
