#pragma once

// Numbers as text and back without the locale: std::to_chars/from_chars
// where the standard library has them for floating point, a checked
// printf/strtod round trip where it has them only for integers (the libc++
// of the browser build's toolchain).

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

namespace eng {

// The shortest text that reads back as exactly v.
template <typename T>
std::string shortestText(T v) {
#if defined(__cpp_lib_to_chars)
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
#else
    char buf[64];
    constexpr int kMaxDigits = sizeof(T) == sizeof(float) ? 9 : 17;
    for (int digits = 1; digits <= kMaxDigits; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, double(v));
        if (T(std::strtod(buf, nullptr)) == v) break;
    }
    return buf;
#endif
}

// text as a decimal number, the whole of it; false when it is not one.
inline bool parseDecimal(std::string_view text, double& out) {
#if defined(__cpp_lib_to_chars)
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
#else
    const std::string s(text);
    if (s.empty() || std::isspace((unsigned char)s.front()) || s.front() == '+') return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size();
#endif
}

}  // namespace eng
