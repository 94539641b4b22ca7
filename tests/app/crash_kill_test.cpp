// The game killed (SIGKILL) at random moments of a scripted session: the
// store it leaves opens, passes SQLite's integrity check, and holds the
// progress of some moment of the session between two frames: never half
// of a purchase, a grant or a payout.
//
// The session is tests/scenarios/crash_session.scn. TD_CRASH_KILLS sets the
// number of kills (default 20); docs/reliability.md has the
// long run.

#include <gmock/gmock.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "app/GameSession.h"
#include "app/scenario/FrameDriver.h"
#include "app/scenario/Runner.h"
#include "engine/core/Log.h"
#include "engine/platform/KeyStore.h"
#include "game/ads/AdsManagerVN.h"
#include "game/state/GameConstantLocal.h"
#include "game/state/Keys.h"
#include "tests/support/BusData.h"
#include "tests/support/SqlitePragma.h"
#include "tests/support/TempFolder.h"

extern char** environ;

namespace {

namespace keys = game::keys;
using testing_support::TempFolder;

const std::string kSession = std::string(TD_TESTS_DIR) + "/scenarios/crash_session.scn";

// The player's progress: what a crash must never leave half-written.
using Progress = std::map<std::string, eng::KeyStore::Value>;

Progress progressOf(const eng::KeyStore& store) {
    Progress p;
    std::vector<std::string> names{std::string(keys::CurrentCash), std::string(keys::StartingReward),
                                   std::string(keys::Levels), std::string(keys::BusSelected)};
    for (int b = 0; b < testing_support::busCountOfData(); ++b) names.push_back(keys::Bus(b));
    const auto all = store.entries();
    for (const auto& n : names)
        if (auto it = all.find(n); it != all.end()) p[n] = it->second;
    return p;
}

std::string describe(const Progress& p) {
    std::ostringstream out;
    for (const auto& [k, v] : p) out << k << '=' << eng::valueToString(std::visit([](auto x) { return eng::Value(x); }, v)) << ' ';
    return out.str();
}

// Frames as the headless game runs them, noting the progress on both sides
// of each: the moments a kill may leave behind.
class RecordingDriver : public app::scenario::FrameDriver {
public:
    explicit RecordingDriver(app::GameSession& s) : session_(s) { note(); }
    void frame() override {
        note();
        session_.engine().frame(1.0 / 60.0);
        note();
    }
    bool screenshot(const std::string&) override { return false; }
    std::set<Progress> moments;

private:
    void note() { moments.insert(progressOf(session_.store())); }
    app::GameSession& session_;
};

std::set<Progress> momentsOfTheSession() {
    TempFolder dir;
    game::GameConstantLocal::resetToDefaults();
    app::SessionConfig config;
    config.dataDir = dir.file("data");
    config.assetsDir = TD_SOURCE_DATA_DIR;
    config.echoLog = false;
    std::set<Progress> moments;
    {
        app::GameSession session(config);
        RecordingDriver driver(session);
        std::ostringstream out;
        EXPECT_EQ(app::scenario::runScenario(session, kSession, driver, out), 0) << out.str();
        moments = driver.moments;
        game::AdsManagerVN::resetStatics();
    }
    game::GameConstantLocal::resetToDefaults();
    return moments;
}

pid_t startGame(const std::string& dataDir) {
    std::vector<std::string> args{TD_GAME_BINARY, "--headless", "--data-dir", dataDir, "--script", kSession};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, TD_GAME_BINARY, &quiet, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&quiet);
    return pid;
}

void sleepFor(std::chrono::microseconds d) {
    timespec t{time_t(d.count() / 1000000), long(d.count() % 1000000) * 1000};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

// Until the game has made its store file (or has ended).
void waitForStore(const std::string& store, pid_t pid) {
    for (int i = 0; i < 100000 && !std::filesystem::exists(store); ++i) {
        siginfo_t info{};
        if (waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid) return;
        sleepFor(std::chrono::microseconds(100));
    }
}

}  // namespace

TEST(CrashKill, AKilledGameLeavesTheProgressOfAMomentOfTheSession) {
    const std::set<Progress> moments = momentsOfTheSession();
    ASSERT_GE(moments.size(), 5u) << "the session writes too little progress to test";

    // How long the session takes here once the game has opened its store
    // (start-up before that writes nothing): kills land anywhere in it. The
    // shortest of three runs, as the first pays for cold caches.
    std::chrono::microseconds span = std::chrono::hours(1);
    for (int i = 0; i < 3; ++i) {
        TempFolder dir;
        const std::string data = dir.file("data");
        pid_t pid = startGame(data);
        ASSERT_GT(pid, 0);
        waitForStore(data + "/store.db", pid);
        const auto opened = std::chrono::steady_clock::now();
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        span = std::min(span, std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - opened));
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the session fails on its own: " << status;
    }

    const char* wanted = std::getenv("TD_CRASH_KILLS");
    const int kills = wanted ? std::atoi(wanted) : 20;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    int killed = 0;
    std::set<Progress> seen;
    // Runs that end before their kill test the finished session only; go on
    // until the kills asked for have landed mid-session.
    int runs = 0;
    for (int k = 0; killed < kills && k < 4 * kills; ++k, ++runs) {
        TempFolder dir;
        const std::string data = dir.file("data"), store = data + "/store.db";
        const auto after = std::chrono::microseconds(std::uniform_int_distribution<long>(0, span.count())(rng));
        pid_t pid = startGame(data);
        ASSERT_GT(pid, 0);
        waitForStore(store, pid);
        sleepFor(after);
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) ++killed;
        SCOPED_TRACE("kill " + std::to_string(k) + " after " + std::to_string(after.count()) + " us");

        if (std::filesystem::exists(store)) {
            EXPECT_EQ(testing_support::sqlitePragma(store, "integrity_check"), "ok");
        }
        eng::Log log;
        std::vector<std::string> said;
        log.addSink([&said](const eng::LogRecord& r) { said.emplace_back(r.text); });
        auto reopened = eng::openKeyStore(store, log);
        EXPECT_TRUE(reopened->persistent()) << reopened->problem();
        EXPECT_TRUE(said.empty()) << said.front();
        const Progress left = progressOf(*reopened);
        EXPECT_TRUE(moments.contains(left)) << "no moment of the session left " << describe(left);
        seen.insert(left);
    }
    RecordProperty("kills", killed);
    RecordProperty("distinct_moments", int(seen.size()));
    std::cout << killed << " of " << runs << " runs killed mid-session, leaving " << seen.size() << " of "
              << moments.size() << " moments of the session" << std::endl;
    EXPECT_EQ(killed, kills) << "most kills came after the session had ended";
}
