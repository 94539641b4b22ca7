#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace eng {

// The UI's rasterised vector art kept on disk between starts, so a start
// reads the menu's pictures instead of drawing them from their SVGs again.
// One file a raster, keyed by the art's text (its checksums and length), the
// raster's size and the rasteriser's version; its pixels carry a checksum.
// A file that is short, too long or fails its checksum is reported once and
// drawn again; one of other art or another rasteriser is just drawn again.
// Files are written whole under a name of their own and renamed into place,
// so two copies of the game running at once never read half a file.
class RasterCache {
public:
    // dir empty: nothing is read or written.
    RasterCache(Log& log, std::string dir);

    // The cache folder of this user: $XDG_CACHE_HOME/transit-driver/ui, else
    // ~/.cache/transit-driver/ui; empty where there is none (a browser).
    static std::string defaultDir();

    // A raster read back.
    class Pixels {
    public:
        const std::uint8_t* data() const { return bytes_ ? bytes_.get() + offset_ : nullptr; }
        std::size_t size() const { return size_; }
        explicit operator bool() const { return bytes_ != nullptr; }

    private:
        std::unique_ptr<std::uint8_t[]> bytes_;  // the whole file
        std::size_t offset_ = 0, size_ = 0;
        friend class RasterCache;
    };

    // The pixels (w x h RGBA) of art name drawn from svg at w x h, if a
    // sound file holds them; empty otherwise.
    Pixels read(const std::string& name, std::string_view svg, int w, int h);
    void write(const std::string& name, std::string_view svg, int w, int h, const std::vector<std::uint8_t>& pixels);

    const std::string& dir() const { return dir_; }
    std::uint64_t hits() const { return hits_; }

private:
    std::string path(const std::string& name, int w, int h) const;

    Log& log_;
    std::string dir_;
    bool damagedSaid_ = false, unwritableSaid_ = false, writable_ = true;
    std::uint64_t hits_ = 0;
};

#ifdef __EMSCRIPTEN__
// A browser has no such folder (RasterCache.cpp is the desktop's): every
// raster is drawn.
inline RasterCache::RasterCache(Log& log, std::string) : log_(log) {}
inline std::string RasterCache::defaultDir() { return {}; }
inline RasterCache::Pixels RasterCache::read(const std::string&, std::string_view, int, int) { return {}; }
inline void RasterCache::write(const std::string&, std::string_view, int, int, const std::vector<std::uint8_t>&) {}
#endif

}  // namespace eng
