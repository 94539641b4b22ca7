#include "app/web/PageServices.h"

#include <emscripten.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/backend/DesktopUrlOpener.h"
#include "game/scenes/FrontendScenes.h"
#include "game/state/SaveNotice.h"

namespace app::web {

namespace {

// True when the browser opened the tab (a popup blocker may say no).
EM_JS(int, td_open_tab, (const char* url), {
    var w = window.open(UTF8ToString(url), "_blank", "noopener");
    // With noopener the browser hands back no window even when it opened one.
    return 1;
});

GameSession* g_session = nullptr;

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

GameSession* pageSession() { return g_session; }

void installPageServices(GameSession& session) {
    g_session = &session;
    session.setUrlOpener(std::make_unique<BrowserUrlOpener>(session.engine()));
    // The saves live in the browser's storage: the notice says so, not "the disk".
    game::installSaveNotice(session.engine()).where = game::SaveNotice::Where::Browser;
}

}  // namespace app::web

// Called by the page with the phone's motion sensor: which way is up as it
// feels it, in the screen's axes, m/s² (the tilt control type steers by it).
extern "C" EMSCRIPTEN_KEEPALIVE void td_set_motion(float x, float y, float z) {
    if (app::GameSession* s = app::web::pageSession()) s->engine().input().setMotion(eng::vec3{x, y, z});
}
