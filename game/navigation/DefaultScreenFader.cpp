/*
 * Queues black fades on whichever fader the scene currently uses. Each sequence sets the colour
 * first and then appends its fades and waits, so the order of the calls is the order seen on
 * screen.
 */
#include "game/navigation/DefaultScreenFader.h"

#include "engine/core/Engine.h"

namespace game {

namespace {
eng::ScreenFader& currentFader(DefaultScreenFader& self) {
    eng::ScreenFader* f = eng::ScreenFader::current(self.engine());
    // Without a current fader the sequence goes to this component, so the callers always have one
    // to queue on.
    return f ? *f : self;
}
}  // namespace

void DefaultScreenFader::myScreenFadeerFunction() {
    eng::ScreenFader& f = currentFader(*this);
    f.queueColor(eng::Color::black());
    f.queueFadeTo(1.0f, 1.0);
    f.queueWait(1.0);
    f.queueFadeTo(0.0f, 1.0);
}

void DefaultScreenFader::myScreenFadeInFunction() {
    eng::ScreenFader& f = currentFader(*this);
    f.queueColor(eng::Color::black());
    f.queueFadeTo(1.0f, 1.0);
}

void DefaultScreenFader::myScreenFadeOutFunction() {
    eng::ScreenFader& f = currentFader(*this);
    f.queueColor(eng::Color::black());
    f.queueWait(1.0);
    f.queueFadeTo(0.0f, 1.0);
}

void DefaultScreenFader::describe(eng::Describer& d) {
    eng::ScreenFader::describe(d);
    d.op("myScreenFadeerFunction", [this] { myScreenFadeerFunction(); });
    d.op("myScreenFadeInFunction", [this] { myScreenFadeInFunction(); });
    d.op("myScreenFadeOutFunction", [this] { myScreenFadeOutFunction(); });
}

}  // namespace game
