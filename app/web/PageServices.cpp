#include "app/web/PageServices.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/VehicleController.h"
#include "engine/backend/DesktopUrlOpener.h"
#include "engine/ui/Widgets.h"
#include "game/autopilot/Autopilot.h"
#include "game/driving/VehicleManagerLocal.h"

namespace app::web {

namespace {

// True when the browser opened the tab (a popup blocker may say no).
EM_JS(int, td_open_tab, (const char* url), {
    var w = window.open(UTF8ToString(url), "_blank", "noopener");
    // With noopener the browser hands back no window even when it opened one.
    return 1;
});

eng::Engine* g_engine = nullptr;

// Web pages and store pages open in a new tab of the browser; anything else
// is refused, as on the desktop.
class BrowserUrlOpener : public eng::UrlOpener {
public:
    explicit BrowserUrlOpener(eng::Engine& engine) : engine_(engine) {}
    bool open(std::string_view uri) override {
        record(uri);
        const std::string link(uri);
        switch (eng::DesktopUrlOpener::classify(uri)) {
        case eng::DesktopUrlOpener::Kind::Web:
            return td_open_tab(link.c_str()) != 0;
        case eng::DesktopUrlOpener::Kind::Store: {
            const std::string page = storeWebPage(uri);
            if (page.empty()) break;
            engine_.log().engine("device", "store link " + link + " opens " + page);
            return td_open_tab(page.c_str()) != 0;
        }
        case eng::DesktopUrlOpener::Kind::Refused:
            break;
        }
        engine_.log().engine("device", "refused to open a link that is not a web page or a store page: \"" +
                                           link.substr(0, 200) + "\"");
        return false;
    }

private:
    eng::Engine& engine_;
};

}  // namespace

std::string storeWebPage(std::string_view uri) {
    constexpr std::string_view scheme = "market://";
    if (uri.size() <= scheme.size() || uri.substr(0, scheme.size()) != scheme) return {};
    const std::string_view rest = uri.substr(scheme.size());
    if (rest.substr(0, 8) != "details?" && rest.substr(0, 7) != "search?") return {};
    const std::string_view what = rest.substr(0, 8) == "details?" ? "apps/" : "";
    return "https://play.google.com/store/" + std::string(what) + std::string(rest);
}

void installPageServices(GameSession& session) {
    g_engine = &session.engine();
    session.setUrlOpener(std::make_unique<BrowserUrlOpener>(session.engine()));
}

}  // namespace app::web

// Called by the page with the phone's left-right tilt, -1 .. 1.
extern "C" EMSCRIPTEN_KEEPALIVE void td_set_tilt(float value) {
    if (app::web::g_engine) app::web::g_engine->input().setAxis("Tilt", std::clamp(value, -1.0f, 1.0f));
}

namespace {
std::string g_probe;  // the last answer of a probe, kept until the next
}

// What the page's tests ask the running game (tools/web/test.mjs): where an
// active object of the UI stands, as "x y w h" in device pixels from the
// canvas' top left, or "" when there is none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* td_probe_rect(const char* name) {
    g_probe.clear();
    eng::Engine* engine = app::web::g_engine;
    eng::GameObject* o = engine ? engine->find(name) : nullptr;
    auto* rt = o && o->activeInHierarchy() ? o->getComponent<eng::ui::RectTransform>() : nullptr;
    if (!rt) return g_probe.c_str();
    const eng::vec2 screen = engine->input().screenSize();
    const eng::ui::Rect r = rt->screenRect(screen);
    // The UI's y grows upwards; the page's downwards.
    g_probe = std::to_string(r.min.x) + " " + std::to_string(screen.y - r.max.y) + " " +
              std::to_string(r.max.x - r.min.x) + " " + std::to_string(r.max.y - r.min.y);
    return g_probe.c_str();
}

// The driven bus as "x z heading speed" (metres, degrees clockwise from
// north, m/s), or "" outside a level.
extern "C" EMSCRIPTEN_KEEPALIVE const char* td_probe_bus() {
    g_probe.clear();
    eng::Engine* engine = app::web::g_engine;
    auto* controls = engine ? engine->findObjectOfType<game::VehicleManagerLocal>() : nullptr;
    eng::GameObject* bus = controls ? controls->bus() : nullptr;
    if (!bus) return g_probe.c_str();
    const eng::vec3 p = bus->transform().position();
    const eng::vec3 f = bus->transform().forward();
    auto* vc = bus->getComponent<eng::VehicleController>();
    g_probe = std::to_string(p.x) + " " + std::to_string(p.z) + " " +
              std::to_string(glm::degrees(std::atan2(f.x, -f.z))) + " " +
              std::to_string(vc ? vc->forwardSpeed() : 0.0f);
    return g_probe.c_str();
}

// Every button that could be pressed now, a line each: "name x y w h" as
// td_probe_rect gives them (the page's walk through the game asks it).
extern "C" EMSCRIPTEN_KEEPALIVE const char* td_probe_buttons() {
    g_probe.clear();
    eng::Engine* engine = app::web::g_engine;
    if (!engine || !engine->hasActiveScene()) return g_probe.c_str();
    const eng::vec2 screen = engine->input().screenSize();
    for (eng::ui::Button* b : engine->activeScene().findObjectsOfType<eng::ui::Button>()) {
        if (!b->isActiveAndEnabled()) continue;
        auto* rt = b->gameObject().getComponent<eng::ui::RectTransform>();
        if (!rt) continue;
        const eng::ui::Rect r = rt->screenRect(screen);
        g_probe += b->gameObject().name() + " " + std::to_string(r.min.x) + " " + std::to_string(screen.y - r.max.y) +
                   " " + std::to_string(r.max.x - r.min.x) + " " + std::to_string(r.max.y - r.min.y) + "\n";
    }
    return g_probe.c_str();
}

// The active scene's name ("" before the first).
extern "C" EMSCRIPTEN_KEEPALIVE const char* td_probe_scene() {
    g_probe.clear();
    eng::Engine* engine = app::web::g_engine;
    if (engine && engine->hasActiveScene()) g_probe = engine->activeScene().name();
    return g_probe.c_str();
}

// The driver bot takes the controls of the level being played (on) or
// gives them back, as on the desktop any input of the player's does.
extern "C" EMSCRIPTEN_KEEPALIVE void td_autopilot(int on) {
    if (app::web::g_engine) app::web::g_engine->system<game::autopilot::Autopilot>().setEnabled(on != 0);
}
