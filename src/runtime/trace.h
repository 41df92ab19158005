// The per-frame trace: JSON Lines, one object per frame, written at the end
// of the frame, for tests, level authors and finding the first frame where
// two runs part.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/vars.h"

namespace rt {

class World;
class Instance;
struct KindInfo;

class TraceWriter {
public:
    // Throws ContentError when the file cannot be written or a kind is unknown.
    // `figures` are shown first, each by its first instance or as null.
    TraceWriter(const std::string& path, const std::vector<std::string>& figures,
                const std::vector<std::string>& kinds);
    ~TraceWriter();
    // Both throw OutputError, naming the file and the system's reason, when
    // a line cannot be written (a full disk) or the file cannot be closed.
    void write_frame(World& w);
    void finish();
    // The same object as text, for tests and tools.
    static std::string frame_json(World& w, const std::vector<const KindInfo*>& figures,
                                  const std::vector<const KindInfo*>& kinds);

private:
    std::FILE* file_ = nullptr;
    std::string path_;
    std::vector<const KindInfo*> figures_, kinds_;
};

// Each variable's value as the trace writes it (see append_var_text), handed
// to field() one by one.
class VarText : public VarVisitor {
public:
    explicit VarText(World& w) : w_(w) {}
    virtual void field(std::string_view name, const std::string& value) = 0;
    void visit(const Var& v) override;

private:
    World& w_;
    std::string text_;
};

// A string as a quoted JSON string.
std::string json_string(std::string_view s);

// Every variable of an instance as a JSON object.
std::string instance_json(World& w, Instance& inst);

}  // namespace rt
