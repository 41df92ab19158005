/*
 * Collects kinds as they register and turns their names into ids and pointers. add() stores names
 * only, since a parent or target may register later; finalize() then sorts, numbers and links the
 * kinds and fills the ancestry bits that is() tests. Until it has run, those fields hold only
 * defaults.
 */
#include "runtime/kind.h"

#include <algorithm>
#include <stdexcept>

namespace rt {

KindRegistry& KindRegistry::global() {
    static KindRegistry registry;
    return registry;
}

KindInfo& KindRegistry::add(std::string name, std::string parent, std::function<std::unique_ptr<Instance>()> make,
                            std::vector<std::string> collisions) {
    if (find(name)) throw std::logic_error("kind '" + name + "' registered twice");
    auto info = std::make_unique<KindInfo>();
    info->name = std::move(name);
    info->parent_name = std::move(parent);
    info->make = std::move(make);
    info->collision_names = std::move(collisions);
    // Each KindInfo has its own allocation, so the reference returned below, whose address
    // KindRegistrar keeps, survives vector growth and sorting.
    kinds_.push_back(std::move(info));
    finalized_ = false;
    return *kinds_.back();
}

void KindRegistry::finalize() {
    if (finalized_) return;
    // Static registration runs in an unspecified order; sort so ids never depend on it.
    std::sort(kinds_.begin(), kinds_.end(), [](const auto& a, const auto& b) { return a->name < b->name; });
    if (kinds_.size() > kMaxKinds) throw std::logic_error("too many kinds");
    for (std::size_t i = 0; i < kinds_.size(); ++i) kinds_[i]->id = static_cast<KindId>(i);
    for (auto& k : kinds_) {
        k->parent = k->parent_name.empty() ? nullptr : &get(k->parent_name);
        k->collides_with.clear();
        for (const auto& c : k->collision_names) {
            // "?name" meets a kind that may not be part of the game: skipped when absent.
            if (!c.empty() && c[0] == '?') {
                if (const KindInfo* opt = find(std::string_view(c).substr(1))) k->collides_with.push_back(opt->id);
                continue;
            }
            k->collides_with.push_back(get(c).id);
        }
        // handlers_of() never sets kCollides; it follows the resolved list, so a kind whose only
        // target is an absent "?name" ends without it.
        if (k->collides_with.empty()) k->handlers &= static_cast<std::uint8_t>(~kCollides);
        else k->handlers |= kCollides;
    }
    // A second pass, because the walk needs every parent pointer set above. A chain may hold 64
    // kinds, itself included; a cycle never reaches null and trips that limit.
    for (auto& k : kinds_) {
        k->ancestry.reset();
        int depth = 0;
        for (const KindInfo* p = k.get(); p; p = p->parent) {
            if (++depth > 64) throw std::logic_error("kind '" + k->name + "' has a parent cycle");
            k->ancestry.set(p->id);
        }
    }
    finalized_ = true;
}

const KindInfo* KindRegistry::find(std::string_view name) const {
    for (const auto& k : kinds_)
        if (k->name == name) return k.get();
    return nullptr;
}

const KindInfo& KindRegistry::get(std::string_view name) const {
    if (const KindInfo* k = find(name)) return *k;
    throw std::logic_error("unknown kind '" + std::string(name) + "'");
}

}  // namespace rt
