// The storage under an INI store: each section's keys and values in one
// character buffer, found through an open-addressing index of positions.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>

#include "runtime/ini.h"

namespace rt {
namespace {

// Offsets inside a section are 32-bit; this keeps them valid.
constexpr std::size_t kMaxSectionText = UINT32_MAX - 1;
constexpr std::size_t kMaxEntries = UINT32_MAX - 2;
// A new key that walks this far through the index means its keys cluster.
constexpr std::size_t kLongProbe = 64;

}  // namespace

std::uint32_t IniFile::Index::hash_name(std::string_view s) {
    std::uint32_t h = 2166136261u;
    for (const char c : s) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    // FNV alone mixes the low bits of short keys poorly.
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}

// Frame numbers hash to themselves, so a recording's keys 1..N sit in
// consecutive cells and both filling and reading the index walk memory in
// order. A section whose keys turn this into long probe runs switches to
// hash_name for all keys (see Section::put).
std::uint32_t IniFile::Index::hash_key(std::string_view key) {
    if (key.empty() || key.size() > 9 || key[0] < '1' || key[0] > '9') return hash_name(key);
    std::uint32_t number = 0;
    for (const char c : key) {
        if (c < '0' || c > '9') return hash_name(key);
        number = number * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return number;
}

// ---------------------------------------------------------------- Index ---

void IniFile::Index::insert_at(std::size_t cell, std::uint32_t hash, std::uint32_t position) {
    cells_[cell] = (std::uint64_t{hash} << 32) | (std::uint64_t{position} + 1);
    ++filled_;
}

void IniFile::Index::insert(std::uint32_t hash, std::uint32_t position) {
    if ((filled_ + 1) * 2 > cells_.size()) resize(std::max<std::size_t>(16, cells_.size() * 2));
    insert_at(free_cell(hash), hash, position);
}

std::size_t IniFile::Index::free_cell(std::uint32_t hash) const {
    const std::size_t mask = cells_.size() - 1;
    std::size_t i = hash & mask;
    while (cells_[i] != 0) i = (i + 1) & mask;
    return i;
}

void IniFile::Index::reserve(std::size_t entries) {
    std::size_t cells = 16;
    while (cells < 2 * entries) cells *= 2;
    if (cells > cells_.size()) resize(cells);
}

void IniFile::Index::resize(std::size_t cell_count) {
    std::vector<std::uint64_t> old(cell_count, 0);
    old.swap(cells_);
    for (const std::uint64_t cell : old) {
        if (cell != 0) cells_[free_cell(static_cast<std::uint32_t>(cell >> 32))] = cell;
    }
}

// -------------------------------------------------------------- Section ---

std::uint32_t IniFile::Section::key_hash(std::string_view key) const {
    return scattered_ ? Index::hash_name(key) : Index::hash_key(key);
}

std::uint32_t IniFile::Section::locate(std::string_view key, std::uint32_t hash) const {
    return index_.find(hash, [&](std::uint32_t position) { return live_key_at(position, key); });
}

std::optional<std::string_view> IniFile::Section::find(std::string_view key) const {
    const auto at = locate(key, key_hash(key));
    if (at == Index::kNone) return std::nullopt;
    return value_of(entries_[at]);
}

std::optional<std::string_view> IniFile::Section::find_from(std::string_view key, std::uint32_t& next) const {
    std::uint32_t at = next;
    if (at >= entries_.size() || !live_key_at(at, key)) at = locate(key, key_hash(key));
    if (at == Index::kNone) return std::nullopt;
    next = at + 1;
    return value_of(entries_[at]);
}

std::size_t IniFile::Section::line_of(std::string_view key) const {
    const auto at = locate(key, key_hash(key));
    return at == Index::kNone ? 0 : entries_[at].line;
}

bool IniFile::Section::add_comment(std::string_view text) {
    compact_if_wasteful();
    if (!make_room(text.size())) return false;
    Entry e{};
    e.key_at = static_cast<std::uint32_t>(text_.size());
    e.key_len = static_cast<std::uint32_t>(text.size());
    e.value_at = Entry::kComment;
    text_.append(text);
    entries_.push_back(e);
    ++comments_;
    return true;
}

bool IniFile::Section::put(std::string_view key, std::string_view value, std::uint32_t line) {
    compact_if_wasteful();
    if (!make_room(key.size() + value.size())) return false;
    const auto matches = [&](std::uint32_t position) { return live_key_at(position, key); };
    auto hash = key_hash(key);
    auto probe = index_.probe_for_insert(hash, matches);
    if (probe.found == Index::kNone && probe.steps > kLongProbe && !scattered_) {
        scattered_ = true;
        rebuild_index();
        hash = key_hash(key);
        probe = index_.probe_for_insert(hash, matches);
    }
    if (probe.found != Index::kNone) {
        set_value(entries_[probe.found], value);
        entries_[probe.found].line = line;
        return true;
    }
    append(key, value, line);
    index_.insert_at(probe.cell, hash, static_cast<std::uint32_t>(entries_.size() - 1));
    return true;
}

void IniFile::Section::rebuild_index() {
    index_.clear();
    index_.reserve(live_);
    for (std::uint32_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].holds_key()) index_.insert(key_hash(key_of(entries_[i])), i);
    }
}

void IniFile::Section::set_value(Entry& e, std::string_view value) {
    if (value.size() <= e.value_len) {
        // Same-length overwrites (a flag going 0 -> 1) stay in place.
        std::memcpy(text_.data() + e.value_at, value.data(), value.size());
        dead_bytes_ += e.value_len - value.size();
    } else {
        dead_bytes_ += e.value_len;
        e.value_at = static_cast<std::uint32_t>(text_.size());
        text_.append(value);
    }
    e.value_len = static_cast<std::uint32_t>(value.size());
}

void IniFile::Section::append(std::string_view key, std::string_view value, std::uint32_t line) {
    Entry e{};
    e.line = line;
    e.key_at = static_cast<std::uint32_t>(text_.size());
    e.key_len = static_cast<std::uint32_t>(key.size());
    text_.append(key);
    e.value_at = static_cast<std::uint32_t>(text_.size());
    e.value_len = static_cast<std::uint32_t>(value.size());
    text_.append(value);
    entries_.push_back(e);
    ++live_;
}

void IniFile::Section::fill_numbered(const double* values, std::size_t count) {
    count = std::min(count, kMaxEntries);
    reserve(count);
    char buffer[48];
    for (std::size_t i = 0; i < count; ++i) {
        char* const end = buffer + sizeof buffer;
        const auto key_end = std::to_chars(buffer, end, i + 1).ptr;
        const auto value_end = std::to_chars(key_end, end, values[i]).ptr;
        if (!make_room(static_cast<std::size_t>(value_end - buffer))) return;
        Entry e{};
        e.key_at = static_cast<std::uint32_t>(text_.size());
        e.key_len = static_cast<std::uint32_t>(key_end - buffer);
        e.value_at = e.key_at + e.key_len;
        e.value_len = static_cast<std::uint32_t>(value_end - key_end);
        text_.append(buffer, static_cast<std::size_t>(value_end - buffer));
        entries_.push_back(e);
        ++live_;
        // The keys are new and distinct, so no probe for an existing one.
        index_.insert(key_hash(key_of(e)), static_cast<std::uint32_t>(entries_.size() - 1));
    }
}

void IniFile::Section::reserve(std::size_t keys) {
    const std::size_t total = entries_.size() + std::min(keys, kMaxEntries - entries_.size());
    entries_.reserve(total);
    index_.reserve(total);
    // Frame numbers and short values: about ten bytes a key.
    text_.reserve(std::min(kMaxSectionText, text_.size() + 10 * (total - entries_.size())));
}

bool IniFile::Section::make_room(std::size_t bytes) {
    const auto fits = [&] { return text_.size() + bytes <= kMaxSectionText && entries_.size() < kMaxEntries; };
    if (fits()) return true;
    compact();
    return fits();
}

void IniFile::Section::erase(std::string_view key) {
    const auto at = locate(key, key_hash(key));
    if (at == Index::kNone) return;
    Entry& e = entries_[at];
    dead_bytes_ += e.key_len + e.value_len;
    e.value_at = Entry::kErased;
    --live_;
    compact_if_wasteful();
}

void IniFile::Section::compact_if_wasteful() {
    const std::size_t erased = entries_.size() - live_ - comments_;
    const bool many_erased = erased > 1024 && erased > live_;
    const bool much_dead_text = dead_bytes_ > (std::size_t{1} << 20) && dead_bytes_ * 2 > text_.size();
    if (many_erased || much_dead_text) compact();
}

void IniFile::Section::compact() {
    std::string text;
    text.reserve(text_.size() - dead_bytes_);
    std::vector<Entry> entries;
    entries.reserve(live_ + comments_);
    Index index;
    for (const Entry& old : entries_) {
        if (old.erased()) continue;
        const auto key = key_of(old);
        Entry e = old;
        e.key_at = static_cast<std::uint32_t>(text.size());
        text.append(key);
        if (old.holds_key()) {
            e.value_at = static_cast<std::uint32_t>(text.size());
            text.append(value_of(old));
        }
        entries.push_back(e);
        if (e.holds_key()) index.insert(key_hash(key), static_cast<std::uint32_t>(entries.size() - 1));
    }
    text_.swap(text);
    entries_.swap(entries);
    index_ = std::move(index);
    dead_bytes_ = 0;
}

}  // namespace rt
