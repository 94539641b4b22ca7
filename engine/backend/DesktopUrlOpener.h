#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/platform/Device.h"

namespace eng {

class Engine;
class GameObject;
namespace ui {
class Text;
}

// The URL opener of the desktop window. Web pages (http, https) go to the
// desktop's browser through SDL, which starts the handler directly, never
// through a shell. A desktop has no store app, so a store link
// ("market://") is shown to the player in a small panel with the link.
// Anything else is refused. Every link handed over is recorded.
// The panel lives in the engine's persistent scene and calls back here: the
// opener outlives the engine (make it once, with the session).
class DesktopUrlOpener : public UrlOpener {
public:
    using Launcher = std::function<bool(const std::string& url)>;

    static constexpr int kPanelSortOrder = 32500;  // above the ad screen

    // launcher opens a web page; the default is SDL's URL opener.
    explicit DesktopUrlOpener(Engine& engine, Launcher launcher = {});

    bool open(std::string_view uri) override;

    // The store-link panel, for the tests and the scenarios.
    bool panelShown() const;
    const std::string& panelLink() const { return panelLink_; }
    void closePanel();

    // What open() makes of a link.
    enum class Kind { Web, Store, Refused };
    static Kind classify(std::string_view uri);

private:
    void buildPanel();

    Engine& engine_;
    Launcher launcher_;
    GameObject* panel_ = nullptr;
    ui::Text* linkText_ = nullptr;
    std::string panelLink_;
};

}  // namespace eng
