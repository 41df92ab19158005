// Reflection of an instance's typed variables, by name. Used where names come
// from outside (room files, the trace), never in the frame loop.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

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

class VarVisitor {
public:
    virtual ~VarVisitor() = default;
    virtual void var(std::string_view name, double& v) = 0;
    virtual void var(std::string_view name, std::string& v) = 0;
    virtual void var(std::string_view name, Color& v) = 0;
    virtual void var(std::string_view name, Handle& v) = 0;
    virtual void var(std::string_view name, RoomRef& v) = 0;
    virtual void var(std::string_view name, KindRef& v) = 0;
    virtual void var(std::string_view name, bool& v) = 0;
    virtual void var_int(std::string_view name, int& v) = 0;
};

}  // namespace rt
