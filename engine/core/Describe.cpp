/*
 * Gives the fields and values that describe() hands out their text form and their typed reads and
 * writes. A FieldRef carries an untyped pointer, and its kind alone picks the type that get() and
 * set() cast it to, so the two must agree. get() copies the variable into a Value, which
 * valueToString() can print, and set() stores a Value back if the kind accepts it.
 */
#include "engine/core/Describe.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/core/Numbers.h"

namespace eng {

namespace {
std::string shortNumber(double v) {
    // Whole numbers below 1e15 print as plain digits, 1000000.0 as 1000000, and fit buf with room
    // for a sign.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", v);
        return buf;
    }
    return shortestText(v);
}
}  // namespace

std::string valueToString(const Value& v) {
    struct V {
        std::string operator()(std::monostate) const { return "none"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(float f) const { return shortestText(f); }
        std::string operator()(double d) const { return shortNumber(d); }
        std::string operator()(const std::string& s) const { return s; }
    };
    return std::visit(V{}, v);
}

// ptr is read without a null check, so a scalar ref must point at a live variable. Vec2 and Vec3
// give monostate too.
Value FieldRef::get() const {
    switch (kind) {
    case Kind::Bool: return *static_cast<bool*>(ptr);
    case Kind::Int: return *static_cast<int*>(ptr);
    case Kind::Float: return *static_cast<float*>(ptr);
    case Kind::Double: return *static_cast<double*>(ptr);
    case Kind::String: return *static_cast<std::string*>(ptr);
    default: return std::monostate{};
    }
}

bool FieldRef::set(const Value& v) const {
    if (readOnly || !ptr) return false;
    // Float and Double fields take any of the three number types; a bool or string is refused, not
    // converted.
    auto asDouble = [&v](double& out) {
        if (auto* i = std::get_if<int>(&v)) { out = *i; return true; }
        if (auto* f = std::get_if<float>(&v)) { out = *f; return true; }
        if (auto* d = std::get_if<double>(&v)) { out = *d; return true; }
        return false;
    };
    double d = 0;
    switch (kind) {
    case Kind::Bool:
        if (auto* b = std::get_if<bool>(&v)) { *static_cast<bool*>(ptr) = *b; return true; }
        return false;
    case Kind::Int:
        // No narrowing: 2.0 sent to an Int field returns false and leaves it unchanged.
        if (auto* i = std::get_if<int>(&v)) { *static_cast<int*>(ptr) = *i; return true; }
        return false;
    case Kind::Float:
        if (!asDouble(d)) return false;
        *static_cast<float*>(ptr) = float(d);
        return true;
    case Kind::Double:
        if (!asDouble(d)) return false;
        *static_cast<double*>(ptr) = d;
        return true;
    case Kind::String:
        if (auto* s = std::get_if<std::string>(&v)) { *static_cast<std::string*>(ptr) = *s; return true; }
        return false;
    default: return false;
    }
}

void Describer::opInt(std::string_view n, std::function<void(int)> fn) {
    op(n, std::function<void(const Value&)>([fn = std::move(fn)](const Value& v) {
        // Looser than set(): 2.9 is cut to 2, and a bool, string or empty Value still calls fn,
        // with 0.
        if (auto* i = std::get_if<int>(&v)) fn(*i);
        else if (auto* f = std::get_if<float>(&v)) fn(int(*f));
        else if (auto* d = std::get_if<double>(&v)) fn(int(*d));
        else fn(0);
    }));
}

}  // namespace eng
