#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"

namespace eng {

// The scene-fade package: an opaque overlay that covers the screen, loads
// a scene by name and uncovers it. Its object survives scene loads and is
// found by its tag.
class SceneFader : public Behaviour {
public:
    static constexpr std::string_view kTag = "SceneFader";
    static constexpr float kStepPerPhysicsStep = 0.04f;  // 1 / (0.5 s x 50 steps)
    static constexpr double kLoadDelay = 0.5;             // seconds of game time

    std::string_view className() const override { return "SceneFader"; }

    // Starts a change to the named scene: "SceneToLoad" holds the name until
    // the new scene is uncovered. Returns at once.
    static void fadeTo(Engine& engine, std::string_view sceneName);
    // The overlay object, creating it (and marking it to survive loads) if
    // the game has none yet.
    static SceneFader& instance(Engine& engine);

    float opacity() const { return opacity_; }
    Color color = Color::black();
    // While a change is under way the overlay lies above everything; when
    // clear it goes behind other content.
    bool onTop() const { return onTop_; }
    bool busy() const { return state_ != State::Idle; }

    void fixedUpdate() override;
    void describe(Describer& d) override;

private:
    enum class State { Idle, Covering, Uncovering };
    Routine loadAfterDelay();
    void begin(std::string_view sceneName);

    State state_ = State::Idle;
    float opacity_ = 0.0f;
    bool onTop_ = false;
    bool loadRequested_ = false;
    std::uint64_t loadsAtRequest_ = 0;  // the engine's scene loads when the fade asked for its own
    std::string target_;
};

}  // namespace eng
