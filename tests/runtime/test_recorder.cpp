// Recorded sessions: a recording, read back as an input script, gives every
// frame the input state that the recorded frame latched.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "runtime/errors.h"
#include "runtime/recorder.h"
#include "runtime/script.h"
#include "runtime/world.h"

namespace {

namespace fs = std::filesystem;

using Change = std::function<void(rt::Input&, std::vector<rt::AsyncEvent>&)>;

// The closure copies slot and description, so a step table can hold it long after this call has
// returned. The pad's state is reset before it is filled, so no button or axis set on the slot
// earlier carries over to the new pad.
Change pad_connect(int slot, const std::string& description) {
    return [=](rt::Input& in, std::vector<rt::AsyncEvent>& events) {
        rt::PadState& p = in.pad_device(slot);
        p = rt::PadState{};
        p.connected = true;
        p.description = description;
        events.push_back({"gamepad discovered", slot});
    };
}
// The slot goes back to a default state and the frame is told by event. Within one frame, pad_lost
// followed by pad_connect on the same slot therefore leaves two events and a fresh pad, which is
// what step 7 relies on.
Change pad_lost(int slot) {
    return [=](rt::Input& in, std::vector<rt::AsyncEvent>& events) {
        in.pad_device(slot) = rt::PadState{};
        events.push_back({"gamepad lost", slot});
    };
}
// The device state is changed without an event. The frame sees the change once latch() has run, as
// with axis, key and mouse below.
Change button(int slot, rt::Button b, bool down) {
    return [=](rt::Input& in, std::vector<rt::AsyncEvent>&) { in.pad_device(slot).raw[static_cast<int>(b)] = down; };
}
Change axis(int slot, rt::Axis a, double v) {
    return [=](rt::Input& in, std::vector<rt::AsyncEvent>&) { in.pad_device(slot).axes[static_cast<int>(a)] = v; };
}
Change key(rt::Key k, bool down) {
    return [=](rt::Input& in, std::vector<rt::AsyncEvent>&) { in.set_key(k, down); };
}
Change mouse(double x, double y) {
    return [=](rt::Input& in, std::vector<rt::AsyncEvent>&) { in.set_mouse(x, y); };
}

// Everything a frame can read of its input, and the frame's notifications.
std::string latched(const rt::Input& in, const std::vector<rt::AsyncEvent>& events) {
    std::ostringstream out;
    // Seventeen significant digits tell any two different doubles apart, so an axis value such as
    // 0.12345678901234567 that lost digits on its way through the script file would show as a
    // difference.
    out.precision(17);
    for (const auto& e : events) out << e.type << ' ' << e.pad_index << ';';
    for (int s = 0; s < rt::kPadSlots; ++s) {
        const rt::PadState& p = in.latched_pad(s);
        // A slot without a pad adds nothing to the text, so two inputs compare equal whatever
        // state an empty slot holds.
        if (!p.connected) continue;
        out << "pad" << s << " '" << p.description << "'";
        for (bool b : p.raw) out << b;
        for (double a : p.axes) out << ' ' << a;
        out << ';';
    }
    for (int k = 1; k < static_cast<int>(rt::Key::count); ++k) out << in.key_held(static_cast<rt::Key>(k));
    out << ' ' << in.mouse_window_x() << ',' << in.mouse_window_y();
    return out.str();
}

TEST(InputRecorder, ItsScriptGivesEveryFrameWhatTheRecordedFrameLatched) {
    // Steps must be listed by rising frame number, because the recording loop only ever looks at
    // the next one.
    struct Step {
        long long frame;
        std::vector<Change> changes;
    };
    // Frames 8 and 10 have no step on purpose: held keys and buttons must last through frames in
    // which nothing changes.
    const Step steps[] = {
        {1, {pad_connect(2, "Pad Two")}},
        {2,
         {button(2, rt::Button::a, true), key(rt::Key::lshift, true), axis(2, rt::Axis::leftx, 0.12345678901234567)}},
        {3, {button(2, rt::Button::a, false), key(rt::Key::other, true)}},  // a one-frame tap; a key with no name
        {4, {mouse(10.25, -3.5), axis(2, rt::Axis::rt, 0.75), button(2, rt::Button::dpleft, true)}},
        {5, {pad_lost(2), pad_connect(0, "First")}},
        {6, {key(rt::Key::lshift, false), key(rt::Key::z, true), button(0, rt::Button::start, true)}},
        {7, {pad_lost(0), pad_connect(0, "First"), button(0, rt::Button::b, true)}},  // lost and back in one frame
        {9, {key(rt::Key::other, false), key(rt::Key::enter, true)}},
    };
    const fs::path file = fs::temp_directory_path() / ("ss_recorder_" + std::to_string(::getpid()) + ".txt");
    std::vector<std::string> live;
    {
        rt::Input in;
        rt::InputRecorder recorder(file.string(), "# test\n");
        std::size_t next = 0;
        for (long long f = 1; f <= 10; ++f) {
            std::vector<rt::AsyncEvent> events;
            // At frame 8 the next step is that of frame 9, so the loop body does not run, yet the
            // frame is still latched and captured.
            for (; next < std::size(steps) && steps[next].frame == f; ++next)
                for (const Change& c : steps[next].changes) c(in, events);
            // Changes reach the device state first and the frame's view of it at latch().
            // Capturing or comparing before the latch would see the previous frame's input.
            in.latch();
            recorder.capture(f, in, events);
            live.push_back(latched(in, events));
        }
        // Nothing changes in frame 10, so the end_frame() check below holds only if the script
        // keeps the session's length as well as its changes. A failed write stops the test here,
        // before the file is loaded.
        ASSERT_TRUE(recorder.finish(10)) << recorder.error();
    }
    rt::InputScript script = rt::InputScript::load(file.string());
    EXPECT_EQ(script.end_frame(), 10);
    // The replay starts from an untouched Input and repeats the order apply, latch, compare. Frame
    // f is compared with entry f - 1, since frames count from 1.
    rt::Input replayed;
    for (long long f = 1; f <= 10; ++f) {
        std::vector<rt::AsyncEvent> events;
        script.apply(f, replayed, events);
        replayed.latch();
        EXPECT_EQ(latched(replayed, events), live[static_cast<std::size_t>(f - 1)]) << "frame " << f;
    }
    fs::remove(file);
}

TEST(InputRecorder, ADescriptionKeepsToItsOwnScriptLine) {
    const fs::path file = fs::temp_directory_path() / ("ss_recorder_desc_" + std::to_string(::getpid()) + ".txt");
    {
        rt::Input in;
        rt::InputRecorder recorder(file.string(), "");
        std::vector<rt::AsyncEvent> events;
        // Expected back is "Pad 2 Evil": the '#' is dropped and the line break becomes a space, so
        // that "Evil" cannot become a script line of its own.
        pad_connect(1, "Pad #2\nEvil")(in, events);
        in.latch();
        recorder.capture(1, in, events);
        ASSERT_TRUE(recorder.finish(1));
    }
    rt::InputScript script = rt::InputScript::load(file.string());
    rt::Input in;
    std::vector<rt::AsyncEvent> events;
    script.apply(1, in, events);
    in.latch();
    EXPECT_TRUE(in.connected(1));
    EXPECT_EQ(in.description(1), "Pad 2 Evil");
    fs::remove(file);
}

TEST(InputRecorder, AFileThatCannotBeWrittenIsRefusedByName) {
    try {
        rt::InputRecorder recorder("/no/such/folder/rec.txt", "");
        // Reached only if the constructor returned, so the refusal has to come when the recorder
        // is made and not at the first capture.
        ADD_FAILURE() << "accepted";
    } catch (const rt::ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("/no/such/folder/rec.txt"), std::string::npos) << e.what();
    }
}

TEST(InputRecorder, AFullDiskIsAFailureNotASuccess) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // Linux lets /dev/full be opened but fails writes to it for lack of space. Construction
    // therefore succeeds, and the failure may surface as late as the final flush, so finish() has
    // to report it.
    rt::InputRecorder recorder("/dev/full", "");
    rt::Input in;
    std::vector<rt::AsyncEvent> events;
    for (long long f = 1; f <= 3; ++f) {
        // The key is down in frames 1 and 3 and up in frame 2, so each frame has a change to
        // record.
        in.set_key(rt::Key::a, f % 2 == 1);
        in.latch();
        recorder.capture(f, in, events);
    }
    EXPECT_FALSE(recorder.finish(3));
    EXPECT_NE(recorder.error().find("/dev/full"), std::string::npos) << recorder.error();
}

}  // namespace
