// What the page's tests and benchmarks ask the running game
// (tools/web/driver.mjs): where the UI's objects stand, the bus, any state
// the scenario language can name, and the driver bot's switch. Each answer
// is kept until the next question.

#include <emscripten.h>

#include <cmath>
#include <sstream>
#include <string>

#include "app/scenario/Extensions.h"
#include "app/scenario/Targets.h"
#include "app/web/PageServices.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/VehicleController.h"
#include "engine/ui/Widgets.h"
#include "game/autopilot/Autopilot.h"
#include "game/driving/VehicleManagerLocal.h"

namespace {

std::string g_answer;

eng::Engine* engine() {
    app::GameSession* s = app::web::pageSession();
    return s ? &s->engine() : nullptr;
}

// "x y w h" in device pixels from the canvas' top left (the UI's y grows
// upwards, the page's downwards).
std::string pageRect(const eng::ui::RectTransform& rt, eng::vec2 screen) {
    const eng::ui::Rect r = rt.screenRect(screen);
    return std::to_string(r.min.x) + " " + std::to_string(screen.y - r.max.y) + " " +
           std::to_string(r.max.x - r.min.x) + " " + std::to_string(r.max.y - r.min.y);
}

// A scenario run that plays no frames: only for reading targets now.
class ProbeRun : public app::scenario::Run {
public:
    ProbeRun(app::GameSession& session, const app::scenario::Extensions& ext)
        : session_(session), ext_(ext), driver_(session) {}
    app::GameSession& session() override { return session_; }
    app::scenario::FrameDriver& driver() override { return driver_; }
    void frames(int) override {}
    void expectation(bool, const std::string&) override {}
    void stop() override {}
    std::ostream& out() override { return out_; }
    const app::scenario::Extensions& extensions() const override { return ext_; }

private:
    app::GameSession& session_;
    const app::scenario::Extensions& ext_;
    app::scenario::HeadlessDriver driver_;
    std::ostringstream out_;
};

}  // namespace

// Where an active object of the UI stands, or "" when there is none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* td_probe_rect(const char* name) {
    g_answer.clear();
    eng::Engine* e = engine();
    eng::GameObject* o = e ? e->find(name) : nullptr;
    auto* rt = o && o->activeInHierarchy() ? o->getComponent<eng::ui::RectTransform>() : nullptr;
    if (rt) g_answer = pageRect(*rt, e->input().screenSize());
    return g_answer.c_str();
}

// Every button that could be pressed now, a line each: "name x y w h".
extern "C" EMSCRIPTEN_KEEPALIVE const char* td_probe_buttons() {
    g_answer.clear();
    eng::Engine* e = engine();
    if (!e || !e->hasActiveScene()) return g_answer.c_str();
    for (eng::ui::Button* b : e->activeScene().findObjectsOfType<eng::ui::Button>()) {
        auto* rt = b->isActiveAndEnabled() ? b->gameObject().getComponent<eng::ui::RectTransform>() : nullptr;
        if (rt) g_answer += b->gameObject().name() + " " + pageRect(*rt, e->input().screenSize()) + "\n";
    }
    return g_answer.c_str();
}

// The driven bus as "x z heading speed" (metres, degrees clockwise from
// north, m/s), or "" outside a level.
extern "C" EMSCRIPTEN_KEEPALIVE const char* td_probe_bus() {
    g_answer.clear();
    eng::Engine* e = engine();
    auto* controls = e ? e->findObjectOfType<game::VehicleManagerLocal>() : nullptr;
    eng::GameObject* bus = controls ? controls->bus() : nullptr;
    if (!bus) return g_answer.c_str();
    const eng::vec3 p = bus->transform().position();
    const eng::vec3 f = bus->transform().forward();
    auto* vc = bus->getComponent<eng::VehicleController>();
    g_answer = std::to_string(p.x) + " " + std::to_string(p.z) + " " +
               std::to_string(glm::degrees(std::atan2(f.x, -f.z))) + " " +
               std::to_string(vc ? vc->forwardSpeed() : 0.0f);
    return g_answer.c_str();
}

// A target of the scenario language ("scene", "TargetObjectives.count",
// "GameConstantLocal.LevelCleared" ...) as a scenario prints it, or
// "? why" when it cannot be read now.
extern "C" EMSCRIPTEN_KEEPALIVE const char* td_probe(const char* target) {
    app::GameSession* s = app::web::pageSession();
    if (!s) return (g_answer = "? no game").c_str();
    static app::scenario::Extensions ext = [s] {
        app::scenario::Extensions e;
        app::scenario::installBuiltInCommands(e);
        app::scenario::installGameExtensions(e, *s);
        return e;
    }();
    ProbeRun run(*s, ext);
    try {
        app::scenario::checkTarget(ext, target);
        g_answer = app::scenario::formatValue(app::scenario::resolveTarget(run, ext, target, nullptr, nullptr).get());
    } catch (const std::exception& e) {
        g_answer = std::string("? ") + e.what();
    }
    return g_answer.c_str();
}

// The driver bot takes the controls of the level being played (on) or
// gives them back, as on the desktop any input of the player's does.
extern "C" EMSCRIPTEN_KEEPALIVE void td_autopilot(int on) {
    if (eng::Engine* e = engine()) e->system<game::autopilot::Autopilot>().setEnabled(on != 0);
}
