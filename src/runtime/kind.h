// Object kinds: a name, a parent (so a query against a group covers its
// members), a factory, and the kinds its collision handler wants to meet.
// Kinds register themselves with RT_KIND; names resolve once, at start-up.
#pragma once
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace rt {

class Instance;
struct AsyncEvent;
inline constexpr std::size_t kMaxKinds = 512;
using KindId = std::uint16_t;

// Frame handlers that most kinds leave empty. The world's passes over every
// instance skip the kinds that do, without reading the instances at all.
enum Handler : std::uint8_t {
    kOnAsync = 1 << 0,
    kOnBeginStep = 1 << 1,
    kOnStep = 1 << 2,
    kOnEndStep = 1 << 3,
    kOnDrawBegin = 1 << 4,
    kOnDrawGui = 1 << 5,
    kCollides = 1 << 6,  // the kind has kinds to collide with (set when they are resolved)
    kEveryHandler = 0xff,
};

struct KindInfo {
    std::string name;
    std::string parent_name;
    const KindInfo* parent = nullptr;
    KindId id = 0;
    std::function<std::unique_ptr<Instance>()> make;
    std::vector<std::string> collision_names;  // as declared, in order
    std::vector<KindId> collides_with;         // resolved
    std::bitset<kMaxKinds> ancestry;           // this kind and every parent
    std::uint8_t handlers = kEveryHandler;     // the Handler bits the class defines
    bool is(KindId other) const { return ancestry.test(other); }
    bool is(const KindInfo& other) const { return ancestry.test(other.id); }
};

class KindRegistry {
public:
    static KindRegistry& global();
    KindInfo& add(std::string name, std::string parent, std::function<std::unique_ptr<Instance>()> make,
                  std::vector<std::string> collisions);
    // Resolves parents and collision targets; throws std::logic_error on a bad name.
    void finalize();
    const KindInfo* find(std::string_view name) const;
    const KindInfo& get(std::string_view name) const;
    const std::vector<std::unique_ptr<KindInfo>>& all() const { return kinds_; }

private:
    std::vector<std::unique_ptr<KindInfo>> kinds_;
    bool finalized_ = false;
};

// The registered kind of a class, set by RT_KIND.
template <class T>
struct KindOf {
    static inline KindInfo* info = nullptr;
};

template <class T>
const KindInfo& kind_of() {
    return *KindOf<T>::info;
}

// The handlers T (or a class between it and Instance) overrides: one it
// inherits from Instance is named by a pointer to a member of Instance.
template <class T>
constexpr std::uint8_t handlers_of() {
    auto bit = [](bool overridden, Handler h) { return overridden ? static_cast<unsigned>(h) : 0u; };
    using Plain = void (Instance::*)();
    return static_cast<std::uint8_t>(
        bit(!std::is_same_v<decltype(&T::on_async), void (Instance::*)(const AsyncEvent&)>, kOnAsync) |
        bit(!std::is_same_v<decltype(&T::on_begin_step), Plain>, kOnBeginStep) |
        bit(!std::is_same_v<decltype(&T::on_step), Plain>, kOnStep) |
        bit(!std::is_same_v<decltype(&T::on_end_step), Plain>, kOnEndStep) |
        bit(!std::is_same_v<decltype(&T::on_draw_begin), Plain>, kOnDrawBegin) |
        bit(!std::is_same_v<decltype(&T::on_draw_gui), Plain>, kOnDrawGui));
}

template <class T>
struct KindRegistrar {
    KindRegistrar(const char* name, const char* parent, std::vector<std::string> collisions = {}) {
        KindInfo& k = KindRegistry::global().add(
            name, parent, [] { return std::unique_ptr<Instance>(new T()); }, std::move(collisions));
        k.handlers = handlers_of<T>();
        KindOf<T>::info = &k;
    }
};

}  // namespace rt

#define RT_CONCAT_INNER(a, b) a##b
#define RT_CONCAT(a, b) RT_CONCAT_INNER(a, b)
// RT_KIND(Class, "name", "parent" [, {"collision kind", "?optional kind", ...}])
#define RT_KIND(Class, ...) \
    static const ::rt::KindRegistrar<Class> RT_CONCAT(rt_kind_registrar_, __LINE__){__VA_ARGS__};
