#pragma once

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "game/autopilot/DriverBot.h"

namespace game::autopilot {

// The driver bot as an engine-wide service: switched on, it plays the
// level scene whenever one is loaded (frame step 1, before the UI takes the
// frame's pointers). Any input of the player's devices switches it off and
// lets go of the controls: the player has them back.
class Autopilot : public eng::EngineSystem {
public:
    explicit Autopilot(eng::Engine& engine) : engine_(engine) {}

    void setEnabled(bool on);
    // How the bot drives; applies from the next level it binds to.
    void setSettings(const BotSettings& s);
    bool enabled() const { return enabled_; }
    // Why it last switched itself off ("" when it did not).
    const std::string& handedBack() const { return handedBack_; }

    // The bot of the current level scene; null before it is first switched on.
    DriverBot* bot() const { return bot_.get(); }

    void processInput() override;
    void sceneLoaded(eng::Scene& scene) override;

private:
    eng::Engine& engine_;
    std::unique_ptr<DriverBot> bot_;
    BotSettings settings_;
    bool enabled_ = false;
    std::string handedBack_;
};

}  // namespace game::autopilot
