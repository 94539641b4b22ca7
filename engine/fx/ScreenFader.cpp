/*
 * Plays a queue of overlay steps against game time. The queue methods append to steps_, and
 * update() works on the front step, which carries its own progress from frame to frame. Time left
 * over by a finished step passes to the next one in the same frame.
 */
#include "engine/fx/ScreenFader.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace eng {

ScreenFader* ScreenFader::current(Engine& engine) { return engine.findObjectOfType<ScreenFader>(); }

void ScreenFader::queueColor(Color c) { steps_.push_back({Step::Kind::Color, c}); }

void ScreenFader::queueFadeTo(float target, double seconds) {
    Step s{Step::Kind::Fade, {}};
    s.target = target;
    s.duration = seconds;
    steps_.push_back(s);
}

void ScreenFader::queueWait(double seconds) {
    Step s{Step::Kind::Wait, {}};
    s.duration = seconds;
    steps_.push_back(s);
}

void ScreenFader::update() {
    double dt = engine().deltaTime();
    // Instant steps run even when no time passes; timed ones need game time.
    while (!steps_.empty()) {
        Step& s = steps_.front();
        if (s.kind == Step::Kind::Color) {
            color = {s.color.r, s.color.g, s.color.b, color.a};
            steps_.pop_front();
            continue;
        }
        if (!s.begun) {
            s.begun = true;
            s.from = opacity;
        }
        if (dt <= 0.0) break;
        // With dt 0.1 and 0.04 left in this step, it takes 0.04 and the next gets 0.06.
        double take = std::min(dt, s.duration - s.elapsed);
        s.elapsed += take;
        dt -= take;
        if (s.kind == Step::Kind::Fade) {
            double t = s.duration > 0 ? s.elapsed / s.duration : 1.0;
            opacity = float(s.from + (s.target - s.from) * std::clamp(t, 0.0, 1.0));
        }
        if (s.elapsed + 1e-9 >= s.duration) {
            // The slack can end a step slightly early, so the exact target is set here.
            if (s.kind == Step::Kind::Fade) opacity = s.target;
            steps_.pop_front();
        } else {
            break;
        }
    }
}

void ScreenFader::describe(Describer& d) { d.field("opacity", opacity); }

}  // namespace eng
