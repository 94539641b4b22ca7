#include "engine/platform/MovieDecoder.h"

#include <dlfcn.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace eng {

namespace {

// FFmpeg's libraries are opened when the first movie plays, not linked:
// they and what they pull in are most of what a start would load, for one
// three-second clip. The names carry the major versions of the headers
// built against, so the structures read here are the ones they were.
#define TD_SONAME(lib, major) "lib" lib ".so." AV_STRINGIFY(major)
#define TD_MOVIE_FUNCTIONS(X)                                                              \
    X(avformat, avformat_open_input) X(avformat, avformat_find_stream_info)                \
    X(avformat, av_find_best_stream) X(avformat, avformat_close_input)                     \
    X(avformat, av_read_frame) X(avformat, av_guess_frame_rate)                            \
    X(avcodec, avcodec_alloc_context3) X(avcodec, avcodec_parameters_to_context)           \
    X(avcodec, avcodec_open2) X(avcodec, avcodec_free_context)                             \
    X(avcodec, avcodec_receive_frame) X(avcodec, avcodec_send_packet)                      \
    X(avcodec, av_packet_alloc) X(avcodec, av_packet_free) X(avcodec, av_packet_unref)     \
    X(avutil, av_strerror) X(avutil, av_frame_alloc) X(avutil, av_frame_free)              \
    X(avutil, av_frame_unref) X(avutil, av_frame_move_ref)                                 \
    X(swscale, sws_getCachedContext) X(swscale, sws_freeContext) X(swscale, sws_scale)

struct Av {
#define TD_POINTER(lib, fn) decltype(&::fn) fn = nullptr;
    TD_MOVIE_FUNCTIONS(TD_POINTER)
#undef TD_POINTER
};

std::string avError(const Av& av, int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av.av_strerror(code, buf, sizeof buf);
    return buf;
}

// The libraries while a movie plays: opened for it and closed after it, so
// the rest of the run does not carry them (some 20 MB with what they pull in).
struct Libraries : Av {
    struct Lib {
        const char* name;
        void* handle = nullptr;
    };
    Lib libs[4] = {{TD_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR)},
                   {TD_SONAME("swscale", LIBSWSCALE_VERSION_MAJOR)},
                   {TD_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR)},
                   {TD_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR)}};

    // Empty when every function is there, else what is missing.
    std::string open() {
        for (Lib& l : libs) {
            l.handle = dlopen(l.name, RTLD_NOW | RTLD_LOCAL);
            if (!l.handle) return std::string("cannot load ") + l.name;
        }
        auto handle = [this](std::string_view lib) {
            for (const Lib& l : libs)
                if (std::string_view(l.name).substr(3, lib.size()) == lib && l.name[3 + lib.size()] == '.')
                    return l.handle;
            return static_cast<void*>(nullptr);
        };
#define TD_LOOKUP(lib, fn)                                                  \
    fn = reinterpret_cast<decltype(&::fn)>(dlsym(handle(#lib), #fn));       \
    if (!fn) return std::string("no ") + #fn + " in lib" #lib;
        TD_MOVIE_FUNCTIONS(TD_LOOKUP)
#undef TD_LOOKUP
        return {};
    }
    ~Libraries() {
#if !defined(__SANITIZE_ADDRESS__)
        for (int i = 3; i >= 0; --i)
            if (libs[i].handle) dlclose(libs[i].handle);
#endif
        // (Under the leak checker they stay: what they allocate for
        // themselves as they load would be reported once they are gone.)
    }
};

// One open movie: the container, the video decoder, the next decoded
// picture waiting for its time, and the converter to RGBA.
struct Decoder {
    explicit Decoder(const Av& libraries) : av(libraries) {}
    const Av& av;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* sws = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* next = nullptr;  // decoded, waiting for its time
    AVFrame* due = nullptr;   // the latest picture whose time has come
    int stream = -1;
    double timeBase = 0;
    double frameSeconds = 1.0 / 30.0;
    double duration = 0;    // of the whole movie
    int decoded = 0;
    bool haveNext = false;
    bool drained = false;   // the decoder has given its last picture
    bool flushing = false;  // the container has given its last packet

    ~Decoder() {
        av.sws_freeContext(sws);
        av.av_frame_free(&next);
        av.av_frame_free(&due);
        av.av_packet_free(&packet);
        av.avcodec_free_context(&codec);
        av.avformat_close_input(&format);
    }

    // Opens path; on failure returns the reason.
    std::string open(const std::string& path) {
        int rc = av.avformat_open_input(&format, path.c_str(), nullptr, nullptr);
        if (rc < 0) return avError(av, rc);
        if ((rc = av.avformat_find_stream_info(format, nullptr)) < 0) return avError(av, rc);
        const AVCodec* dec = nullptr;
        stream = av.av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &dec, 0);
        if (stream < 0 || !dec) return "no video stream";
        AVStream* s = format->streams[stream];
        codec = av.avcodec_alloc_context3(dec);
        if (!codec) return "out of memory";
        if ((rc = av.avcodec_parameters_to_context(codec, s->codecpar)) < 0) return avError(av, rc);
        if ((rc = av.avcodec_open2(codec, dec, nullptr)) < 0) return avError(av, rc);
        if (codec->width <= 0 || codec->height <= 0 || codec->width > 8192 || codec->height > 8192)
            return "unusable picture size";
        timeBase = av_q2d(s->time_base);
        AVRational rate = av.av_guess_frame_rate(format, s, nullptr);
        if (rate.num > 0 && rate.den > 0) frameSeconds = av_q2d(av_inv_q(rate));
        if (s->duration != AV_NOPTS_VALUE) duration = double(s->duration) * timeBase;
        else if (format->duration != AV_NOPTS_VALUE) duration = double(format->duration) / AV_TIME_BASE;
        packet = av.av_packet_alloc();
        next = av.av_frame_alloc();
        due = av.av_frame_alloc();
        if (!packet || !next || !due) return "out of memory";
        return {};
    }

    double seconds(const AVFrame* f) const {
        if (f->best_effort_timestamp == AV_NOPTS_VALUE) return decoded * frameSeconds;
        const AVStream* s = format->streams[stream];
        const std::int64_t start = s->start_time == AV_NOPTS_VALUE ? 0 : s->start_time;
        return double(f->best_effort_timestamp - start) * timeBase;
    }

    // Decodes the next picture into `next`; false at the end (or on a
    // broken stream, which ends the movie there).
    bool decodeNext() {
        while (!drained) {
            int rc = av.avcodec_receive_frame(codec, next);
            if (rc == 0) {
                ++decoded;
                return true;
            }
            if (rc == AVERROR_EOF) break;
            if (rc != AVERROR(EAGAIN)) break;
            if (flushing) break;
            rc = av.av_read_frame(format, packet);
            if (rc < 0) {
                flushing = true;
                av.avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (packet->stream_index == stream) av.avcodec_send_packet(codec, packet);
            av.av_packet_unref(packet);
        }
        drained = true;
        return false;
    }

    bool toRgba(const AVFrame* f, std::vector<std::uint8_t>& out, int& w, int& h) {
        w = f->width;
        h = f->height;
        sws = av.sws_getCachedContext(sws, w, h, AVPixelFormat(f->format), w, h, AV_PIX_FMT_RGBA, SWS_BILINEAR,
                                   nullptr, nullptr, nullptr);
        if (!sws) return false;
        out.resize(std::size_t(w) * std::size_t(h) * 4);
        std::uint8_t* dst[4] = {out.data(), nullptr, nullptr, nullptr};
        int stride[4] = {w * 4, 0, 0, 0};
        av.sws_scale(sws, f->data, f->linesize, 0, h, dst, stride);
        return true;
    }
};

}  // namespace

struct MovieDecoder::State {
    std::unique_ptr<Libraries> libraries;  // before the decoder: it goes first
    std::unique_ptr<Decoder> decoder;
};

MovieDecoder::MovieDecoder(std::unique_ptr<State> state) : state_(std::move(state)) {}
MovieDecoder::~MovieDecoder() = default;

MovieDecoder::Opened MovieDecoder::open(const std::string& path) {
    Opened o;
    auto libs = std::make_unique<Libraries>();
    o.noDecoder = libs->open();
    if (!o.noDecoder.empty()) return o;
    auto d = std::make_unique<Decoder>(*libs);
    o.problem = d->open(path);
    if (!o.problem.empty()) return o;  // d goes before libs
    auto s = std::make_unique<State>();
    s->libraries = std::move(libs);
    s->decoder = std::move(d);
    o.decoder.reset(new MovieDecoder(std::move(s)));
    return o;
}

bool MovieDecoder::peekNext(double& seconds) {
    Decoder& d = *state_->decoder;
    if (!d.haveNext) d.haveNext = d.decodeNext();
    if (!d.haveNext) return false;
    seconds = d.seconds(d.next);
    return true;
}

void MovieDecoder::takeNext() {
    Decoder& d = *state_->decoder;
    d.av.av_frame_unref(d.due);
    d.av.av_frame_move_ref(d.due, d.next);
    d.haveNext = false;
}

bool MovieDecoder::toRgba(std::vector<std::uint8_t>& out, int& width, int& height) {
    return state_->decoder->toRgba(state_->decoder->due, out, width, height);
}

double MovieDecoder::duration() const { return state_->decoder->duration; }
double MovieDecoder::frameSeconds() const { return state_->decoder->frameSeconds; }

}  // namespace eng
