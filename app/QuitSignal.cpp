/*
 * Catches the quit signals with a handler that only sets a flag, which the program polls through
 * received().
 */
#include "app/QuitSignal.h"

#include <signal.h>

#include <array>
#include <csignal>

namespace app {

namespace {

volatile std::sig_atomic_t g_received = 0;
constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};
std::array<struct sigaction, 3> g_previous{};

void onSignal(int) { g_received = 1; }

}  // namespace

QuitSignal::QuitSignal() {
    // Cleared before the handlers go in, so a signal arriving right after is kept.
    g_received = 0;
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &sa, &g_previous[i]);
}

QuitSignal::~QuitSignal() {
    // Puts back the actions saved by the constructor.
    for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &g_previous[i], nullptr);
}

bool QuitSignal::received() { return g_received != 0; }

}  // namespace app
