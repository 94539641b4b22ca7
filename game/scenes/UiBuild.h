#pragma once

// Small helpers for scene builders that lay out UI: a canvas, panels,
// texts, images and buttons bound to script operations by name.

#include <string>

#include "engine/core/Scene.h"
#include "engine/ui/Widgets.h"

namespace game::ui {

using eng::vec2;

// Anchor points of the parent rectangle.
inline constexpr vec2 kCenter{0.5f, 0.5f};
inline constexpr vec2 kTop{0.5f, 1.0f};
inline constexpr vec2 kBottom{0.5f, 0.0f};
inline constexpr vec2 kLeft{0.0f, 0.5f};
inline constexpr vec2 kRight{1.0f, 0.5f};
inline constexpr vec2 kTopLeft{0.0f, 1.0f};
inline constexpr vec2 kTopRight{1.0f, 1.0f};
inline constexpr vec2 kBottomLeft{0.0f, 0.0f};
inline constexpr vec2 kBottomRight{1.0f, 0.0f};

// A root object with a Canvas and a full-screen RectTransform.
eng::GameObject& makeCanvas(eng::Scene& scene, std::string name, int sortOrder = 0);

// An empty UI object placed at anchor + pos with size (canvas units).
eng::GameObject& makeRect(eng::GameObject& parent, std::string name, vec2 anchor, vec2 pos, vec2 size);
// The same, stretched over the parent.
eng::GameObject& makeStretched(eng::GameObject& parent, std::string name);

eng::ui::Image& makeImage(eng::GameObject& parent, std::string name, vec2 anchor, vec2 pos, vec2 size,
                          eng::Color color = eng::Color::white(), std::string sprite = {});
// A full-screen (stretched) image, e.g. a dimming backdrop of a popup; art
// given to it covers the screen in its own shape.
eng::ui::Image& makeBackdrop(eng::GameObject& parent, std::string name, eng::Color color);

eng::ui::Text& makeText(eng::GameObject& parent, std::string name, std::string text, vec2 anchor, vec2 pos,
                        vec2 size, float fontSize = 40.0f, eng::Color color = eng::Color::white());

// A button with a background image and an optional label (child 0 when given),
// its click bound to target's operation op (with arg when given).
eng::ui::Button& makeButton(eng::GameObject& parent, std::string name, std::string label, eng::Behaviour* target,
                            std::string op, vec2 anchor, vec2 pos, vec2 size, std::string sprite = {},
                            eng::Value arg = {});

}  // namespace game::ui
