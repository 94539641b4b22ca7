// What counts as the player's own input (it takes the controls back from the
// driver bot): a press, a release, a moved axis or a pointer of a device;
// not a held key the host restates each frame, nor a script's pointers.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Input.h"

using eng::Input;
using eng::InputSource;
using eng::PointerAction;

TEST(Input, DeviceInputIsWhatThePlayerChanged) {
    struct Case {
        std::string what;
        std::function<void(Input&)> before;  // the frame before, then endFrame()
        std::function<void(Input&)> now;
        bool device;
    };
    const Case cases[] = {
        {"key pressed", {}, [](Input& in) { in.setKey("Up", true); }, true},
        {"held key restated", [](Input& in) { in.setKey("Up", true); }, [](Input& in) { in.setKey("Up", true); }, false},
        {"key released", [](Input& in) { in.setKey("Up", true); }, [](Input& in) { in.setKey("Up", false); }, true},
        {"released key restated", {}, [](Input& in) { in.setKey("Up", false); }, false},
        {"axis at rest restated", {}, [](Input& in) { in.setAxis("Horizontal", 0.0f); }, false},
        {"axis moved", [](Input& in) { in.setAxis("Horizontal", 0.0f); }, [](Input& in) { in.setAxis("Horizontal", 0.4f); }, true},
        {"axis held still", [](Input& in) { in.setAxis("Horizontal", 0.4f); }, [](Input& in) { in.setAxis("Horizontal", 0.4f); }, false},
        {"mouse moved", {}, [](Input& in) { in.queuePointer({0, PointerAction::Move, {5, 5}}); }, true},
        {"script pointer", {}, [](Input& in) {
             in.queuePointer({-301, PointerAction::Down, {5, 5}, true, InputSource::Script});
         }, false},
        {"script key", {}, [](Input& in) { in.setKey("Up", true, InputSource::Script); }, false},
        {"host tool key", {}, [](Input& in) { in.setKey("F12", true, InputSource::Host); }, false},
    };
    for (const Case& c : cases) {
        Input in;
        if (c.before) c.before(in);
        in.takePointerEvents();
        in.endFrame();
        EXPECT_FALSE(in.deviceInputThisFrame()) << c.what << ": cleared at the frame's end";
        c.now(in);
        EXPECT_EQ(in.deviceInputThisFrame(), c.device) << c.what;
    }
}
