/*
 * Gives the menu scenes their common look through helpers that build on the ui:: makers. Nearly
 * all of them colour their images through paint(), which asks haveArt() whether the art file
 * exists and falls back to a flat colour. The larger helpers nest: offerButton() and rewardPopup()
 * call button(), and rewardPopup() starts from popup(). The helpers add objects to a parent the
 * caller owns and return a reference for the caller to wire up, and popups come back hidden.
 */
#include "game/scenes/FrontendStyle.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/platform/Assets.h"

namespace game::style {

// Looks on disk at every call, for an .svg first and then a .png. The error_code overloads turn a
// file system error into a plain "no" instead of an exception, and a missing Assets service or an
// empty name also counts as no art.
bool haveArt(const eng::Engine& engine, const std::string& sprite) {
    const eng::Assets* assets = engine.service<eng::Assets>();
    if (!assets || sprite.empty()) return false;
    std::error_code ec;
    return std::filesystem::exists(assets->path("ui/" + sprite + ".svg"), ec) ||
           std::filesystem::exists(assets->path("ui/" + sprite + ".png"), ec);
}

std::string iconLabel(const eng::Engine& engine, const std::string& sprite, std::string glyph) {
    return haveArt(engine, sprite) ? std::string() : glyph;
}

void paint(eng::ui::Image& image, const std::string& sprite, Color fallback) {
    image.sprite = sprite;
    // White leaves the art in its own colours; the fallback would tint it.
    image.color = haveArt(image.engine(), sprite) ? Color::white() : fallback;
}

eng::ui::Button& button(eng::GameObject& parent, std::string name, std::string label, eng::Behaviour* target,
                        std::string op, vec2 anchor, vec2 pos, vec2 size, const std::string& sprite, Color colour,
                        eng::Value arg) {
    eng::ui::Button& b = ui::makeButton(parent, std::move(name), std::move(label), target, std::move(op), anchor,
                                        pos, size, sprite, std::move(arg));
    // Runs after makeButton because it recolours the Image that makeButton put on the button's
    // object, which must exist here.
    paint(*b.gameObject().getComponent<eng::ui::Image>(), sprite, colour);
    if (eng::GameObject* l = b.gameObject().child(0))
        if (auto* t = l->getComponent<eng::ui::Text>()) {
            t->bold = true;
            // A label on one line: a bold capital is up to about 0.8 em wide.
            const float fits = (size.x - 30.0f) / (0.8f * float(std::max<std::size_t>(t->text.size(), 1)));
            // Only ever shrinks the text. "MAIN MENU" on a 340 wide button gives 310 / (0.8 * 9),
            // about 43, so a larger default drops to that. Counting at least one character keeps
            // an empty label from dividing by zero.
            t->fontSize = std::min(t->fontSize, fits);
        }
    return b;
}

std::string offerLabel(int coins) { return "WATCH A VIDEO: +" + std::to_string(coins); }

eng::ui::Button& offerButton(eng::GameObject& parent, std::string name, int coins, eng::Behaviour* target,
                             vec2 anchor, vec2 pos, vec2 size) {
    eng::ui::Button& b = button(parent, std::move(name), offerLabel(coins), target, "onClickRewardedVideo", anchor,
                                pos, size, "button_orange", kOrange);
    // Both follow the height: a 130 high button gets an 80.6 icon set in by 26.
    const float icon = size.y * 0.62f, inset = size.y * 0.2f;
    eng::ui::Image& sign = ui::makeImage(b.gameObject(), "Video", ui::kLeft, {inset + icon * 0.5f, 0}, {icon, icon});
    paint(sign, "icon_video", Color::white());
    // The sign must not take the pointer from the button under it.
    sign.raycastTarget = false;
    // The words fill what the sign leaves, on one line.
    if (auto* t = b.gameObject().child(0)->getComponent<eng::ui::Text>()) {
        const float left = inset + icon + 10.0f;
        t->gameObject().getComponent<eng::ui::RectTransform>()->stretch({left, 0, 16, 0});
        const float fits = (size.x - left - 26.0f) / (0.72f * float(t->text.size()));
        // Replaces the size button() chose, since that one reckoned with the full width. At 600 by
        // 130 the words start at 116.6, so 20 characters get 457.4 / 14.4, about 31.8, under the
        // cap of 54.6.
        t->fontSize = std::min(size.y * 0.42f, fits);
    }
    return b;
}

// The title is made first and so is the frame's child 0; callers add their content after it. Only
// the panel is switched off, which hides the frame with it, so showing the popup means activating
// the returned frame's parent.
eng::GameObject& popup(eng::GameObject& canvas, std::string name, const std::string& title, vec2 frameSize) {
    eng::GameObject& panel = ui::makeStretched(canvas, std::move(name));
    panel.addComponent<eng::ui::Image>().color = kDim;  // catches the taps meant for what lies behind
    eng::ui::Image& frame = ui::makeImage(panel, "Frame", ui::kCenter, {0, 0}, frameSize);
    paint(frame, "panel", kPanel);
    eng::ui::Text& t = ui::makeText(frame.gameObject(), "Title", title, ui::kTop, {0, -80}, {frameSize.x - 80, 110},
                                    72, kGold);
    t.bold = true;
    panel.setActive(false);
    return frame.gameObject();
}

eng::GameObject& rewardPopup(eng::GameObject& canvas, eng::Behaviour& target) {
    eng::GameObject& frame = popup(canvas, "Reward", "", {1000, 620});
    // The title made by popup() is child 0; the message follows as child 1.
    eng::ui::Text& message =
        ui::makeText(frame, "Message", "", ui::kCenter, {0, 40}, {880, 200}, 50, Color::white());
    message.align = eng::ui::Text::Align::Center;
    eng::ui::Image& coin = ui::makeImage(frame, "Coin", ui::kCenter, {0, -110}, {80, 80});
    paint(coin, "coin", kGold);
    button(frame, "Close", "OK", &target, "CloseReward", ui::kBottom, {0, 90}, {300, 110}, "button_green", kGreen)
        .back = true;
    // Returns the panel, the object to switch on, where popup() returns the frame.
    return *frame.parent();
}

void dropdownList(eng::ui::Dropdown& dropdown) {
    eng::ui::Dropdown::ListStyle& st = dropdown.listStyle;
    st.sprite = "panel";
    // Reads the sprite name set just above, so the two lines keep this order.
    st.background = haveArt(dropdown.engine(), st.sprite) ? Color::white() : kPanel;
    st.padding = 16.0f;
    // Zero alpha lets the panel's art show through the rows that are not chosen.
    st.row = Color(1.0f, 1.0f, 1.0f, 0.0f);
    st.chosenRow = Color(0.25f, 0.42f, 0.72f, 1.0f);
    st.text = Color::white();
    st.chosenText = kGold;
    st.fontSize = 44.0f;
    st.bold = true;
}

eng::ui::Text& coinBalance(eng::GameObject& parent, vec2 anchor, vec2 pos) {
    eng::GameObject& box = ui::makeRect(parent, "CoinBalance", anchor, pos, {420, 100});
    paint(box.addComponent<eng::ui::Image>(), "coin_plate", Color(0.0f, 0.0f, 0.0f, 0.45f));
    box.getComponent<eng::ui::Image>()->raycastTarget = false;
    eng::ui::Image& coin = ui::makeImage(box, "Coin", ui::kLeft, {55, 0}, {76, 76});
    paint(coin, "coin", kGold);
    coin.raycastTarget = false;
    // The words run from 120 to 410 inside the 420 wide box, clear of the coin, which ends at 93.
    // "x 0" stands until the caller writes a balance through the returned Text.
    eng::ui::Text& t = ui::makeText(box, "Cash", "x 0", ui::kLeft, {265, 0}, {290, 90}, 52, kGold);
    t.align = eng::ui::Text::Align::Left;
    t.bold = true;
    return t;
}

eng::AudioSource& clickSound(eng::Scene& scene, const std::string& objectName) {
    eng::AudioSource& s = scene.createObject(objectName).addComponent<eng::AudioSource>();
    s.clip = "click";
    // Lets a click sound even while the game is paused.
    s.playsWhilePaused = true;
    return s;
}

}  // namespace game::style
