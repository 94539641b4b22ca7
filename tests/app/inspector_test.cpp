/*
 * Builds a one-scene engine by hand, opens the inspector overlay with F1 and searches the text of
 * its two columns. Probe supplies a behaviour with a known field, and has() looks for a piece of
 * text in the lines of a column. A second snapshot, taken once an ad network has a fill, shows
 * what that adds on the right.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/Inspector.h"
#include "engine/platform/ads/AdPlatform.h"
#include "tests/support/EngineFixture.h"

namespace {
struct Probe : eng::Behaviour {
    std::string_view className() const override { return "Probe"; }
    void describe(eng::Describer& d) override { d.field("count", count); }
    int count = 7;
};

// Matches part of a line, so the leading spaces in "  Bus0" ask for at least that much
// indentation.
bool has(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
}
}  // namespace

TEST(Inspector, ShowsTreeFieldsKeysAndTogglesWithF1) {
    testing_support::EngineFixture f;
    f.addScene("Garage", [](eng::Scene& s) { s.createObject("Buses").addChild("Bus0").addComponent<Probe>(); });
    f.engine.loadSceneNow(0);
    f.store.setInt("CurrentCash", 20000);
    app::Inspector& in = app::Inspector::install(f.engine, false);
    f.frames(1);
    EXPECT_FALSE(in.visible());
    f.engine.input().setKey("F1", true);
    // The press takes effect in a frame, so F1 must still be down when this one runs.
    f.frames(1);
    f.engine.input().setKey("F1", false);
    EXPECT_TRUE(in.visible());

    std::vector<std::string> left, right;
    in.snapshot(left, right);
    EXPECT_TRUE(has(left, "scene \"Garage\""));
    EXPECT_TRUE(has(left, "  Bus0"));
    EXPECT_TRUE(has(right, "[Probe] on Bus0"));
    EXPECT_TRUE(has(right, "count = 7"));
    EXPECT_TRUE(has(right, "CurrentCash = 20000"));
    EXPECT_TRUE(has(right, "LevelId = "));
    EXPECT_FALSE(has(right, "[Inspector]")) << "the overlay does not list itself";
    EXPECT_FALSE(has(right, "[ad networks]")) << "no networks until the game starts them";

    f.engine.system<eng::ads::AdPlatform>().setFill(eng::ads::Network::AdMob, "unit-1", true);
    // Emptied so that a match below can come from the second snapshot alone.
    left.clear();
    right.clear();
    in.snapshot(left, right);
    EXPECT_TRUE(has(right, "internet = wifi"));
    EXPECT_TRUE(has(right, "AdMob fills unit-1"));
    EXPECT_TRUE(has(right, "VideoNet fills nothing"));
}
