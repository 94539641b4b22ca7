/*
 * Runs the driver bot once a frame while switched on, and hands control back as soon as device
 * input arrives. The bot is made on the first switch-on and then kept, so switching off has to
 * release its controls explicitly.
 */
#include "game/autopilot/Autopilot.h"

namespace game::autopilot {

void Autopilot::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (on) {
        handedBack_.clear();
        if (!bot_) bot_ = std::make_unique<DriverBot>(engine_, settings_);
    } else if (bot_) {
        bot_->releaseAll();
    }
}

void Autopilot::setSettings(const BotSettings& s) {
    settings_ = s;
    if (bot_) bot_->setSettings(s);
}

void Autopilot::processInput() {
    if (!enabled_) return;
    if (engine_.input().deviceInputThisFrame()) {
        setEnabled(false);
        handedBack_ = "the player took the controls";
        engine_.log().engine("autopilot", "the player took the controls");
        return;
    }
    // enabled_ is set only together with a bot, so bot_ is not null here.
    bot_->think();
}

void Autopilot::sceneLoaded(eng::Scene&) {
    if (bot_) bot_->sceneChanged();
}

}  // namespace game::autopilot
