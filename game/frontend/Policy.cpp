/*
 * Puts the privacy choice to the player and keeps the ad banner in step with it. Acceptance is the
 * stored PolicyStatus, while a postponed answer lives in the static policyLater, and start() asks
 * only when neither is set. Accept, Later, OK and Opt-out close their page and bring the banner
 * back; ReviewPolicy opens a page again, picked by the stored status.
 */
#include "game/frontend/Policy.h"

#include "engine/core/Engine.h"
#include "engine/platform/KeyStore.h"
#include "game/ads/AdsManagerVN.h"
#include "game/ads/HouseAd.h"
#include "game/frontend/FrontendUi.h"
#include "game/state/GameSettings.h"
#include "game/state/Keys.h"

namespace game {

using namespace frontend;

namespace {
bool accepted(eng::Engine& engine) { return engine.store().getInt(keys::PolicyStatus) != 0; }
}  // namespace

void Policy::start() {
    hide(gameObject().child(1));
    if (accepted(engine()) || policyLater) {
        hide(gameObject().child(0));
        AdsManagerVN::ShowBanner();
    } else {
        show(gameObject().child(0));
        AdsManagerVN::HideBanner();
    }
}

void Policy::OnClickToggle() {}

void Policy::OnClickAccept() {
    engine().store().setInt(keys::PolicyStatus, 1);
    hide(gameObject().child(0));
    AdsManagerVN::ShowBanner();
}

void Policy::OnClickLater() {
    policyLater = true;
    hide(gameObject().child(0));
    AdsManagerVN::ShowBanner();
}

void Policy::OnClickOk() {
    hide(gameObject().child(1));
    AdsManagerVN::ShowBanner();
}

void Policy::OnClickOptout() {
    engine().store().setInt(keys::PolicyStatus, 0);
    // With the status back at 0, start() would ask again on its next run; the flag holds that off.
    policyLater = true;
    hide(gameObject().child(1));
    AdsManagerVN::ShowBanner();
}

void Policy::ReviewPolicy() {
    AdsManagerVN::HideBanner();
    // After an opt-out the status is 0, so a review offers the request (child 0) again, whatever
    // policyLater says.
    show(gameObject().child(accepted(engine()) ? 1 : 0));
}

void Policy::onPrivacyPolicy() { OpenLink(engine(), settingsOf(engine()).privacyPolicyUrl); }

void Policy::describe(eng::Describer& d) {
    d.field("toggleButton", toggleButton);
    d.field("acceptButton", acceptButton);
    d.field("policyLater", policyLater);
    d.op("OnClickToggle", [this] { OnClickToggle(); });
    d.op("OnClickAccept", [this] { OnClickAccept(); });
    d.op("OnClickLater", [this] { OnClickLater(); });
    d.op("OnClickOk", [this] { OnClickOk(); });
    d.op("OnClickOptout", [this] { OnClickOptout(); });
    d.op("ReviewPolicy", [this] { ReviewPolicy(); });
    d.op("onPrivacyPolicy", [this] { onPrivacyPolicy(); });
}

void Policy::describeStatics(eng::Describer& d) { d.field("policyLater", policyLater); }

}  // namespace game
