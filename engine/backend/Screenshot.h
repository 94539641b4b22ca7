#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// The window's last drawn frame as RGB bytes, top row first.
std::vector<std::uint8_t> readFramebuffer(int w, int h);
// Writes RGB bytes (top row first) as a PNG; false when the file cannot be written.
bool writePng(const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgb);

}  // namespace eng
