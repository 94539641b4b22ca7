#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/platform/MovieDecoder.h"

namespace eng {

class Engine;
class Log;
struct Assets;

// How the player may interact with a full-screen movie.
enum class MovieControlMode { Full, Minimal, CancelOnInput, Hidden };

// The picture of the movie on the screen, for the renderer.
struct MovieFrame {
    int width = 0;
    int height = 0;
    const std::uint8_t* rgba = nullptr;  // width x height x 4 bytes, top row first
    std::uint64_t serial = 0;            // grows with every new picture; 0: none yet
};

// The device's full-screen movie player: decodes a movie of data/movies
// into RGBA pictures in step with real time. While a movie plays the game
// waits, as the phone's player holds it: the host calls hostFrame() instead
// of Engine::frame() and draws currentFrame() over background(), fitted to
// the screen. Playback is off until the window turns it on; without it (the
// headless runs and the tests) a movie is skipped at once. The decoder's
// libraries (FFmpeg's) are opened while a movie plays and closed after it;
// where they are missing, or the build has no decoder (MovieDecoder.h), the
// log says so once and every movie is skipped.
class MoviePlayer {
public:
    MoviePlayer(const Assets& assets, Log& log);
    ~MoviePlayer();
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    void setPlaybackEnabled(bool on) { playbackEnabled_ = on; }
    bool playbackEnabled() const { return playbackEnabled_; }
    // The window opens movies on a worker: its frames go on at once, showing
    // the background, and the movie starts (its clock at 0) on the frame its
    // decoder is ready. Off, a movie is open when playFullScreenMovie returns.
    void setOpenInBackground(bool on) { openInBackground_ = on; }
    // Held, a movie asked for is not opened yet (the background shows, as
    // while it opens): the window holds it until its first frame is on the
    // screen, so loading the decoder's libraries does not delay that frame.
    void holdOpening(bool held);

    // Starts the movie (a file name under data/movies) and returns at once.
    // A movie that cannot be opened is reported on the log and skipped.
    void playFullScreenMovie(std::string_view file, Color background, MovieControlMode mode);
    bool isPlaying() const { return decoder_ != nullptr || opening_.valid() || pendingOpen_; }

    // One frame of the host while a movie plays: advances it by realDt
    // seconds and swallows the player's touches (a tap ends the movie only
    // in CancelOnInput mode). Returns false when no movie plays: the host
    // then runs the game's frame.
    bool hostFrame(Engine& engine, double realDt);
    // Decodes the pictures due after realDt more seconds; ends the movie
    // after its last picture has had its time.
    void advance(double realDt);
    void stop();

    MovieFrame currentFrame() const;
    Color background() const { return background_; }
    double position() const { return clock_; }  // seconds since the start
    // Every movie asked for, in order (tests, scenarios).
    const std::vector<std::string>& played() const { return played_; }

private:
    bool start(MovieDecoder::Opened opened);
    void openOnWorker();
    void sayNoDecoder(const std::string& problem);
    const Assets& assets_;
    Log& log_;
    bool playbackEnabled_ = false;
    bool openInBackground_ = false;
    bool held_ = false;
    bool pendingOpen_ = false;  // asked for while held
    std::string file_, path_;  // the movie playing or opening
    std::future<MovieDecoder::Opened> opening_;
    std::unique_ptr<MovieDecoder> decoder_;
    MovieControlMode mode_ = MovieControlMode::Hidden;
    Color background_ = Color::black();
    double clock_ = 0;
    double lastShown_ = 0;  // the time of the picture on the screen
    std::vector<std::uint8_t> rgba_;
    int width_ = 0, height_ = 0;
    std::uint64_t serial_ = 0;
    std::vector<std::string> played_;
    bool saidNoDecoder_ = false;
};

}  // namespace eng
