// Every scene of the game draws a real picture in a window.
#include <chrono>
#include <fstream>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "tests/app/window_support.h"

namespace window_test {
namespace {

class WindowSmoke : public WindowFixture {};

TEST_F(WindowSmoke, EverySceneOfTheBuildListDrawsANonBlankFrame) {
    open(1280, 720);
    session->start();
    const auto& list = engine().buildList();
    ASSERT_EQ(list.size(), 6u);
    for (int i = 0; i < int(list.size()); ++i) {
        SCOPED_TRACE("scene " + std::to_string(i) + " \"" + list[std::size_t(i)].name + "\"");
        ASSERT_TRUE(engine().loadSceneNow(i));
        frames(20);
        Pixels p = grab();
        keep("scene-" + std::to_string(i));
        // Text, panels and models: a blank or single-colour frame shows a few
        // colours at most.
        EXPECT_GT(p.distinctColours(), 12);
    }
}

TEST_F(WindowSmoke, TheLevelSceneShowsTheBusBelowTheSky) {
    open(1280, 720, 2);
    session->start();
    ASSERT_TRUE(engine().loadSceneNow(4));
    frames(40);
    ASSERT_NE(eng::Camera::main(engine()), nullptr) << "the level scene has no main camera";
    Pixels p = grab();
    keep("level-bus");
    // The chase camera looks at the bus from behind and above: the lower
    // middle of the frame is the bus, the top band is sky.
    auto sky = p.mean(p.w / 3, p.h * 9 / 10, p.w * 2 / 3, p.h - 2);
    auto bus = p.mean(p.w * 2 / 5, p.h / 5, p.w * 3 / 5, p.h * 2 / 5);
    EXPECT_GT(distance(sky, bus), 40.0f);
}

TEST_F(WindowSmoke, TheIntroMoviePlaysInTheWindowAndHoldsTheGame) {
    movies = true;
    open(640, 360);
    session->start();
    // Its decoder opens on a worker; the frames show the background meanwhile
    // (the guard is for a hang, ten seconds).
    frames(1);
    for (int i = 0; i < 1000 && session->movies().isPlaying() && session->movies().currentFrame().serial == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        frames(1);
    }
    frames(30);  // half a second of the movie
    // The intro is H.264: a machine whose FFmpeg has no decoder for it
    // cannot play it, and says so in the log. Anywhere else it must play.
    if (!session->movies().isPlaying() && !avcodec_find_decoder(AV_CODEC_ID_H264))
        GTEST_SKIP() << "this FFmpeg has no H.264 decoder";
    std::string said;
    for (const std::string& l : logLines)
        if (l.find("movie") != std::string::npos) said += "\n  " + l;
    ASSERT_TRUE(session->movies().isPlaying()) << "the intro movie does not play:" << said;
    EXPECT_EQ(engine().activeScene().name(), "Splash");
    Pixels p = grab();
    keep("intro-movie");
    EXPECT_GT(p.distinctColours(), 12);
    EXPECT_GT(session->movies().currentFrame().serial, 0u);
}

TEST_F(WindowSmoke, RequestedScreenshotIsAPngOfTheWindow) {
    open(640, 360);
    session->start();
    frames(3);
    std::string path = dataDir + "/shots/frame.png";
    ASSERT_TRUE(app::requestScreenshot(path));
    frames(1);
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good());
    char sig[8] = {};
    in.read(sig, 8);
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    in.seekg(16);
    unsigned char wh[8] = {};
    in.read(reinterpret_cast<char*>(wh), 8);
    EXPECT_EQ((wh[0] << 24) | (wh[1] << 16) | (wh[2] << 8) | wh[3], window->width());
    EXPECT_EQ((wh[4] << 24) | (wh[5] << 16) | (wh[6] << 8) | wh[7], window->height());
}

}  // namespace
}  // namespace window_test
