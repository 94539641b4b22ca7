#pragma once

// Windowed tests: a game session on a fresh temporary data folder, and its
// window (under Xvfb in CI), stepped frame by frame in fixed game time.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/Window.h"
#include "engine/core/Scene.h"
#include "engine/ui/Widgets.h"

namespace window_test {

struct Pixels {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgb;  // top row first
    // Pixel at x, y with y measured from the bottom (screen coordinates).
    const std::uint8_t* at(int x, int y) const {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(h - 1 - y, 0, h - 1);
        return &rgb[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 3];
    }
    // Mean colour of a box (screen coordinates, origin bottom-left).
    std::array<float, 3> mean(int x0, int y0, int x1, int y1) const {
        std::array<double, 3> s{0, 0, 0};
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const auto* p = at(x, y);
                for (int c = 0; c < 3; ++c) s[std::size_t(c)] += p[c];
                ++n;
            }
        if (n == 0) return {0, 0, 0};
        return {float(s[0] / n), float(s[1] / n), float(s[2] / n)};
    }
    // How many different colours (coarsely quantised) a frame shows.
    int distinctColours() const {
        std::vector<bool> seen(4096, false);
        int n = 0;
        for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
            int k = (rgb[i] >> 4) << 8 | (rgb[i + 1] >> 4) << 4 | (rgb[i + 2] >> 4);
            if (!seen[std::size_t(k)]) seen[std::size_t(k)] = true, ++n;
        }
        return n;
    }
};

inline float distance(const std::array<float, 3>& a, const std::array<float, 3>& b) {
    float d = 0;
    for (int i = 0; i < 3; ++i) d += (a[std::size_t(i)] - b[std::size_t(i)]) * (a[std::size_t(i)] - b[std::size_t(i)]);
    return std::sqrt(d);
}

class WindowFixture : public ::testing::Test {
protected:
    void open(int w = 1280, int h = 720, int quality = 0) {
        char tmpl[] = "/tmp/td-window-XXXXXX";
        dataDir = mkdtemp(tmpl);
        app::SessionConfig config;
        config.dataDir = dataDir;
        config.assetsDir = assetsDir;
        config.echoLog = std::getenv("TD_TEST_ECHO_LOG") != nullptr;
        if (prepareDataDir) prepareDataDir(dataDir);
        session = std::make_unique<app::GameSession>(config);
        session->log().addSink([this](const eng::LogRecord& r) { logLines.emplace_back(r.text); });
        app::WindowOptions o;
        o.window.width = w;
        o.window.height = h;
        o.window.vsync = false;
        o.quality = quality;
        o.audio.driver = audioDriver;
        o.movies = movies;
        o.pauseOnFocusLoss = pauseOnFocusLoss;
        window = std::make_unique<app::GameWindow>(*session, o);
        ASSERT_TRUE(window->ok()) << "no window: is there a display (DISPLAY, or xvfb-run)?";
    }
    void TearDown() override {
        window.reset();
        session.reset();
        std::error_code ec;
        if (!dataDir.empty()) std::filesystem::remove_all(dataDir, ec);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) window->frame(1.0 / 60.0);
    }
    Pixels grab() {
        Pixels p;
        p.rgb = window->readPixels(p.w, p.h);
        return p;
    }
    // With TD_SCREENSHOT_DIR set, keeps the frame for a person to look at.
    void keep(const std::string& name) {
        if (const char* dir = std::getenv("TD_SCREENSHOT_DIR"))
            window->saveScreenshot(std::string(dir) + "/" + name + ".png");
    }
    eng::Engine& engine() { return session->engine(); }

    // A scene of one canvas over the window, on a plain ground (none when
    // its alpha is 0); build adds elements under the canvas. Two frames run.
    void loadCanvas(std::function<void(eng::GameObject&)> build,
                    eng::Color ground = eng::Color(0.1f, 0.1f, 0.15f)) {
        engine().setBuildList({{"Canvas test", [build, ground](eng::Scene& s) {
                                    eng::GameObject& c = s.createObject("Canvas");
                                    c.addComponent<eng::ui::Canvas>();
                                    c.addComponent<eng::ui::RectTransform>().stretch();
                                    if (ground.a > 0.0f) {
                                        eng::GameObject& bg = c.addChild("Background");
                                        bg.addComponent<eng::ui::RectTransform>().stretch();
                                        bg.addComponent<eng::ui::Image>().color = ground;
                                    }
                                    build(c);
                                }}});
        engine().loadSceneNow(0);
        frames(2);
    }

    // How many log lines so far contain part.
    int logged(const std::string& part) const {
        int n = 0;
        for (const std::string& l : logLines) n += l.find(part) != std::string::npos;
        return n;
    }

    std::string audioDriver = "dummy";  // set before open()
    std::string assetsDir = TD_SOURCE_DATA_DIR;  // set before open()
    bool movies = false;                // play the intro movie (set before open())
    bool pauseOnFocusLoss = false;      // the window's focus comes and goes under Xvfb
    std::function<void(const std::string&)> prepareDataDir;  // runs on the new data folder (set before open())
    std::vector<std::string> logLines;
    std::string dataDir;
    std::unique_ptr<app::GameSession> session;
    std::unique_ptr<app::GameWindow> window;
};

}  // namespace window_test
