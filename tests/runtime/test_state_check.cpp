// The state that replays check against their check files: what it holds,
// and how a run that parts from its file is told where.
#include "runtime/state_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "runtime/errors.h"
#include "support/test_world.h"

namespace {

using testing_support::TestWorld;

// Walks right one pixel a frame and counts its frames; `stray_at` makes it
// take one step more on that frame, as a run that parts from another would.
class check_walker : public rt::Instance {
public:
    double steps = 0;
    // Frames are counted from 1, so -1 never matches and the walker never strays.
    long long stray_at = -1;
    void on_step() override {
        // Counts before comparing, so a stray_at of 200 acts on the 200th step. From a start at 0,
        // x equals the number of frames, and is one more from the stray step on.
        ++steps;
        x = x + (static_cast<long long>(steps) == stray_at ? 2 : 1);
    }
    void vars(rt::VarVisitor& v) override {
        // The base class lists its own variables first. stray_at is left out on purpose of the
        // state: a run that strays can then differ from its file only through x.
        Instance::vars(v);
        RT_VARS(v, steps);
    }
};
RT_KIND(check_walker, "test_check_walker", "")

const rt::StateRecord* record(const rt::SimState& s, const std::string& key) {
    // Records are found by key: a word such as "room", "view" or "random", or an instance's id
    // written in decimal.
    for (const auto& r : s)
        if (r.key == key) return &r;
    return nullptr;
}

// Returns the value as the state spells it, text in quotes and numbers bare. A missing record or
// field gives a marker in angle brackets, so a comparison fails with a readable message instead of
// following a null pointer.
std::string field(const rt::SimState& s, const std::string& key, const std::string& name) {
    const rt::StateRecord* r = record(s, key);
    if (!r) return "<no record>";
    for (const auto& f : r->fields)
        if (f.name == name) return f.value;
    return "<no field>";
}

TEST(StateCapture, HoldsTheRoomViewRandomStreamsAndEveryInstanceVariable) {
    TestWorld tw;
    tw.world->start(0);
    auto& walker = tw.world->create<check_walker>(10, 20);
    const rt::SimState before = rt::capture_state(*tw.world);
    EXPECT_EQ(field(before, "room", "name"), "\"one\"");
    EXPECT_EQ(field(before, std::to_string(walker.id()), "kind"), "\"test_check_walker\"");
    EXPECT_EQ(field(before, std::to_string(walker.id()), "x"), "10");
    EXPECT_EQ(field(before, std::to_string(walker.id()), "steps"), "0");

    // Each of these alone changes the state and its digest.
    struct Change {
        const char* what;
        std::function<void()> make;
        // Empty means the walker's own record, whose key is its id and only known at run time.
        const char* key;
        const char* name;
    };
    const std::vector<Change> changes = {
        {"a variable of an instance", [&] { walker.steps = 3; }, "", "steps"},
        {"the simulation's random stream", [&] { tw.world->random().next_u64(); }, "random", "simulation"},
        {"the effects' random stream",
         [&] { tw.world->effects().create(rt::EffectType::spark, rt::EffectSize::small, 0, 0, rt::colors::white); },
         "random", "effects"},
        {"the view", [&] { tw.world->view().x += 1; }, "view", "x"},
    };
    // The changes pile up, so each state is compared with the one just before it and not with
    // `before`; otherwise an earlier change would hide a later one that leaves the digest alone.
    rt::SimState last = before;
    for (const auto& c : changes) {
        c.make();
        const rt::SimState now = rt::capture_state(*tw.world);
        const std::string key = *c.key ? c.key : std::to_string(walker.id());
        EXPECT_NE(field(now, key, c.name), field(last, key, c.name)) << c.what;
        EXPECT_NE(rt::state_digest(now), rt::state_digest(last)) << c.what;
        last = now;
    }
    // The key is taken while the walker is alive, as the reference must not be used once the
    // instance is gone. A whole frame is run before looking for the record.
    const std::string key = std::to_string(walker.id());
    walker.destroy();
    tw.frame();
    EXPECT_EQ(record(rt::capture_state(*tw.world), key), nullptr);
}

// A check file in a directory of its own.
class CheckFileRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "ss_check_XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs the string's own writable
        // buffer, and `tmpl` holds the real name afterwards.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        path_ = dir_ + "/run.check";
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // Runs `frames` frames of a walker, writing the check file.
    void write_run(long long frames) {
        // A new world for each run makes the walker the first instance again, which is why the
        // messages and the file call it instance 1.
        TestWorld tw;
        tw.world->start(0);
        tw.world->create<check_walker>(0, 0);
        rt::CheckWriter writer(path_, 1);
        for (long long f = 1; f <= frames; ++f) {
            // The check comes after the frame has been stepped, so at frame 150 the walker has
            // already taken 150 steps.
            tw.frame();
            writer.after_frame(f, *tw.world);
        }
        writer.finish(frames);
    }
    // Runs it again against the file; the first difference, or "" when it agrees.
    std::string verify_run(long long frames, long long stray_at = -1, bool add_walker_at_200 = false) {
        // Repeats the setup and loop of write_run step for step; any difference between the two
        // beyond the parameters would itself be reported as a parting.
        TestWorld tw;
        tw.world->start(0);
        tw.world->create<check_walker>(0, 0).stray_at = stray_at;
        rt::CheckVerifier verifier = rt::CheckVerifier::load(path_);
        for (long long f = 1; f <= frames; ++f) {
            // Created before the frame is run, so the second walker is part of the state from
            // frame 200 on.
            if (add_walker_at_200 && f == 200) tw.world->create<check_walker>(5, 5);
            tw.frame();
            std::string difference = verifier.after_frame(f, *tw.world);
            if (!difference.empty()) return difference;
        }
        // Reached only when no check differed; what is left to compare is the length of the run.
        return verifier.finish(frames);
    }
    std::string text() const {
        std::ifstream in(path_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string dir_, path_;
};

TEST_F(CheckFileRoundTrip, TheSameRunAgreesAndAPartingRunIsNamedAtTheFirstCheckAfterIt) {
    // Checks fall on each 150th frame, here 150, 300, 450 and 600, so the last 20 frames are
    // covered by no check.
    write_run(620);
    EXPECT_EQ(verify_run(620), "");
    // The walker (instance 1) strays on its 200th frame: the check at 300 names its x.
    EXPECT_EQ(verify_run(620, 200), "frame 300: instance 1 (test_check_walker): x is 301, the check file has 300");
    // Straying on a check frame is caught by that same check, as the step comes before it.
    EXPECT_EQ(verify_run(620, 150), "frame 150: instance 1 (test_check_walker): x is 151, the check file has 150");
    EXPECT_EQ(verify_run(620, 601), "");  // after the last check: only the run's length is compared
    EXPECT_EQ(verify_run(620, -1, true), "frame 300: instance 2 (test_check_walker) is not in the check file");
    // The checks at 150, 300 and 450 all agree, so only the length can give this run away.
    EXPECT_EQ(verify_run(500), "the run ended after 500 frames; the check file's run lasted 620 frames");
}

TEST_F(CheckFileRoundTrip, ListsOnlyWhatChangedSinceThePreviousCheck) {
    write_run(310);
    const std::string t = text();
    // rfind with position 0 tests whether the text begins with this string. It stops before the
    // digest, which is not spelled out here. The frame count stands ahead of the checks although
    // the writer is only told it in finish().
    EXPECT_EQ(t.rfind("secondself check file\nseed 1\nframes 310\n@ 150 ", 0), 0u) << t;
    const std::size_t second = t.find("@ 300 ");
    // Has to be fatal: without a second check, the searches and substr below would start from
    // npos, and substr would throw.
    ASSERT_NE(second, std::string::npos) << t;
    // The walker moved and counted; nothing else about it, nor the room, changed.
    EXPECT_NE(t.find("\n1 x=300 steps=300\n", second), std::string::npos) << t.substr(second);
    EXPECT_EQ(t.find("room name=", second), std::string::npos) << t.substr(second);
}

TEST_F(CheckFileRoundTrip, MalformedFilesAreRefusedWithTheirLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Each text is sound up to a single fault, and the message must give the line of that fault,
    // counted from 1. Where an entry is absent, as with 'frames N', it is the line where it should
    // have stood. Check frame 450 is refused because the run has only 300 frames.
    const Case cases[] = {
        {"", "run.check:1: not a check file"},
        {"secondself check file\nseed x\n", "run.check:2: expected a number, got 'x'"},
        {"secondself check file\nseed 1\n", "run.check:3: expected 'frames N'"},
        {"secondself check file\nseed 1\nframes 300\n1 x=1\n", "run.check:4: a state entry before the first"},
        {"secondself check file\nseed 1\nframes 300\n@ 150 12\n", "run.check:4: expected a digest of 16"},
        {"secondself check file\nseed 1\nframes 300\n@ 150 0123456789abcdef\n1 x\n",
         "run.check:5: expected name=value"},
        {"secondself check file\nseed 1\nframes 300\n@ 150 0123456789abcdef\n1 t=\"open\n",
         "run.check:5: the value of t has no closing quote"},
        {"secondself check file\nseed 1\nframes 300\n@ 150 0123456789abcdef\n@ 150 0123456789abcdef\n",
         "run.check:5: check frame 150 out of order"},
        {"secondself check file\nseed 1\nframes 300\n@ 450 0123456789abcdef\n",
         "run.check:4: check frame 450 out of order"},
    };
    for (const Case& c : cases) {
        std::ofstream(path_) << c.text;
        // A try block instead of EXPECT_THROW, because the message has to be examined too. It is
        // searched for a part only, since the directory name ahead of run.check differs from run
        // to run.
        try {
            rt::CheckVerifier::load(path_);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const rt::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // A file that does not exist must raise the same kind of error as a malformed one.
    std::filesystem::remove(path_);
    EXPECT_THROW(rt::CheckVerifier::load(path_), rt::ContentError);
}

}  // namespace
