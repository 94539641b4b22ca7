// The browser build's movie player: the browser's own video element plays
// the clip over the canvas (the canvas shows the background colour around
// it); the game waits while it plays, as with the desktop's decoder. A
// browser that cannot play the clip skips it, and the log says so.

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Assets.h"
#include "engine/platform/MoviePlayer.h"

namespace {

// Starts the clip from the page's file system in a video element over the
// canvas; 0 when the browser says at once it cannot play this kind of file.
EM_JS(int, td_movie_start, (const char* path, const char* background), {
    var file = UTF8ToString(path);
    var lower = file.toLowerCase();
    var type = lower.endsWith(".mp4") ? "video/mp4" : (lower.endsWith(".webm") ? "video/webm" : "");
    var video = document.createElement("video");
    if (type && !video.canPlayType(type)) return 0;
    var bytes;
    try { bytes = FS.readFile(file); } catch (e) { return 0; }
    var url = URL.createObjectURL(new Blob([bytes], type ? { type: type } : {}));
    video.src = url;
    video.muted = true;
    video.playsInline = true;
    video.autoplay = true;
    video.className = "td-movie";
    video.style.background = UTF8ToString(background);
    Module.tdMovie = { video: video, url: url, state: 1, problem: "" };
    var done = function(problem) {
        if (!Module.tdMovie || Module.tdMovie.video !== video) return;
        Module.tdMovie.state = problem ? 2 : 0;
        Module.tdMovie.problem = problem || "";
    };
    video.addEventListener("ended", function() { done(""); });
    video.addEventListener("error", function() { done("the browser cannot decode it"); });
    var played = video.play();
    if (played && played.catch) played.catch(function(e) { done("the browser would not start it (" + e.name + ")"); });
    (document.getElementById("stage") || document.body).appendChild(video);
    return 1;
});

// 1 playing, 0 ended, 2 failed (td_movie_problem says why).
EM_JS(int, td_movie_state, (), { return Module.tdMovie ? Module.tdMovie.state : 0; });

EM_JS(char*, td_movie_problem, (), {
    var s = Module.tdMovie ? Module.tdMovie.problem : "";
    var n = lengthBytesUTF8(s) + 1;
    var p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
});

// The colour around the clip, the movie's background.
EM_JS(void, td_movie_background, (const char* colour), {
    if (Module.tdMovie) Module.tdMovie.video.style.background = UTF8ToString(colour);
});

EM_JS(void, td_movie_stop, (), {
    var m = Module.tdMovie;
    if (!m) return;
    Module.tdMovie = null;
    m.video.pause();
    if (m.video.parentNode) m.video.parentNode.removeChild(m.video);
    URL.revokeObjectURL(m.url);
});

std::string cssColour(eng::Color c) {
    auto byte = [](float v) { return std::to_string(int(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f)); };
    return "rgb(" + byte(c.r) + "," + byte(c.g) + "," + byte(c.b) + ")";
}

}  // namespace

namespace eng {

// The decoder is the video element: open() starts it, the destructor takes
// it away. Its pictures are the browser's, over the canvas, never the game's.
struct MovieDecoder::State {
    std::string path;
};

MovieDecoder::MovieDecoder(std::unique_ptr<State> state) : state_(std::move(state)) {}
MovieDecoder::~MovieDecoder() { td_movie_stop(); }

MovieDecoder::Opened MovieDecoder::open(const std::string& path) {
    Opened o;
    if (!td_movie_start(path.c_str(), "black")) {
        o.problem = "the browser cannot play it";
        return o;
    }
    o.decoder.reset(new MovieDecoder(std::make_unique<State>(State{path})));
    return o;
}

bool MovieDecoder::peekNext(double&) { return false; }
void MovieDecoder::takeNext() {}
bool MovieDecoder::toRgba(std::vector<std::uint8_t>&, int&, int&) { return false; }
double MovieDecoder::duration() const { return 0; }
double MovieDecoder::frameSeconds() const { return 0; }

MoviePlayer::MoviePlayer(const Assets& assets, Log& log) : assets_(assets), log_(log) {}

MoviePlayer::~MoviePlayer() { stop(); }

// The video element loads beside the canvas by itself: nothing to hold back
// for the window's first frame.
void MoviePlayer::holdOpening(bool held) { held_ = held; }

void MoviePlayer::playFullScreenMovie(std::string_view file, Color background, MovieControlMode mode) {
    played_.emplace_back(file);
    stop();
    if (!playbackEnabled_) return;
    if (file.empty() || file.find("..") != std::string_view::npos || file.front() == '/') {
        log_.engine("movie", "refused the movie name \"" + std::string(file) + "\" (a file of data/movies)");
        return;
    }
    file_ = std::string(file);
    path_ = assets_.path("movies/" + file_);
    MovieDecoder::Opened opened = MovieDecoder::open(path_);
    if (!opened.decoder) {
        log_.engine("movie", "cannot play " + path_ + ": " + opened.problem + "; the splash goes on without the clip");
        return;
    }
    td_movie_background(cssColour(background).c_str());
    log_.engine("movie", "playing " + path_ + " in the browser's video element");
    decoder_ = std::move(opened.decoder);
    background_ = background;
    mode_ = mode;
    clock_ = 0;
    serial_ = 0;
}

void MoviePlayer::advance(double realDt) {
    if (!decoder_) return;
    clock_ += std::max(0.0, realDt);
    const int state = td_movie_state();
    if (state == 1) return;
    if (state == 2) {
        char* why = td_movie_problem();
        log_.engine("movie", "cannot play " + path_ + ": " + why + "; the splash goes on without the clip");
        std::free(why);
    }
    stop();
}

void MoviePlayer::stop() { decoder_.reset(); }

bool MoviePlayer::hostFrame(Engine& engine, double realDt) {
    if (!decoder_) return false;
    for (const PointerEvent& e : engine.input().takePointerEvents())
        if (mode_ == MovieControlMode::CancelOnInput && e.action == PointerAction::Down) stop();
    engine.input().endFrame();
    advance(realDt);
    return true;
}

// The picture is the video element's, not the canvas's.
MovieFrame MoviePlayer::currentFrame() const { return {}; }

}  // namespace eng
