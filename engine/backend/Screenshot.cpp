#include "engine/backend/Screenshot.h"

#include <stb/stb_image_write.h>

#include <cstring>

#include "engine/backend/GlUtil.h"

namespace eng {

std::vector<std::uint8_t> readFramebuffer(int w, int h) {
    std::vector<std::uint8_t> bottomUp(std::size_t(w) * std::size_t(h) * 3);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<std::uint8_t> out(bottomUp.size());
    const std::size_t row = std::size_t(w) * 3;
    for (int y = 0; y < h; ++y)
        std::memcpy(out.data() + std::size_t(y) * row, bottomUp.data() + std::size_t(h - 1 - y) * row, row);
    return out;
}

bool writePng(const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgb) {
    if (rgb.size() < std::size_t(w) * std::size_t(h) * 3) return false;
    return stbi_write_png(path.c_str(), w, h, 3, rgb.data(), w * 3) != 0;
}

}  // namespace eng
