// The monkey: one seeded stream of events, each a few frames of a player's
// hands (or of the device), and the invariants after every frame.

#include "app/monkey/Monkey.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <vector>

#include "app/Headless.h"
#include "app/QuitSignal.h"
#include "app/monkey/Invariants.h"
#include "engine/ui/PointerDispatcher.h"
#include "engine/ui/Widgets.h"
#include "game/ads/AdsManagerVN.h"
#include "game/frontend/Policy.h"
#include "game/state/GameConstantLocal.h"

// Sanitizer builds report a crash themselves and then call this back.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace app::monkey {

namespace {

using eng::vec2;

// ---------------------------------------------------------------- crash report

// What a crash handler may read: plain memory, written before each event.
struct CrashNote {
    std::uint64_t seed = 0;
    // -1 means that no event is under way, and writeCrashNote() then prints nothing.
    long event = -1;
    char kind[32] = {};
};
CrashNote gNote;

// Collects the digits from the lowest up, then copies them out in reverse: 120 is stored as 0, 2,
// 1. The do loop makes zero print one digit, and the 24 bytes hold the 20 digits of the largest
// 64-bit number.
void appendNumber(char*& p, std::uint64_t n) {
    char digits[24];
    int i = 0;
    do digits[i++] = char('0' + n % 10);
    while ((n /= 10) != 0);
    while (i > 0) *p++ = digits[--i];
}

// Moves p past the copied text without writing a terminator or checking for room; the caller's
// buffer must be large enough.
void appendText(char*& p, const char* s) {
    while (*s) *p++ = *s++;
}

// Async-signal-safe: no allocation, no stdio.
void writeCrashNote() {
    if (gNote.event < 0) return;
    // The fixed text, four numbers of up to 20 digits and a kind of up to 31 characters come to
    // about 200 bytes. Nothing below checks the bound, so longer wording has to be weighed against
    // this size.
    char line[256];
    char* p = line;
    appendText(p, "monkey: crashed at seed ");
    appendNumber(p, gNote.seed);
    appendText(p, ", event ");
    appendNumber(p, std::uint64_t(gNote.event));
    appendText(p, " (");
    appendText(p, gNote.kind);
    appendText(p, "); replay: transit-driver --headless --monkey ");
    // The number of the crashing event doubles as the event count of the replay, which makes it
    // the last event of that shorter run.
    appendNumber(p, gNote.seed);
    appendText(p, " --events ");
    appendNumber(p, std::uint64_t(gNote.event));
    appendText(p, "\n");
    ssize_t ignored = ::write(STDERR_FILENO, line, std::size_t(p - line));
    (void)ignored;
}

// Puts the default action back and raises the signal again, so the process still ends by the
// original signal and whoever started it sees the true cause.
void onFatalSignal(int sig) {
    writeCrashNote();
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

void installCrashNote() {
    // Covers what the try block in play() does not take, such as a thrown object that is not a
    // std::exception.
    std::set_terminate([] {
        writeCrashNote();
        std::abort();
    });
    // The symbol is weak, so its address is null when no sanitizer runtime is linked in. When
    // there is one, the handlers below are not installed, since they would replace the sanitizer's
    // own and its report would be lost.
    if (__sanitizer_set_death_callback) {
        __sanitizer_set_death_callback(writeCrashNote);
        return;
    }
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) ::signal(sig, onFatalSignal);
}

// ---------------------------------------------------------------- the player

enum class Kind { Tap, Hold, Drag, TwoFingers, Key, Axis, Idle, ForcedLoad, Ad, LevelEnd, Resize, Relaunch };

struct KindInfo {
    Kind kind;
    const char* name;
    int weight;  // out of the sum of all weights
};

// The weights add up to 1025, so a tap comes up about 37 times in 100 and a relaunch about once.
// Changing a weight, the order or the number of entries changes what an existing seed plays; the
// same goes for the key and screen tables below.
constexpr std::array<KindInfo, 12> kKinds{{
    {Kind::Tap, "tap", 380},
    {Kind::Hold, "hold", 90},
    {Kind::Drag, "drag", 110},
    {Kind::TwoFingers, "two fingers", 40},
    {Kind::Key, "key", 90},
    {Kind::Axis, "axis", 50},
    {Kind::Idle, "idle", 120},
    {Kind::ForcedLoad, "forced load", 30},
    {Kind::Ad, "ad", 60},
    {Kind::LevelEnd, "level end", 25},
    {Kind::Resize, "resize", 20},
    {Kind::Relaunch, "relaunch", 10},
}};

// Keys a desktop player might press; some drive the bus, some do nothing.
constexpr std::array<const char*, 18> kKeys{"Return", "Escape", "Space", "Up",    "Down",      "Left",
                                            "Right",  "W",      "A",     "S",     "D",         "E",
                                            "Q",      "R",      "P",     "Left Shift", "Backspace", "AC Back"};

constexpr std::array<vec2, 5> kScreens{vec2(1920, 1080), vec2(1280, 720), vec2(2400, 1080), vec2(1024, 768),
                                       vec2(720, 1280)};

// Owns one session at a time and drives it from a single random stream. play() picks a weighted
// event, send() queues its input, and frame() runs the game once and compares the new snapshot
// with last_. A false from frame() passes up through send() and ends the run, with stopped_
// telling a signal from a broken rule. Since the choices share rng_, adding, dropping or moving
// one draw shifts everything after it for a given seed.
class Player {
public:
    Player(const MonkeyConfig& config, std::ostream& out) : config_(config), out_(out), rng_(config.seed) {}
    // Gives each way out of play() the ordered shutdown; destroying the members alone would leave
    // the ad manager's statics holding handles of an engine that is gone.
    ~Player() { shutDown(); }

    int play() {
        gNote.seed = config_.seed;
        installCrashNote();
        // These statics outlive a session, so they are cleared before the first launch too, not
        // just after a shutdown.
        resetClassWideState();
        launch();
        for (event_ = 1; event_ <= config_.events; ++event_) {
            const KindInfo& k = pick();
            // Copies at most 31 characters, so the last byte of the zeroed buffer stays 0 and
            // appendText() finds its end. The kind and number are written before the event is
            // sent, because a crash handler can only report what is already there.
            std::strncpy(gNote.kind, k.name, sizeof gNote.kind - 1);
            gNote.event = event_;
            kind_ = k.name;
            ++tally_[k.name];
            if (config_.trace) out_ << "event " << event_ << ": " << k.name << std::endl;
            try {
                if (!send(k.kind)) return stopped_ ? stoppedBySignal() : violated();
            } catch (const std::exception& e) {
                // An exception is reported like a broken rule, with the seed and event needed to
                // replay it.
                violation_ = std::string("exception: ") + e.what();
                return violated();
            }
            if (event_ % 1000 == 0) session_->log().clearHistory();
        }
        gNote.event = -1;
        out_ << "monkey: seed " << config_.seed << ", " << config_.events << " events, " << frames_
             << " frames, every invariant held\n";
        summary();
        return 0;
    }

private:
    // ------------------------------------------------------------ running

    void launch() {
        session_ = std::make_unique<GameSession>(config_.session);
        eng::Engine& engine = session_->engine();
        // Added before start() so that lines logged during the start are echoed too. The count
        // belongs to the player and runs on across relaunches: 39 engine lines are printed, and
        // the fortieth is replaced by the notice.
        session_->log().addSink([this](const eng::LogRecord& r) {
            if (r.isGameLine() || engineLines_ >= 40) return;
            if (++engineLines_ == 40) out_ << "[monkey] further engine lines are in the log file" << std::endl;
            else out_ << '[' << r.subsystem << "] " << r.text << std::endl;
        });
        engine.addSceneLoadedListener([this](eng::Scene& s) { ++scenesEntered_[s.name()]; });
        engine.system<eng::ui::PointerDispatcher>();
        session_->start();
        const GameSnapshot now = GameSnapshot::take(engine, session_->store());
        // A relaunch is compared with the last snapshot before the shutdown, so the saved balance
        // has to survive the restart. The first launch has no predecessor and is compared with
        // itself, which makes its balance count as unchanged.
        if (started_) {
            violation_ = checkInvariants(last_, now, engine);
        } else {
            violation_ = checkInvariants(now, now, engine);
            started_ = true;
        }
        last_ = now;
    }

    // A new launch on the same saves, as after the player closed the game.
    void relaunch() {
        shutDown();
        launch();
    }

    void shutDown() {
        if (!session_) return;
        // The ad manager's handles go before the engine that made them.
        game::AdsManagerVN::resetStatics();
        session_.reset();
        // Comes after the session is destroyed, so that nothing its teardown writes to the statics
        // carries over into the next launch.
        resetClassWideState();
    }

    // What a new process would start with.
    static void resetClassWideState() {
        game::GameConstantLocal::resetToDefaults();
        game::Policy::resetStatics();
    }

    // Looked up on each use, because a frame() in the middle of an event may relaunch the game and
    // replace the engine. A reference kept across frames could point to a destroyed one.
    eng::Engine& engine() { return session_->engine(); }

    // One frame, then the checks. False when one broke.
    bool frame() {
        // launch() may have left a violation behind, so this is tested before the game moves on.
        if (!violation_.empty()) return false;
        if (QuitSignal::received()) {
            stopped_ = true;
            return false;
        }
        settleAdNetworks(engine());
        session_->frame(kHeadlessFrame);
        ++frames_;
        const GameSnapshot now = GameSnapshot::take(engine(), session_->store());
        std::string reason;
        violation_ = checkInvariants(last_, now, engine(), &reason);
        // The reason stays empty when the balance did not move or the move has no explanation, so
        // only explained moves are tallied.
        if (!reason.empty()) ++cashMoves_[reason];
        last_ = now;
        // Must come before the relaunch: launch() overwrites violation_ and would lose what this
        // frame broke.
        if (!violation_.empty()) return false;
        // The player quit: the game is started again, as a player would.
        if (engine().quitRequested()) relaunch();
        // Tested again because the relaunch above runs the checks on its own first snapshot.
        return violation_.empty();
    }

    bool frames(long n) {
        for (long i = 0; i < n; ++i)
            if (!frame()) return false;
        return true;
    }

    void summary() {
        out_ << "  events:";
        for (auto& [name, n] : tally_) out_ << ' ' << name << ' ' << n << ';';
        out_ << "\n  coins moved by:";
        for (auto& [why, n] : cashMoves_) out_ << ' ' << why << ' ' << n << ';';
        out_ << "\n  scenes entered:";
        for (auto& [name, n] : scenesEntered_) out_ << " \"" << name << "\" " << n << ';';
        out_ << std::endl;
    }

    // Asked to quit: the run so far held every invariant.
    int stoppedBySignal() {
        gNote.event = -1;
        session_->log().engine("app", "asked to quit by a signal");
        out_ << "monkey: seed " << config_.seed << ", stopped by a signal at event " << event_ << " of "
             << config_.events << ", " << frames_ << " frames, every invariant held\n";
        summary();
        return 0;
    }

    int violated() {
        out_ << "monkey: VIOLATION at seed " << config_.seed << ", event " << event_ << " (" << kind_
             << "), frame " << frames_ << ": " << violation_ << "\n  replay: transit-driver --headless --monkey "
             << config_.seed << " --events " << event_ << " --trace" << std::endl;
        gNote.event = -1;
        return 1;
    }

    // ------------------------------------------------------------ randomness

    std::uint64_t below(std::uint64_t n) { return n == 0 ? 0 : rng_() % n; }
    // Both ends are included: between(2, 90) draws 0 to 88 and adds 2. lo must not be above hi.
    long between(long lo, long hi) { return lo + long(below(std::uint64_t(hi - lo + 1))); }
    // Keeps the top 24 bits of the draw, as many as a float holds exactly, so the result starts at
    // 0 and never reaches 1. With more bits the largest values could round up to 1.
    float unit() { return float(rng_() >> 40) / float(1 << 24); }
    bool chance(int percent) { return below(100) < std::uint64_t(percent); }

    // Walks the table, taking off each weight until r falls inside one: r = 400 passes tap (380),
    // leaves 20, and lands in hold (90).
    const KindInfo& pick() {
        int total = 0;
        for (const KindInfo& k : kKinds) total += k.weight;
        int r = int(below(std::uint64_t(total)));
        for (const KindInfo& k : kKinds) {
            if (r < k.weight) return k;
            r -= k.weight;
        }
        // r starts below the total, so the loop has returned by now; this only gives the function
        // a value on its last path.
        return kKinds[0];
    }

    // ------------------------------------------------------------ what is on screen

    vec2 screen() { return engine().input().screenSize(); }

    // Everything a pointer could press now, in draw order: shown objects
    // with a rectangle and an enabled control or event trigger, across
    // every canvas layer of the scene and of the objects that outlive loads.
    std::vector<eng::GameObject*> targets() {
        std::vector<eng::GameObject*> out;
        auto& ui = engine().system<eng::ui::PointerDispatcher>();
        for (eng::ui::Canvas* c : ui.canvases()) {
            std::vector<eng::GameObject*> order;
            eng::ui::collectDrawOrder(c->gameObject(), order);
            for (eng::GameObject* o : order) {
                if (!o->getComponent<eng::ui::RectTransform>()) continue;
                auto* sel = o->getComponent<eng::ui::Selectable>();
                auto* trig = o->getComponent<eng::ui::EventTrigger>();
                // One enabled part is enough, so a disabled control with an enabled trigger still
                // counts, and an object with both is listed once.
                if ((sel && sel->isActiveAndEnabled()) || (trig && trig->isActiveAndEnabled())) out.push_back(o);
            }
        }
        return out;
    }

    // A point on a target (its inner part), or now and then anywhere.
    vec2 aim() {
        auto all = targets();
        // With no targets the chance is not drawn at all, so the amount of random numbers used
        // depends on what is on screen. A replay stays in step only as long as the game shows the
        // same things.
        if (all.empty() || chance(8)) return {unit() * screen().x, unit() * screen().y};
        eng::GameObject* o = all[below(all.size())];
        const eng::ui::Rect r = o->getComponent<eng::ui::RectTransform>()->screenRect(screen());
        // The offset runs from 0.1 to 0.9 of each side: a target 200 wide is hit between 20 and
        // 180 from its minimum.
        return r.min + vec2(0.1f + 0.8f * unit(), 0.1f + 0.8f * unit()) * r.size();
    }

    int pointerId() {
        // Ids run from 1001 to 1000000 and then restart at 1000, so a finger whose release was
        // lost does not share its id with the touches that follow it.
        nextPointer_ = nextPointer_ >= 1000000 ? 1000 : nextPointer_ + 1;
        return nextPointer_;
    }

    void pointer(int id, eng::PointerAction a, vec2 p) { engine().input().queuePointer({id, a, p, true}); }

    // ------------------------------------------------------------ events

    bool send(Kind kind) {
        // Input is queued first and the frame after it lets the game see it, which is why each
        // case ends by running at least one. A failed frame returns at once and may leave a finger
        // or key down; the run is over then.
        switch (kind) {
            case Kind::Tap: {
                const int id = pointerId();
                const vec2 p = aim();
                pointer(id, eng::PointerAction::Down, p);
                if (!frame()) return false;
                // Now and then the release is lost, as when a finger leaves the glass mid-frame.
                if (!chance(3)) pointer(id, eng::PointerAction::Up, p);
                return frame();
            }
            case Kind::Hold: {
                const int id = pointerId();
                const vec2 p = aim();
                pointer(id, eng::PointerAction::Down, p);
                if (!frames(between(2, 90))) return false;
                // In 30 of 100 holds the finger lifts at a newly aimed point, with no Move in
                // between.
                pointer(id, eng::PointerAction::Up, chance(30) ? aim() : p);
                return frame();
            }
            case Kind::Drag: {
                const int id = pointerId();
                vec2 p = aim();
                pointer(id, eng::PointerAction::Down, p);
                if (!frame()) return false;
                const long steps = between(2, 20);
                // Each step covers at most 5 percent of the screen on an axis, up to 96 pixels at
                // a width of 1920. Twenty such steps can cross the whole screen, and p is not
                // clamped, so a drag may end outside it.
                const vec2 step{(unit() - 0.5f) * 0.1f * screen().x, (unit() - 0.5f) * 0.1f * screen().y};
                for (long i = 0; i < steps; ++i) {
                    p += step;
                    pointer(id, eng::PointerAction::Move, p);
                    if (!frame()) return false;
                }
                pointer(id, eng::PointerAction::Up, p);
                return frame();
            }
            case Kind::TwoFingers: {
                const int a = pointerId(), b = pointerId();
                const vec2 pa = aim(), pb = aim();
                pointer(a, eng::PointerAction::Down, pa);
                // Half of the time both presses are queued for the same frame.
                if (chance(50) && !frame()) return false;
                pointer(b, eng::PointerAction::Down, pb);
                if (!frames(between(1, 40))) return false;
                const bool aFirst = chance(50);
                pointer(aFirst ? a : b, eng::PointerAction::Up, aFirst ? pa : pb);
                if (chance(50) && !frame()) return false;
                pointer(aFirst ? b : a, eng::PointerAction::Up, aFirst ? pb : pa);
                return frame();
            }
            case Kind::Key: {
                const char* name = kKeys[below(kKeys.size())];
                engine().input().setKey(name, true);
                if (!frames(between(1, 60))) return false;
                engine().input().setKey(name, false);
                return frame();
            }
            case Kind::Axis: {
                const char* name = chance(50) ? "Horizontal" : "Vertical";
                engine().input().setAxis(name, unit() * 2.0f - 1.0f);
                if (!frames(between(1, 90))) return false;
                // Back to the centre, or the axis would stay pushed through the events that
                // follow.
                engine().input().setAxis(name, 0.0f);
                return frame();
            }
            case Kind::Idle:
                return frames(between(1, 240));
            case Kind::ForcedLoad:
                // Ignores the game's own flow: any scene of the build list may follow any other,
                // the current one included.
                engine().loadScene(int(below(engine().buildList().size())));
                return frame();
            case Kind::Ad: {
                // Without a hook the event still counts and still runs its frame.
                const std::string what = config_.adOutcome ? config_.adOutcome(engine(), rng_) : "no ad hook";
                if (config_.trace) out_ << "  " << what << std::endl;
                return frame();
            }
            case Kind::LevelEnd: {
                const std::string what = config_.levelOutcome ? config_.levelOutcome(engine(), rng_) : "no level hook";
                if (config_.trace) out_ << "  " << what << std::endl;
                return frame();
            }
            case Kind::Resize:
                engine().input().setScreenSize(kScreens[below(kScreens.size())]);
                return frame();
            case Kind::Relaunch:
                relaunch();
                return violation_.empty() && frame();
        }
        return true;
    }

    // Held by reference, like the stream below, so both must outlive the player.
    const MonkeyConfig& config_;
    std::ostream& out_;
    Rng rng_;
    std::unique_ptr<GameSession> session_;
    GameSnapshot last_;
    bool started_ = false;
    long event_ = 0;
    long frames_ = 0;
    std::string kind_;
    std::string violation_;
    bool stopped_ = false;
    int nextPointer_ = 1000;
    int engineLines_ = 0;
    std::map<std::string, long> tally_;
    std::map<std::string, long> scenesEntered_;
    std::map<std::string, long> cashMoves_;
};

}  // namespace

int runMonkey(const MonkeyConfig& config, std::ostream& out) {
    Player player(config, out);
    return player.play();
}

}  // namespace app::monkey
