// The simulated ad networks in the scenario language: what they can serve
// (`ads`), the player closing an ad (`ad close`), the internet (`network`)
// and what was on the screen (`ad.*`).

#include <algorithm>
#include <cctype>
#include <memory>

#include "app/scenario/Extensions.h"
#include "game/ads/AdsSettings.h"

namespace app::scenario {

namespace {

using eng::ads::Network;

// How `ad close` ends a rewarded video of each network.
struct Outcomes {
    // The defaults describe a player who watches to the end and gets the reward. A value set by
    // the script holds for all later `ad close` commands until it is set again.
    eng::ads::ShowResult videonet = eng::ads::ShowResult::Finished;
    bool adcolonySuccess = true;
};

// The parameter is unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes outside ASCII.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Any name other than the first two counts as VideoNet, so a network added later needs its own
// line here.
Network networkNamed(const std::string& name) {
    if (name == "AdMob") return Network::AdMob;
    if (name == "AdColony") return Network::AdColony;
    return Network::VideoNet;
}

// "admob static", "videonet rewardedVideo": the words of the `ads` command.
std::string describeAd(const game::AdsSettings& settings, const eng::ads::AdShowing& ad) {
    // Slot names have the form network.kind, so replacing the dot gives the two words a script
    // would write after `ads`.
    std::string slot(game::slotOf(settings, networkNamed(ad.network), ad.id));
    if (slot.empty()) return lower(ad.network + " " + ad.kind);  // an identifier of no slot (test mode)
    std::replace(slot.begin(), slot.end(), '.', ' ');
    return slot;
}

// Checks the words without a running session. The command's handler repeats none of these tests
// and relies on them for its argument count, its choice of branch and its slot lookup.
void checkAds(const Command& c) {
    const std::string usage =
        "ads NETWORK KIND on|off, ads videonet result finished|skipped|failed, ads adcolony reward success|fail";
    c.expectArgs(3, usage);
    const std::string& net = c.arg(0).text;
    const std::string& kind = c.arg(1).text;
    const std::string& how = c.arg(2).text;
    // The result and reward forms are handled before the slot lookup because they are not ad
    // slots. Each belongs to one network, so `ads admob result finished` goes on to the lookup of
    // admob.result.
    if (net == "videonet" && kind == "result") {
        if (how != "finished" && how != "skipped" && how != "failed")
            throw ScriptError("ads videonet result: expected finished, skipped or failed, got " + how);
        return;
    }
    if (net == "adcolony" && kind == "reward") {
        if (how != "success" && how != "fail")
            throw ScriptError("ads adcolony reward: expected success or fail, got " + how);
        return;
    }
    if (net != "admob" && net != "adcolony" && net != "videonet")
        throw ScriptError("ads: unknown network " + net + " (admob, adcolony, videonet)");
    // No session exists to ask at this point, so default settings are used: the question here is
    // only whether the slot name is known, not which identifier it has.
    if (!game::adSlot(game::AdsSettings{}, net + "." + kind))
        throw ScriptError("ads " + net + ": unknown kind " + kind +
                          " (admob banner|static|video, adcolony skippable|rewarded, videonet video|rewardedVideo)");
    if (how != "on" && how != "off") throw ScriptError("ads " + net + " " + kind + ": expected on or off, got " + how);
}

}  // namespace

// The outcomes are held by a shared pointer that the handlers copy, since they are called after
// this function has returned and must see each other's changes.
void installAdScenarioCommands(Extensions& ext) {
    // Shared by the commands that set the outcomes and `ad close`.
    auto outcomes = std::make_shared<Outcomes>();
    ext.registerCommand(
        "ads",
        [outcomes](Run& run, const Command& c) {
            const std::string& net = c.arg(0).text;
            const std::string& kind = c.arg(1).text;
            const std::string& how = c.arg(2).text;
            // Looking at the kind alone is enough, because checkAds has already tied result to
            // videonet and reward to adcolony.
            if (kind == "result") {
                using R = eng::ads::ShowResult;
                outcomes->videonet = how == "finished" ? R::Finished : how == "skipped" ? R::Skipped : R::Failed;
            } else if (kind == "reward") {
                outcomes->adcolonySuccess = how == "success";
            } else {
                // The identifier comes from the settings of the running session, so the fill is
                // set for the slot the game itself will ask for. The result is used without a
                // test, as checkAds has already looked up the name.
                auto slot = game::adSlot(run.session().settings().ads, net + "." + kind);
                run.session().ads().setFill(slot->network, slot->id, how == "on");
            }
        },
        [](const Extensions&, const Command& c) { checkAds(c); });

    ext.registerCommand(
        "ad",
        [outcomes](Run& run, const Command&) {
            eng::ads::AdScreen& screen = run.session().ads().screen();
            // A script that closes an ad when none is up gets a failed expectation, not an
            // exception, and no frame is run.
            if (!screen.showing()) {
                run.expectation(false, "no ad on the screen");
                return;
            }
            const eng::ads::AdShowing& ad = screen.current();
            const bool rewarded = ad.kind == "Rewarded video";
            // A failed video takes its own path: it is ended by fail() and the close button is not
            // pressed.
            if (rewarded && ad.network == "VideoNet" && outcomes->videonet == eng::ads::ShowResult::Failed) {
                screen.fail();
            } else {
                // Skipping applies to rewarded videos alone; other ads are watched to the end and
                // then closed, whatever outcomes were set.
                const bool skip = rewarded && ((ad.network == "VideoNet" &&
                                                outcomes->videonet == eng::ads::ShowResult::Skipped) ||
                                               (ad.network == "AdColony" && !outcomes->adcolonySuccess));
                // An ad that cannot be closed yet is played out even when a skip was asked for, so
                // that the press below can take effect. With `ads videonet result skipped` and a
                // closable ad, the press comes while the video is still unfinished.
                if (!skip || !screen.canClose()) screen.watchToEnd();
                screen.pressClose();
            }
            run.expectation(true, "");
            run.frames(1);  // the network's answer reaches the game
        },
        [](const Extensions&, const Command& c) {
            c.expectArgs(1, "ad close");
            if (c.arg(0).text != "close") throw ScriptError("ad: expected close, got " + c.arg(0).text);
        });

    ext.registerCommand(
        "network",
        [](Run& run, const Command& c) {
            eng::ads::NetworkReachability r{};
            // The return value is not needed: the check below has already parsed the same word
            // with success.
            eng::ads::parseReachability(c.arg(0).text, r);
            run.session().ads().setReachability(r);
        },
        [](const Extensions&, const Command& c) {
            c.expectArgs(1, "network none|wifi|carrier");
            eng::ads::NetworkReachability r{};
            if (!eng::ads::parseReachability(c.arg(0).text, r))
                throw ScriptError("network: expected none, wifi or carrier, got " + c.arg(0).text);
        });

    // The readers returned here look at the ad screen each time they are called, so a script sees
    // the present state and not that of the moment the target was looked up. They hold plain
    // pointers into the session and must not be used after it is gone.
    ext.registerTarget("ad.", [](Run& run, std::string_view name, const eng::Value*) -> Target {
        GameSession* s = &run.session();
        eng::ads::AdScreen* screen = &s->ads().screen();
        if (name == "ad.showing")
            return {[s, screen] {
                        return eng::Value(screen->showing() ? describeAd(s->settings().ads, screen->current())
                                                            : std::string());
                    },
                    {}};
        if (name == "ad.shown") return {[screen] { return eng::Value(screen->shownCount()); }, {}};
        // Gives an empty string until a first ad has been shown, and asks for the last ad only
        // once the count is above zero.
        if (name == "ad.last")
            return {[s, screen] {
                        return eng::Value(screen->shownCount() ? describeAd(s->settings().ads, screen->last())
                                                               : std::string());
                    },
                    {}};
        if (name == "ad.banner") return {[screen] { return eng::Value(screen->bannerVisible()); }, {}};
        // The whole "ad." prefix leads here, so a misspelt name is reported together with the
        // valid ones.
        throw ScriptError("unknown target " + std::string(name) + " (ad.showing, ad.shown, ad.last, ad.banner)");
    });
}

}  // namespace app::scenario
