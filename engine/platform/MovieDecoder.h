#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

// The video decoder behind MoviePlayer: one open movie, its pictures in
// order with their times. FFmpeg's (MovieDecoder.cpp, its libraries opened
// at run time), or none at all in a build made without it (the CMake
// option TD_MOVIE_DECODER off: NoMovieDecoder.cpp), where every movie is
// skipped as if the libraries were missing.
class MovieDecoder {
public:
    struct Opened {
        std::unique_ptr<MovieDecoder> decoder;
        std::string noDecoder;  // why no movie can play at all (said once a run)
        std::string problem;    // why this file cannot
    };
    // Safe on any thread: the window opens movies on a worker.
    static Opened open(const std::string& path);

    ~MovieDecoder();
    MovieDecoder(const MovieDecoder&) = delete;
    MovieDecoder& operator=(const MovieDecoder&) = delete;

    // The time (seconds from the start) of the next picture, decoded now if
    // need be; false once the movie has no more (or its stream broke).
    bool peekNext(double& seconds);
    // The next picture becomes the one due, for toRgba().
    void takeNext();
    // The picture due, as RGBA rows top first.
    bool toRgba(std::vector<std::uint8_t>& out, int& width, int& height);
    double duration() const;      // of the whole movie; 0 when unknown
    double frameSeconds() const;  // one picture's time

private:
    struct State;
    explicit MovieDecoder(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace eng
