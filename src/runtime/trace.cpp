/*
 * Builds one JSON object per frame from the world's state and writes it as a line of the trace
 * file. Variables arrive through the visitor: VarText::visit turns a value into text and hands it
 * to field(), where JsonVars appends it as a member. The constructor looks the kinds up once and
 * opens the file, write_frame adds a line, and finish closes the file and reports a failure. No
 * frame may be written after finish, as the file pointer is null by then.
 */
#include "runtime/trace.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>

#include "runtime/errors.h"
#include "runtime/var_types.h"
#include "runtime/world.h"

namespace rt {

namespace {

// Appends "name":value members to a text the caller owns. The braces are the caller's too, and
// each object needs a fresh JsonVars because first_ decides where the commas go.
class JsonVars : public VarText {
public:
    JsonVars(std::string& out, World& w) : VarText(w), out_(out) {}
    void field(std::string_view n, const std::string& value) override {
        if (!first_) out_ += ',';
        first_ = false;
        append_json_string(out_, n);
        out_ += ':';
        // The value is already JSON from append_var_text, quotes included, so it goes in
        // unescaped.
        out_ += value;
    }

private:
    std::string& out_;
    bool first_ = true;
};

void append_instance(std::string& out, World& w, Instance& inst) {
    out += "{\"id\":" + std::to_string(inst.id()) + ",\"kind\":";
    append_json_string(out, inst.kind().name);
    out += ",\"sprite\":";
    if (inst.sprite()) append_json_string(out, inst.sprite()->name);
    else out += "null";
    out += ',';
    // The variables sit flat beside id, kind and sprite, not in an object of their own.
    JsonVars v(out, w);
    inst.vars(v);
    out += '}';
}

}  // namespace

void VarText::visit(const Var& v) {
    // The buffer is reused and append_var_text only appends, so it must be emptied first. The text
    // field() receives lasts only until the next variable.
    text_.clear();
    append_var_text(text_, v, w_);
    field(v.name, text_);
}

std::string json_string(std::string_view s) {
    std::string out;
    append_json_string(out, s);
    return out;
}

std::string instance_json(World& w, Instance& inst) {
    std::string out;
    append_instance(out, w, inst);
    return out;
}

TraceWriter::TraceWriter(const std::string& path, const std::vector<std::string>& figures,
                         const std::vector<std::string>& kinds) {
    for (const auto& k : figures) figures_.push_back(&KindRegistry::global().get(k));
    // The names are checked before the file is opened, as mode "w" would already have emptied an
    // earlier trace by the time an unknown kind threw.
    for (const auto& k : kinds) {
        const KindInfo* info = KindRegistry::global().find(k);
        if (!info) throw ContentError("--trace-kinds: unknown kind '" + k + "'");
        kinds_.push_back(info);
    }
    path_ = path;
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) throw OutputError(path + ": cannot write the trace: " + std::strerror(errno));
}

void TraceWriter::finish() {
    if (!file_) return;
    // The member is cleared before closing, so a second finish does nothing and the destructor
    // does not close the file again when this throws. Closing flushes buffered lines, so a full
    // disk may show only here.
    std::FILE* file = std::exchange(file_, nullptr);
    if (std::fclose(file) != 0) throw OutputError(path_ + ": cannot write the trace: " + std::strerror(errno));
}

// A destructor should not throw, so a failed close goes unreported here; call finish to learn of
// it.
TraceWriter::~TraceWriter() {
    if (file_) std::fclose(file_);
}

std::string TraceWriter::frame_json(World& w, const std::vector<const KindInfo*>& figures,
                                    const std::vector<const KindInfo*>& kinds) {
    std::string out;
    out.reserve(4096);
    out += "{\"frame\":" + std::to_string(w.frame()) + ",\"room\":";
    append_json_string(out, w.room_name());
    const View& v = w.view();
    out += ",\"view\":{\"x\":";
    append_json_number(out, v.x);
    out += ",\"y\":";
    append_json_number(out, v.y);
    out += ",\"w\":";
    append_json_number(out, v.w);
    out += ",\"h\":";
    append_json_number(out, v.h);
    out += "},\"globals\":{";
    {
        JsonVars g(out, w);
        w.hooks().visit_globals(g);
    }
    out += '}';
    // A figure without an instance still gets its key, with null.
    for (const KindInfo* k : figures) {
        out += ",\"";
        out += k->name;
        out += "\":";
        if (Instance* inst = w.first(*k)) append_instance(out, w, *inst);
        else out += "null";
    }
    out += ",\"instances\":{";
    bool first_kind = true;
    for (const KindInfo* k : kinds) {
        if (!first_kind) out += ',';
        first_kind = false;
        append_json_string(out, k->name);
        out += ":[";
        bool first = true;
        for (Instance* i : w.instances_of(*k)) {
            // Skipped before the comma is written, so a dead instance leaves no gap in the list.
            if (!i->alive()) continue;
            if (!first) out += ',';
            first = false;
            append_instance(out, w, *i);
        }
        out += ']';
    }
    out += "},\"sounds\":[";
    bool first = true;
    for (const auto& s : w.audio().started_this_frame()) {
        if (!first) out += ',';
        first = false;
        append_json_string(out, s);
    }
    out += "],\"log\":[";
    // The flag is shared by the three lists and must be reset, or the next one would open with a
    // comma.
    first = true;
    for (const auto& l : w.log().this_frame()) {
        if (!first) out += ',';
        first = false;
        append_json_string(out, l);
    }
    out += "],\"effects\":[";
    first = true;
    for (const auto& e : w.effects().created_this_frame()) {
        if (!first) out += ',';
        first = false;
        out += "{\"type\":\"";
        out += effect_type_name(e.type);
        out += "\",\"size\":\"";
        out += effect_size_name(e.size);
        out += "\",\"x\":";
        append_json_number(out, e.x);
        out += ",\"y\":";
        append_json_number(out, e.y);
        out += ",\"color\":";
        append_json_string(out, color_to_string(e.color));
        out += '}';
    }
    out += "]}";
    return out;
}

void TraceWriter::write_frame(World& w) {
    std::string line = frame_json(w, figures_, kinds_);
    line += '\n';
    // The write is buffered, so success here does not yet mean the line is on the disk.
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size())
        throw OutputError(path_ + ": cannot write the trace: " + std::strerror(errno));
}

}  // namespace rt
