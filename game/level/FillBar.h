#pragma once

#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"

namespace game {

// The filled image that shows a HUD bar's fill: the bar's own when it is a
// filled image, else its first child that is one.
inline eng::ui::Image* fillImageOf(eng::GameObject* bar) {
    using eng::ui::Image;
    if (!bar) return nullptr;
    if (auto* img = bar->getComponent<Image>(); img && img->fillMethod != Image::FillMethod::None) return img;
    for (auto& c : bar->children())
        if (auto* img = c->getComponent<Image>(); img && img->fillMethod != Image::FillMethod::None) return img;
    return nullptr;
}

}  // namespace game
