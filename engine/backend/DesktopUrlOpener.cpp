/*
 * Decides what happens to a link the game wants opened: a web link goes to the launcher, a store
 * link is shown in a panel, and the rest is logged and refused. open() records the link, then acts
 * on the answer of classify(), which looks only at the text. The panel is built on the first store
 * link and after that only shown, hidden and given new text.
 */
#include "engine/backend/DesktopUrlOpener.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "engine/core/Engine.h"
#include "engine/ui/Widgets.h"

namespace eng {

namespace {

// The size test must come first, since std::equal reads prefix.size() characters from s. The casts
// are needed because std::tolower is undefined for negative char values.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), s.begin(),
                      [](char a, char b) { return std::tolower((unsigned char)a) == std::tolower((unsigned char)b); });
}

// The characters a URL may hold (RFC 3986: unreserved, reserved, and %
// escapes), less the apostrophe. Quotes, spaces, backslashes and control
// characters never reach a handler.
bool plainUrl(std::string_view s) {
    // Characters outside ASCII are not in this list, so such a link has to arrive percent-escaped.
    // Empty links and those over 2048 characters fail as well.
    static constexpr std::string_view allowed = "-._~:/?#[]@!$&()*+,;=%";
    return !s.empty() && s.size() <= 2048 && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum((unsigned char)c) || allowed.find(c) != std::string_view::npos;
    });
}

bool sdlOpen(const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; }

GameObject& rect(GameObject& parent, std::string name, vec2 anchor, vec2 pos, vec2 size) {
    GameObject& o = parent.addChild(std::move(name));
    o.addComponent<ui::RectTransform>().place(anchor, pos, size);
    return o;
}

ui::Text& text(GameObject& parent, std::string name, std::string s, vec2 pos, vec2 size, float fontSize) {
    ui::Text& t = rect(parent, std::move(name), {0.5f, 0.5f}, pos, size).addComponent<ui::Text>();
    t.text = std::move(s);
    t.fontSize = fontSize;
    return t;
}

}  // namespace

// An empty launcher is replaced here, so open() can call launcher_ without testing it.
DesktopUrlOpener::DesktopUrlOpener(Engine& engine, Launcher launcher)
    : engine_(engine), launcher_(launcher ? std::move(launcher) : Launcher(sdlOpen)) {}

DesktopUrlOpener::Kind DesktopUrlOpener::classify(std::string_view uri) {
    if (!plainUrl(uri)) return Kind::Refused;
    if (startsWithNoCase(uri, "market://") && uri.size() > 9) return Kind::Store;
    if ((startsWithNoCase(uri, "https://") && uri.size() > 8) || (startsWithNoCase(uri, "http://") && uri.size() > 7))
        return Kind::Web;
    return Kind::Refused;
}

// Returns true when the launcher took the page or the panel is up; for a store link it does not
// mean that a store was opened.
bool DesktopUrlOpener::open(std::string_view uri) {
    record(uri);
    const std::string link(uri);
    switch (classify(uri)) {
    case Kind::Web:
        if (launcher_(link)) return true;
        engine_.log().engine("device", "could not open " + link + " in the browser: " + SDL_GetError());
        return false;
    case Kind::Store:
        // linkText_ is set by buildPanel(), so the panel must exist before the text is written.
        if (!panel_) buildPanel();
        panelLink_ = link;
        linkText_->text = link;
        panel_->setActive(true);
        return true;
    case Kind::Refused:
        break;
    }
    // Only the first 200 characters are logged, since a refused link can be of any length.
    engine_.log().engine("device", "refused to open a link that is not a web page or a store page: \"" +
                                       link.substr(0, 200) + "\"");
    return false;
}

void DesktopUrlOpener::buildPanel() {
    GameObject& root = engine_.persistentScene().createObject("StoreLinkPanel");
    root.addComponent<ui::Canvas>().sortOrder = kPanelSortOrder;
    root.addComponent<ui::RectTransform>().stretch();
    GameObject& dim = root.addChild("Backdrop");
    dim.addComponent<ui::RectTransform>().stretch();
    dim.addComponent<ui::Image>().color = Color(0, 0, 0, 0.6f);
    GameObject& box = rect(root, "Box", {0.5f, 0.5f}, {0, 0}, {1300, 460});
    box.addComponent<ui::Image>().color = Color(0.12f, 0.14f, 0.18f, 1.0f);
    text(box, "Title", "On a phone this opens the store page:", {0, 140}, {1200, 80}, 46);
    linkText_ = &text(box, "Link", "", {0, 30}, {1240, 80}, 38);
    linkText_->color = Color(0.55f, 0.8f, 1.0f, 1.0f);

    auto button = [&](std::string name, std::string label, float x, std::function<void()> fn) {
        GameObject& b = rect(box, std::move(name), {0.5f, 0.5f}, {x, -140}, {380, 110});
        b.addComponent<ui::Image>().color = Color(0.16f, 0.45f, 0.85f, 1.0f);
        b.addComponent<ui::Button>().listeners.push_back(std::move(fn));
        ui::Text& t = text(b, "Label", std::move(label), {0, 0}, {380, 110}, 44);
        // Replaces the fixed size that text() gave the label, so it fills its button.
        t.gameObject().getComponent<ui::RectTransform>()->stretch();
    };
    // Reads panelLink_ when clicked, not when built, so the reused panel copies the latest link.
    button("Copy", "Copy link", -220, [this] {
        SDL_SetClipboardText(panelLink_.c_str());
        closePanel();
    });
    button("Ok", "OK", 220, [this] { closePanel(); });
    engine_.persistentScene().flushAwake();
    panel_ = &root;
}

// False also before the first store link, when there is no panel yet.
bool DesktopUrlOpener::panelShown() const { return panel_ && panel_->activeSelf(); }

void DesktopUrlOpener::closePanel() {
    if (panel_) panel_->setActive(false);
}

}  // namespace eng
