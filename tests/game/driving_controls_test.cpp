// The bus controls: engine, pedals, gear lever, lamps and indicators.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Animator.h"
#include "engine/physics/ChaseCamera.h"
#include "engine/physics/Collider.h"
#include "engine/physics/EngineAudio.h"
#include "engine/physics/VehicleController.h"
#include "game/driving/VehicleManagerLocal.h"
#include "game/driving/VehicleStandardInput.h"
#include "game/scenes/BusBuilder.h"
#include "game/level/BusTuning.h"
#include "game/state/GameConstantLocal.h"
#include "tests/support/EngineFixture.h"

using namespace eng;
using game::GameConstantLocal;
using game::VehicleManagerLocal;
using game::VehicleStandardInput;
using testing_support::EngineFixture;

namespace {

// The file is read once, on the first call, and the static keeps the result for the whole run, so
// the returned reference stays valid across tests.
const std::vector<game::BusTuning>& tunings() {
    static const game::BusTuningLoad load = game::loadBusTunings(std::string(TD_SOURCE_DATA_DIR) + "/buses.json");
    return load.buses;
}

// The level scene's bus list with its six buses and the controls' scene
// objects, bus 2 selected.
struct ControlsRig {
    // The level decides whether set-up shows the engine hint. The selected index may lie past the
    // end of the bus list, which one test does on purpose.
    explicit ControlsRig(int level = 3, int selected = 2) {
        GameConstantLocal::resetToDefaults();
        GameConstantLocal::LevelId = level;
        GameConstantLocal::Race = 7;  // set-up must set it
        // Starts wrong like Race, so that a false after set-up proves set-up cleared it.
        GameConstantLocal::raceDown = true;
        f.store.setInt("BusSelected", selected);
        // Added before the scene loads, so messages from set-up are caught too. Lines written by
        // the game itself are left out, and the text is copied because the record belongs to the
        // log call. The sink holds this, so the rig must stay where it was built.
        f.log.addSink([this](const LogRecord& rec) {
            if (!rec.isGameLine()) engineLines.emplace_back(rec.text);
        });
        f.addScene("Level", [this](Scene& s) {
            s.createObject("Ground").addComponent<BoxCollider>().size = {400, 1, 400};
            // The box is 1 high, so lowering it by half puts its top at y = 0.
            s.find("Ground")->transform().setPosition({0, -0.5f, 0});
            GameObject& list = s.createObject("Buses");
            vml = &list.addComponent<VehicleManagerLocal>();
            // Buses are added in index order, which makes child(b) bus b, and all start inactive
            // so that an active one can only be the work of set-up.
            for (int b = 0; b < int(tunings().size()); ++b) game::buildBus(list, b, tunings()[std::size_t(b)]).setActive(false);
            hint = &s.createObject("Start Engine Hint");
            hint->setActive(false);
            engineImage = &s.createObject("Engine Image");
            engineImage->setActive(false);
            gear = &s.createObject("Gear Lever");
            gear->addComponent<Animator>().setBool("GearUp", true);
            // The order matters: the tests read child 0 as the forward image and child 1 as the
            // reverse image.
            gear->addChild("Forward");
            gear->addChild("Reverse").setActive(false);
            GameObject& sounds = s.createObject("Sounds");
            startSound = &sounds.addChild("Engine Start").addComponent<AudioSource>();
            tick = &sounds.addChild("Indicator").addComponent<AudioSource>();
            camera = &s.createObject("Camera").addComponent<ChaseCamera>();
            // The fields are wired inside the builder because set-up, which uses them, runs in the
            // first frame after loading.
            vml->startEngineAnim = hint;
            vml->EngineImage = engineImage;
            vml->gear = gear;
            vml->engineStartSound = startSound;
            vml->indicator = tick;
            vml->tarvCam = &camera->gameObject();
        });
        f.engine.loadSceneNow(0);
        f.frames(1);  // set-up
        // An index without a bus leaves this null, and input, vc and audio with it. Such a test
        // may use only vml, the log and the scene objects, since lamp() dereferences bus.
        bus = vml->gameObject().child(std::size_t(selected));
        if (bus) {
            input = bus->getComponent<VehicleStandardInput>();
            vc = bus->getComponent<VehicleController>();
            audio = bus->getComponent<EngineAudio>();
        }
    }
    ~ControlsRig() { GameConstantLocal::resetToDefaults(); }
    void frame() { f.frames(1); }
    // Without a side this is the whole lamp group of the selected bus. With one it is a child of
    // the group: for the indicators 0 is left and 1 is right.
    GameObject* lamp(std::size_t group, int side = -1) {
        GameObject* g = bus->child(group);
        return side < 0 ? g : g->child(std::size_t(side));
    }

    EngineFixture f;
    VehicleManagerLocal* vml = nullptr;
    GameObject *hint = nullptr, *engineImage = nullptr, *gear = nullptr, *bus = nullptr;
    AudioSource *startSound = nullptr, *tick = nullptr;
    ChaseCamera* camera = nullptr;
    VehicleStandardInput* input = nullptr;
    VehicleController* vc = nullptr;
    EngineAudio* audio = nullptr;
    std::vector<std::string> engineLines;
};

namespace bc = game::buschild;

}  // namespace

TEST(BusControls, SetUpActivatesTheSelectedBusAndFindsItsLamps) {
    // A fresh rig for each level, because set-up runs once per loaded scene. Only level 1 shows
    // the hint without a pedal press.
    for (int level : {1, 3}) {
        ControlsRig r(level);
        EXPECT_EQ(r.hint->activeSelf(), level == 1) << "level " << level;
        EXPECT_EQ(GameConstantLocal::Race, 1);
        EXPECT_FALSE(GameConstantLocal::raceDown);
        EXPECT_FALSE(r.vml->engineStart);
        // Walks the whole list, so a second active bus fails as surely as a missing one.
        for (int b = 0; b < int(tunings().size()); ++b) EXPECT_EQ(r.vml->gameObject().child(std::size_t(b))->activeSelf(), b == 2);
        EXPECT_EQ(r.vml->headLights, r.lamp(bc::HeadLights));
        EXPECT_EQ(r.vml->brakeLights, r.lamp(bc::BrakeLights));
        EXPECT_EQ(r.vml->reverseLights, r.lamp(bc::ReverseLights));
        EXPECT_EQ(r.vml->turnLeftIndicatorLights, r.lamp(bc::Indicators, 0));
        EXPECT_EQ(r.vml->turnRightIndicatorLights, r.lamp(bc::Indicators, 1));
        for (std::size_t g : {bc::HeadLights, bc::BrakeLights, bc::ReverseLights}) EXPECT_FALSE(r.lamp(g)->activeSelf());
        EXPECT_EQ(r.camera->target, &r.bus->transform());
    }
}

TEST(BusControls, RacePedalWithTheEngineOffOnlyShowsTheHint) {
    ControlsRig r;
    r.vml->onRaceDown();
    // Pedal input reaches accel a frame after the press, so frames must pass before a zero proves
    // that the press was refused.
    r.frame();
    r.frame();
    EXPECT_TRUE(r.hint->activeSelf());
    EXPECT_FALSE(GameConstantLocal::raceDown);
    EXPECT_EQ(r.input->accel, 0);
    EXPECT_EQ(r.input->brake, 0);

    r.vml->onClickEngineStartStop();
    EXPECT_TRUE(r.vml->engineStart);
    EXPECT_FALSE(r.hint->activeSelf());
    EXPECT_TRUE(r.startSound->isPlaying());
    EXPECT_TRUE(r.engineImage->activeSelf());
    EXPECT_TRUE(r.audio->enabled());
    EXPECT_TRUE(r.audio->engineSound->isPlaying());
    EXPECT_EQ(r.input->accel, 0);  // the engine alone drives nothing

    // Set by hand so that the press has a brake to release; otherwise the zero below would prove
    // nothing.
    r.input->brake = 1;
    r.vml->onRaceDown();
    EXPECT_TRUE(GameConstantLocal::raceDown);
    EXPECT_EQ(r.input->brake, 0);  // at once
    EXPECT_EQ(r.input->accel, 0);  // not inside the handler...
    r.frame();
    EXPECT_EQ(r.input->accel, 1);  // ...but on the next frame
    EXPECT_FALSE(r.lamp(bc::BrakeLights)->activeSelf());

    r.vml->onClickEngineStartStop();
    EXPECT_FALSE(r.vml->engineStart);
    EXPECT_FALSE(r.engineImage->activeSelf());
    EXPECT_FALSE(r.startSound->isPlaying());
    EXPECT_FALSE(r.audio->enabled());
    EXPECT_FALSE(r.audio->engineSound->isPlaying());
    // Gives a delayed stop the chance to land. The pedal is still down, so accel must stay 1.
    r.frame();
    EXPECT_EQ(r.input->accel, 1) << "switching the engine off does not stop a held pedal";
    EXPECT_TRUE(GameConstantLocal::raceDown);
}

TEST(BusControls, ReleaseBrakesAtOnceAndStopsDrivingOnTheNextFrame) {
    ControlsRig r;
    r.vml->onClickEngineStartStop();
    r.vml->onRaceDown();
    r.frame();
    ASSERT_EQ(r.input->accel, 1);
    // The release works in two steps: raceDown and brake change inside the handler, accel only in
    // the next frame. Between them brake and accel are both 1.
    r.vml->onRaceUp();
    EXPECT_FALSE(GameConstantLocal::raceDown);
    EXPECT_EQ(r.input->brake, 1);
    EXPECT_EQ(r.input->accel, 1);
    r.frame();
    EXPECT_EQ(r.input->accel, 0);
    EXPECT_FALSE(r.lamp(bc::BrakeLights)->activeSelf()) << "the race pedal never lights the brake lights";
}

TEST(BusControls, GearLeverWhileHeldKeepsTheOldDirectionUntilTheNextPress) {
    ControlsRig r;
    Animator* lever = r.gear->getComponent<Animator>();
    r.vml->onClickEngineStartStop();
    r.vml->onRaceDown();
    r.frame();
    // Race, the reverse lights, the lever images and the animator flag all switch inside the call.
    // The direction being driven does not, because accel was set from the gear at the press.
    r.vml->Motion();
    EXPECT_EQ(GameConstantLocal::Race, -1);
    EXPECT_TRUE(r.lamp(bc::ReverseLights)->activeSelf());
    EXPECT_TRUE(r.gear->child(1)->activeSelf());
    EXPECT_FALSE(r.gear->child(0)->activeSelf());
    EXPECT_FALSE(lever->getBool("GearUp"));
    // Two frames, to show that the old direction is kept and not merely late to change.
    r.frame();
    r.frame();
    EXPECT_EQ(r.input->accel, 1);
    // Release and press follow without a frame between them, so the later one decides: the next
    // frame gives -1 from the new gear, not the 0 of the release.
    r.vml->onRaceUp();
    r.vml->onRaceDown();
    r.frame();
    EXPECT_EQ(r.input->accel, -1);
    r.vml->Motion();
    EXPECT_EQ(GameConstantLocal::Race, 1);
    EXPECT_FALSE(r.lamp(bc::ReverseLights)->activeSelf());
    EXPECT_TRUE(r.gear->child(0)->activeSelf());
    EXPECT_FALSE(r.gear->child(1)->activeSelf());
    EXPECT_TRUE(lever->getBool("GearUp"));
}

TEST(BusControls, BrakePedalSetsTheForceLightsAndState) {
    ControlsRig r;  // engine off: the brake pedal works anyway
    // Differs from both forces checked below, so each of them must have been written by a handler.
    r.vc->maxBrakeForce = 12345;
    r.vml->onBrakeDown();
    EXPECT_TRUE(r.lamp(bc::BrakeLights)->activeSelf());
    EXPECT_EQ(r.vc->maxBrakeForce, 300000.0f);
    EXPECT_EQ(r.input->brake, 1);
    r.vml->onBrakeUp();
    EXPECT_FALSE(r.lamp(bc::BrakeLights)->activeSelf());
    // The release writes a fixed 800 and does not bring back the 12345 from before the press.
    EXPECT_EQ(r.vc->maxBrakeForce, 800.0f);
    EXPECT_EQ(r.input->brake, 0);
}

TEST(BusControls, SeparatePedalOperationsLandOnTheNextFrameWithoutTests) {
    ControlsRig r;  // engine off, forward gear
    // Pairs an operation with the accel expected one frame later, so that all four run through the
    // same checks.
    struct Step { void (VehicleManagerLocal::*op)(); int accel; };
    const Step steps[] = {{&VehicleManagerLocal::onReversDown, -1}, {&VehicleManagerLocal::onReverseup, 0},
                          {&VehicleManagerLocal::ForwardDown, 1}, {&VehicleManagerLocal::ForwardUp, 0}};
    // Carries the accel of the step before, which must survive the call itself. After onReversDown
    // has landed, for example, onReverseup still leaves -1 and only the next frame brings 0.
    int before = r.input->accel;
    for (const Step& s : steps) {
        (r.vml->*s.op)();
        EXPECT_EQ(r.input->accel, before);
        r.frame();
        EXPECT_EQ(r.input->accel, s.accel);
        // These operations work with the engine off and never mark the race pedal as held, unlike
        // onRaceDown().
        EXPECT_FALSE(GameConstantLocal::raceDown);
        before = s.accel;
    }
}

TEST(BusControls, HeadlightsToggle) {
    ControlsRig r;
    // No engine start comes first: the lamps work with the engine off. Lamp and status flag are
    // checked together after each click so that they cannot drift apart.
    r.vml->onClickHeadLights();
    EXPECT_TRUE(r.lamp(bc::HeadLights)->activeSelf());
    EXPECT_TRUE(r.vml->headLightsStatus);
    r.vml->onClickHeadLights();
    EXPECT_FALSE(r.lamp(bc::HeadLights)->activeSelf());
    EXPECT_FALSE(r.vml->headLightsStatus);
}

TEST(BusControls, IndicatorTimeline) {
    // Lit for the first second, then 0.8 s dark, 0.8 s lit... with a tick
    // at the press and at every flip. Game time in 1/60 s frames: a wait
    // ends in the first frame at or after its time.
    ControlsRig r;
    GameObject* left = r.lamp(bc::Indicators, 0);
    const double t0 = r.f.engine.time();
    r.vml->onClickTurnLeftIndicator();
    EXPECT_TRUE(left->activeSelf());
    EXPECT_EQ(r.tick->playCount(), 1u);
    std::vector<double> flips;
    bool lit = true;
    // Flips are due at about 1.0, 1.8, 2.6, 3.4 and 4.2 s. Stopping at 4.5 s keeps well clear of
    // the sixth, near 5.0 s.
    while (r.f.engine.time() - t0 < 4.5) {
        r.frame();
        if (left->activeSelf() != lit) {
            lit = left->activeSelf();
            flips.push_back(r.f.engine.time() - t0);
            // The 1 is the tick of the press itself, which lights the lamp without counting as a
            // flip here.
            EXPECT_EQ(r.tick->playCount(), 1u + flips.size()) << "a tick with every flip";
        }
    }
    ASSERT_EQ(flips.size(), 5u);
    const double frame = 1.0 / 60.0;
    // One frame of tolerance, because a wait can end up to a frame late; 1e-9 covers rounding in
    // the sums.
    EXPECT_NEAR(flips[0], 1.0, frame + 1e-9);
    for (std::size_t i = 1; i < flips.size(); ++i) EXPECT_NEAR(flips[i] - flips[i - 1], 0.8, frame + 1e-9) << "flip " << i;
    EXPECT_FALSE(left->activeSelf());  // five flips from lit

    // The right one while the left blinks: left dark at once, right lit;
    // the left chain ends at its next step without a tick.
    while (!left->activeSelf()) r.frame();
    // The left lamp has just lit again, so its chain is due in about 0.8 s, before the right one's
    // first flip at 1 s. That gap lets the checks below tell the two chains apart.
    const unsigned ticks = r.tick->playCount();
    r.vml->onClickTurnRightIndicator();
    GameObject* right = r.lamp(bc::Indicators, 1);
    EXPECT_FALSE(left->activeSelf());
    EXPECT_FALSE(r.vml->turnLeftIndicatorLightsStatus);
    EXPECT_TRUE(right->activeSelf());
    EXPECT_EQ(r.tick->playCount(), ticks + 1);
    const double t1 = r.f.engine.time();
    while (r.f.engine.time() - t1 < 0.97) r.frame();
    // At 0.97 s the left chain's step has passed and the right one's has not. An unchanged count
    // shows that the left chain ended in silence.
    EXPECT_FALSE(left->activeSelf());
    EXPECT_TRUE(right->activeSelf());
    EXPECT_EQ(r.tick->playCount(), ticks + 1);
    while (r.f.engine.time() - t1 < 1.05) r.frame();
    // By 1.05 s, three frames past the due time, the right lamp has made its first flip and added
    // one tick.
    EXPECT_FALSE(right->activeSelf());
    EXPECT_EQ(r.tick->playCount(), ticks + 2);

    // Switching it off ticks too, and the chain stops.
    r.vml->onClickTurnRightIndicator();
    // The lamp was already dark from its flip, so only the count shows that the click was heard.
    EXPECT_EQ(r.tick->playCount(), ticks + 3);
    // 200 frames are about 3.3 s, longer than either wait, so a chain still alive would have
    // ticked.
    for (int i = 0; i < 200; ++i) r.frame();
    EXPECT_EQ(r.tick->playCount(), ticks + 3);
    EXPECT_FALSE(right->activeSelf());
    EXPECT_FALSE(left->activeSelf());
}

TEST(BusControls, SwitchedOffAndOnAgainBlinksInOneRhythm) {
    // On, off after 0.4 s, on again at 0.8 s: the first chain's step at 1 s
    // must not go on beside the new one, which would flip the lamps twice
    // (at 1.8 s both would flip: the lamp stuck dark, two ticks).
    ControlsRig r;
    GameObject* left = r.lamp(bc::Indicators, 0);
    const double t0 = r.f.engine.time();
    // Steps to a time measured from the first press. The small slack keeps rounding from adding a
    // frame when a sum falls just short of t.
    auto until = [&](double t) {
        while (r.f.engine.time() - t0 < t - 1e-9) r.frame();
    };
    r.vml->onClickTurnLeftIndicator();
    until(0.4);
    // The first chain is still waiting for its step at 1 s when the lamp goes off here and on
    // again at 0.8 s, so at that step the status is on once more.
    r.vml->onClickTurnLeftIndicator();
    until(0.8);
    r.vml->onClickTurnLeftIndicator();
    // Read after the third click, so that the ticks of the clicks stay out of the count per flip.
    const unsigned ticks = r.tick->playCount();
    std::vector<double> flips;
    bool lit = true;
    while (r.f.engine.time() - t0 < 5.0) {
        r.frame();
        if (left->activeSelf() != lit) {
            lit = left->activeSelf();
            flips.push_back(r.f.engine.time() - t0);
        }
    }
    // The flips fall at about 1.8, 2.6, 3.4 and 4.2 s. A flip near 1.0 s would mean the old chain
    // had gone on.
    ASSERT_EQ(flips.size(), 4u);
    // The full first second counts from the last press: 0.8 + 1.0.
    EXPECT_NEAR(flips[0], 1.8, 1.0 / 60.0 + 1e-9);
    for (std::size_t i = 1; i < flips.size(); ++i) EXPECT_NEAR(flips[i] - flips[i - 1], 0.8, 1.0 / 60.0 + 1e-9);
    EXPECT_EQ(r.tick->playCount(), ticks + flips.size()) << "one tick per flip";
}

TEST(BusControls, ASelectedIndexWithoutABusIsReportedAndIgnored) {
    // Index 9 lies past the last bus, so r.bus is null and the test goes through vml alone.
    ControlsRig r(3, 9);
    r.vml->onClickEngineStartStop();
    r.vml->onRaceDown();
    r.vml->onBrakeDown();
    r.vml->Motion();
    r.vml->onClickHeadLights();
    r.vml->onClickTurnLeftIndicator();
    // Two seconds, longer than the indicator's first wait of 1 s, so a blink step without a bus
    // would come up as well. It also gives a message repeated every frame time to show.
    for (int i = 0; i < 120; ++i) r.frame();
    EXPECT_EQ(r.f.log.platformLines().size(), 0u);
    ASSERT_EQ(r.engineLines.size(), 1u) << "reported once";
    EXPECT_NE(r.engineLines[0].find("\"BusSelected\" is 9"), std::string::npos) << r.engineLines[0];
    // The gear state belongs to the game constants, not to a bus, so Motion() still switches it.
    EXPECT_EQ(GameConstantLocal::Race, -1);
    // No other bus is activated in place of the one that does not exist.
    for (int b = 0; b < int(tunings().size()); ++b) EXPECT_FALSE(r.vml->gameObject().child(std::size_t(b))->activeSelf());
}
