// Reflection of an instance's typed variables, by name. Used where names come
// from outside (room files, the trace), never in the frame loop.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "runtime/types.h"

namespace rt {

class Instance;
struct KindInfo;

// A reference to another instance that can tell a destroyed one from a new one.
struct Handle {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;  // 0 never names a live instance
    explicit operator bool() const { return generation != 0; }
    bool operator==(const Handle& o) const { return slot == o.slot && generation == o.generation; }
    bool operator!=(const Handle& o) const { return !(*this == o); }
};

// A room named by index; rooms are stored as their index in the room order.
struct RoomRef {
    int index = -1;
};

// A kind named as a value (e.g. the spawner's `enemy`).
struct KindRef {
    const KindInfo* kind = nullptr;
};

// The types a variable may have. With the mapping below and the three
// readers in var_types.cpp, this is the whole of what a new type touches.
enum class VarType { real, text, color, handle, room, kind, flag, whole };

template <class T>
struct VarTypeOf;  // no entry: not a type a variable may have
#define RT_VAR_TYPE(T, name)                           \
    template <>                                        \
    struct VarTypeOf<T> {                              \
        static constexpr VarType type = VarType::name; \
    };
RT_VAR_TYPE(double, real)
RT_VAR_TYPE(std::string, text)
RT_VAR_TYPE(Color, color)
RT_VAR_TYPE(Handle, handle)
RT_VAR_TYPE(RoomRef, room)
RT_VAR_TYPE(KindRef, kind)
RT_VAR_TYPE(bool, flag)
RT_VAR_TYPE(int, whole)
#undef RT_VAR_TYPE

// One variable as the reflection hands it out: its name, its type and where
// it lives. Every reader works from this one description.
class Var {
public:
    template <class T>
    Var(std::string_view var_name, T& storage)
        : name(var_name), type(VarTypeOf<Stored<T>>::type), storage_(static_cast<Stored<T>*>(&storage)) {}

    std::string_view name;
    VarType type;

    // The storage, when the variable has type T (null otherwise).
    template <class T>
    T* as() const {
        return type == VarTypeOf<T>::type ? static_cast<T*>(storage_) : nullptr;
    }

private:
    // Typed references (Ref<T>) are kept and read as the Handle they are.
    template <class T>
    using Stored = std::conditional_t<std::is_base_of_v<Handle, T>, Handle, T>;

    void* storage_;
};

class VarVisitor {
public:
    virtual ~VarVisitor() = default;
    virtual void visit(const Var& v) = 0;
    template <class T>
    void var(std::string_view name, T& storage) {
        visit(Var(name, storage));
    }
};

}  // namespace rt

// Lists variables whose outside name is their member's name, each named once:
// RT_VARS(v, hsp, vsp, grounded) is v.var("hsp", hsp); v.var("vsp", vsp); ...
// Up to 16 at a time; a longer list is several calls.
#define RT_VARS(visitor, ...) RT_VARS_GLUE(RT_VARS_, RT_VARS_COUNT(__VA_ARGS__))(visitor, __VA_ARGS__)

// --- the machinery of RT_VARS ----------------------------------------------
#define RT_VARS_GLUE(a, b) RT_VARS_GLUE2(a, b)
#define RT_VARS_GLUE2(a, b) a##b
#define RT_VARS_COUNT(...) RT_VARS_NTH(__VA_ARGS__, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0)
#define RT_VARS_NTH(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, n, ...) n
#define RT_VARS_1(v, a) (v).var(#a, a);
#define RT_VARS_2(v, a, ...) RT_VARS_1(v, a) RT_VARS_1(v, __VA_ARGS__)
#define RT_VARS_3(v, a, ...) RT_VARS_1(v, a) RT_VARS_2(v, __VA_ARGS__)
#define RT_VARS_4(v, a, ...) RT_VARS_1(v, a) RT_VARS_3(v, __VA_ARGS__)
#define RT_VARS_5(v, a, ...) RT_VARS_1(v, a) RT_VARS_4(v, __VA_ARGS__)
#define RT_VARS_6(v, a, ...) RT_VARS_1(v, a) RT_VARS_5(v, __VA_ARGS__)
#define RT_VARS_7(v, a, ...) RT_VARS_1(v, a) RT_VARS_6(v, __VA_ARGS__)
#define RT_VARS_8(v, a, ...) RT_VARS_1(v, a) RT_VARS_7(v, __VA_ARGS__)
#define RT_VARS_9(v, a, ...) RT_VARS_1(v, a) RT_VARS_8(v, __VA_ARGS__)
#define RT_VARS_10(v, a, ...) RT_VARS_1(v, a) RT_VARS_9(v, __VA_ARGS__)
#define RT_VARS_11(v, a, ...) RT_VARS_1(v, a) RT_VARS_10(v, __VA_ARGS__)
#define RT_VARS_12(v, a, ...) RT_VARS_1(v, a) RT_VARS_11(v, __VA_ARGS__)
#define RT_VARS_13(v, a, ...) RT_VARS_1(v, a) RT_VARS_12(v, __VA_ARGS__)
#define RT_VARS_14(v, a, ...) RT_VARS_1(v, a) RT_VARS_13(v, __VA_ARGS__)
#define RT_VARS_15(v, a, ...) RT_VARS_1(v, a) RT_VARS_14(v, __VA_ARGS__)
#define RT_VARS_16(v, a, ...) RT_VARS_1(v, a) RT_VARS_15(v, __VA_ARGS__)
