#include "engine/backend/RasterCache.h"

#include <SDL2/SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>

namespace eng {

namespace fs = std::filesystem;

namespace {

// The file: this header, then the pixels. Little-endian, as the machines
// that read it are the ones that wrote it.
constexpr char kMagic[8] = {'T', 'D', 'U', 'I', 'R', 'A', 'S', 'T'};
constexpr std::uint32_t kFormat = 1;  // of this file; raise it when what rasterise() stores changes
struct Header {
    char magic[8];
    std::uint32_t format;
    std::uint32_t rasteriser;  // SDL_image's version, which draws the SVGs
    std::uint32_t svgLength, svgCrc, svgAdler;
    std::uint32_t width, height;
    std::uint32_t pixelsCrc;
};
static_assert(sizeof(Header) == 40);

constexpr int kMaxSide = 4096;

std::uint32_t rasteriserVersion() {
    const SDL_version* v = IMG_Linked_Version();
    return std::uint32_t(v->major) << 16 | std::uint32_t(v->minor) << 8 | std::uint32_t(v->patch);
}

std::uint32_t crcOf(const void* data, std::size_t n) {
    return std::uint32_t(crc32_z(0, static_cast<const Bytef*>(data), n));
}

Header headerFor(std::string_view svg, int w, int h) {
    Header hd{};
    std::memcpy(hd.magic, kMagic, sizeof kMagic);
    hd.format = kFormat;
    hd.rasteriser = rasteriserVersion();
    hd.svgLength = std::uint32_t(svg.size());
    hd.svgCrc = crcOf(svg.data(), svg.size());
    hd.svgAdler = std::uint32_t(adler32_z(1, reinterpret_cast<const Bytef*>(svg.data()), svg.size()));
    hd.width = std::uint32_t(w);
    hd.height = std::uint32_t(h);
    return hd;
}

}  // namespace

RasterCache::RasterCache(Log& log, std::string dir) : log_(log), dir_(std::move(dir)) {}

std::string RasterCache::defaultDir() {
    if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x) return std::string(x) + "/transit-driver/ui";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.cache/transit-driver/ui";
    return {};
}

std::string RasterCache::path(const std::string& name, int w, int h) const {
    // Art names may hold folders: one flat folder of files here.
    std::string flat = name;
    for (char& c : flat)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')) c = '_';
    return dir_ + "/" + flat + "-" + std::to_string(w) + "x" + std::to_string(h) + ".raster";
}

RasterCache::Pixels RasterCache::read(const std::string& name, std::string_view svg, int w, int h) {
    if (dir_.empty() || w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return {};
    const std::size_t bytes = std::size_t(w) * std::size_t(h) * 4;
    const std::string file = path(name, w, h);
    auto damaged = [&](const std::string& why) {
        if (!damagedSaid_)
            log_.engine("render", "the UI raster cache file " + file + " " + why + "; drawn from its SVG again");
        damagedSaid_ = true;
        return Pixels{};
    };
    // Never blocks on what is not a regular file (a pipe put in its place).
    // Read, not mapped: a file cut or a disk failing meanwhile is an error
    // to report, where a mapped page would kill the game.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT ? Pixels{} : damaged(std::string("cannot be read: ") + std::strerror(errno));
    struct stat sb {};
    const bool regular = ::fstat(fd, &sb) == 0 && S_ISREG(sb.st_mode);
    const std::size_t length = regular ? std::size_t(sb.st_size) : 0;
    Pixels px;
    std::size_t got = 0;
    int readError = 0;
    if (regular && length >= sizeof(Header) && length <= sizeof(Header) + bytes) {
        px.bytes_ = std::make_unique_for_overwrite<std::uint8_t[]>(length);
        while (got < length) {
            const ssize_t n = ::read(fd, px.bytes_.get() + got, length - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                readError = n < 0 ? errno : 0;
                break;
            }
            got += std::size_t(n);
        }
    }
    ::close(fd);
    if (!regular) return damaged("is not a regular file");
    if (readError) return damaged(std::string("cannot be read: ") + std::strerror(readError));
    if (length > sizeof(Header) + bytes) return damaged("is longer than its raster");
    if (length < sizeof(Header) || got < sizeof(Header)) return damaged("is cut short");
    Header head;
    std::memcpy(&head, px.bytes_.get(), sizeof head);
    if (std::memcmp(head.magic, kMagic, sizeof kMagic) != 0) return damaged("is not a raster of this game");
    // Of other art, a changed one, or another rasteriser: drawn again, and the file replaced.
    const Header want = headerFor(svg, w, h);
    if (head.format != want.format || head.rasteriser != want.rasteriser || head.svgLength != want.svgLength ||
        head.svgCrc != want.svgCrc || head.svgAdler != want.svgAdler || head.width != want.width ||
        head.height != want.height)
        return {};
    if (got != sizeof(Header) + bytes) return damaged("is cut short");
    px.offset_ = sizeof(Header);
    px.size_ = bytes;
    if (crcOf(px.data(), bytes) != head.pixelsCrc) return damaged("fails its checksum");
    ++hits_;
    return px;
}

void RasterCache::write(const std::string& name, std::string_view svg, int w, int h,
                        const std::vector<std::uint8_t>& pixels) {
    if (dir_.empty() || !writable_ || w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return;
    if (pixels.size() != std::size_t(w) * std::size_t(h) * 4) return;
    auto cannot = [&](const std::string& why) {
        writable_ = false;
        if (!unwritableSaid_)
            log_.engine("render", "cannot keep the UI's rasters in " + dir_ + " (" + why +
                                      "); they are drawn from their SVGs at each start");
        unwritableSaid_ = true;
    };
    std::error_code ec;
    fs::create_directories(dir_, ec);
    if (ec) return cannot(ec.message());
    Header hd = headerFor(svg, w, h);
    hd.pixelsCrc = crcOf(pixels.data(), pixels.size());
    // A name of this process's own, renamed into place once whole: another
    // copy reading or writing the same raster meanwhile sees the old file or
    // the new one, never a part.
    static std::atomic<unsigned> serial{0};
    const std::string file = path(name, w, h);
    const std::string tmp = file + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(serial++);
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&hd), sizeof hd);
        out.write(reinterpret_cast<const char*>(pixels.data()), std::streamsize(pixels.size()));
        out.close();
        if (!out) {
            fs::remove(tmp, ec);
            return cannot("cannot write " + tmp);
        }
    }
    fs::rename(tmp, file, ec);
    if (ec) {
        fs::remove(tmp, ec);
        cannot(ec.message());
    }
}

}  // namespace eng
