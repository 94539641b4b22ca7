#include "engine/platform/MoviePlayer.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Assets.h"
#include "engine/platform/MovieDecoder.h"

namespace eng {

MoviePlayer::MoviePlayer(const Assets& assets, Log& log) : assets_(assets), log_(log) {}

MoviePlayer::~MoviePlayer() { stop(); }

void MoviePlayer::playFullScreenMovie(std::string_view file, Color background, MovieControlMode mode) {
    played_.emplace_back(file);
    stop();
    if (!playbackEnabled_) return;
    if (file.empty() || file.find("..") != std::string_view::npos || file.front() == '/') {
        log_.engine("movie", "refused the movie name \"" + std::string(file) + "\" (a file of data/movies)");
        return;
    }
    file_ = file;
    path_ = assets_.path("movies/" + std::string(file));
    background_ = background;
    mode_ = mode;
    if (openInBackground_) {
        // Loading the libraries and opening the file take longer than a
        // frame: the host shows the background meanwhile (the clip fades in
        // from black in any case) and the movie starts once they are done.
        if (held_) pendingOpen_ = true;
        else openOnWorker();
        return;
    }
    start(MovieDecoder::open(path_));
}

void MoviePlayer::openOnWorker() {
    pendingOpen_ = false;
    opening_ = std::async(std::launch::async, [path = path_] { return MovieDecoder::open(path); });
}

void MoviePlayer::holdOpening(bool held) {
    held_ = held;
    if (!held_ && pendingOpen_) openOnWorker();
}

void MoviePlayer::sayNoDecoder(const std::string& problem) {
    // Once a run.
    if (!saidNoDecoder_)
        log_.engine("movie", "no movie playback (" + problem + "): " + file_ + " and any later movie are skipped");
    saidNoDecoder_ = true;
}

bool MoviePlayer::start(MovieDecoder::Opened o) {
    if (!o.noDecoder.empty()) {
        sayNoDecoder(o.noDecoder);  // the game goes on as if the clip had played
        return false;
    }
    if (!o.problem.empty()) {
        log_.engine("movie", "cannot play " + path_ + ": " + o.problem + "; skipping the movie");
        return false;
    }
    decoder_ = std::move(o.decoder);
    clock_ = 0;
    serial_ = 0;
    lastShown_ = 0;
    rgba_.clear();
    width_ = height_ = 0;
    advance(0);  // the first picture is on the screen at once
    return true;
}

void MoviePlayer::advance(double realDt) {
    if (!decoder_) return;
    MovieDecoder& d = *decoder_;
    clock_ += std::max(0.0, realDt);
    // Take every picture that is due; only the last of them is converted
    // when a long frame passes over several. The first shows at once.
    bool due = false, ended = false;
    double dueAt = 0;
    for (;;) {
        double t = 0;
        if (!d.peekNext(t)) {
            ended = true;
            break;
        }
        if (t > clock_ + 1e-9 && (serial_ > 0 || due)) break;
        d.takeNext();
        due = true;
        dueAt = t;
    }
    if (due && d.toRgba(rgba_, width_, height_)) {
        ++serial_;
        lastShown_ = dueAt;
    }
    const double end = std::max(d.duration(), lastShown_ + d.frameSeconds());
    if (ended && clock_ + 1e-9 >= end) stop();
}

void MoviePlayer::stop() {
    pendingOpen_ = false;
    if (opening_.valid()) {
        // What it opens is closed again in its turn; a missing decoder is
        // still said.
        MovieDecoder::Opened o = opening_.get();
        if (!o.noDecoder.empty()) sayNoDecoder(o.noDecoder);
    }
    decoder_.reset();
}

bool MoviePlayer::hostFrame(Engine& engine, double realDt) {
    if (pendingOpen_ || opening_.valid()) {
        if (pendingOpen_ || opening_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            // The game waits as it will while the movie plays.
            for (const PointerEvent& e : engine.input().takePointerEvents()) (void)e;
            engine.input().endFrame();
            return true;
        }
        if (!start(opening_.get())) return false;
        return true;  // the first picture, this frame
    }
    if (!decoder_) return false;
    for (const PointerEvent& e : engine.input().takePointerEvents())
        if (mode_ == MovieControlMode::CancelOnInput && e.action == PointerAction::Down) stop();
    engine.input().endFrame();
    advance(realDt);
    return true;
}

MovieFrame MoviePlayer::currentFrame() const {
    MovieFrame f;
    if (serial_ == 0) return f;
    f.width = width_;
    f.height = height_;
    // Points into the player's own buffer, which the next converted picture overwrites or
    // reallocates; the caller must not keep it past the next advance() or playFullScreenMovie().
    f.rgba = rgba_.data();
    f.serial = serial_;
    return f;
}

}  // namespace eng
