/*
 * Checks how DesktopUrlOpener sorts a URI into web, store or refused, and what opening each kind
 * does. classify() is tried against a table; open() runs in a live scene with a callback that
 * records URLs in place of launching a browser. A web page reaches the callback, a store link
 * raises a panel that a tap on OK closes, and a refused URI does neither, yet each attempt is kept
 * in opened().
 */
#include <gtest/gtest.h>

#include "engine/backend/DesktopUrlOpener.h"
#include "engine/ui/PointerDispatcher.h"
#include "engine/ui/Widgets.h"
#include "tests/support/EngineFixture.h"

using namespace eng;
using Kind = DesktopUrlOpener::Kind;

TEST(DesktopUrlOpener, WebPagesStoreLinksAndTheRest) {
    // The scheme matches in any letter case and an escaped space (%20) passes, but a raw space,
    // quote or newline refuses the whole URI even under https, as does a scheme with nothing after
    // it.
    const std::pair<const char*, Kind> cases[] = {
        {"https://www.facebook.com/vorngames", Kind::Web},
        {"HTTP://example.org/a?b=1&c=%20", Kind::Web},
        {"market://details?id=com.vorngames.depot.shuttle.android", Kind::Store},
        {"market://search?q=pub:Vorn+Games", Kind::Store},
        {"file:///etc/passwd", Kind::Refused},
        {"javascript:alert(1)", Kind::Refused},
        {"https://", Kind::Refused},
        {"https://example.org/\"; rm -rf ~", Kind::Refused},
        {"https://example.org/a b", Kind::Refused},
        {"https://example.org/'x'", Kind::Refused},
        {"https://example.org/\n", Kind::Refused},
        {"", Kind::Refused},
    };
    for (auto [uri, kind] : cases) EXPECT_EQ(DesktopUrlOpener::classify(uri), kind) << uri;
}

TEST(DesktopUrlOpener, OpensPagesShowsStoreLinksRefusesTheRestAndRecordsAll) {
    testing_support::EngineFixture f;
    f.engine.system<ui::PointerDispatcher>();
    f.addScene("MainMenu");
    f.engine.loadSceneNow(0);
    std::vector<std::string> launched;
    DesktopUrlOpener opener(f.engine, [&](const std::string& u) {
        launched.push_back(u);
        return true;
    });

    EXPECT_TRUE(opener.open("https://twitter.com/vorngames"));
    EXPECT_EQ(launched, std::vector<std::string>{"https://twitter.com/vorngames"});
    EXPECT_FALSE(opener.panelShown());

    const std::string store = "market://details?id=com.vorngames.depot.shuttle.android";
    EXPECT_TRUE(opener.open(store));
    EXPECT_EQ(launched.size(), 1u) << "a store link never goes to the browser";
    ASSERT_TRUE(opener.panelShown());
    EXPECT_EQ(opener.panelLink(), store);

    // The player taps OK.
    GameObject* panel = f.engine.persistentScene().find("StoreLinkPanel");
    ASSERT_NE(panel, nullptr);
    GameObject* ok = panel->findChild("Box")->findChild("Ok");
    // The tap lands on the button's centre as laid out for the current screen size, so moving or
    // resizing the panel does not break the test.
    vec2 at = ok->getComponent<ui::RectTransform>()->screenRect(f.engine.input().screenSize()).center();
    // Press and release are both queued before the one frame below, which must handle the pair as
    // a complete tap.
    f.engine.input().queuePointer({0, PointerAction::Down, at, false});
    f.engine.input().queuePointer({0, PointerAction::Up, at, false});
    f.frames(1);
    EXPECT_FALSE(opener.panelShown());

    EXPECT_FALSE(opener.open("intent://x#Intent;end"));
    EXPECT_EQ(launched.size(), 1u);
    // The refused link is listed too, in call order. The extra parentheses keep the macro from
    // splitting the list at its commas.
    EXPECT_EQ(opener.opened(), (std::vector<std::string>{"https://twitter.com/vorngames", store, "intent://x#Intent;end"}));
}
