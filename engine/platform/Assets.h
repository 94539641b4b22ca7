#pragma once

#include <string>
#include <string_view>

namespace eng {

// Where the game's data files live (data/ in the source tree, or the
// installed share folder). Engine::service<Assets>() gives it to scripts.
struct Assets {
    std::string root;
    std::string path(std::string_view relative) const {
        std::string p = root;
        if (!p.empty() && p.back() != '/') p += '/';
        p += relative;
        return p;
    }
};

}  // namespace eng
