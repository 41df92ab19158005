/*
 * Reads INI text into named sections in memory, looks up and changes their keys, and writes the
 * result back as text. A file or a string goes through parse_text, which cuts it into lines and
 * hands each to parse_line with the section in force; a bad line is noted as a problem and
 * skipped, and the rest still loads. Sections are found through a hash index of their positions,
 * which has to be rebuilt once one is erased. Changes stay in memory until save replaces the whole
 * file.
 */
#include "runtime/ini.h"

#include "runtime/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

namespace rt {
namespace {

// This marker and the next lie far above any real position in sections_, so one variable can hold
// either a position or a state.
constexpr std::size_t kNoSection = SIZE_MAX;
// After a broken "[header" line its keys are dropped instead of being merged
// into whatever section came before it.
constexpr std::size_t kSkipSection = SIZE_MAX - 1;
constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

bool has_line_break(std::string_view s) {
    for (const char c : s) {
        if (c == '\n' || c == '\r') return true;
    }
    return false;
}

bool has_outer_blanks(std::string_view s) { return !s.empty() && (is_blank(s.front()) || is_blank(s.back())); }

// The empty name passes: it stands for the keys above the first header.
bool storable_section(std::string_view name) { return !has_line_break(name) && !has_outer_blanks(name); }

// Refuses what parse_line would read differently: "a=b" with the value 1 would come back as key
// "a" with the value "b=1", and a leading '[', ';' or '#' would make the line a header or a
// comment.
bool storable_key(std::string_view key) {
    return !key.empty() && !has_line_break(key) && !has_outer_blanks(key) && key.find('=') == std::string_view::npos &&
           key.front() != '[' && key.front() != ';' && key.front() != '#';
}

// The length test keeps a lone quote from counting as both the opening and the closing one.
bool is_quoted(std::string_view s) { return s.size() >= 2 && s.front() == '"' && s.back() == '"'; }

// Quotes protect blanks at the ends and a value that is itself quoted, both
// of which the reader would otherwise strip.
bool needs_quotes(std::string_view value) { return has_outer_blanks(value) || is_quoted(value); }

// Takes off one pair only, so the value "a" with its own quotes, written with a second pair around
// it, comes back with its own.
std::string_view unquote(std::string_view value) {
    return is_quoted(value) ? value.substr(1, value.size() - 2) : value;
}

// A missing file is kept apart from a failed read because open treats it as an empty store and
// reports nothing.
enum class ReadResult { ok, missing, failed, not_regular, too_large };

// The text counts only when the result is ok, and the error code only when it is failed.
ReadResult read_whole_file(const std::string& path, std::size_t max_bytes, std::string& text, int& error) {
    // O_NONBLOCK so that a FIFO put in the file's place cannot stall the game.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    error = errno;
    if (fd < 0) return error == ENOENT ? ReadResult::missing : ReadResult::failed;
    struct stat st {};
    ReadResult result = ReadResult::ok;
    // Asks the open descriptor, not the path, so the checks and the reads concern the same file
    // even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) {
        error = errno;
        result = ReadResult::failed;
    } else if (!S_ISREG(st.st_mode)) {
        result = ReadResult::not_regular;
    } else if (static_cast<std::uint64_t>(st.st_size) > max_bytes) {
        result = ReadResult::too_large;
    } else {
        // Reading stops at the size just checked, so a file that grows meanwhile cannot pass
        // max_bytes.
        text.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        while (got < text.size()) {
            // One read may return less than asked for, so each continues where the last one ended.
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = errno;
                result = ReadResult::failed;
                break;
            }
            if (n == 0) break;  // the file shrank while we read it
            got += static_cast<std::size_t>(n);
        }
        // Cuts off the zero bytes that resize put behind the data actually read.
        text.resize(got);
    }
    ::close(fd);
    return result;
}

}  // namespace

// Accepts a finite number that fills the whole text apart from outer blanks; on failure out keeps
// its value.
bool parse_real(std::string_view text, double& out) {
    text = trim(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // from_chars takes no leading '+', hence the removal above; without this test "+-5" would
        // then pass as -5.
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) return false;
    }
    if (text.empty()) return false;
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // "12abc" fails because parsing stops early, "1e999" because it is out of range, and "inf" and
    // "nan" because they are not finite.
    if (error != std::errc() || stop != end || !std::isfinite(value)) return false;
    out = value;
    return true;
}

namespace {

// Tells a key that is absent from one whose text is no number; out is unchanged in both cases.
IniLookup real_of(std::optional<std::string_view> text, double& out) {
    if (!text) return IniLookup::missing;
    return parse_real(*text, out) ? IniLookup::ok : IniLookup::invalid;
}

}  // namespace

// Without a precision to_chars writes the shortest text that reads back as the same double, at
// most 24 characters, so the buffer suffices and the result needs no check.
std::string format_real(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// -------------------------------------------------------------- IniFile ---

namespace {

// 4194304 gives "4 MB", while 1500 is no whole multiple and gives "1500 bytes".
std::string size_text(std::size_t bytes) {
    constexpr std::size_t kMB = std::size_t{1} << 20;
    return bytes % kMB == 0 ? std::to_string(bytes / kMB) + " MB" : std::to_string(bytes) + " bytes";
}

}  // namespace

// Returns a store in every case: after a failure it is empty, with the reason among its problems
// and the path still set for save.
IniFile IniFile::open(const std::string& path, std::size_t max_bytes) {
    IniFile ini;
    ini.path_ = path;
    std::string text;
    int error = 0;
    switch (read_whole_file(path, max_bytes, text, error)) {
        case ReadResult::ok: ini.parse_text(text); break;
        case ReadResult::missing: break;
        case ReadResult::failed: ini.note_problem(0, std::string("cannot be read: ") + std::strerror(error)); break;
        case ReadResult::not_regular: ini.note_problem(0, "is not a regular file, ignored"); break;
        case ReadResult::too_large: ini.note_problem(0, "is larger than " + size_text(max_bytes) + ", ignored"); break;
    }
    return ini;
}

// The path serves for messages and as the target of save; nothing is read from it.
IniFile IniFile::parse(std::string_view text, std::string path) {
    IniFile ini;
    ini.path_ = std::move(path);
    ini.parse_text(text);
    return ini;
}

void IniFile::parse_text(std::string_view text) {
    if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());
    // Lines end in "\n", "\r\n" or a lone "\r"; most files have no '\r' at all.
    const bool has_cr = std::memchr(text.data(), '\r', text.size()) != nullptr;
    std::size_t current = kNoSection;
    std::size_t line_no = 0;
    while (!text.empty()) {
        const void* newline = std::memchr(text.data(), '\n', text.size());
        const std::size_t end =
            newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - text.data()) : text.size();
        std::string_view line = text.substr(0, end);
        // Steps over the newline as well; the minimum covers a last line without one, where end +
        // 1 would pass the end of the text.
        text.remove_prefix(std::min(end + 1, text.size()));
        if (!has_cr) {
            parse_line(line, ++line_no, current);
            continue;
        }
        // Drops the '\r' of a "\r\n" first, or the loop below would count an extra empty line and
        // shift the numbers after it.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        for (;;) {
            const auto cr = line.find('\r');
            // Without a further '\r' the position is npos and substr yields the whole rest, which
            // is the last piece.
            parse_line(line.substr(0, cr), ++line_no, current);
            if (cr == std::string_view::npos) break;
            line.remove_prefix(cr + 1);
        }
    }
}

// Handles one line and updates current, the position of the section that the following keys belong
// to or one of the two markers.
void IniFile::parse_line(std::string_view line, std::size_t line_no, std::size_t& current) {
    line = trim(line);
    if (line.empty()) return;
    // Only a line's first character makes it a comment, so in "a=1 ;x" the value is "1 ;x".
    if (line.front() == ';' || line.front() == '#') {
        keep_comment(line, current);
        return;
    }
    if (line.front() == '[') {
        // Searching from the end lets a name contain ']': "[a]b]" names the section "a]b". Text
        // after the last ']' is ignored.
        const auto close = line.rfind(']');
        if (close == std::string_view::npos) {
            note_problem(line_no, "section header without ']'; its keys are skipped");
            current = kSkipSection;
            return;
        }
        const auto name = trim(line.substr(1, close - 1));
        // At the limit a header that repeats a known section is still accepted, since it adds
        // none.
        if (sections_.size() >= kMaxSections && !find_section(name)) {
            note_problem(line_no, "too many sections; this one and its keys are skipped");
            current = kSkipSection;
            return;
        }
        const Section& named = section_for_write(name);
        // Kept as a position because adding a section may move the vector's elements and leave a
        // pointer dangling.
        current = static_cast<std::size_t>(&named - sections_.data());
        return;
    }
    // The first '=' divides the line, so "a=b=c" has the key "a" and the value "b=c".
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) {
        note_problem(line_no, "line without '=' skipped");
        return;
    }
    const auto key = trim(line.substr(0, eq));
    if (key.empty()) {
        note_problem(line_no, "line with an empty key skipped");
        return;
    }
    // Comes after the checks above, so malformed lines are reported even in a skipped section.
    if (current == kSkipSection) return;
    // A key above the first header creates the unnamed section, which then stays in force until a
    // header comes.
    if (current == kNoSection) current = static_cast<std::size_t>(&section_for_write("") - sections_.data());
    const auto line_number = static_cast<std::uint32_t>(std::min<std::size_t>(line_no, UINT32_MAX));
    // Blanks are trimmed before the quotes come off, so those inside the quotes survive.
    if (!sections_[current].put(key, unquote(trim(line.substr(eq + 1))), line_number)) {
        note_problem(line_no, "section too large; key skipped");
    }
}

// Stores the comment among the section's lines, so that write_lines can put it back there; one
// above any header goes to the unnamed section.
void IniFile::keep_comment(std::string_view line, std::size_t& current) {
    if (current == kSkipSection) return;
    if (current == kNoSection) current = static_cast<std::size_t>(&section_for_write("") - sections_.data());
    sections_[current].add_comment(line);
}

void IniFile::note_problem(std::size_t line_no, std::string_view what) {
    // The list holds kMaxProblems messages plus one closing note; once the note is in, the size
    // exceeds the limit and later problems are dropped.
    if (problems_.size() > kMaxProblems) return;
    const std::string file = path_.empty() ? std::string("<memory>") : path_;
    if (problems_.size() == kMaxProblems) {
        problems_.push_back(file + ": more problems not listed");
        return;
    }
    std::string message = file;
    if (line_no > 0) message += ":" + std::to_string(line_no);
    message += ": ";
    message += what;
    problems_.push_back(std::move(message));
}

// The hash narrows the search and comparing names decides. The pointer holds until a section is
// added or erased.
const IniFile::Section* IniFile::find_section(std::string_view name) const {
    const auto at = section_index_.find(Index::hash_name(name),
                                        [&](std::uint32_t position) { return sections_[position].name() == name; });
    return at == Index::kNone ? nullptr : &sections_[at];
}

IniFile::Section* IniFile::find_section(std::string_view name) {
    return const_cast<Section*>(std::as_const(*this).find_section(name));
}

IniFile::Section& IniFile::section_for_write(std::string_view name) {
    // A shortcut for runs of writes to one section. The position is just a hint: erasing can shift
    // or shorten the list, hence the tests of range and name.
    if (last_written_ < sections_.size() && sections_[last_written_].name() == name) {
        return sections_[last_written_];
    }
    Section* target = find_section(name);
    if (!target) {
        sections_.emplace_back(name);
        // The index must learn of the new section at once, or the next search would miss it and a
        // second one of the same name would be added.
        section_index_.insert(Index::hash_name(name), static_cast<std::uint32_t>(sections_.size() - 1));
        target = &sections_.back();
    }
    last_written_ = static_cast<std::size_t>(target - sections_.data());
    return *target;
}

void IniFile::rebuild_section_index() {
    section_index_.clear();
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        section_index_.insert(Index::hash_name(sections_[i].name()), static_cast<std::uint32_t>(i));
    }
}

std::optional<std::string_view> IniFile::find(std::string_view section_name, std::string_view key) const {
    const Section* s = find_section(section_name);
    if (!s) return std::nullopt;
    return s->find(key);
}

std::size_t IniFile::line_of(std::string_view section_name, std::string_view key) const {
    const Section* s = find_section(section_name);
    return s ? s->line_of(key) : 0;
}

IniLookup IniFile::lookup_real(std::string_view section_name, std::string_view key, double& out) const {
    return real_of(find(section_name, key), out);
}

// A missing key and a text that is no number both give def; use lookup_real to tell them apart.
double IniFile::read_real(std::string_view section_name, std::string_view key, double def) const {
    double value = def;
    return lookup_real(section_name, key, value) == IniLookup::ok ? value : def;
}

std::string IniFile::read_string(std::string_view section_name, std::string_view key, std::string_view def) const {
    return std::string(find(section_name, key).value_or(def));
}

bool IniFile::write_real(std::string_view section_name, std::string_view key, double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return write_string(section_name, key, std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

bool IniFile::write_string(std::string_view section_name, std::string_view key, std::string_view value) {
    // All checks come before section_for_write, so a refused write does not leave a new empty
    // section behind.
    if (!storable_section(section_name) || !storable_key(key) || has_line_break(value)) return false;
    return section_for_write(section_name).put(key, value);
}

bool IniFile::write_numbered_reals(std::string_view section_name, const double* values, std::size_t count) {
    if (!storable_section(section_name)) return false;
    // Old keys go first, so a longer earlier list leaves no remainder; the section moves to the
    // end of the order.
    delete_section(section_name);
    section_for_write(section_name).fill_numbered(values, count);
    return true;
}

bool IniFile::section_exists(std::string_view section_name) const { return find_section(section_name) != nullptr; }

bool IniFile::key_exists(std::string_view section_name, std::string_view key) const {
    return find(section_name, key).has_value();
}

void IniFile::delete_section(std::string_view section_name) {
    const Section* s = find_section(section_name);
    if (!s) return;
    sections_.erase(sections_.begin() + (s - sections_.data()));
    // Erasing moves each later section down by one, which makes their indexed positions wrong.
    rebuild_section_index();
}

void IniFile::delete_key(std::string_view section_name, std::string_view key) {
    // The section itself stays, even when this was its last key.
    if (Section* s = find_section(section_name)) s->erase(key);
}

std::vector<std::string> IniFile::section_names() const {
    std::vector<std::string> names;
    names.reserve(sections_.size());
    for (const Section& s : sections_) names.push_back(s.name());
    return names;
}

std::vector<std::string> IniFile::key_names(std::string_view section_name) const {
    std::vector<std::string> keys;
    if (const Section* s = find_section(section_name)) {
        keys.reserve(s->live());
        s->each([&](std::string_view key, std::string_view) { keys.emplace_back(key); });
    }
    return keys;
}

// A reader without a section counts no keys and finds none.
std::size_t IniFile::SectionReader::key_count() const { return section_ ? section_->live() : 0; }

std::optional<std::string_view> IniFile::SectionReader::find(std::string_view key) {
    if (!section_) return std::nullopt;
    return section_->find_from(key, next_);
}

IniLookup IniFile::SectionReader::lookup_real(std::string_view key, double& out) { return real_of(find(key), out); }

std::size_t IniFile::key_count(std::string_view section_name) const {
    const Section* s = find_section(section_name);
    return s ? s->live() : 0;
}

namespace {

// Writes into a buffer sized beforehand for the worst case; one append call
// per piece would cost more than the copying itself.
class LineWriter {
public:
    // The size given must be an upper bound, because put copies without checking for room.
    explicit LineWriter(std::string& out, std::size_t most) : out_(out) {
        out_.resize(most);
        at_ = out_.data();
    }
    void put(std::string_view text) {
        std::memcpy(at_, text.data(), text.size());
        at_ += text.size();
    }
    void put(char c) { *at_++ = c; }
    // Cuts the unused tail; until this is called the string still has its worst-case length.
    void finish() { out_.resize(static_cast<std::size_t>(at_ - out_.data())); }
    bool empty() const { return at_ == out_.data(); }

private:
    std::string& out_;
    char* at_;
};

// Counts what a LineWriter would write, keeping the first bytes to tell a
// text that would start like a byte-order mark.
class LineCounter {
public:
    void put(std::string_view text) {
        // Gathers the first three bytes across calls, since they may arrive in several pieces.
        if (start_.size() < kBom.size()) start_.append(text.substr(0, kBom.size() - start_.size()));
        size_ += text.size();
    }
    void put(char c) { put(std::string_view(&c, 1)); }
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    bool starts_like_bom() const { return start_ == kBom; }

private:
    std::string start_;
    std::size_t size_ = 0;
};

}  // namespace

// Both writers run through this one routine, so the counted size and the written text cannot drift
// apart.
template <class Writer>
void IniFile::write_lines(Writer& w) const {
    const auto write_keys = [&](const Section& s) {
        s.each_line(
            [&](std::string_view key, std::string_view value) {
                w.put(key);
                w.put('=');
                const bool quoted = needs_quotes(value);
                if (quoted) w.put('"');
                w.put(value);
                if (quoted) w.put('"');
                w.put('\n');
            },
            [&](std::string_view comment) {
                w.put(comment);
                w.put('\n');
            });
    };
    // Keys without a section can only be read back from above the first header.
    if (const Section* loose = find_section("")) write_keys(*loose);
    for (const Section& s : sections_) {
        // The unnamed section has already been written above.
        if (s.name().empty()) continue;
        // Puts a blank line between sections but none at the top of the text.
        if (!w.empty()) w.put('\n');
        w.put('[');
        w.put(s.name());
        w.put("]\n");
        write_keys(s);
    }
}

std::string IniFile::serialize() const {
    // Per section "\n[" + name + "]\n"; per key "=", "\n" and maybe two quotes.
    std::size_t most = 0;
    for (const Section& s : sections_) most += s.name().size() + 4 + s.text_bytes() + 4 * s.lines();
    std::string out;
    LineWriter w(out, most);
    write_lines(w);
    w.finish();
    // A loose key that starts like a byte-order mark must not be read as one.
    if (out.compare(0, kBom.size(), kBom) == 0) out.insert(out.begin(), '\n');
    return out;
}

std::size_t IniFile::serialized_size() const {
    LineCounter c;
    write_lines(c);
    // The extra byte is the line break that serialize puts in front in that case.
    return c.size() + (c.starts_like_bom() ? 1 : 0);
}

bool IniFile::save() const {
    std::string error;
    return save(error);
}

bool IniFile::save(std::string& error) const {
    // A store parsed without a path has nowhere to go.
    if (path_.empty()) {
        error = "the store has no file";
        return false;
    }
    return replace_file(path_, serialize(), error);
}

// For callers that need no reason for a failure; the text is dropped.
bool save_file_atomically(const std::string& path, std::string_view text) {
    std::string error;
    return replace_file(path, text, error);
}

}  // namespace rt
