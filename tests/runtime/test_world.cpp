// The frame loop, instance lifecycle and room changes of the runtime.
#include <gtest/gtest.h>

#include <cmath>

#include "support/test_world.h"

namespace {

using testing_support::TestWorld;

// Runs small worlds frame by frame and checks the order of handlers, when instances come and go,
// and what a room change keeps or drops. The kinds defined here write lines through note() into
// the journal of the running JournalTest; a test sets up its instances, usually clears the
// journal, runs a frame and compares the lines. Room changes are requests, carried out at the end
// of a frame or by apply_requests(). In the plain TEST cases this pointer is null and note() does
// nothing.
std::vector<std::string>* g_journal = nullptr;  // what the logging kind saw, in order
void note(const std::string& s) {
    if (g_journal) g_journal->push_back(s);
}

class journal_kind : public rt::Instance {
public:
    // create() runs on_create before it returns, so a tag set on the result comes too late for
    // that line: creation is logged as "j:create" whatever the tag becomes.
    std::string tag = "j";
    // The sprite gives the instance a shape; the collision tests depend on it.
    void on_create() override { note(tag + ":create"), set_sprite(&world().sprite("block")); }
    void on_async(const rt::AsyncEvent& e) override { note(tag + ":async " + e.type); }
    void on_begin_step() override { note(tag + ":begin"); }
    void on_step() override { note(tag + ":step"); }
    void on_collision(rt::Instance&) override { note(tag + ":collision"); }
    void on_end_step() override { note(tag + ":end"); }
    void on_draw_begin() override { note(tag + ":draw_begin"); }
    void on_draw() override { note(tag + ":draw"); }
    void on_draw_gui() override { note(tag + ":gui"); }
    void on_room_start() override { note(tag + ":room_start"); }
    void on_room_end() override { note(tag + ":room_end"); }
};
// The list at the end names the kinds whose touch runs on_collision. Naming itself makes two
// journal instances log each other.
RT_KIND(journal_kind, "test_journal", "", {"test_journal"})

class spawner_kind : public rt::Instance {
public:
    // Makes one child, in its first step. The child is tagged after its creation has run.
    void on_step() override {
        if (!spawned) {
            spawned = true;
            auto& child = world().create<journal_kind>(0, 0);
            child.tag = "child";
        }
    }
    // Tests that want an instance that does nothing set this to true beforehand.
    bool spawned = false;
};
RT_KIND(spawner_kind, "test_spawner", "")

class requester_kind : public rt::Instance {
public:
    // A room index to ask for in each step; -1 asks for none.
    int target = -1;
    bool end = false;
    void on_step() override {
        if (target >= 0) world().goto_room(target);
        if (end) world().end_game();
    }
    // Runs after on_step has made its requests, so the room named here shows whether they waited.
    void on_end_step() override { note("requester:end in " + world().room_name()); }
};
RT_KIND(requester_kind, "test_requester", "")

struct JournalTest : ::testing::Test {
    std::vector<std::string> journal;
    void SetUp() override { g_journal = &journal; }
    // The journal is a member of the fixture and dies with it, so the global pointer must not
    // outlive the test.
    void TearDown() override { g_journal = nullptr; }
};

TEST_F(JournalTest, OneFrameRunsTheHandlersInTheDocumentedOrder) {
    TestWorld t;
    t.world->start(0);
    auto& a = t.world->create<journal_kind>(0, 0);
    auto& b = t.world->create<journal_kind>(100, 10);  // apart, until the runtime's motion
    a.tag = "a";
    b.tag = "b";
    a.speed = 50;  // moves a onto b after the frame handlers and before the collisions
    // Drops the lines from creation, so the list below holds this one frame and nothing else.
    journal.clear();
    t.world->queue_async({"gamepad discovered", 0});
    t.frame();
    // Phases are the outer order and instances the inner: both finish a phase before either starts
    // the next. One touch gives two collision lines, one from each side.
    std::vector<std::string> want = {"a:async gamepad discovered",
                                     "b:async gamepad discovered",
                                     "a:begin",
                                     "b:begin",
                                     "a:step",
                                     "b:step",
                                     "a:collision",
                                     "b:collision",
                                     "a:end",
                                     "b:end",
                                     "a:draw_begin",
                                     "b:draw_begin",
                                     "a:draw",
                                     "b:draw",
                                     "a:gui",
                                     "b:gui"};
    EXPECT_EQ(journal, want);
    // One frame at speed 50 from x 0, moved once, and the collision did not push it back.
    EXPECT_EQ(a.x, 50);
}

// Deeper instances draw first (behind); equal depths draw in creation order;
// hidden ones draw nothing; the GUI pass keeps the same order.
TEST_F(JournalTest, DrawingGoesFromTheDeepestAndKeepsCreationOrderForEqualDepths) {
    TestWorld t;
    t.world->start(0);
    struct Placed {
        const char* tag;
        double depth;
        bool visible;
    };
    // Depths are out of order and the three ties lie apart, so creation order alone cannot give
    // the expected result. The NaN matters because it compares false with every number, which
    // would leave a plain sort by depth without a consistent order.
    const Placed placed[] = {{"front", -5, true},   {"tie1", 0, true}, {"back", 100, true},
                             {"hidden", 50, false}, {"tie2", 0, true}, {"odd", std::nan(""), true},
                             {"tie3", 0, true}};
    for (const Placed& p : placed) {
        auto& j = t.world->create<journal_kind>(0, 0);
        j.tag = p.tag, j.depth = p.depth, j.visible = p.visible;
    }
    journal.clear();
    t.frame();
    std::vector<std::string> draws, guis;
    for (const std::string& line : journal) {
        // The length check comes first because size() - 5 on a shorter line would wrap to a huge
        // position and make compare() throw. Matching the end of the line keeps ":draw_begin" out.
        if (line.size() > 5 && line.compare(line.size() - 5, 5, ":draw") == 0) draws.push_back(line);
        if (line.size() > 4 && line.compare(line.size() - 4, 4, ":gui") == 0)
            guis.push_back(line.substr(0, line.size() - 4));
    }
    // A depth that is not a number counts as the deepest.
    const std::vector<std::string> order = {"odd", "back", "tie1", "tie2", "tie3", "front"};
    std::vector<std::string> want_draws;
    for (const auto& o : order) want_draws.push_back(o + ":draw");
    EXPECT_EQ(draws, want_draws);
    EXPECT_EQ(guis, order);
}

TEST_F(JournalTest, InstanceCreatedDuringAPhaseRunsItsCreationAtOnceAndJoinsFromTheNextPhase) {
    TestWorld t;
    t.world->start(0);
    t.world->create<spawner_kind>(0, 0);
    t.frame();
    // The child is made during the step phase, so it has no begin or step line. Its creation still
    // carries the default tag, and its first phase line under its own tag is the end step.
    std::vector<std::string> want = {"j:create", "child:end", "child:draw_begin", "child:draw", "child:gui"};
    EXPECT_EQ(journal, want);
}

TEST_F(JournalTest, DestroyedInstanceRunsNothingMoreAndItsHandleGoesStale) {
    TestWorld t;
    t.world->start(0);
    auto& a = t.world->create<journal_kind>(0, 0);
    // Taken while the instance is alive; afterwards the handle is the way to ask about it without
    // touching the object.
    rt::Handle h = a.handle();
    a.destroy();
    journal.clear();
    t.frame();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(t.world->find(h), nullptr);
    auto& fresh = t.world->create<journal_kind>(0, 0);  // may reuse the slot, never the handle
    EXPECT_NE(fresh.handle(), h);
    // Asked again now that a new instance may sit in the same slot: a lookup by slot alone would
    // return the wrong one.
    EXPECT_EQ(t.world->find(h), nullptr);
    EXPECT_EQ(t.world->find(fresh.handle()), &fresh);
}

TEST_F(JournalTest, RoomChangeWaitsForTheFrameAndEndingTheGameWins) {
    struct Case {
        bool change, end;
        std::string room_after;
        bool ended;
    };
    // Room 0 is "one" and room 1 is "two". With both requests made in the same step the room stays
    // "one", so ending the game drops the change.
    for (const Case& c :
         {Case{true, false, "two", false}, Case{true, true, "one", true}, Case{false, true, "one", true}}) {
        journal.clear();
        TestWorld t;
        t.world->start(0);
        auto& r = t.world->create<requester_kind>(0, 0);
        // Lets the requester cross into the next room when the change is carried out.
        r.persistent = true;
        r.target = c.change ? 1 : -1;
        r.end = c.end;
        t.frame();
        EXPECT_EQ(journal.front(), "requester:end in one");  // end-frame handlers of the frame still ran there
        EXPECT_EQ(t.world->room_name(), c.room_after);
        EXPECT_EQ(t.world->ended(), c.ended);
    }
}

// Logs a line each frame and asks for the second room.
class leaver_kind : public rt::Instance {
public:
    // Leaves three traces of its step: whether the key press was visible, a record in the log, and
    // a room request still waiting when the step is over.
    void on_step() override {
        note(world().input().key_pressed(rt::Key::space) ? "leaver:space pressed" : "leaver:space not pressed");
        world().log().line("leaver stepped");
        world().goto_room(1);
    }
};
RT_KIND(leaver_kind, "test_leaver", "")

// Notes what a frame looks like at the two points a watcher sees it.
class JournalWatcher : public rt::FrameWatcher {
public:
    // The flag is what frame_stepped returns: true lets the frame finish, false stops it with its
    // records and requests still in place.
    explicit JournalWatcher(bool let_it_finish) : finish_(let_it_finish) {}
    void input_latched(rt::World& w) override {
        note(std::string("latched: space ") + (w.input().key_pressed(rt::Key::space) ? "pressed" : "not pressed"));
    }
    bool frame_stepped(rt::World& w) override {
        // Counts the log records of this frame at a point where they must not yet have been
        // cleared.
        note("stepped in " + w.room_name() + ", " + std::to_string(w.log().this_frame().size()) + " log line");
        return finish_;
    }

private:
    bool finish_;
};

TEST_F(JournalTest, AFrameLatchesStepsShowsItsRecordsThenClearsThemAndMovesOn) {
    struct Case {
        bool finish;
        std::string room_after;
        std::size_t lines_after;
    };
    // If the watcher lets the frame finish, the log is emptied and the room becomes "two". If not,
    // the one log line and the request both remain and the room is still "one".
    for (const Case& c : {Case{true, "two", 0}, Case{false, "one", 1}}) {
        journal.clear();
        TestWorld t;
        // Quiet does not mean unrecorded: the line still counts in this_frame(), as the "1 log
        // line" below shows.
        t.world->log().set_quiet(true);
        t.world->start(0);
        t.world->create<leaver_kind>(0, 0);
        // Set before the frame begins. The journal then shows the press at the latch and again in
        // the step.
        t.world->input().set_key(rt::Key::space, true);
        JournalWatcher watcher(c.finish);
        EXPECT_EQ(t.world->run_frame(&watcher), c.finish);
        const std::vector<std::string> want = {"latched: space pressed", "leaver:space pressed",
                                               "stepped in one, 1 log line"};
        EXPECT_EQ(journal, want) << "finish " << c.finish;
        EXPECT_EQ(t.world->room_name(), c.room_after);
        EXPECT_EQ(t.world->log().this_frame().size(), c.lines_after);
        EXPECT_EQ(t.world->has_pending_request(), !c.finish);
    }
}

TEST_F(JournalTest, RoomStartRunsAfterPlacedInstancesAndCreationSettings) {
    rt::RoomData room = testing_support::empty_room("placed");
    rt::PlacedInstance p;
    p.kind = &rt::kind_of<journal_kind>();
    p.settings.push_back({"tag", std::string("placed")});  // unknown variable: ignored at run time
    room.instances.push_back(p);
    TestWorld t({room});
    t.world->start(0);
    EXPECT_EQ(t.hooks->creations, std::vector<std::string>{"placed"});
    // The prefix is still "j", so the setting named "tag" did not reach the C++ member of that
    // name. Creation comes before the room start.
    EXPECT_EQ(journal, (std::vector<std::string>{"j:create", "j:room_start"}));
}

TEST_F(JournalTest, PersistentInstancesCrossRoomsAndOthersAreGone) {
    TestWorld t;
    t.world->start(0);
    auto& keep = t.world->create<journal_kind>(0, 0);
    keep.persistent = true;
    keep.tag = "keep";
    auto& lose = t.world->create<journal_kind>(0, 0);
    lose.tag = "lose";
    rt::Handle lost = lose.handle();
    t.world->goto_room(1);
    journal.clear();
    // Carries out the change without running a frame, so no step or draw lines mix with those of
    // the room change.
    t.world->apply_requests();
    // Both instances hear the old room end, in creation order, but only the persistent one hears
    // the new room start. It has no second create line: it is carried over, not made again.
    EXPECT_EQ(journal, (std::vector<std::string>{"keep:room_end", "lose:room_end", "keep:room_start"}));
    EXPECT_EQ(t.world->find(lost), nullptr);
    EXPECT_EQ(t.world->find(keep.handle()), &keep);
    EXPECT_EQ(t.world->count<journal_kind>(), 1);
}

// Bursts on the first thing it touches, as a cannonball does.
class bursting_kind : public rt::Instance {
public:
    void on_create() override { set_sprite(&world().sprite("block")); }
    // The cast is sound because test_journal is the one kind in this kind's collision list.
    void on_collision(rt::Instance& other) override {
        note("burst on " + static_cast<journal_kind&>(other).tag);
        destroy();
    }
};
RT_KIND(bursting_kind, "test_bursting", "", {"test_journal"})

// Clears every journal instance at its first touch, as an explosion would.
class clearing_kind : public rt::Instance {
public:
    void on_create() override { set_sprite(&world().sprite("block")); }
    void on_collision(rt::Instance& other) override {
        note("cleared from " + static_cast<journal_kind&>(other).tag);
        // The instance just touched is among those destroyed, and so are the ones not met yet.
        for (rt::Instance* j : world().all<journal_kind>()) j->destroy();
    }
};
RT_KIND(clearing_kind, "test_clearing", "", {"test_journal"})

// Destroyed in the middle of the collision phase, an instance meets nothing
// more: neither as the one whose handler runs nor as a partner.
TEST_F(JournalTest, AnInstanceDestroyedDuringCollisionsMeetsNothingMoreThatFrame) {
    struct Case {
        bool bursting;  // else clearing
        std::vector<std::string> want;
    };
    // The burst stands first in creation order and ends at its first partner, a. After that each
    // of the three journals meets the other two, which gives six lines. In the clearing case all
    // three are gone after the first touch, so one line is left.
    const Case cases[] = {
        // The burst one meets only its first partner; the journals still meet each other.
        {true,
         {"burst on a", "a:collision", "a:collision", "b:collision", "b:collision", "c:collision", "c:collision"}},
        // The cleared journals are met no more, and meet nothing themselves.
        {false, {"cleared from a"}},
    };
    for (const Case& c : cases) {
        TestWorld t;
        t.world->start(0);
        if (c.bursting) t.world->create<bursting_kind>(0, 0);
        else t.world->create<clearing_kind>(0, 0);
        // All three lie on one spot, overlapping each other and the instance at 0,0.
        for (const char* tag : {"a", "b", "c"}) t.world->create<journal_kind>(8, 8).tag = tag;
        journal.clear();
        t.frame();
        std::vector<std::string> collisions;
        // The burst and clear lines have no colon, so this keeps them along with the collision
        // lines and drops the other phases.
        for (const std::string& line : journal)
            if (line.find(':') == std::string::npos || line.find(":collision") != std::string::npos)
                collisions.push_back(line);
        EXPECT_EQ(collisions, c.want) << (c.bursting ? "bursting" : "clearing");
    }
}

// Holds a reference to another instance, as a tripod does to its platform.
class linked_kind : public rt::Instance {
public:
    // A handle, not a pointer: find() gives null while the partner is out of reach and the partner
    // again once it is back.
    rt::Handle partner;
    void on_create() override { set_sprite(&world().sprite("block")); }
};
RT_KIND(linked_kind, "test_linked", "")

// A kind that makes itself long-lived when created, like the pause overlay.
class lasting_kind : public rt::Instance {
public:
    // Set during creation, so an instance placed by a room is persistent without any setting in
    // the room's data.
    void on_create() override { persistent = true; }
};
RT_KIND(lasting_kind, "test_lasting", "")

rt::RoomData persistent_room(const std::string& name) {
    rt::RoomData r = testing_support::empty_room(name);
    r.persistent = true;
    return r;
}

// Changes rooms at once, with no frame in between, so nothing steps or moves on the way.
void change_room(TestWorld& t, int index) {
    t.world->goto_room(index);
    t.world->apply_requests();
}

TEST(PersistentRooms, ComeBackWithEveryReferenceBetweenTheirInstancesIntact) {
    TestWorld t({persistent_room("kept"), testing_support::empty_room("elsewhere")});
    t.world->start(0);
    auto& a = t.world->create<linked_kind>(0, 0);
    auto& b = t.world->create<linked_kind>(500, 0);
    a.partner = b.handle();
    b.partner = a.handle();
    // Kept apart from the instances, whose own fields should not be read while their room is away.
    const rt::Handle ha = a.handle(), hb = b.handle();
    change_room(t, 1);
    EXPECT_EQ(t.world->find(ha), nullptr) << "out of reach while the room is away";
    EXPECT_EQ(t.world->count<linked_kind>(), 0);
    // The other room's instances come and go; none may take a stashed one's place.
    for (int k = 0; k < 6; ++k) {
        auto& other = t.world->create<linked_kind>(0, 0);
        EXPECT_NE(other.handle().slot, ha.slot);
        EXPECT_NE(other.handle().slot, hb.slot);
        // Destroying every other one frees slots for reuse while the rest pile up. Both ways of
        // handing out a slot must pass over the two that belong to the absent room.
        if (k % 2 == 0) other.destroy();
        t.frame();
    }
    change_room(t, 0);
    ASSERT_EQ(t.world->count<linked_kind>(), 2);
    // The addresses are compared as well: the room was set aside whole, not rebuilt with equal
    // values.
    EXPECT_EQ(t.world->find(ha), &a);
    EXPECT_EQ(t.world->find(hb), &b);
    EXPECT_EQ(t.world->find(a.partner), &b);
    EXPECT_EQ(t.world->find(b.partner), &a);
    // The point lies on b, at 500,0, and well away from a, at 0,0.
    EXPECT_EQ(t.world->collision_point(510, 10, rt::kind_of<linked_kind>()), &b) << "back in the broad phase";
    // And again: a second visit keeps them as well.
    change_room(t, 1);
    // Entering a room again must leave it as ready to be kept as it was the first time.
    change_room(t, 0);
    EXPECT_EQ(t.world->find(a.partner), &b);
}

TEST(PersistentRooms, ClearingTheFlagRebuildsTheRoomFromItsLayoutWhateverTheFileSays) {
    rt::RoomData kept = persistent_room("kept");
    rt::PlacedInstance placed;
    placed.kind = &rt::kind_of<linked_kind>();
    kept.instances.push_back(placed);
    TestWorld t({kept, testing_support::empty_room("elsewhere")});
    t.world->start(0);
    auto* first = t.world->first<linked_kind>();
    ASSERT_NE(first, nullptr);
    first->destroy();  // as a bone is taken
    t.frame();
    // Stands where the layout places nothing, so its x of 900 tells a kept room from a rebuilt
    // one, whose single instance would be at 0.
    t.world->create<linked_kind>(900, 900);
    change_room(t, 1);
    change_room(t, 0);
    ASSERT_EQ(t.world->count<linked_kind>(), 1) << "left and entered: as it was left";
    EXPECT_EQ(t.world->first<linked_kind>()->x, 900);

    // Clears the flag on the room now running. The RoomData the world was given still says
    // persistent.
    t.world->set_room_persistent(false);
    t.world->restart_room();
    t.world->apply_requests();
    ASSERT_EQ(t.world->count<linked_kind>(), 1) << "restarted: as it was laid out";
    EXPECT_EQ(t.world->first<linked_kind>()->x, 0);
    // The rebuilt room is persistent again, as its file says.
    t.world->create<linked_kind>(700, 0);
    change_room(t, 1);
    change_room(t, 0);
    // The placed instance and the one added at 700. Had the flag stayed cleared, coming back would
    // have rebuilt the room with the placed one alone.
    EXPECT_EQ(t.world->count<linked_kind>(), 2);
}

TEST(PersistentInstances, ARoomThatPlacesOneIsNeverDoubledByStartingAgain) {
    rt::RoomData start = testing_support::empty_room("start");
    rt::PlacedInstance overlay, other;
    overlay.kind = &rt::kind_of<lasting_kind>();
    other.kind = &rt::kind_of<linked_kind>();
    start.instances = {overlay, overlay, other};  // two placed at once are both kept
    TestWorld t({start, testing_support::empty_room("elsewhere")});
    t.world->start(0);
    ASSERT_EQ(t.world->count<lasting_kind>(), 2);
    const rt::Handle kept = t.world->first<lasting_kind>()->handle();
    // The steps repeat in fours: restart, go to room 1, restart there, go to room 0. The room with
    // the overlays is thus started many times, both by a restart and by coming from elsewhere, and
    // the last step, k = 39, ends in it.
    for (int k = 0; k < 40; ++k) {
        if (k % 2 == 0) t.world->restart_room();
        else t.world->goto_room(k % 4 == 1 ? 1 : 0);
        t.frame();
    }
    change_room(t, 0);
    EXPECT_EQ(t.world->count<lasting_kind>(), 2);
    EXPECT_EQ(t.world->count<linked_kind>(), 1) << "the room's other instances are placed anew";
    // The same handle as at the start, so the first overlay was kept all along and not replaced by
    // a new one.
    EXPECT_EQ(t.world->first<lasting_kind>()->handle(), kept);
    // Two overlays and one linked instance. If each start placed the overlays again, this would
    // have grown by two every time.
    EXPECT_EQ(t.world->instances().size(), 3u);
}

TEST_F(JournalTest, SuspendedInstancesRunNothingAndAreNotCountedUntilReactivated) {
    TestWorld t;
    t.world->start(0);
    auto& overlay = t.world->create<spawner_kind>(0, 0);
    // Keeps the overlay from making a child, which would write to the journal and spoil the empty
    // check.
    overlay.spawned = true;
    auto& other = t.world->create<journal_kind>(0, 0);
    t.world->deactivate_all_except(overlay);
    journal.clear();
    t.frame();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(t.world->count<journal_kind>(), 0);
    // The point lies on the suspended instance, which must not be found by place any more than by
    // kind.
    EXPECT_EQ(t.world->collision_point(1, 1, rt::kind_of<journal_kind>()), nullptr);
    t.world->activate_all();
    // The same object comes back; suspending does not destroy it.
    EXPECT_EQ(t.world->first<journal_kind>(), &other);
}

TEST(ViewFollowing, TheViewStaysInsideTheRoomWhereverItsTargetGoes) {
    struct Case {
        double room_w, room_h, x, y;
        double want_x, want_y;
    };
    // The corner sought is the target less half the view, held between 0 and room size less view
    // size on each axis by itself. At 5000,1000 x stops at 2048 - 640 = 1408 while y still follows
    // to 820. In the 500 by 300 room the upper limit would be negative, and 0 wins.
    const Case cases[] = {
        {2048, 2048, 1000, 1000, 1000 - 320, 1000 - 180},  // in the middle: centred
        {2048, 2048, 10, 10, 0, 0},                        // near the top-left corner
        {2048, 2048, -500, -900, 0, 0},                    // outside it
        {2048, 2048, 2040, 2040, 2048 - 640, 2048 - 360},  // near the bottom-right corner
        {2048, 2048, 5000, 1000, 2048 - 640, 1000 - 180},
        {500, 300, 400, 250, 0, 0},  // a room smaller than the view
    };
    for (const Case& c : cases) {
        rt::RoomData room = testing_support::empty_room("r", c.room_w, c.room_h);
        room.view.w = 640, room.view.h = 360;
        // Borders of half the view leave the target no slack, so the view centres on it.
        room.view.hborder = 320, room.view.vborder = 180;
        room.view.follow = "test_linked";
        TestWorld t({room});
        t.world->start(0);
        t.world->create<linked_kind>(c.x, c.y);
        t.frame();
        EXPECT_EQ(t.world->view().x, c.want_x) << c.x << "," << c.y << " in " << c.room_w << "x" << c.room_h;
        EXPECT_EQ(t.world->view().y, c.want_y) << c.x << "," << c.y << " in " << c.room_w << "x" << c.room_h;
    }
}

TEST(Animation, IndexWrapsAndSignalsTheEnd) {
    TestWorld t;
    t.world->start(0);
    rt::Sprite strip = testing_support::box_sprite("strip", 8);
    strip.frames = 4;
    // Has to be added before set_sprite looks it up by name.
    t.assets.sprites.add(strip);
    auto& i = t.world->create<spawner_kind>(0, 0);
    // Leaves the spawner as a plain carrier for the sprite.
    i.spawned = true;
    i.set_sprite("strip");
    i.image_speed = 1.5;
    for (int k = 0; k < 3; ++k) t.frame();
    EXPECT_DOUBLE_EQ(i.image_index, 0.5);  // 4.5 wrapped
    // Negative positions wrap round from the end: -0.5 is 3.5 in a strip of 4, so frame 3. Plain
    // truncation would give frame 0.
    EXPECT_EQ(rt::frame_of(-0.5, 4), 3);
    EXPECT_EQ(rt::frame_of(4.0, 4), 0);
    // The fraction is dropped, not rounded: frame 2 shows until the index reaches 3.
    EXPECT_EQ(rt::frame_of(2.99, 4), 2);
}

}  // namespace
