#pragma once

// A small INI store for the save files and the per-room recordings.
//
// The recordings hold nine sections of one key per frame, so a long run means
// close to a million keys; the store therefore keeps each section's keys and
// values in one character buffer with an open-addressing index instead of a
// node per key.
//
// Files we write: "[section]" headers and plain "key=value" lines, in insertion
// order, "\n" line ends, no byte-order mark (readable by Python's configparser
// and crudini). Files we read may also have "key = value", ';' and '#' comment
// lines, blank lines, a UTF-8 BOM, CRLF or CR line ends and values in one pair
// of double quotes.
//
// Comment lines are kept where they stand, in their section, and written
// back on the next save, so that notes a player put in a save survive it.
//
// Damaged files never stop the game: unusable lines are skipped and listed in
// problems(). A key that appears twice in a section keeps its first position
// and its last value (SimpleIni does the same); a section that appears twice
// is merged into the first. Keys found before any section header land in the
// section "" and are written back above the first header.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

enum class IniLookup { missing, ok, invalid };

// Reads text as a finite real; blanks around it and a leading '+' are allowed.
// NaN, infinities, out-of-range numbers and junk give false.
bool parse_real(std::string_view text, double& out);

// The shortest text that reads back as the same double, bit for bit; whole
// numbers have no decimal point ("1", "0", "-0").
std::string format_real(double value);

class IniFile {
public:
    // A larger file is treated as unreadable, so a hostile file cannot make the
    // game allocate gigabytes. A 100,000-frame recording (half an hour at 60
    // frames a second) is under 9 MB.
    static constexpr std::size_t kMaxFileBytes = std::size_t{32} << 20;
    // Section headers past this many in one file are skipped with their keys.
    static constexpr std::size_t kMaxSections = 4096;
    // problems() keeps this many messages, then one "more problems" line.
    static constexpr std::size_t kMaxProblems = 32;

    IniFile() = default;

    // Reads the file at `path`; a missing or unreadable file, or one larger
    // than `max_bytes`, gives an empty store. Remembers the path for save().
    static IniFile open(const std::string& path, std::size_t max_bytes = kMaxFileBytes);
    // Parses text from memory; `path` names the file in problems() and save().
    static IniFile parse(std::string_view text, std::string path = {});

    const std::string& path() const { return path_; }
    // What was skipped while reading, as "<file>:<line>: <reason>".
    const std::vector<std::string>& problems() const { return problems_; }

    // Missing, or not a finite number -> def.
    double read_real(std::string_view section, std::string_view key, double def) const;
    // Tells a missing key from one whose value is not a finite number; `out` is
    // only written when the result is ok.
    IniLookup lookup_real(std::string_view section, std::string_view key, double& out) const;
    std::string read_string(std::string_view section, std::string_view key, std::string_view def) const;
    // The stored text without a copy; the view lives until the next change.
    std::optional<std::string_view> find(std::string_view section, std::string_view key) const;
    // The line the key's value was read from, counting from 1; 0 for a key
    // that is missing or was written since.
    std::size_t line_of(std::string_view section, std::string_view key) const;

    // Both return false, and change nothing, when the name or value cannot be
    // written as one INI line: a line break anywhere; a key that is empty,
    // holds '=', starts with '[', ';' or '#', or has blanks at either end; a
    // section name with blanks at either end.
    bool write_real(std::string_view section, std::string_view key, double value);
    bool write_string(std::string_view section, std::string_view key, std::string_view value);

    // Replaces the section with the keys "1".."count" holding values[0..count-1]
    // (moving it to the end, as deleting and rewriting it would): the shape
    // of a recording channel, written many times faster than key by key.
    // False, and nothing changed, for a section name write_real would refuse.
    bool write_numbered_reals(std::string_view section, const double* values, std::size_t count);

    bool section_exists(std::string_view section) const;
    bool key_exists(std::string_view section, std::string_view key) const;
    void delete_section(std::string_view section);
    void delete_key(std::string_view section, std::string_view key);

    std::vector<std::string> section_names() const;
    // Keys of a section in file order (empty for a missing section).
    std::vector<std::string> key_names(std::string_view section) const;
    std::size_t key_count(std::string_view section) const;

    // Writes a fresh temporary file beside the file, flushes it to disk and
    // renames it over the file (see replace_file), so a crash or a kill
    // mid-save leaves either the old or the new file, never a half-written
    // one, and a link planted beside it is never written through. False on
    // failure, with the reason in `error`; the old file then stays as it was.
    bool save() const;
    bool save(std::string& error) const;
    std::string serialize() const;
    // The size of serialize()'s text, without making it.
    std::size_t serialized_size() const;

private:
    class Section;

public:
    // Reads one section; fastest when keys are asked for in file order, as a
    // recording is read. Valid until the store changes.
    class SectionReader {
    public:
        bool exists() const { return section_ != nullptr; }
        std::size_t key_count() const;
        std::optional<std::string_view> find(std::string_view key);
        IniLookup lookup_real(std::string_view key, double& out);

    private:
        friend class IniFile;
        explicit SectionReader(const Section* section) : section_(section) {}
        const Section* section_;
        std::uint32_t next_ = 0;  // where the previous key's successor would be
    };
    SectionReader reader(std::string_view section) const { return SectionReader(find_section(section)); }

private:
    // Open addressing over positions in a vector owned by the caller. A cell
    // holds (hash << 32) | (position + 1); 0 is an empty cell.
    class Index {
    public:
        static constexpr std::uint32_t kNone = UINT32_MAX;
        // Section and key names by their text (FNV-1a, then mixed).
        static std::uint32_t hash_name(std::string_view s);
        // Keys by text too, except frame numbers (see ini_index.cpp).
        static std::uint32_t hash_key(std::string_view key);
        struct Probe {
            std::uint32_t found;  // position, or kNone
            std::size_t cell;     // where a new position goes when not found
            std::size_t steps;    // cells walked past
        };
        // Grows first when one more entry would overfill, so that the cell of
        // a failed probe stays valid for insert_at().
        template <class Matches>
        Probe probe_for_insert(std::uint32_t hash, Matches&& matches);
        template <class Matches>
        std::uint32_t find(std::uint32_t hash, Matches&& matches) const;
        void insert_at(std::size_t cell, std::uint32_t hash, std::uint32_t position);
        void insert(std::uint32_t hash, std::uint32_t position);
        void reserve(std::size_t entries);
        void clear() {
            cells_.clear();
            filled_ = 0;
        }

    private:
        void resize(std::size_t cell_count);
        std::size_t free_cell(std::uint32_t hash) const;
        std::vector<std::uint64_t> cells_;
        std::size_t filled_ = 0;
    };

    // A key and its value, or a comment line (its text stored as the key).
    struct Entry {
        static constexpr std::uint32_t kErased = UINT32_MAX;
        static constexpr std::uint32_t kComment = UINT32_MAX - 1;
        std::uint32_t key_at;
        std::uint32_t key_len;
        std::uint32_t value_at;  // kErased once the key is deleted, kComment for a comment
        std::uint32_t value_len;
        std::uint32_t line;  // where the value was read, 0 for a value written
        bool erased() const { return value_at == kErased; }
        bool comment() const { return value_at == kComment; }
        bool holds_key() const { return value_at < kComment; }
    };

    class Section {
    public:
        explicit Section(std::string_view name) : name_(name) {}
        const std::string& name() const { return name_; }
        std::size_t live() const { return live_; }
        std::size_t lines() const { return live_ + comments_; }
        std::optional<std::string_view> find(std::string_view key) const;
        // Tries position `next` before hashing; leaves it just past the key found.
        std::optional<std::string_view> find_from(std::string_view key, std::uint32_t& next) const;
        std::size_t line_of(std::string_view key) const;
        bool put(std::string_view key, std::string_view value, std::uint32_t line = 0);
        bool add_comment(std::string_view text);
        void erase(std::string_view key);
        void reserve(std::size_t keys);
        // Only on an empty section.
        void fill_numbered(const double* values, std::size_t count);
        template <class Visit>
        void each(Visit&& visit) const;
        // Keys and comments in file order.
        template <class VisitKey, class VisitComment>
        void each_line(VisitKey&& key, VisitComment&& comment) const;
        std::size_t text_bytes() const { return text_.size(); }

    private:
        std::uint32_t locate(std::string_view key, std::uint32_t hash) const;
        bool live_key_at(std::uint32_t position, std::string_view key) const {
            const Entry& e = entries_[position];
            return e.holds_key() && key_of(e) == key;
        }
        std::string_view key_of(const Entry& e) const { return {text_.data() + e.key_at, e.key_len}; }
        std::string_view value_of(const Entry& e) const { return {text_.data() + e.value_at, e.value_len}; }
        void set_value(Entry& e, std::string_view value);
        void append(std::string_view key, std::string_view value, std::uint32_t line);
        bool make_room(std::size_t bytes);
        void compact_if_wasteful();
        void compact();
        void rebuild_index();
        std::uint32_t key_hash(std::string_view key) const;

        std::string name_;
        std::string text_;
        std::vector<Entry> entries_;
        Index index_;
        std::size_t live_ = 0;
        std::size_t comments_ = 0;
        std::size_t dead_bytes_ = 0;
        bool scattered_ = false;  // every key hashed by its text, numbers too
    };

    const Section* find_section(std::string_view name) const;
    Section* find_section(std::string_view name);
    Section& section_for_write(std::string_view name);
    void rebuild_section_index();
    void parse_text(std::string_view text);
    template <class Writer>
    void write_lines(Writer& w) const;
    void parse_line(std::string_view line, std::size_t line_no, std::size_t& current);
    void keep_comment(std::string_view line, std::size_t& current);
    void note_problem(std::size_t line_no, std::string_view what);

    std::string path_;
    std::vector<Section> sections_;
    Index section_index_;
    std::size_t last_written_ = 0;  // runs of writes go to one section
    std::vector<std::string> problems_;
};

// Writes "<path>.tmp", flushes it and renames it over `path`: a crash leaves
// the old file or the new one, never half of one. False on failure.
bool save_file_atomically(const std::string& path, std::string_view text);

// The store's templates, used by both the text format and the index.

template <class Matches>
inline std::uint32_t IniFile::Index::find(std::uint32_t hash, Matches&& matches) const {
    if (cells_.empty()) return kNone;
    const std::size_t mask = cells_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const std::uint64_t cell = cells_[i];
        if (cell == 0) return kNone;
        if (static_cast<std::uint32_t>(cell >> 32) == hash) {
            const auto position = static_cast<std::uint32_t>(cell) - 1;
            if (matches(position)) return position;
        }
    }
}

template <class Matches>
inline IniFile::Index::Probe IniFile::Index::probe_for_insert(std::uint32_t hash, Matches&& matches) {
    // At most half full, so every probe sequence reaches an empty cell.
    if ((filled_ + 1) * 2 > cells_.size()) resize(std::max<std::size_t>(16, cells_.size() * 2));
    const std::size_t mask = cells_.size() - 1;
    std::size_t steps = 0;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask, ++steps) {
        const std::uint64_t cell = cells_[i];
        if (cell == 0) return {kNone, i, steps};
        if (static_cast<std::uint32_t>(cell >> 32) == hash) {
            const auto position = static_cast<std::uint32_t>(cell) - 1;
            if (matches(position)) return {position, i, steps};
        }
    }
}

template <class Visit>
inline void IniFile::Section::each(Visit&& visit) const {
    for (const Entry& e : entries_) {
        if (e.holds_key()) visit(key_of(e), value_of(e));
    }
}

template <class VisitKey, class VisitComment>
inline void IniFile::Section::each_line(VisitKey&& key, VisitComment&& comment) const {
    for (const Entry& e : entries_) {
        if (e.holds_key()) key(key_of(e), value_of(e));
        if (e.comment()) comment(key_of(e));
    }
}

}  // namespace rt
