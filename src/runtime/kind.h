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
#include <vector>

namespace rt {

class Instance;
inline constexpr std::size_t kMaxKinds = 512;
using KindId = std::uint16_t;

struct KindInfo {
    std::string name;
    std::string parent_name;
    const KindInfo* parent = nullptr;
    KindId id = 0;
    std::function<std::unique_ptr<Instance>()> make;
    std::vector<std::string> collision_names;  // as declared, in order
    std::vector<KindId> collides_with;         // resolved
    std::bitset<kMaxKinds> ancestry;           // this kind and every parent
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

template <class T>
struct KindRegistrar {
    KindRegistrar(const char* name, const char* parent, std::vector<std::string> collisions = {}) {
        KindOf<T>::info = &KindRegistry::global().add(
            name, parent, [] { return std::unique_ptr<Instance>(new T()); }, std::move(collisions));
    }
};

}  // namespace rt

#define RT_CONCAT_INNER(a, b) a##b
#define RT_CONCAT(a, b) RT_CONCAT_INNER(a, b)
// RT_KIND(Class, "name", "parent" [, {"collision kind", "?optional kind", ...}])
#define RT_KIND(Class, ...) \
    static const ::rt::KindRegistrar<Class> RT_CONCAT(rt_kind_registrar_, __LINE__){__VA_ARGS__};
