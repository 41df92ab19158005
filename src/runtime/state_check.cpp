/*
 * Records a run's state as text at regular frames and compares a later run against it.
 * capture_state turns the world into an ordered list of records, and state_digest reduces that
 * list to one number. CheckWriter stores the digest with only what changed since the last check,
 * and CheckVerifier replays those changes into expected_ to rebuild the full state. The digest
 * decides whether the runs agree; the rebuilt state serves to say where they part. Both sides must
 * capture in the same order and format, or equal worlds will not match.
 */
#include "runtime/state_check.h"

#include <cstdio>
#include <fstream>

#include "runtime/errors.h"
#include "runtime/ini.h"
#include "runtime/trace.h"
#include "runtime/world.h"

namespace rt {

namespace {

constexpr const char* kMagic = "secondself check file";

// Collects the variables that a visit reports, as text, into a list owned by the caller, which
// must outlive this object.
class FieldList : public VarText {
public:
    FieldList(World& w, std::vector<StateField>& out) : VarText(w), out_(out) {}
    void field(std::string_view name, const std::string& value) override { out_.push_back({std::string(name), value}); }

private:
    std::vector<StateField>& out_;
};

std::string hex64(std::uint64_t v) {
    // 16 digits and the closing zero. The padding matters: LineReader::digest refuses any other
    // length.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// Each word is padded to 16 digits, so joining them loses no boundaries. The text is only
// compared, never turned back into a generator.
std::string stream_text(const Random& r) {
    std::string out;
    for (std::uint64_t word : r.state()) out += hex64(word);
    return '"' + out + '"';
}

StateRecord instance_record(World& w, Instance& inst) {
    StateRecord r{std::to_string(inst.id()), {}};
    r.fields.push_back({"kind", json_string(inst.kind().name)});
    r.fields.push_back({"sprite", inst.sprite() ? json_string(inst.sprite()->name) : "null"});
    r.fields.push_back({"active", inst.active() ? "1" : "0"});
    FieldList fields(w, r.fields);
    inst.vars(fields);
    return r;
}

// Instance records are keyed by their id, while the fixed records have keys that start with a
// letter, so the first character tells them apart.
bool is_instance_key(const std::string& key) { return !key.empty() && key[0] >= '0' && key[0] <= '9'; }

const std::string* field_value(const std::vector<StateField>& fields, const std::string& name) {
    for (const auto& f : fields)
        if (f.name == name) return &f.value;
    return nullptr;
}

// "instance 37 (player)" or "the view".
std::string describe(const std::string& key, const std::vector<StateField>& fields) {
    if (key == "random") return "the random streams";
    if (!is_instance_key(key)) return "the " + key;
    const std::string* kind = field_value(fields, "kind");
    // The kind is stored as a quoted JSON string; substr drops the quotes, so "player" is shown as
    // (player).
    return "instance " + key + (kind ? " (" + kind->substr(1, kind->size() - 2) + ")" : "");
}

// Fields not named in changes keep their value, as a check lists only differences. New names go at
// the end, which is harmless because lookups are by name.
void update_fields(std::vector<StateField>& into, const std::vector<StateField>& changes) {
    for (const auto& c : changes) {
        bool found = false;
        for (auto& f : into)
            if (f.name == c.name) {
                f.value = c.value;
                found = true;
                break;
            }
        if (!found) into.push_back(c);
    }
}

// ---- the file's lines ----

void append_fields(std::string& out, const std::string& key, const std::vector<StateField>& fields) {
    out += key;
    for (const auto& f : fields) {
        out += ' ';
        out += f.name;
        out += '=';
        out += f.value;
    }
    out += '\n';
}

// Reads one line from left to right and puts the path and line number in its errors. It keeps
// references to both strings, so they must outlive it and the line must not change while it is in
// use.
class LineReader {
public:
    LineReader(const std::string& path, const std::string& text, int line) : path_(path), s_(text), line_(line) {}
    [[noreturn]] void fail(const std::string& problem) const {
        throw ContentError(path_ + ":" + std::to_string(line_) + ": " + problem);
    }
    // Also skips spaces, which is why word and field call it and ignore the answer.
    bool at_end() {
        while (at_ < s_.size() && s_[at_] == ' ') ++at_;
        return at_ >= s_.size();
    }
    std::string word() {
        at_end();
        std::size_t start = at_;
        while (at_ < s_.size() && s_[at_] != ' ') ++at_;
        if (start == at_) fail("expected a word");
        return s_.substr(start, at_ - start);
    }
    long long number() {
        std::string w = word();
        long long v = 0;
        for (char c : w) {
            // The limit is tested before multiplying, so v never passes 10,000,000,000,009 and
            // cannot overflow. A sign is refused like any other character that is not a digit.
            if (c < '0' || c > '9' || v > 1'000'000'000'000LL) fail("expected a number, got '" + w + "'");
            v = v * 10 + (c - '0');
        }
        return v;
    }
    std::uint64_t digest() {
        std::string w = word();
        // Checked first because stoull alone would accept shorter text, a prefix or a sign, and
        // throw its own exception types.
        if (w.size() != 16 || w.find_first_not_of("0123456789abcdef") != std::string::npos)
            fail("expected a digest of 16 hexadecimal digits, got '" + w + "'");
        return std::stoull(w, nullptr, 16);
    }
    // name=value, where a quoted value may hold spaces and escaped quotes.
    StateField field() {
        at_end();
        std::size_t eq = s_.find('=', at_);
        std::size_t space = s_.find(' ', at_);
        // Refuses a missing '=', an empty name, and a space before the '=', as in "x 3=4".
        if (eq == std::string::npos || eq == at_ || (space != std::string::npos && space < eq))
            fail("expected name=value");
        StateField f{s_.substr(at_, eq - at_), {}};
        at_ = eq + 1;
        std::size_t start = at_;
        // A backslash skips two characters, so an escaped quote does not end the value. If it is
        // the last character, at_ lands past the end, hence the >= below.
        if (at_ < s_.size() && s_[at_] == '"') {
            ++at_;
            while (at_ < s_.size() && s_[at_] != '"') at_ += s_[at_] == '\\' ? 2 : 1;
            if (at_ >= s_.size()) fail("the value of " + f.name + " has no closing quote");
            ++at_;
        } else {
            while (at_ < s_.size() && s_[at_] != ' ') ++at_;
        }
        if (start == at_) fail("the value of " + f.name + " is empty");
        // Quotes and escapes stay in the value, since it is compared with captured text that has
        // them too. This also makes "" a valid value, while nothing after the '=' is an error.
        f.value = s_.substr(start, at_ - start);
        return f;
    }

private:
    const std::string& path_;
    const std::string& s_;
    int line_;
    std::size_t at_ = 0;
};

}  // namespace

// The order is part of the result: four fixed records, then the living instances in the world's
// own order. Changing it, or how a value is formatted, changes every digest and breaks agreement
// with existing check files.
SimState capture_state(World& w) {
    SimState s;
    s.reserve(w.instances().size() + 4);
    s.push_back({"room", {{"name", json_string(w.room_name())}}});
    const View& v = w.view();
    s.push_back(
        {"view", {{"x", format_real(v.x)}, {"y", format_real(v.y)}, {"w", format_real(v.w)}, {"h", format_real(v.h)}}});
    StateRecord globals{"globals", {}};
    FieldList g(w, globals.fields);
    w.hooks().visit_globals(g);
    // Moved only after the visit, because g writes into globals.fields.
    s.push_back(std::move(globals));
    s.push_back({"random", {{"simulation", stream_text(w.random())}, {"effects", stream_text(w.effects().random())}}});
    for (const auto& inst : w.instances())
        if (inst->alive()) s.push_back(instance_record(w, *inst));
    return s;
}

// FNV-1a over every key, name and value, each closed by a byte no text holds.
std::uint64_t state_digest(const SimState& s) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    auto add = [&h](const std::string& text) {
        for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ull;
        // Without the closing byte, name "x" with value "12" would hash like name "x1" with value
        // "2".
        h = (h ^ 0xFFu) * 0x100000001b3ull;
    };
    for (const auto& r : s) {
        add(r.key);
        for (const auto& f : r.fields) add(f.name), add(f.value);
    }
    return h;
}

// ---------------------------------------------------------------- writing

void CheckWriter::after_frame(long long frame, World& w) {
    // Frames in between are not captured, so previous_ holds the state of the last check, not of
    // the last frame.
    if (frame % kCheckInterval != 0) return;
    SimState now = capture_state(w);
    body_ += "@ " + std::to_string(frame) + " " + hex64(state_digest(now)) + "\n";
    std::map<std::string, std::vector<StateField>> current;
    for (auto& r : now) {
        auto before = previous_.find(r.key);
        std::vector<StateField> changed;
        for (const auto& f : r.fields) {
            // A null here means a new record or a new field, and both count as changed. If
            // instance 37 only moved from x=10 to x=12, its line is "37 x=12".
            const std::string* old = before == previous_.end() ? nullptr : field_value(before->second, f.name);
            if (!old || *old != f.value) changed.push_back(f);
        }
        // A new record is written even without fields, as a bare key, so that the verifier learns
        // it exists.
        if (!changed.empty() || before == previous_.end()) append_fields(body_, r.key, changed);
        current[r.key] = std::move(r.fields);
    }
    // Whatever was there at the last check and is gone now gets a "- key" line. This needs the old
    // previous_, so it is replaced only afterwards.
    for (const auto& [key, fields] : previous_)
        if (!current.count(key)) body_ += "- " + key + "\n";
    previous_ = std::move(current);
}

// The frame count in the header is known only at the end, so the checks wait in body_ and nothing
// reaches the disk before this call.
void CheckWriter::finish(long long frames_run) const {
    std::string text = std::string(kMagic) + "\nseed " + std::to_string(seed_) + "\nframes " +
                       std::to_string(frames_run) + "\n" + body_;
    if (!save_file_atomically(path_, text)) throw ContentError(path_ + ": cannot write the check file");
}

// ---------------------------------------------------------------- reading

CheckVerifier CheckVerifier::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(path + ": cannot read the check file");
    CheckVerifier v;
    v.path_ = path;
    std::string line;
    int number = 0;
    auto next_line = [&] {
        ++number;
        return static_cast<bool>(std::getline(in, line));
    };
    if (!next_line() || line != kMagic)
        LineReader(path, line, number).fail("not a check file (no '" + std::string(kMagic) + "' line)");
    for (const char* header : {"seed", "frames"}) {
        if (!next_line()) LineReader(path, line, number).fail(std::string("expected '") + header + " N'");
        LineReader r(path, line, number);
        if (r.word() != header) r.fail(std::string("expected '") + header + " N'");
        long long value = r.number();
        if (!r.at_end()) r.fail("unexpected text after the number");
        // The two headers are told apart by their first letter. Frames must be known before the
        // checks are read, because it bounds their frame numbers.
        if (header[0] == 's') v.seed_ = static_cast<std::uint64_t>(value);
        else v.frames_ = value;
    }
    while (next_line()) {
        if (line.empty()) continue;
        LineReader r(path, line, number);
        std::string first = r.word();
        if (first == "@") {
            Check c;
            c.frame = r.number();
            c.digest = r.digest();
            if (!r.at_end()) r.fail("unexpected text after the digest");
            // Frames must rise strictly within 1 to the run's length, since after_frame walks the
            // checks once with a single index.
            if (c.frame < 1 || c.frame > v.frames_ || (!v.checks_.empty() && c.frame <= v.checks_.back().frame))
                r.fail("check frame " + std::to_string(c.frame) + " out of order");
            v.checks_.push_back(std::move(c));
            continue;
        }
        // State lines belong to the check above them, so one without a check has nowhere to go.
        if (v.checks_.empty()) r.fail("a state entry before the first '@ FRAME DIGEST' line");
        Change change;
        if (first == "-") {
            change.key = r.word();
            change.removed = true;
            if (!r.at_end()) r.fail("unexpected text after the removed entry");
        } else {
            change.key = first;
            while (!r.at_end()) change.fields.push_back(r.field());
        }
        v.checks_.back().changes.push_back(std::move(change));
    }
    return v;
}

// Returns an empty string when no check is due or the state agrees. Frames must be passed in
// rising order: if a check's frame is skipped, next_ stays on it, no later check runs, and finish
// reports the run as incomplete.
std::string CheckVerifier::after_frame(long long frame, World& w) {
    if (next_ >= checks_.size() || checks_[next_].frame != frame) return {};
    const Check& check = checks_[next_++];
    // Applied even when the digest turns out to match, because later checks list only what changed
    // after this one.
    for (const auto& c : check.changes) {
        if (c.removed) expected_.erase(c.key);
        else update_fields(expected_[c.key], c.fields);
    }
    SimState live = capture_state(w);
    if (state_digest(live) == check.digest) return {};
    std::string where = first_difference(live);
    // The digest also covers the order of records and fields, while first_difference matches by
    // name, so two instances in swapped order end up here.
    if (where.empty()) where = "the state's digest differs from the check file's, though every entry it lists agrees";
    return "frame " + std::to_string(frame) + ": " + where;
}

std::string CheckVerifier::first_difference(const SimState& live) const {
    // Live records are searched first, in capture order, so a wrong value is reported before an
    // entry that has disappeared.
    for (const auto& r : live) {
        auto e = expected_.find(r.key);
        if (e == expected_.end()) return describe(r.key, r.fields) + " is not in the check file";
        for (const auto& f : r.fields) {
            const std::string* want = field_value(e->second, f.name);
            if (!want) return describe(r.key, r.fields) + ": " + f.name + " is not in the check file";
            if (*want != f.value)
                return describe(r.key, r.fields) + ": " + f.name + " is " + f.value + ", the check file has " + *want;
        }
        for (const auto& f : e->second)
            if (!field_value(r.fields, f.name)) return describe(r.key, r.fields) + ": " + f.name + " is missing";
    }
    for (const auto& [key, fields] : expected_) {
        bool present = false;
        for (const auto& r : live) present = present || r.key == key;
        if (!present) return describe(key, fields) + " of the check file is gone";
    }
    return {};
}

std::string CheckVerifier::finish(long long frames_run) const {
    // Equal length is not enough: each check in the file must also have been reached.
    if (frames_run == frames_ && next_ == checks_.size()) return {};
    return "the run ended after " + std::to_string(frames_run) + " frames; the check file's run lasted " +
           std::to_string(frames_) + " frames";
}

}  // namespace rt
