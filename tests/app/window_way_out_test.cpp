// The game in its window asked to stop from outside: by the system (SIGTERM,
// which reaches it as SDL's quit event) or by the window manager's close
// button (WM_DELETE_WINDOW). Either way it closes its store cleanly and
// exits with 0.

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/KeyStore.h"
#include "tests/support/RunGame.h"
#include "tests/support/SqlitePragma.h"
#include "tests/support/TempFolder.h"

namespace {

// The top-level window whose _NET_WM_PID is pid, or 0.
Window windowOf(Display* d, pid_t pid) {
    const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", True);
    if (pidAtom == None) return 0;
    Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(d, root, &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                               &data) == Success &&
            data && items == 1 && format == 32 && pid_t(*reinterpret_cast<unsigned long*>(data)) == pid)
            found = children[i];
        if (data) XFree(data);
    }
    if (children) XFree(children);
    return found;
}

// What a window manager's close button sends.
bool askToClose(pid_t pid) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    Window w = 0;
    for (int i = 0; i < 500 && !w; ++i) {
        w = windowOf(d, pid);
        if (!w) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (w) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, w, False, NoEventMask, &e);
        XFlush(d);
    }
    XCloseDisplay(d);
    return w != 0;
}

// Starts the game on a store holding a balance, asks it to stop once it is
// up and playing, and checks it went cleanly with the balance kept.
void stopsCleanly(const char* how, const std::function<bool(pid_t)>& ask) {
    testing_support::TempFolder dir;
    const std::string data = dir.file("data"), store = data + "/store.db";
    {
        eng::Log log;
        auto saves = eng::openKeyStore(store, log);
        saves->setInt("StartingReward", 1);
        saves->setInt("CurrentCash", 4321);
    }
    pid_t pid = testing_support::spawnGame(data, {});
    ASSERT_GT(pid, 0);
    for (int i = 0; i < 10000 && !std::filesystem::exists(store + "-wal"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::seconds(2));  // the window is up and playing
    const auto asked = std::chrono::steady_clock::now();
    const bool sent = ask(pid);
    const int status = testing_support::waitWithGuard(pid);
    ASSERT_TRUE(sent) << how << ": could not be asked";
    const auto took = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
    std::cout << "the window closed " << took << " s after " << how << std::endl;
    ASSERT_NE(status, -1) << "still running long after " << how;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(std::filesystem::exists(store + "-wal"));
    EXPECT_EQ(testing_support::sqlitePragma(store, "integrity_check"), "ok");
    eng::Log log;
    EXPECT_EQ(eng::openKeyStore(store, log)->getInt("CurrentCash"), 4321);
}

}  // namespace

TEST(WindowWayOut, SigtermClosesTheWindowAndTheStoreCleanly) {
    stopsCleanly("SIGTERM", [](pid_t pid) { return ::kill(pid, SIGTERM) == 0; });
}

TEST(WindowWayOut, TheWindowManagersCloseButtonEndsTheGameCleanly) {
    stopsCleanly("WM_DELETE_WINDOW", askToClose);
}
