/*
 * Builds the full-screen ad and the banner strip once, both hidden, and from then on only switches
 * them on and off and rewrites their texts. show() stores the ad and restarts the clock;
 * hostFrame() or tick() adds real time to elapsed_, and refresh() derives the button and the texts
 * from it. An ad ends through pressClose() or fail(), which hide the screen before they call back.
 * showing_ gates all of this: while it is false, time, touches and closing have no effect.
 */
#include "engine/platform/ads/AdScreen.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Widgets.h"

namespace eng::ads {

namespace {

using ui::RectTransform;

GameObject& rect(GameObject& parent, std::string name, vec2 anchor, vec2 pos, vec2 size) {
    GameObject& o = parent.addChild(std::move(name));
    o.addComponent<RectTransform>().place(anchor, pos, size);
    return o;
}

ui::Text& text(GameObject& parent, std::string name, vec2 anchor, vec2 pos, vec2 size, float fontSize,
               ui::Text::Align align = ui::Text::Align::Center) {
    ui::Text& t = rect(parent, std::move(name), anchor, pos, size).addComponent<ui::Text>();
    t.fontSize = fontSize;
    t.align = align;
    return t;
}

GameObject& canvas(Engine& engine, std::string name, int sortOrder) {
    GameObject& o = engine.persistentScene().createObject(std::move(name));
    o.addComponent<ui::Canvas>().sortOrder = sortOrder;
    o.addComponent<RectTransform>().stretch();
    return o;
}

// Each network's ads in its own colour, so a glance tells them apart.
Color colourOf(const std::string& network) {
    if (network == "AdMob") return {0.20f, 0.47f, 0.86f, 1.0f};
    if (network == "AdColony") return {0.85f, 0.33f, 0.18f, 1.0f};
    // VideoNet, and any name not matched above, gets this colour.
    return {0.42f, 0.25f, 0.72f, 1.0f};
}

// Rounds up, so a countdown reads 1 until the time is really over: 4.2 gives 5, and 0 or less
// gives 0. The small subtraction keeps a rounding error just above 5 from showing as 6.
int wholeSeconds(double s) { return int(std::ceil(std::max(0.0, s) - 1e-9)); }

}  // namespace

AdScreen::AdScreen(Engine& engine) : engine_(engine) {
    root_ = &canvas(engine, "AdScreen", kSortOrder);
    GameObject& back = root_->addChild("Backdrop");
    back.addComponent<RectTransform>().stretch();
    back.addComponent<ui::Image>().color = Color(0.04f, 0.04f, 0.06f, 1.0f);  // catches every pointer

    header_ = &text(*root_, "Header", {0.0f, 1.0f}, {560, -60}, {1000, 70}, 40, ui::Text::Align::Left);
    GameObject& creative = rect(*root_, "Creative", {0.5f, 0.5f}, {0, 30}, {1200, 600});
    creativeBack_ = &creative.addComponent<ui::Image>();
    creativeBack_->raycastTarget = false;
    creative_ = &text(creative, "Message", {0.5f, 0.5f}, {0, 60}, {1100, 200}, 72);
    creative_->bold = true;
    reward_ = &text(creative, "Reward", {0.5f, 0.5f}, {0, -110}, {1100, 90}, 44);
    countdown_ = &text(*root_, "Countdown", {0.5f, 0.0f}, {0, 110}, {1200, 80}, 44);

    GameObject& close = rect(*root_, "Close", {1.0f, 1.0f}, {-150, -70}, {240, 100});
    close.addComponent<ui::Image>().color = Color(0.2f, 0.2f, 0.22f, 1.0f);
    close_ = &close.addComponent<ui::Button>();
    // The button and hostFrame() both go through pressClose(), so its canClose() check covers
    // either path.
    close_->listeners.push_back([this] { pressClose(); });
    closeLabel_ = &text(close, "Label", {0.5f, 0.5f}, {0, 0}, {240, 100}, 44);
    root_->setActive(false);

    banner_ = &canvas(engine, "AdBanner", kBannerSortOrder);
    GameObject& strip = banner_->addChild("Strip");
    auto& rt = strip.addComponent<RectTransform>();
    // Anchored to both upper corners with no extra width, the strip spans the canvas; the pivot on
    // its top edge makes it hang down by kBannerHeight.
    rt.anchorMin = {0.0f, 1.0f};
    rt.anchorMax = {1.0f, 1.0f};
    rt.pivot = {0.5f, 1.0f};
    rt.sizeDelta = {0.0f, kBannerHeight};
    strip.addComponent<ui::Image>().color = Color(0.95f, 0.95f, 0.92f, 1.0f);
    bannerLabel_ = &text(strip, "Label", {0.5f, 0.5f}, {0, 0}, {1800, kBannerHeight}, 38);
    bannerLabel_->color = Color(0.1f, 0.1f, 0.1f, 1.0f);
    banner_->setActive(false);

    engine.persistentScene().flushAwake();
}

// A refusal leaves the running ad untouched, but ad is taken by value, so a caller that moved its
// ad in has lost it even when the answer is false.
bool AdScreen::show(AdShowing ad) {
    if (showing_) return false;
    ad_ = std::move(ad);
    showing_ = true;
    ++shownCount_;
    elapsed_ = 0;
    header_->text = ad_.network + " \u00b7 " + ad_.kind;
    creativeBack_->color = colourOf(ad_.network);
    creative_->text = ad_.network + " test ad";
    reward_->text = ad_.reward.empty() ? std::string() : "Watch to the end for " + ad_.reward;
    // Needs the new ad_ and the zeroed elapsed_, and runs before the screen appears so that no
    // text of the previous ad shows.
    refresh();
    root_->setActive(true);
    return true;
}

bool AdScreen::ended() const { return showing_ && ad_.lengthSeconds > 0 && elapsed_ >= ad_.lengthSeconds; }

// A video that has ended can be closed even if closableAfter is longer than the video.
bool AdScreen::canClose() const { return showing_ && (elapsed_ >= ad_.closableAfter || ended()); }

// For a 15 s video skippable after 5 s, this gives 2 at 3 s elapsed (until the button works) and 9
// at 6 s (until the end).
double AdScreen::secondsLeft() const {
    if (!showing_) return 0;
    if (!canClose()) return ad_.closableAfter - elapsed_;
    return ad_.lengthSeconds > 0 ? std::max(0.0, ad_.lengthSeconds - elapsed_) : 0.0;
}

bool AdScreen::pressClose() {
    if (!canClose()) return false;
    const bool watched = ad_.lengthSeconds <= 0 || ended();
    // The callback is moved out and showing_ cleared before the call, because closed may call
    // show(), which refuses while showing_ is set and overwrites ad_. The rest of ad_ stays for
    // last().
    auto closed = std::move(ad_.closed);
    showing_ = false;
    root_->setActive(false);
    if (closed) closed(watched);  // may show the next ad
    return true;
}

// Works at any time, without asking canClose(). Only one of the two callbacks runs, after the
// screen is free for another ad.
void AdScreen::fail() {
    if (!showing_) return;
    auto closed = std::move(ad_.closed);
    auto failed = std::move(ad_.failed);
    showing_ = false;
    root_->setActive(false);
    if (failed) failed();
    else if (closed) closed(false);
}

void AdScreen::watchToEnd() {
    if (!showing_) return;
    // Only moves the clock; the ad stays up until pressClose(). Taking the maximum never turns
    // time back, and closableAfter makes a still ad closable too.
    elapsed_ = std::max(elapsed_, std::max(ad_.lengthSeconds, ad_.closableAfter));
    refresh();
}

void AdScreen::tick(double realDt) {
    if (!showing_) return;
    elapsed_ += realDt;
    refresh();
}

bool AdScreen::hostFrame(Engine& engine, double realDt) {
    if (!showing_) return false;
    const ui::Rect button = close_->gameObject().getComponent<RectTransform>()->screenRect(engine.input().screenSize());
    for (const PointerEvent& e : engine.input().takePointerEvents()) {
        // Stops once the ad has closed, unless its callback has already put up the next one, which
        // then gets the remaining events.
        if (!showing_) break;
        if (e.action == PointerAction::Down && button.contains(e.position)) closePressedBy_ = e.pointerId;
        // Only the pointer that went down on the button can close the ad, and only if it is also
        // released there; released elsewhere, it cancels the press.
        if (e.action != PointerAction::Up || e.pointerId != closePressedBy_) continue;
        closePressedBy_ = -1;
        if (button.contains(e.position)) pressClose();
    }
    engine.input().endFrame();
    // A long stall counts as at most kMaxFrameDelta and a negative delta as zero. If the ad closed
    // above with no successor, tick() does nothing, and the game runs again from the next host
    // frame.
    tick(std::clamp(realDt, 0.0, Engine::kMaxFrameDelta));
    return true;
}

void AdScreen::refresh() {
    const bool video = ad_.lengthSeconds > 0;
    // Used only while the button is still locked. At 3.2 s of a 15 s video skippable after 5 s,
    // the label says "Skip in 2" and the countdown, from its own calculation, 12 s.
    const int left = wholeSeconds(secondsLeft());
    close_->interactable = canClose();
    if (!video) {
        closeLabel_->text = canClose() ? "X" : std::to_string(left);
        countdown_->text = canClose() ? std::string() : "You can close this ad in " + std::to_string(left) + " s";
    } else if (ended()) {
        closeLabel_->text = "Close";
        countdown_->text = ad_.reward.empty() ? "Thanks for watching" : "You earned " + ad_.reward;
    } else {
        closeLabel_->text = canClose() ? "Skip" : "Skip in " + std::to_string(left);
        const int toEnd = wholeSeconds(ad_.lengthSeconds - elapsed_);
        countdown_->text = "Video ends in " + std::to_string(toEnd) + " s";
    }
}

// Independent of the full-screen ad: neither showing_ nor the clock changes.
void AdScreen::setBanner(bool visible, const std::string& label) {
    bannerVisible_ = visible;
    bannerLabel_->text = label;
    banner_->setActive(visible);
}

}  // namespace eng::ads
