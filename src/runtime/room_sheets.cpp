/*
 * Builds, merges, reads and writes the lists of sheets and next rooms. SheetRecorder takes the
 * place of a renderer: room_started selects the list to fill, set_world_view and set_screen_space
 * set the port pixels per drawing unit, and the draws that use a sheet pass their scale to note,
 * which rounds it up and keeps the largest. room_sheets_text writes the form that read_room_sheets
 * takes back. Ordered maps and sorted room names keep that text independent of the order of play.
 */
#include "runtime/room_sheets.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <sstream>

#include "runtime/sprite.h"

namespace rt {

void RoomSheets::merge(const RoomSheets& other) {
    for (const auto& [name, list] : other.rooms) {
        RoomSheetList& mine = rooms[name];
        for (const auto& [sheet, scale] : list.sheets) {
            // emplace leaves an existing entry alone and returns it, so one lookup serves both the
            // new sheet and the larger scale.
            auto [at, fresh] = mine.sheets.emplace(sheet, scale);
            if (!fresh) at->second = std::max(at->second, scale);
        }
        for (const std::string& n : list.next)
            if (std::find(mine.next.begin(), mine.next.end(), n) == mine.next.end()) mine.next.push_back(n);
        std::sort(mine.next.begin(), mine.next.end());
    }
}

double recorded_scale(double scale) {
    constexpr double kStep = 1.0 / 64;
    if (!std::isfinite(scale) || scale <= 0) return 0;
    // Rounds up to a 64th: 0.51 is 32.64 steps, becomes 33 and gives 0.515625. The small
    // subtraction keeps arithmetic noise from costing a step, so 64.0000000001 steps stay 64.
    return std::ceil(scale / kStep - 1e-9) * kStep;
}

// One room a block: "room NAME", then "next NAME..." and "sheet NAME SCALE" lines.
bool read_room_sheets(const std::string& path, RoomSheets& out, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot read the rooms' sheet lists";
        return false;
    }
    // Filled apart from `out`, which stays untouched when a line is bad.
    RoomSheets lists;
    RoomSheetList* room = nullptr;
    std::string line;
    int number = 0;
    auto bad = [&](const std::string& why) {
        error = path + ":" + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string word, name;
        words >> word;
        if (word == "room") {
            if (!(words >> name)) return bad("a room line needs the room's name");
            // A std::map does not move its entries, so the pointer stays good while more rooms are
            // added. A second block for the same room carries on the first.
            room = &lists.rooms[name];
        } else if (!room) {
            return bad("'" + word + "' before the first room line");
        } else if (word == "next") {
            while (words >> name) room->next.push_back(name);
        } else if (word == "sheet") {
            double scale = 0;
            if (!(words >> name >> scale) || !std::isfinite(scale) || scale < 0)
                return bad("a sheet line needs a sprite name and a scale of 0 or more");
            room->sheets[name] = scale;
        } else {
            return bad("unknown line '" + word + "' (room, next or sheet)");
        }
        std::string rest;
        // A next line has used up its words by now, so this catches extra ones on room and sheet
        // lines: "sheet hero 1 2" fails on "2".
        if (words.clear(), words >> rest) return bad("unexpected '" + rest + "' at the end of the line");
    }
    out = std::move(lists);
    return true;
}

std::string room_sheets_text(const RoomSheets& lists) {
    std::ostringstream out;
    // Multiples of 1/64 have at most six decimals, so ten digits write any recorded scale below
    // 10000 exactly.
    out << std::setprecision(10);
    out << "# The sprite sheets each room draws (with the largest scale, in port pixels per\n"
           "# frame pixel) and the rooms entered from it, recorded over the committed solutions.\n"
           "# Rewritten by scripts/rewrite-checks.sh; a test checks it against the replays.\n";
    for (const auto& [name, list] : lists.rooms) {
        out << "room " << name << "\n";
        if (!list.next.empty()) {
            out << "next";
            for (const std::string& n : list.next) out << " " << n;
            out << "\n";
        }
        for (const auto& [sheet, scale] : list.sheets) out << "sheet " << sheet << " " << scale << "\n";
    }
    return out.str();
}

// ---------------------------------------------------------------- recording

void SheetRecorder::room_started(const std::string& room) {
    // The link goes into the room being left, so this must come before room_ changes. Starting the
    // same room again adds no link.
    if (room_ && room != room_name_) {
        std::vector<std::string>& next = room_->next;
        if (std::find(next.begin(), next.end(), room) == next.end()) {
            next.push_back(room);
            std::sort(next.begin(), next.end());
        }
    }
    room_name_ = room;
    room_ = &lists_.rooms[room];
}

void SheetRecorder::set_world_view(double, double, double vw, double vh) {
    // A port 1280 wide showing a view 640 wide gives 2 port pixels per unit. A new port size from
    // set_port counts from the next call of this method.
    sx_ = vw > 0 ? port_w_ / vw : 1;
    sy_ = vh > 0 ? port_h_ / vh : 1;
}

void SheetRecorder::set_screen_space() { sx_ = sy_ = 1; }

void SheetRecorder::note(const Sprite& s, double shown) {
    // Draws made before the first room_started belong to no room and are dropped.
    if (!room_ || s.invisible) return;
    const double scale = recorded_scale(shown);
    auto [at, fresh] = room_->sheets.emplace(s.name, scale);
    if (!fresh) at->second = std::max(at->second, scale);
}

void SheetRecorder::sprite(const Sprite& s, int, double, double, double xscale, double yscale, double, Color,
                           double) {
    // Mirrored sprites have negative scales, hence the absolute values. The larger direction
    // decides, so that neither is recorded too small.
    note(s, std::max(std::fabs(xscale * sx_), std::fabs(yscale * sy_)));
}

void SheetRecorder::sprite_stretched(const Sprite& s, int, double, double, double w, double h, Color, double) {
    note(s, std::max(std::fabs(w / s.width * sx_), std::fabs(h / s.height * sy_)));
}

void SheetRecorder::background(const Sprite& s, double, double, bool, bool, Color, double) {
    note(s, std::max(std::fabs(sx_), std::fabs(sy_)));
}

void SheetRecorder::triangle_strip(const Sprite& tex, int, const std::vector<Vertex>& v, Color, double) {
    // Fewer than three vertices make no triangle, and strip_shown_scale reads v[0] and so needs a
    // vertex.
    if (v.size() >= 3) note(tex, strip_shown_scale(tex, v, sx_, sy_));
}

double strip_shown_scale(const Sprite& tex, const std::vector<Vertex>& v, double sx, double sy) {
    double x0 = v[0].x, x1 = x0, y0 = v[0].y, y1 = y0, u0 = v[0].u, u1 = u0, v0 = v[0].v, v1 = v0;
    for (const Vertex& p : v) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        u0 = std::min(u0, p.u), u1 = std::max(u1, p.u), v0 = std::min(v0, p.v), v1 = std::max(v1, p.v);
    }
    // Texture coordinates are fractions of the frame. A strip 200 units wide showing u from 0 to
    // 0.5 of a 100 pixel frame covers 50 pixels; at sx 2 that is 400 / 50, a scale of 8.
    const double across = (u1 - u0) * tex.width, down = (v1 - v0) * tex.height;
    // A strip whose u does not change would divide by zero, so this direction counts as 0 and the
    // other decides.
    const double ax = across > 0 ? (x1 - x0) * std::fabs(sx) / across : 0;
    const double ay = down > 0 ? (y1 - y0) * std::fabs(sy) / down : 0;
    return std::isfinite(ax + ay) ? std::max(ax, ay) : 1;
}

}  // namespace rt
