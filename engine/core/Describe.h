#pragma once

// Scene scripts list their public fields and operations in describe(), under
// the names a designer sees. UI controls bind to operations by name; the
// scenario runner, the tests and the inspector address state through it.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "engine/core/Math.h"

namespace eng {

class GameObject;
class Component;

// An argument of a bound operation, or a scalar read through describe().
using Value = std::variant<std::monostate, bool, int, float, double, std::string>;

std::string valueToString(const Value& v);

// A field as describe() hands it out: its kind and where it lives, or (for
// an object or component reference) how to read what it points at.
struct FieldRef {
    enum class Kind { Bool, Int, Float, Double, String, Vec2, Vec3, Object, Component };
    explicit FieldRef(Kind k, void* p = nullptr) : kind(k), ptr(p) {}
    Kind kind;
    void* ptr = nullptr;  // the variable for scalar kinds
    // For Object and Component kinds: what the field currently references.
    std::function<GameObject*()> object;
    std::function<Component*()> component;
    bool readOnly = false;

    bool isScalar() const { return kind != Kind::Object && kind != Kind::Component; }
    Value get() const;              // scalars only; monostate otherwise
    bool set(const Value& v) const;  // false when the kind does not take v
};

// What a script's describe() talks to: it calls field() for each public
// field and op() for each operation, under the names the scenes and the
// scenarios use. Finders (below), the inspector, the scenario runner and
// the bindings of UI controls are Describers.
class Describer {
public:
    virtual ~Describer() = default;

    virtual void field(std::string_view name, FieldRef ref) = 0;
    virtual void op(std::string_view name, std::function<void(const Value&)> fn) = 0;

    void field(std::string_view n, bool& v) { field(n, FieldRef{FieldRef::Kind::Bool, &v}); }
    void field(std::string_view n, int& v) { field(n, FieldRef{FieldRef::Kind::Int, &v}); }
    void field(std::string_view n, float& v) { field(n, FieldRef{FieldRef::Kind::Float, &v}); }
    void field(std::string_view n, double& v) { field(n, FieldRef{FieldRef::Kind::Double, &v}); }
    void field(std::string_view n, std::string& v) { field(n, FieldRef{FieldRef::Kind::String, &v}); }
    void field(std::string_view n, vec2& v) { field(n, FieldRef{FieldRef::Kind::Vec2, &v}); }
    void field(std::string_view n, vec3& v) { field(n, FieldRef{FieldRef::Kind::Vec3, &v}); }
    void field(std::string_view n, GameObject*& v) {
        FieldRef r{FieldRef::Kind::Object};
        r.object = [&v] { return v; };
        field(n, std::move(r));
    }
    template <class T>
        requires std::is_base_of_v<Component, T>
    void field(std::string_view n, T*& v);  // defined in Component.h

    // A working value that scripts and the inspector read but do not write.
    void readOnly(std::string_view n, bool& v) { field(n, readOnlyRef(FieldRef::Kind::Bool, &v)); }
    void readOnly(std::string_view n, int& v) { field(n, readOnlyRef(FieldRef::Kind::Int, &v)); }
    void readOnly(std::string_view n, float& v) { field(n, readOnlyRef(FieldRef::Kind::Float, &v)); }

    // Operations without an argument, with an int, or with any Value.
    void op(std::string_view n, std::function<void()> fn) {
        op(n, std::function<void(const Value&)>([fn = std::move(fn)](const Value&) { fn(); }));
    }
    void opInt(std::string_view n, std::function<void(int)> fn);

private:
    static FieldRef readOnlyRef(FieldRef::Kind k, void* p) {
        FieldRef r(k, p);
        r.readOnly = true;
        return r;
    }
};

// Finds one field or operation by name through a describe() call.
struct FieldFinder : Describer {
    explicit FieldFinder(std::string_view wanted) : name(wanted) {}
    void field(std::string_view n, FieldRef ref) override {
        if (!found && n == name) { found = true; result = std::move(ref); }
    }
    void op(std::string_view, std::function<void(const Value&)>) override {}
    using Describer::field;
    using Describer::op;
    std::string_view name;
    bool found = false;
    FieldRef result{FieldRef::Kind::Int};
};

// Finds one operation by name through a describe() call.
struct OpFinder : Describer {
    explicit OpFinder(std::string_view wanted) : name(wanted) {}
    void field(std::string_view, FieldRef) override {}
    void op(std::string_view n, std::function<void(const Value&)> fn) override {
        if (!result && n == name) result = std::move(fn);
    }
    using Describer::field;
    using Describer::op;
    std::string_view name;
    std::function<void(const Value&)> result;
};

}  // namespace eng
