#pragma once

#include <cstddef>
#include <memory>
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

// Services of an engine (EngineSystem) or of a scene (SceneSystem), one of
// each type, made the first time they are asked for with their owner as the
// constructor's argument, kept in the order they came (the frame runs them
// in that order) and destroyed with the registry.
template <class Base>
class SystemRegistry {
public:
    template <class S, class Owner>
    S& get(Owner& owner) {
        if (S* s = find<S>()) return *s;
        auto made = std::make_unique<S>(owner);
        S& ref = *made;
        systems_.push_back(std::move(made));
        types_.push_back(&typeid(S));
        return ref;
    }

    template <class S>
    S* find() const {
        const std::ptrdiff_t i = findType(types_, typeid(S));
        return i < 0 ? nullptr : static_cast<S*>(systems_[std::size_t(i)].get());
    }

    // In the order they came. A system made while the list is walked comes
    // at its end: walk it by index.
    const std::vector<std::unique_ptr<Base>>& all() const { return systems_; }

    void clear() {
        systems_.clear();
        types_.clear();
    }

private:
    std::vector<std::unique_ptr<Base>> systems_;
    std::vector<const std::type_info*> types_;
};

}  // namespace eng
