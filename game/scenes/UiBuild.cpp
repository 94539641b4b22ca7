/*
 * Builds UI objects in layers: the rectangle helpers create a child with a RectTransform, the
 * image and text helpers put one widget on it, and the button helper adds a Button to an image and
 * hangs a text below it. Each helper returns a reference to what it made, so a caller can go on
 * adjusting it. Names and texts are taken by value and moved down the chain.
 */
#include "game/scenes/UiBuild.h"

namespace game::ui {

using namespace eng::ui;

eng::GameObject& makeCanvas(eng::Scene& scene, std::string name, int sortOrder) {
    eng::GameObject& obj = scene.createObject(std::move(name));
    obj.addComponent<Canvas>().sortOrder = sortOrder;
    obj.addComponent<RectTransform>().stretch();
    return obj;
}

eng::GameObject& makeRect(eng::GameObject& parent, std::string name, vec2 anchor, vec2 pos, vec2 size) {
    eng::GameObject& obj = parent.addChild(std::move(name));
    obj.addComponent<RectTransform>().place(anchor, pos, size);
    return obj;
}

eng::GameObject& makeStretched(eng::GameObject& parent, std::string name) {
    eng::GameObject& obj = parent.addChild(std::move(name));
    obj.addComponent<RectTransform>().stretch();
    return obj;
}

Image& makeImage(eng::GameObject& parent, std::string name, vec2 anchor, vec2 pos, vec2 size, eng::Color color,
                 std::string sprite) {
    eng::GameObject& obj = makeRect(parent, std::move(name), anchor, pos, size);
    Image& img = obj.addComponent<Image>();
    img.color = color;
    img.sprite = std::move(sprite);
    return img;
}

Image& makeBackdrop(eng::GameObject& parent, std::string name, eng::Color color) {
    eng::GameObject& obj = makeStretched(parent, std::move(name));
    Image& img = obj.addComponent<Image>();
    img.color = color;
    // Its art (a street scene) keeps its shape on any screen: on a wider
    // one more of the sky goes than of the street below, so the moon and
    // the kerb both stay; on a narrower one the sides go.
    img.cover = true;
    // 0.5 takes the same from the left and the right; 0.35 leans the kept part towards the lower
    // edge.
    img.coverKeep = vec2(0.5f, 0.35f);
    return img;
}

Text& makeText(eng::GameObject& parent, std::string name, std::string text, vec2 anchor, vec2 pos, vec2 size,
               float fontSize, eng::Color color) {
    eng::GameObject& obj = makeRect(parent, std::move(name), anchor, pos, size);
    Text& t = obj.addComponent<Text>();
    t.text = std::move(text);
    t.fontSize = fontSize;
    t.color = color;
    return t;
}

Button& makeButton(eng::GameObject& parent, std::string name, std::string label, eng::Behaviour* target,
                   std::string op, vec2 anchor, vec2 pos, vec2 size, std::string sprite, eng::Value arg) {
    Image& bg = makeImage(parent, std::move(name), anchor, pos, size, eng::Color(0.16f, 0.45f, 0.85f, 1.0f),
                          std::move(sprite));
    // The blue is only for a plain button; with art the tint turns white so that the art keeps its
    // own colours. The test reads bg.sprite because the sprite parameter has been moved from by
    // now.
    if (!bg.sprite.empty()) bg.color = eng::Color::white();
    eng::GameObject& obj = bg.gameObject();
    Button& b = obj.addComponent<Button>();
    // Without a target the button is still built, but op and arg are dropped and it has no click
    // binding.
    if (target) b.onClick.push_back(Binding{target, std::move(op), std::move(arg)});
    if (!label.empty()) {
        // The font follows the button's height: 150 units high gives 67.5.
        Text& t = makeText(obj, "Label", std::move(label), kCenter, {0, 0}, size, size.y * 0.45f);
        // The label is first placed at the button's current size; stretching ties it to the
        // button's rectangle, so it follows a later resize.
        t.gameObject().getComponent<RectTransform>()->stretch();
    }
    return b;
}

}  // namespace game::ui
