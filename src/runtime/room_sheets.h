// Which sprite sheets each room draws, and which rooms are entered from it.
// Most of what a room draws is chosen by its kinds' code, not named in the
// room file, so the lists are recorded: every committed solution is replayed
// headless with a recording renderer, and a test replays them again and
// compares, so the lists cannot go stale. The window keeps only the current
// room's and its next rooms' sheets on its pages.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "runtime/draw.h"

namespace rt {

// The lists' file, in the rooms' folder.
inline constexpr const char* kRoomSheetsFile = "room_sheets.txt";

struct RoomSheetList {
    // Sprite name -> the largest scale it is drawn at, in port pixels per
    // frame pixel (the window's letterbox scale comes on top).
    std::map<std::string, double> sheets;
    std::vector<std::string> next;  // rooms entered from this one, sorted
};

struct RoomSheets {
    std::map<std::string, RoomSheetList> rooms;
    bool empty() const { return rooms.empty(); }
    // Adds another recording's sheets and rooms (largest scales kept).
    void merge(const RoomSheets& other);
};

// Reads a list written by write_room_sheets; false with a message naming the
// file and line when it is damaged.
bool read_room_sheets(const std::string& path, RoomSheets& out, std::string& error);
std::string room_sheets_text(const RoomSheets& lists);

// Scales are rounded up to this step when recorded: the lists stay readable
// and a scale never comes out smaller than a draw needed.
double recorded_scale(double scale);

// A renderer that draws nothing and notes, per room, which sheets reach it
// and at what scale; the session tells it when a room starts.
class SheetRecorder final : public Renderer {
public:
    void room_started(const std::string& room);
    const RoomSheets& lists() const { return lists_; }

    void begin_frame(Color) override {}
    void set_world_view(double vx, double vy, double vw, double vh) override;
    void set_screen_space() override;
    void sprite(const Sprite& s, int frame, double x, double y, double xscale, double yscale, double angle, Color tint,
                double alpha) override;
    void sprite_stretched(const Sprite& s, int frame, double x, double y, double w, double h, Color tint,
                          double alpha) override;
    void background(const Sprite& s, double x, double y, bool tile_x, bool tile_y, Color tint, double alpha) override;
    void rect(double, double, double, double, Color, double, bool) override {}
    void circle(double, double, double, Color, double, bool) override {}
    void line(double, double, double, double, double, Color, double) override {}
    void triangle_strip(const Sprite& tex, int frame, const std::vector<Vertex>& v, Color c, double alpha) override;
    void text(const Font&, const TextLayout&, double, double, HAlign, VAlign, Color, double, double) override {}
    int screen_width() const override { return port_w_; }
    int screen_height() const override { return port_h_; }
    void set_port(int w, int h) { port_w_ = w, port_h_ = h; }

private:
    void note(const Sprite& s, double shown);

    RoomSheetList* room_ = nullptr;
    std::string room_name_;
    RoomSheets lists_;
    int port_w_ = 1280, port_h_ = 720;
    double sx_ = 1, sy_ = 1;  // port pixels per drawing unit
};

// Target pixels per frame pixel of a strip of `tex` drawn at `sx`, `sy`
// target pixels per drawing unit: the larger of the two directions across
// the strip's bounding box.
double strip_shown_scale(const Sprite& tex, const std::vector<Vertex>& v, double sx, double sy);

}  // namespace rt
