// The dashboard dial: the needle follows the rpm while the race pedal is
// held, then climbs back to its rest mark; the gear text.

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "engine/physics/EngineAudio.h"
#include "engine/ui/Widgets.h"
#include "game/driving/SpeedoMeter.h"
#include "game/state/GameConstantLocal.h"
#include "tests/support/EngineFixture.h"

using namespace eng;
using game::GameConstantLocal;
using game::SpeedoMeter;
using testing_support::EngineFixture;

namespace {

// A bus list of two buses, bus 1 selected; its engine audio disabled, so
// the test sets the readouts.
struct DialRig {
    DialRig() {
        GameConstantLocal::resetToDefaults();
        f.store.setInt("BusSelected", 1);
        f.addScene("Level", [this](Scene& s) {
            GameObject& list = s.createObject("Buses");
            for (int i = 0; i < 2; ++i) {
                auto& a = list.addChild("Bus").addComponent<EngineAudio>();
                a.maxRpm = 2000;
                a.setEnabled(false);
                (i == 1 ? audio : other) = &a;
            }
            GameObject& face = s.createObject("Dial");
            GameObject& needle = face.addChild("Needle");
            gear = &face.addChild("Gear").addComponent<ui::Text>();
            dial = &face.addComponent<SpeedoMeter>();
            dial->busses = &list;
            dial->speedoMeterNeedle_texture = &needle.transform();
            dial->gearText = gear;
        });
        f.engine.loadSceneNow(0);
    }
    ~DialRig() { GameConstantLocal::resetToDefaults(); }
    // One physics step per call.
    void steps(int n) {
        for (int i = 0; i < n; ++i) f.engine.frame(Engine::kFixedStep);
    }
    // The race pedal held for one step at rpm, then let go.
    void pulse(float rpm) {
        GameConstantLocal::raceDown = true;
        audio->rpm = rpm;
        steps(1);
        GameConstantLocal::raceDown = false;
    }
    // Where the needle's up points on the screen.
    vec3 needleUp() { return dial->speedoMeterNeedle_texture->rotation() * vec3(0, 1, 0); }

    EngineFixture f;
    EngineAudio *audio = nullptr, *other = nullptr;
    ui::Text* gear = nullptr;
    SpeedoMeter* dial = nullptr;
};

}  // namespace

TEST(SpeedoMeter, TakesTheSelectedBusAndShowsItsGear) {
    DialRig r;
    r.steps(1);
    EXPECT_EQ(r.dial->m_CarAudio, r.audio);
    for (auto [g, text] : {std::pair{-1, "R"}, {0, "0"}, {1, "1"}, {4, "4"}}) {
        r.audio->gear = g;
        r.steps(1);
        EXPECT_EQ(r.gear->text, text);
    }
}

TEST(SpeedoMeter, FollowsTheRpmWhileTheRacePedalIsHeld) {
    DialRig r;
    r.steps(5);
    EXPECT_EQ(r.dial->z, 0.0f) << "stands at 0, not at the rest mark, before the first drive";
    GameConstantLocal::raceDown = true;
    for (auto [rpm, z] : {std::pair{0.0f, 0.0f}, {1000.0f, -85.0f}, {2000.0f, -170.0f}, {5000.0f, -170.0f}}) {
        r.audio->rpm = rpm;
        r.steps(1);
        EXPECT_FLOAT_EQ(r.dial->z, z) << rpm << " rpm";
        const float a = glm::radians(z);  // negative: clockwise
        EXPECT_NEAR(r.needleUp().x, -std::sin(a), 1e-4f);
        EXPECT_NEAR(r.needleUp().y, std::cos(a), 1e-4f);
    }
}

TEST(SpeedoMeter, SettlesBackToRestAtAQuarterDegreeAStep) {
    DialRig r;
    r.pulse(2000);
    r.steps(599);
    EXPECT_FLOAT_EQ(r.dial->z, -20.25f);
    r.steps(1);
    EXPECT_FLOAT_EQ(r.dial->z, -20.0f) << "600 steps from -170 to -20";
    r.steps(100);
    EXPECT_FLOAT_EQ(r.dial->z, -20.0f);

    // From an angle off the quarter-degree grid it stops just above the mark.
    r.pulse(1001);
    r.steps(400);
    EXPECT_GE(r.dial->z, -20.0f);
    EXPECT_LT(r.dial->z, -19.75f);

    // Released above the mark (low rpm), it stays where it is.
    r.pulse(100);
    r.steps(50);
    EXPECT_FLOAT_EQ(r.dial->z, -8.5f);
}

TEST(SpeedoMeter, ANeedleAtRestIsPutBackWhenItOrItsDialIsTurned) {
    DialRig r;
    r.pulse(100);
    r.steps(3);
    const float z = r.dial->z;
    auto pointsAtZ = [&r](float deg) {
        const float a = glm::radians(deg);
        return std::abs(r.needleUp().x + std::sin(a)) < 1e-4f && std::abs(r.needleUp().y - std::cos(a)) < 1e-4f;
    };
    // Above the rest mark it stays: z does not change from step to step.
    EXPECT_GT(z, -20.0f);
    r.steps(2);
    EXPECT_EQ(r.dial->z, z);
    EXPECT_TRUE(pointsAtZ(z));
    r.dial->speedoMeterNeedle_texture->setLocalEulerAngles({0, 0, 30});
    r.steps(1);
    EXPECT_TRUE(pointsAtZ(z)) << "the needle turned by hand";
    r.dial->gameObject().transform().setLocalEulerAngles({0, 0, 45});
    r.steps(1);
    EXPECT_TRUE(pointsAtZ(z)) << "the dial turned: the needle keeps its angle on the screen";
}
