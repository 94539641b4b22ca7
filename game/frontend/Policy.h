#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/Widgets.h"

namespace game {

// The privacy-consent panel. Its object's child 0 is the consent request
// (Accept, Later), child 1 the consent given (OK, Opt-out). The banner is
// hidden while either is up.
class Policy : public eng::Behaviour {
public:
    std::string_view className() const override { return "Policy"; }

    // Set by the scene; the code reads neither.
    eng::ui::Toggle* toggleButton = nullptr;
    eng::ui::Button* acceptButton = nullptr;

    // The player chose later or opted out during this run.
    static inline bool policyLater = false;

    void start() override;

    void OnClickToggle();
    void OnClickAccept();
    void OnClickLater();
    void OnClickOk();
    void OnClickOptout();
    void ReviewPolicy();
    void onPrivacyPolicy();

    void describe(eng::Describer& d) override;
    static void describeStatics(eng::Describer& d);
    // Back to a fresh launch (tests run many games in one process).
    static void resetStatics() { policyLater = false; }
};

}  // namespace game
