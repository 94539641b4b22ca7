#include "engine/platform/MovieDecoder.h"

namespace eng {

// A build without a movie decoder (TD_MOVIE_DECODER off, as the browser's):
// no FFmpeg headers needed, and every movie is skipped with one log line.
struct MovieDecoder::State {};

MovieDecoder::MovieDecoder(std::unique_ptr<State> state) : state_(std::move(state)) {}
MovieDecoder::~MovieDecoder() = default;

MovieDecoder::Opened MovieDecoder::open(const std::string&) {
    Opened o;
    o.noDecoder = "no clip decoder in this build";
    return o;
}

bool MovieDecoder::peekNext(double&) { return false; }
void MovieDecoder::takeNext() {}
bool MovieDecoder::toRgba(std::vector<std::uint8_t>&, int&, int&) { return false; }
double MovieDecoder::duration() const { return 0; }
double MovieDecoder::frameSeconds() const { return 0; }

}  // namespace eng
