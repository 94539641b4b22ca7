#pragma once

// People made in code: the passengers at the stops and anyone else on the
// pavements. One builder makes the figure from a look (clothes, skin, hair,
// build), one behaviour moves its joints from what it is told (Animator
// parameters, or a pose held from code) and from how fast its object moves.
//
//   eng::GameObject& p = scene.createObject("Pedestrian");
//   game::models::buildPerson(p, game::models::personLook(seed));
//   // move p (a PathMover, or its transform each frame): it walks in step;
//   // standing still it idles; or hold a pose:
//   game::models::personMotion(p)->hold(game::models::PersonMotion::Pose::Think);
//
// Hierarchy under the person's object (which is what moves):
//   child 0 "Figure": Animator, PersonMotion, the torso's mesh; scaled to
//     the person's height. Its children, each pivoting at its joint:
//     0 "Leg left", 1 "Leg right" (hip; child 0 "Shin" at the knee),
//     2 "Arm left", 3 "Arm right" (shoulder; child 0 "Forearm" at the elbow),
//     4 "Head" (neck).
// The object itself gets a BlobShadow. Metres; +Y up; facing -Z; the soles
// on y = 0 of the object.

#include <cstdint>

#include "engine/core/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace game::models {

struct PersonLook {
    enum class Top : std::uint8_t { TShirt, LongSleeves, Jacket };
    enum class Bottom : std::uint8_t { Trousers, Shorts, Skirt };
    enum class Hair : std::uint8_t { Short, Long, Bun, Cap, Bald };
    enum class Bag : std::uint8_t { None, Backpack, ShoulderBag };

    eng::Color top{0.2f, 0.45f, 0.8f};
    eng::Color bottom{0.15f, 0.18f, 0.3f};
    eng::Color shoes{0.12f, 0.1f, 0.09f};
    eng::Color skin{0.96f, 0.80f, 0.66f};
    eng::Color hair{0.12f, 0.08f, 0.05f};
    eng::Color accent{0.35f, 0.2f, 0.12f};  // bag, cap
    Top topKind = Top::TShirt;
    Bottom bottomKind = Bottom::Trousers;
    Hair hairKind = Hair::Short;
    Bag bag = Bag::None;
    float height = 1.0f;  // scale of a 1.75 m figure
    float build = 1.0f;   // width of shoulders and hips, 0.85 slim .. 1.15 broad
    int seed = 0;         // spreads the timing of idle motions
};

// A varied, repeatable look: every seed gives the same person; nearby
// seeds differ in clothes, colours and build.
PersonLook personLook(int seed);

// Builds the figure (see above) under person, which should have no children.
void buildPerson(eng::GameObject& person, const PersonLook& look);

// Which people have their joints posed, provided by the host as an engine
// service: a run without a window poses none, a window those within reach
// of its main camera (further off a figure is a few pixels tall). The
// clocks of the walk and the poses run on either way, so a person looks
// right the frame it comes into reach. No service (tests): everyone.
struct PoseSight {
    float reach = 0.0f;  // m from the main camera; 0: nothing is drawn
};

// Moves a person's joints. What it shows, first that applies:
//   - a pose held from code (hold());
//   - Walk: the Animator's bool "Walk", the trigger "Walk" (latched once
//     fired), or the object moving faster than walkSpeed; the stride
//     follows the ground speed, so the feet do not slide;
//   - Greet (trigger): waves for greetSeconds, and again after each
//     greetPause, until it walks;
//   - Sit, Thinking (triggers): held from then on;
//   - Idle: shifts its weight, breathes, and now and then looks along
//     lookDirection (up the street, where the bus comes from).
// Everything runs on game time.
class PersonMotion : public eng::Behaviour {
public:
    std::string_view className() const override { return "PersonMotion"; }
    enum class Pose { Idle, Walk, Greet, Sit, Think };

    float walkSpeed = 0.25f;     // m/s of the object above which it walks
    float strideLength = 1.45f;  // m per full cycle (two steps) at height 1
    float cadence = 0.9f;        // cycles per second when walking on the spot
    float greetSeconds = 2.4f;
    float greetPause = 2.5f;
    // World direction to glance along while idle; zero: glances about.
    eng::vec3 lookDirection{0.0f};
    int seed = 0;  // spreads idle timing so a group does not move as one

    void hold(Pose p);
    void release();
    Pose pose() const { return pose_; }
    float speed() const { return speed_; }  // m/s over the ground, smoothed

    void awake() override;
    void update() override;

    // Joint angles in degrees (X swings a limb forward, Z turns an arm out
    // to its side) and the figure's own offsets.
    struct Joints {
        float hip[2]{}, knee[2]{}, shoulder[2]{}, shoulderOut[2]{}, elbow[2]{}, elbowOut[2]{};
        float headYaw = 0, headPitch = 0, headRoll = 0;
        float lift = 0;  // m over its rest, at height 1
        float lean = 0;  // degrees forward
        float sway = 0;  // degrees of roll
    };

private:
    void pose(float dt, double now);
    bool seen(const eng::vec3& at);

    eng::Animator* anim_ = nullptr;
    Pose pose_ = Pose::Idle;
    Pose settled_ = Pose::Idle;  // Idle, Sit or Think: what it does when not walking or greeting
    bool held_ = false;
    Pose heldPose_ = Pose::Idle;
    bool walkLatched_ = false;
    bool greeter_ = false;
    double greetUntil_ = -1.0;
    double phase_ = 0.0;  // walk cycles
    double clock_ = 0.0;  // s in the current pose family, for idle and greet
    float headYaw_ = 0.0f;
    float blend_ = 0.0f;  // 0 standing .. 1 striding
    Joints from_, last_;  // where a new pose blends from; the last shown
    eng::vec3 lastPos_{0.0f};
    bool havePos_ = false;
    bool seen_ = true;
    float speed_ = 0.0f;
};

// The PersonMotion of a person built by buildPerson (nullptr otherwise).
PersonMotion* personMotion(eng::GameObject& person);

}  // namespace game::models
