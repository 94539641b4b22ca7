// The whole process, as a player starts it: from the spawn to the first
// frame (headless and in a window), to the main menu drawn, the shared
// libraries it loads, and the peak memory of a windowed run in the menus
// and in level 15, split into file-backed and anonymous pages.
//
// Each benchmark starts the game binary many times and reports the median
// with the quartiles and the extremes. TD_BENCH_GAME names another binary
// to measure instead of the one built beside this bench; TD_BENCH_GAME_B a
// second one, run in turn with the first (A B A B), so two builds compare on
// the same machine at the same moment ("b_" counters, and the ratio B / A).
// The windowed ones need a display: xvfb-run -a -s "-screen 0 1920x1080x24".
// Every run keeps its caches (XDG_CACHE_HOME) in the bench's scratch folder.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::vector<std::string> binaries() {
    std::vector<std::string> bins;
    const char* a = std::getenv("TD_BENCH_GAME");
    bins.emplace_back(a && *a ? a : TD_GAME_BINARY);
    if (const char* b = std::getenv("TD_BENCH_GAME_B"); b && *b) bins.emplace_back(b);
    return bins;
}

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// A scratch folder for one benchmark: data, settings and scripts.
struct Scratch {
    fs::path dir;
    Scratch() {
        char tmpl[] = "/tmp/td-start-XXXXXX";
        dir = mkdtemp(tmpl);
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

struct Child {
    pid_t pid = -1;
    int out = -1;  // its stdout
};

Child spawn(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
    for (const std::string& e : env) envStrings.push_back(e);
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : envStrings) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    Child c;
    if (posix_spawn(&c.pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) c.pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    c.out = fds[0];
    return c;
}

// Everything the child prints until it exits; its exit status in status.
std::string finish(Child& c, int& status) {
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(c.out, buf, sizeof buf)) > 0;) text.append(buf, std::size_t(n));
    close(c.out);
    status = -1;
    if (c.pid > 0) waitpid(c.pid, &status, 0);
    return text;
}

// The number after "probe WHAT" in the child's output, or -1.
double probeValue(const std::string& out, const std::string& what, const std::string& key = "") {
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string probe, name;
        words >> probe >> name;
        if (probe != "probe" || name != what) continue;
        double v = -1;
        if (key.empty()) {
            words >> v;
            return v;
        }
        for (std::string w; words >> w;)
            if (w == key && (words >> v)) return v;
    }
    return -1;
}

struct Spread {
    std::vector<double> v;
    void add(double x) { v.push_back(x); }
    double at(double q) {
        if (v.empty()) return 0;
        std::sort(v.begin(), v.end());
        return v[std::size_t(q * double(v.size() - 1) + 0.5)];
    }
};

// median, quartiles and extremes under name_*.
void report(benchmark::State& state, const std::string& name, Spread& s) {
    state.counters[name + "_median"] = s.at(0.5);
    state.counters[name + "_p25"] = s.at(0.25);
    state.counters[name + "_p75"] = s.at(0.75);
    state.counters[name + "_min"] = s.at(0.0);
    state.counters[name + "_max"] = s.at(1.0);
}

bool haveDisplay() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

std::vector<std::string> baseEnv(const Scratch& s) {
    return {"XDG_CONFIG_HOME=" + (s.dir / "config").string(), "LP_NUM_THREADS=2"};
}

// Spawn to first frame; in a window also to the main menu drawn.
void startRuns(benchmark::State& state, bool window) {
    if (window && !haveDisplay()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const auto bins = binaries();
    Scratch scratch;
    std::vector<Spread> first(bins.size()), menu(bins.size()), ratio(2);  // B / A: first frame, main menu
    double libraries[2] = {0, 0};
    int failures = 0;
    auto once = [&](std::size_t b, bool keep) {
        const std::string data = (scratch.dir / ("data" + std::to_string(b))).string();
        std::vector<std::string> args = {bins[b], "--data-dir", data};
        if (!window) args.insert(args.end(), {"--headless", "--seconds", "30"});
        auto env = baseEnv(scratch);
        // Each binary's own cache folder (Mesa's shaders, the UI's rasters),
        // warmed by the first run; TD_BENCH_COLD_ART=1 empties the rasters'
        // before every run, as at a first start.
        const fs::path cache = scratch.dir / ("cache" + std::to_string(b));
        if (const char* cold = std::getenv("TD_BENCH_COLD_ART"); cold && *cold == '1') {
            std::error_code ec;
            fs::remove_all(cache / "transit-driver", ec);
        }
        env.push_back("XDG_CACHE_HOME=" + cache.string());
        env.push_back("TD_STARTUP_PROBE=" + std::to_string(nowNs()));
        Child c = spawn(args, env);
        int status = 0;
        const std::string out = finish(c, status);
        const double f = probeValue(out, "first-frame");
        const double m = window ? probeValue(out, "main-menu") : 0;
        if (f < 0 || m < 0) {
            ++failures;
            return std::pair(0.0, 0.0);
        }
        if (keep) {
            first[b].add(f);
            if (window) menu[b].add(m);
            libraries[b] = probeValue(out, "first-frame", "libraries");
        }
        return std::pair(f, m);
    };
    // The first runs make the settings file and the store, and warm the caches.
    for (std::size_t b = 0; b < bins.size(); ++b) once(b, false);
    for (auto _ : state) {
        double a = 0, am = 0;
        for (std::size_t b = 0; b < bins.size(); ++b) {
            auto [f, m] = once(b, true);
            if (b == 0) a = f, am = m;
            else if (a > 0) {
                ratio[0].add(f / a);
                if (window && am > 0) ratio[1].add(m / am);
            }
        }
    }
    if (failures > 0) state.SkipWithError("a run printed no probe line (does the binary know TD_STARTUP_PROBE?)");
    report(state, "first_frame_ms", first[0]);
    if (window) report(state, "main_menu_ms", menu[0]);
    state.counters["libraries"] = libraries[0];
    if (bins.size() > 1) {
        report(state, "b_first_frame_ms", first[1]);
        if (window) report(state, "b_main_menu_ms", menu[1]);
        state.counters["b_libraries"] = libraries[1];
        report(state, "first_frame_ratio_b_to_a", ratio[0]);
        if (window) report(state, "main_menu_ratio_b_to_a", ratio[1]);
    }
    state.SetLabel(window ? "targets: first frame <= 250 ms, main menu <= 500 ms"
                          : "targets: first frame <= 25 ms, <= 60 libraries");
}

void BM_StartHeadless(benchmark::State& state) { startRuns(state, false); }
BENCHMARK(BM_StartHeadless)->Iterations(30)->Unit(benchmark::kMillisecond);

void BM_StartWindow(benchmark::State& state) { startRuns(state, true); }
BENCHMARK(BM_StartWindow)->Iterations(12)->Unit(benchmark::kMillisecond);

// `--version`: the wall time of the whole process and the shared libraries
// the loader maps for it (the same list any start maps before main()).
void BM_Version(benchmark::State& state) {
    const auto bins = binaries();
    std::vector<Spread> ms(bins.size());
    std::vector<double> libs(bins.size(), 0);
    for (std::size_t b = 0; b < bins.size(); ++b) {
        Child c = spawn({bins[b]}, {"LD_TRACE_LOADED_OBJECTS=1"});
        int status = 0;
        std::istringstream in(finish(c, status));
        for (std::string line; std::getline(in, line);)
            if (line.find(".so") != std::string::npos && line.find("linux-vdso") == std::string::npos) ++libs[b];
    }
    for (auto _ : state)
        for (std::size_t b = 0; b < bins.size(); ++b) {
            const auto t0 = Clock::now();
            Child c = spawn({bins[b], "--version"}, {});
            int status = 0;
            finish(c, status);
            ms[b].add(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
    report(state, "ms", ms[0]);
    state.counters["libraries"] = libs[0];
    if (bins.size() > 1) {
        report(state, "b_ms", ms[1]);
        state.counters["b_libraries"] = libs[1];
    }
    state.SetLabel("target: <= 60 libraries");
}
BENCHMARK(BM_Version)->Iterations(30)->Unit(benchmark::kMillisecond);

struct Memory {
    double hwm = 0, rssAnon = 0, rssFile = 0, heap = -1;  // MB; the split at the largest resident set seen
};

double statusField(const std::string& status, const std::string& key) {
    const auto at = status.find(key + ":");
    return at == std::string::npos ? 0 : std::strtod(status.c_str() + at + key.size() + 1, nullptr) / 1024.0;
}

// A windowed run until it ends by itself or `seconds` of real time pass,
// its /proc status read every 20 ms; then SIGTERM, the way out that closes
// it as a player would.
Memory windowedPeak(const std::string& bin, const std::vector<std::string>& extra, double seconds,
                    const Scratch& scratch) {
    std::vector<std::string> args = {bin, "--data-dir", (scratch.dir / "mem").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    auto env = baseEnv(scratch);
    env.push_back("XDG_CACHE_HOME=" + (scratch.dir / "cache").string());
    env.push_back("TD_MEMORY_PROBE=1");
    Child c = spawn(args, env);
    Memory m;
    double best = 0;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    const std::string statusPath = "/proc/" + std::to_string(c.pid) + "/status";
    while (Clock::now() < end) {
        std::ifstream f(statusPath);
        std::stringstream ss;
        ss << f.rdbuf();
        const std::string s = ss.str();
        if (s.find("VmRSS:") == std::string::npos) break;  // gone, or a zombie: it has ended
        const double rss = statusField(s, "VmRSS");
        m.hwm = statusField(s, "VmHWM");
        if (rss > best) {
            best = rss;
            m.rssAnon = statusField(s, "RssAnon");
            m.rssFile = statusField(s, "RssFile") + statusField(s, "RssShmem");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (c.pid > 0) kill(c.pid, SIGTERM);
    int status = 0;
    const std::string out = finish(c, status);
    m.heap = probeValue(out, "heap");
    return m;
}

// 0: the menus (main menu, level selection, garage, back), 1: level 15 with
// the bot driving through the city.
void BM_WindowPeakMemory(benchmark::State& state) {
    if (!haveDisplay()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const bool level = state.range(0) != 0;
    const auto bins = binaries();
    Scratch scratch;
    const fs::path script = scratch.dir / "menus.scn";
    // The script's frames are 1/60 s each however busy the machine is: the
    // run ends when it does (the sampling does not depend on the machine's speed).
    std::ofstream(script) << "load MainMenu\nwait 2\nload LevelSelection\nwait 1.5\nload VehicleSelection\n"
                             "wait 2\nload MainMenu\nwait 1\n";
    const std::vector<std::string> extra =
        level ? std::vector<std::string>{"--autoplay", "--level", "15"} : std::vector<std::string>{"--script", script.string()};
    std::vector<Spread> hwm(bins.size()), anon(bins.size()), file(bins.size()), heap(bins.size());
    for (auto _ : state)
        for (std::size_t b = 0; b < bins.size(); ++b) {
            Memory m = windowedPeak(bins[b], extra, level ? 14.0 : 120.0, scratch);
            hwm[b].add(m.hwm);
            anon[b].add(m.rssAnon);
            file[b].add(m.rssFile);
            heap[b].add(m.heap);
        }
    for (std::size_t b = 0; b < bins.size(); ++b) {
        const std::string p = b == 0 ? "" : "b_";
        report(state, p + "VmHWM_MB", hwm[b]);
        state.counters[p + "anon_MB"] = anon[b].at(0.5);
        state.counters[p + "file_MB"] = file[b].at(0.5);
        state.counters[p + "heap_MB"] = heap[b].at(0.5);
    }
    state.SetLabel(level ? "target: VmHWM <= 180 MB" : "target: VmHWM <= 110 MB");
}
BENCHMARK(BM_WindowPeakMemory)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kSecond);

}  // namespace
