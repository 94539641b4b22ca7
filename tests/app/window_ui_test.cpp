// The UI in a real window: what is drawn is where the pointer hits, at any
// window size, and two fingers work two controls at once.
#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/backend/DesktopWindow.h"
#include "engine/backend/UiText.h"
#include "engine/backend/UiRenderer.h"
#include "engine/platform/FolderLock.h"
#include "engine/ui/PointerDispatcher.h"
#include "engine/ui/Widgets.h"
#include "game/state/SaveNotice.h"
#include "tests/app/window_support.h"

namespace window_test {
namespace {

using namespace eng;
using namespace eng::ui;

// Supplies the window's current size as a vec2 for screenRect(). It is read afresh on each call,
// so a rectangle taken before a resize is stale and has to be asked for again. Points here are in
// pixels with the origin at the bottom left and y going up.
class WindowUi : public WindowFixture {
protected:
    vec2 screen() { return {float(window->width()), float(window->height())}; }
};

// The bounds leave slack round pure magenta (255, 0, 255), so a slightly altered colour still
// counts.
bool isMagenta(const std::uint8_t* p) { return p[0] > 200 && p[1] < 60 && p[2] > 200; }

// Compares three things that must agree at each size: the computed rectangle, the drawn pixels and
// the dispatcher's target. The second size has another aspect ratio, so the canvas scale is set by
// a different rule: 1280x720 gives 2/3 on both axes, while 1024x768 gives min(0.533, 0.711) =
// 0.533.
TEST_F(WindowUi, ButtonHitRectangleStaysUnderItsArtAtTwoWindowSizes) {
    open(1280, 720);
    GameObject* button = nullptr;
    loadCanvas([&button](GameObject& canvas) {
        GameObject& b = canvas.addChild("Corner button");
        b.addComponent<RectTransform>().place({1.0f, 1.0f}, {-220.0f, -130.0f}, {300.0f, 140.0f});
        b.addComponent<Image>().color = Color(1.0f, 0.0f, 1.0f);
        b.addComponent<Button>();
        button = &b;
    });
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{1024, 768}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        window->resize(w, h);
        frames(2);
        ASSERT_EQ(window->width(), w);
        Rect r = button->getComponent<RectTransform>()->screenRect(screen());
        Pixels p = grab();
        auto& dispatcher = engine().system<PointerDispatcher>();
        // Inside, a little in from each corner: the art, and a press lands on the button.
        for (vec2 f : {vec2(0.5f, 0.5f), vec2(0.04f, 0.06f), vec2(0.96f, 0.06f), vec2(0.04f, 0.94f), vec2(0.96f, 0.94f)}) {
            // f is a fraction of the rectangle. At 1280x720 the button is 200 px wide, so 0.04
            // lies 8 px in from its side.
            vec2 pt = r.min + r.size() * f;
            EXPECT_EQ(dispatcher.pressTargetAt(pt), button) << pt.x << "," << pt.y;
            EXPECT_TRUE(isMagenta(p.at(int(pt.x), int(pt.y)))) << pt.x << "," << pt.y;
        }
        // Just outside each edge: neither art nor button.
        vec2 c = r.center();
        for (vec2 pt : {vec2(r.min.x - 5, c.y), vec2(r.max.x + 5, c.y), vec2(c.x, r.min.y - 5), vec2(c.x, r.max.y + 5)}) {
            // A point off the window has no pixel to read in the grabbed picture.
            if (pt.x < 0 || pt.y < 0 || pt.x >= float(w) || pt.y >= float(h)) continue;
            EXPECT_NE(dispatcher.pressTargetAt(pt), button) << pt.x << "," << pt.y;
            EXPECT_FALSE(isMagenta(p.at(int(pt.x), int(pt.y)))) << pt.x << "," << pt.y;
        }
        // The corner anchor keeps the button in the top-right corner.
        const float scale = std::min(float(w) / 1920.0f, float(h) / 1080.0f);
        // The button's centre is 220 units from the right edge and its half width is 150, which
        // leaves 70 units: 46.7 px at 1280x720 and 37.3 px at 1024x768.
        EXPECT_NEAR(float(w) - r.max.x, (220.0f - 150.0f) * scale, 2.0f);
        EXPECT_NEAR(float(h) - r.max.y, (130.0f - 70.0f) * scale, 2.0f);
    }
}

TEST_F(WindowUi, TwoFingersHoldThePedalAndTurnTheWheelAtOnce) {
    open(1280, 720);
    // The event handlers keep a reference to these counters, so they live in the test body and not
    // in the lambda that builds the canvas.
    struct State {
        int pedalDown = 0, pedalUp = 0, wheelDown = 0, wheelDrags = 0;
        std::vector<int> dragPointers;
    } st;
    GameObject *pedal = nullptr, *wheel = nullptr;
    loadCanvas([&](GameObject& canvas) {
        GameObject& p = canvas.addChild("Race pedal");
        p.addComponent<RectTransform>().place({1.0f, 0.0f}, {-200.0f, 200.0f}, {180.0f, 280.0f});
        p.addComponent<Image>().sprite = "pedal_race";
        auto& pt = p.addComponent<EventTrigger>();
        pt.add(EventTrigger::EventType::PointerDown, {}, [&st](const PointerEventData&) { ++st.pedalDown; });
        pt.add(EventTrigger::EventType::PointerUp, {}, [&st](const PointerEventData&) { ++st.pedalUp; });
        pedal = &p;
        GameObject& w = canvas.addChild("Steering wheel");
        w.addComponent<RectTransform>().place({0.0f, 0.0f}, {260.0f, 260.0f}, {400.0f, 400.0f});
        w.addComponent<Image>().sprite = "steering_wheel";
        auto& wt = w.addComponent<EventTrigger>();
        wt.add(EventTrigger::EventType::PointerDown, {}, [&st](const PointerEventData&) { ++st.wheelDown; });
        wt.add(EventTrigger::EventType::Drag, {}, [&st](const PointerEventData& d) {
            ++st.wheelDrags;
            st.dragPointers.push_back(d.pointerId);
        });
        wheel = &w;
    });
    // Queues a touch event as SDL would deliver it; it takes effect in the frames run afterwards.
    // SDL's finger coordinates run from 0 to 1 with y going down, hence the division and the flip:
    // the pedal's centre at (1146.7, 133.3) in 1280x720 becomes about (0.896, 0.815).
    auto finger = [&](Uint32 type, SDL_FingerID id, vec2 screenPt) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = screenPt.x / float(window->width());
        e.tfinger.y = 1.0f - screenPt.y / float(window->height());
        e.tfinger.pressure = 1.0f;
        e.tfinger.windowID = SDL_GetWindowID(window->desktop().sdlWindow());
        // SDL_PushEvent returns 1 only when the event was queued; 0 means it was filtered out. A
        // failed ASSERT here leaves just this lambda, and the test goes on.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    };
    vec2 pedalAt = pedal->getComponent<RectTransform>()->screenRect(screen()).center();
    Rect wr = wheel->getComponent<RectTransform>()->screenRect(screen());
    vec2 wc = wr.center();
    // 0.4 of the width stays inside the half width of 0.5, so the whole arc lies within the
    // wheel's rectangle.
    float rad = wr.size().x * 0.4f;

    finger(SDL_FINGERDOWN, 11, pedalAt);
    frames(1);
    finger(SDL_FINGERDOWN, 22, wc + vec2(0, rad));
    frames(1);
    // The wheel finger goes round a quarter turn while the pedal finger stays.
    for (int i = 1; i <= 8; ++i) {
        // The angle is measured from the top, with sine for x and cosine for y, so the finger goes
        // clockwise from straight up (i = 0) to the right (i = 8). At i = 4 it is at 0.707 of the
        // radius on both axes.
        float a = float(i) / 8.0f * 1.5707963f;
        finger(SDL_FINGERMOTION, 22, wc + vec2(std::sin(a), std::cos(a)) * rad);
        frames(1);
    }
    EXPECT_EQ(st.pedalDown, 1);
    EXPECT_EQ(st.pedalUp, 0) << "the pedal was let go while the wheel turned";
    EXPECT_EQ(st.wheelDown, 1);
    // Eight moves were sent, so up to two may pass without raising a drag.
    EXPECT_GE(st.wheelDrags, 6);
    // Each finger is its own pointer: the drags come from the second one only.
    ASSERT_FALSE(st.dragPointers.empty());
    // Compared with the first recorded id and not with 22, so the test doesn't depend on how
    // finger ids map to pointer ids.
    for (int id : st.dragPointers) EXPECT_EQ(id, st.dragPointers.front());
    EXPECT_EQ(engine().system<PointerDispatcher>().held().size(), 2u);

    // The fingers go up one at a time: releasing the pedal must reach the pedal while the other
    // pointer is still held.
    finger(SDL_FINGERUP, 11, pedalAt);
    frames(1);
    EXPECT_EQ(st.pedalUp, 1);
    finger(SDL_FINGERUP, 22, wc + vec2(rad, 0));
    frames(1);
    EXPECT_TRUE(engine().system<PointerDispatcher>().held().empty());
}

TEST_F(WindowUi, AnUnchangedTextIsRasterisedOnceAndAResizeRasterisesItSharp) {
    open(1280, 720);
    ui::Text* label = nullptr;
    loadCanvas([&label](GameObject& canvas) {
        GameObject& t = canvas.addChild("Label");
        t.addComponent<RectTransform>().place({0.5f, 0.5f}, {0, 0}, {800, 120});
        label = &t.addComponent<Text>();
        label->text = "Level 3";
        label->fontSize = 64;
    });
    auto& text = window->ui().text();
    // The baseline is taken once the canvas is loaded, so the label's first raster is already in
    // it and the later checks count only new ones.
    auto before = text.rasterCount();
    frames(30);
    EXPECT_EQ(text.rasterCount(), before) << "an unchanged text was rasterised again";
    // The canvas scale goes from 2/3 to 1, so the same font size covers more pixels.
    window->resize(1920, 1080);
    frames(2);
    EXPECT_EQ(text.rasterCount(), before + 1) << "a new size needs one new raster at the new pixel size";
    label->text = "Level 4";
    frames(5);
    EXPECT_EQ(text.rasterCount(), before + 2);
}

// A text's raster keeps only its glyphs; they land where the whole box's
// alignment puts them.
TEST_F(WindowUi, ATextsGlyphsLandWhereItsAlignmentPutsThem) {
    open(1280, 720);
    using A = Text::Align;
    struct Case {
        A align;
        const char* name;
    };
    const Case cases[] = {{A::Left, "left"}, {A::Center, "centre"}, {A::Right, "right"}};
    std::vector<GameObject*> boxes;
    loadCanvas([&](GameObject& canvas) {
        for (int i = 0; i < 3; ++i) {
            GameObject& t = canvas.addChild(cases[i].name);
            // Centres at 300, 0 and -300 units with a height of 200 leave 100 units between boxes,
            // so one text's glyphs can't be counted in another's box.
            t.addComponent<RectTransform>().place({0.5f, 0.5f}, {0, 300.0f - 300.0f * float(i)}, {1400, 200});
            auto& text = t.addComponent<Text>();
            text.text = "Level 3";
            text.fontSize = 90;
            text.align = cases[i].align;
            boxes.push_back(&t);
        }
    });
    Pixels p = grab();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].name);
        const ui::Rect r = boxes[std::size_t(i)]->getComponent<RectTransform>()->screenRect(screen());
        // Starts as an inverted box that the first bright pixel sets right. If none is found x1
        // stays -1, which the assertion below catches.
        int x0 = p.w, x1 = -1, y0 = p.h, y1 = -1;
        for (int y = int(r.min.y); y < int(r.max.y); ++y)
            for (int x = int(r.min.x); x < int(r.max.x); ++x)
                if (p.at(x, y)[0] > 160)
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        ASSERT_GE(x1, 0) << "no glyphs drawn";
        // A glyph's side bearing is a few pixels at most.
        const A al = cases[i].align;
        const float got = al == A::Left ? float(x0) : al == A::Right ? float(x1) : float(x0 + x1) * 0.5f;
        const float want = al == A::Left ? r.min.x : al == A::Right ? r.max.x : r.center().x;
        // The centre gets the tighter limit because the bearings at both ends largely cancel out
        // in the midpoint.
        EXPECT_NEAR(got, want, al == A::Center ? 3.0f : 8.0f);
        // Vertically centred in every case.
        EXPECT_NEAR(float(y0 + y1) * 0.5f, r.center().y, 8.0f);
        // Keeps the check meaningful: a text as wide as its box would pass under any alignment.
        // With ink under half the width, a wrong alignment is off by more than a quarter of the
        // box.
        EXPECT_LT(x1 - x0, int(r.max.x - r.min.x) / 2);
    }
}

// A second copy of the game on the same saves: its window shows the save
// notice over the menu, on the menus' card, and the card's OK takes it away.
TEST_F(WindowUi, TheSaveNoticeIsDrawnOverTheSceneAndItsOkClosesIt) {
    FolderLock firstCopy;
    // Must be set before open(), so that the lock is already held when the game opens its store.
    // firstCopy keeps it until the test ends.
    prepareDataDir = [&firstCopy](const std::string& dir) { ASSERT_TRUE(firstCopy.tryLock(dir)); };
    open(1280, 720);
    ASSERT_EQ(session->store().saveState().trouble, SaveTrouble::InUse);
    session->store().setInt("PolicyStatus", 1);  // no consent panel behind the card
    engine().loadSceneNow("MainMenu");
    frames(3);
    // The notice lives in the persistent scene, so it is looked up there and not in the menu scene
    // just loaded.
    auto* notice = engine().persistentScene().findObjectsOfType<game::SaveNotice>().front();
    ASSERT_TRUE(notice->card->activeInHierarchy());
    keep("save_notice_in_use");
    GameObject& frame = *notice->card->child(0);
    const Rect r = frame.getComponent<RectTransform>()->screenRect(screen());
    const auto withCard = grab().mean(int(r.min.x), int(r.min.y), int(r.max.x), int(r.max.y));

    auto& dispatcher = engine().system<PointerDispatcher>();
    GameObject* ok = frame.findChild("Ok");
    ASSERT_NE(ok, nullptr);
    const vec2 at = ok->getComponent<RectTransform>()->screenRect(screen()).center();
    EXPECT_EQ(dispatcher.pressTargetAt(at), ok) << "the card is on top";
    // Both events carry the same finger id, so the second ends the press the first began, and each
    // gets a frame of its own.
    for (Uint32 type : {Uint32(SDL_FINGERDOWN), Uint32(SDL_FINGERUP)}) {  // a tap, as a finger's
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = 5;
        e.tfinger.x = at.x / float(window->width());
        e.tfinger.y = 1.0f - at.y / float(window->height());
        e.tfinger.pressure = 1.0f;
        e.tfinger.windowID = SDL_GetWindowID(window->desktop().sdlWindow());
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        frames(1);
    }
    frames(2);
    EXPECT_FALSE(notice->card->activeInHierarchy());
    // Measured over the rectangle taken while the card was up, so both means cover the same
    // pixels.
    const auto without = grab().mean(int(r.min.x), int(r.min.y), int(r.max.x), int(r.max.y));
    EXPECT_GT(distance(withCard, without), 40.0f) << "the card drew over the menu";
}

TEST_F(WindowUi, AMissingSpriteDrawsAPlainRectangleAndIsReportedOnce) {
    open(640, 360);
    int reports = 0;
    // Added before the canvas is loaded, so the first report isn't missed. Matching on the
    // sprite's name keeps other log lines out of the count.
    session->log().addSink([&reports](const LogRecord& r) {
        if (std::string(r.text).find("no-such-art") != std::string::npos) ++reports;
    });
    GameObject* img = nullptr;
    loadCanvas([&img](GameObject& canvas) {
        GameObject& g = canvas.addChild("Missing");
        g.addComponent<RectTransform>().place({0.5f, 0.5f}, {0, 0}, {400, 400});
        auto& i = g.addComponent<Image>();
        i.sprite = "no-such-art";
        i.color = Color(0.0f, 1.0f, 0.0f);
        img = &g;
    });
    // The image is drawn again in each of these frames, so a report per draw would push the count
    // past one.
    frames(10);
    EXPECT_EQ(reports, 1);
    Pixels p = grab();
    vec2 c = img->getComponent<RectTransform>()->screenRect(screen()).center();
    const auto* px = p.at(int(c.x), int(c.y));
    // The rectangle takes the image's own colour, green here, so a fixed placeholder colour would
    // fail.
    EXPECT_GT(px[1], 200);
    EXPECT_LT(px[0], 60);
}

}  // namespace
}  // namespace window_test
