#include "engine/backend/Screenshot.h"

#ifdef __EMSCRIPTEN__
// The browser build has no libstb to hold the writer: it is compiled here.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#endif
#include <stb/stb_image_write.h>

#include <cstring>

#include "engine/backend/GlUtil.h"

namespace eng {

std::vector<std::uint8_t> readFramebuffer(int w, int h) {
    // RGBA, the one format OpenGL ES always reads back.
    std::vector<std::uint8_t> bottomUp(std::size_t(w) * std::size_t(h) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<std::uint8_t> out(std::size_t(w) * std::size_t(h) * 3);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* src = bottomUp.data() + std::size_t(h - 1 - y) * std::size_t(w) * 4;
        std::uint8_t* dst = out.data() + std::size_t(y) * std::size_t(w) * 3;
        for (int x = 0; x < w; ++x) std::memcpy(dst + x * 3, src + x * 4, 3);
    }
    return out;
}

bool writePng(const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgb) {
    if (rgb.size() < std::size_t(w) * std::size_t(h) * 3) return false;
    return stbi_write_png(path.c_str(), w, h, 3, rgb.data(), w * 3) != 0;
}

}  // namespace eng
