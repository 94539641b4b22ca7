// A game on a disk that fills up, and on one that is full from the start:
// the player is told once, plays on, and once there is room again the game
// saves by itself what was played meanwhile and says so.
//
// The data folder is a small tmpfs in a user and mount namespace of a child
// process of its own (nothing stays mounted); the child plays the game in
// that process, so the test decides when the disk is full and when it has
// room, frame by frame. Skipped with the reason where the machine cannot
// make such a folder.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "app/GameSession.h"
#include "app/scenario/FrameDriver.h"
#include "app/scenario/Runner.h"
#include "engine/core/Log.h"
#include "engine/platform/KeyStore.h"
#include "engine/platform/StoreFiles.h"
#include "game/ads/AdsManagerVN.h"
#include "game/state/GameConstantLocal.h"
#include "tests/support/TempFolder.h"

using testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

constexpr int kCannot = 77;  // the child could not make its folder

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    return bool(out.flush());
}

// In the child: a namespace of its own with a size-limited tmpfs at dir.
std::string mountSmallDisk(const std::string& dir) {
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
    if (!writeFile("/proc/self/setgroups", "deny") ||
        !writeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
        !writeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n"))
        return "cannot map the user into the namespace";
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("mount --make-rprivate: ") + std::strerror(errno);
    if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=512k") != 0)
        return std::string("mount tmpfs: ") + std::strerror(errno);
    return {};
}

// Fills the disk to the last byte with one file.
void fill(const std::string& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    static const std::string block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
}

// What the store file holds, read from a copy off the full disk (SQLite
// would need room there for the index of its write-ahead log).
int onDisk(const std::string& store, const char* key) {
    eng::TemporaryCopy copy(store);
    if (!copy.ok()) return -1;
    eng::Log log;
    return eng::readKeyStoreIntoMemory(copy.path(), log, "", eng::SaveTrouble::NoTrouble)->getInt(key);
}

struct Child {
    int code = -1;
    std::string said;
};

// Runs body in a child process on a small disk at dir; what it says comes
// back with its exit code.
Child onASmallDisk(const std::string& dir, const std::function<int(const std::string& dir, std::ostream& say)>& body) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        std::ostringstream say;
        int code = kCannot;
        if (std::string why = mountSmallDisk(dir); !why.empty()) say << why;
        else code = body(dir, say);
        const std::string text = say.str();
        const ssize_t ignored = ::write(pipeFds[1], text.data(), text.size());
        (void)ignored;
        ::_exit(code);
    }
    ::close(pipeFds[1]);
    Child c;
    char buf[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) c.said.append(buf, std::size_t(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    c.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return c;
}

// A game session on dir/data, playing scripts given as text.
struct Game {
    explicit Game(const std::string& dir) {
        game::GameConstantLocal::resetToDefaults();
        game::AdsManagerVN::resetStatics();
        app::SessionConfig config;
        config.dataDir = dir + "/data";
        config.assetsDir = TD_SOURCE_DATA_DIR;
        config.echoLog = false;
        session = std::make_unique<app::GameSession>(config);
        session->log().addSink([this](const eng::LogRecord& r) {
            if (!r.isGameLine()) lines += "[" + std::string(r.subsystem) + "] " + std::string(r.text) + "\n";
        });
        script = dir + "/../script.scn";
    }
    // The script's "N passed, M failed" line, and its failures.
    bool play(const std::string& text, std::ostream& say) {
        std::ofstream(script) << "installed com.vorngames.depot.shuttle.android yes\n" << text;
        app::scenario::HeadlessDriver driver(*session);
        std::ostringstream out;
        const int code = app::scenario::runScenario(*session, script, driver, out);
        if (code != 0) say << out.str() << lines;
        return code == 0;
    }
    std::string lines;  // outlives the session, whose closing store may still log
    std::string script;
    std::unique_ptr<app::GameSession> session;
};

constexpr const char* kMenu =
    "set pref.PolicyStatus 1\n"
    "ads adcolony rewarded on\n"
    "until scene == \"MainMenu\" within 5\n"
    "until absent pref.SceneToLoad within 2\n";

// A rewarded video watched in the main menu: 3000 coins. The popup that says
// so is closed after any notice the payment brought up.
constexpr const char* kWatch =
    "tap MainMenu.onClickRewardedVideo\n"
    "ad close\n"
    "frames 1\n";
constexpr const char* kClose = "tap MainMenu.CloseReward\n";
const std::string kReward = std::string(kWatch) + kClose;

constexpr const char* kToldFull =
    "expect shown SaveNotice.card\n"
    "expect SaveNotice.title.text == \"Progress can't be saved\"\n"
    "expect SaveNotice.message.text == \"The disk is full. Make some room on it: what you play meanwhile is kept, "
    "and saved once there is room.\"\n"
    "tap SaveNotice.onClickOk\n"
    "expect hidden SaveNotice.card\n";

constexpr const char* kToldSaved =
    "expect shown SaveNotice.card\n"
    "expect SaveNotice.title.text == \"Progress is saved again\"\n"
    "tap SaveNotice.onClickOk\n";

#define CHECK_IN_CHILD(cond)                                            \
    do {                                                                \
        if (!(cond)) {                                                  \
            say << __FILE__ << ":" << __LINE__ << ": " #cond "\n" << g.lines; \
            return 1;                                                   \
        }                                                               \
    } while (0)

void expectChildPassed(const Child& c) {
    if (c.code == kCannot) GTEST_SKIP() << "no size-limited folder can be mounted here (user namespaces off): " << c.said;
    EXPECT_EQ(c.code, 0) << c.said;
}

}  // namespace

TEST(FullDisk, ADiskThatFillsUpIsWaitedOutAndWhatWasPlayedIsSavedOnceThereIsRoom) {
    testing_support::TempFolder dir;
    const std::string mnt = dir.file("mnt");
    fs::create_directories(mnt);
    const Child c = onASmallDisk(mnt, [](const std::string& disk, std::ostream& say) {
        const std::string store = disk + "/data/store.db";
        Game g(disk);
        if (!g.play(kMenu, say)) return 1;
        CHECK_IN_CHILD(onDisk(store, "CurrentCash") == 20000);  // the first-run grant, while there was room

        fill(disk + "/filler");
        if (!g.play(std::string(kWatch) + kToldFull + kClose + kReward + "expect pref.CurrentCash == 26000\n", say))
            return 1;
        CHECK_IN_CHILD(onDisk(store, "CurrentCash") == 20000);  // the file as it was
        CHECK_IN_CHILD(!g.session->store().persistent());
        // Still full: a few seconds go by, nothing is said again.
        if (!g.play("wait 5\nexpect hidden SaveNotice.card\n", say)) return 1;

        fs::remove(disk + "/filler");
        // Within a few seconds, without any write of the player's.
        if (!g.play("wait 3\n" + std::string(kToldSaved), say)) return 1;
        CHECK_IN_CHILD(g.session->store().persistent());
        CHECK_IN_CHILD(onDisk(store, "CurrentCash") == 26000);
        CHECK_IN_CHILD(g.lines.find("[store] saving again") != std::string::npos);
        return 0;
    });
    expectChildPassed(c);
}

TEST(FullDisk, AGameStartedOnAFullDiskSavesOnceThereIsRoom) {
    testing_support::TempFolder dir;
    const std::string mnt = dir.file("mnt");
    fs::create_directories(mnt);
    const Child c = onASmallDisk(mnt, [](const std::string& disk, std::ostream& say) {
        const std::string store = disk + "/data/store.db";
        {
            Game first(disk);  // an earlier run, with room
            if (!first.play(kMenu, say)) return 1;
        }
        fill(disk + "/filler");
        Game g(disk);
        if (!g.play(std::string(kMenu) + kToldFull + kReward + "expect pref.CurrentCash == 23000\n", say)) return 1;
        CHECK_IN_CHILD(onDisk(store, "CurrentCash") == 20000);

        fs::remove(disk + "/filler");
        if (!g.play("wait 3\n" + std::string(kToldSaved) + kReward, say)) return 1;
        CHECK_IN_CHILD(g.session->store().persistent());
        g.session.reset();
        CHECK_IN_CHILD(onDisk(store, "CurrentCash") == 26000);
        CHECK_IN_CHILD(onDisk(store, "StartingReward") == 1);
        return 0;
    });
    expectChildPassed(c);
}
