#pragma once

namespace app {

// SIGTERM, SIGINT and SIGHUP ask the headless game to quit: it finishes the
// frame, closes its store and its log, and exits with 0. (The window gets
// them from SDL as a quit event.) Installed for the lifetime of the object.
class QuitSignal {
public:
    QuitSignal();
    ~QuitSignal();
    QuitSignal(const QuitSignal&) = delete;
    QuitSignal& operator=(const QuitSignal&) = delete;

    // A signal has come since the object was made.
    static bool received();
};

}  // namespace app
