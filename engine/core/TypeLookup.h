#pragma once

#include <cstddef>
#include <typeinfo>
#include <vector>

namespace eng {

// Where type t is in a list of types, or -1. Within one program a type's
// type_info is one object as a rule, so the addresses are compared first:
// comparing type_infos themselves compares their names, a string compare
// for every other type passed on the way.
inline std::ptrdiff_t findType(const std::vector<const std::type_info*>& types, const std::type_info& t) {
    for (std::size_t i = 0; i < types.size(); ++i)
        if (types[i] == &t) return std::ptrdiff_t(i);
    for (std::size_t i = 0; i < types.size(); ++i)
        if (*types[i] == t) return std::ptrdiff_t(i);
    return -1;
}

}  // namespace eng
