// The SDL drawing backend. Frames are drawn at the window's own resolution,
// straight into its back buffer, with the game's port letterboxed into it
// without distortion at whatever size the window has now. When frames are
// kept for screenshots they are drawn into an off-screen copy of the same
// size first. Sprites, shapes and text go into one vertex buffer, in runs of
// one texture each, sent when the frame is shown (or when something a run
// draws from is about to change).
#pragma once
#include <SDL.h>

#include <cmath>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/draw.h"
#include "runtime/sdl_atlas.h"
#include "runtime/sdl_glyphs.h"

namespace rt {

class SpriteBank;
struct RoomData;
struct RoomSheets;

// The scale, in port pixels per world unit, at which most rooms show their
// world (their ports over their views): the scale sprites are first kept at.
double usual_world_scale(const std::vector<RoomData>& rooms);

struct RenderStats {
    int batches = 0;  // geometry submissions in the frame
    int quads = 0;
    // Target pixels the frame's triangles cover, those covered twice counted
    // twice: how much filling the frame costs the rasteriser.
    double pixels = 0;
    int opaque_batches = 0;  // of `batches`, those drawn without blending
    int hidden_triangles = 0;  // not drawn: an opaque quad over the whole port came after them
};

class SdlRenderer final : public Renderer {
public:
    // With `keep_frames`, every frame is also kept off-screen, so that it can
    // be saved after it was shown.
    explicit SdlRenderer(SDL_Renderer* r, bool keep_frames = false);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Packs every sprite of <dir>/<name>.png into pages and starts decoding
    // the sheets in the background; each sheet is on its page before it is
    // first drawn. Sprites are kept at the size they are shown at when drawn
    // at `world_scale` port pixels per frame pixel in the window as it is now
    // (never larger than their own size); a sprite drawn larger than its copy
    // is decoded again, sharper, before that draw. Throws AssetError naming
    // the file when a sheet is missing, is not a PNG, or its size disagrees
    // with the manifest.
    //
    // With `lists` (the sheets each of `room_names` draws), nothing is decoded
    // until keep_room_sheets names the room at hand.
    void load_sprites(const SpriteBank& bank, const std::string& dir, double world_scale = 1,
                      const RoomSheets* lists = nullptr, const std::vector<std::string>& room_names = {});
    // Keeps on pages only the sheets that room `room` and the rooms entered
    // from it draw, and sets the workers decoding those not there yet, the
    // room's own first. A room without a list keeps what is there.
    // `ahead`: more rooms it may lead to.
    void keep_room_sheets(int room, const std::vector<int>& ahead = {});
    // Sheets drawn while no list of the current room had them: loaded on the
    // spot. And sheets drawn while listed but not decoded yet: awaited.
    // And sheets decoded again sharper because they were drawn larger.
    int sheets_missed() const { return sheets_missed_; }
    int sheets_awaited() const { return sheets_awaited_; }
    int sheets_sharpened() const { return sheets_sharpened_; }
    // Whether every frame of the sprite's sheet is on its page now.
    bool sheet_on_page(const Sprite& s) const;
    void set_port(int w, int h);
    // Copies the finished frame to the window and shows it.
    void show();
    // Writes the last frame drawn (bars included) as PNG: the kept copy, or
    // the window's back buffer while the frame has not been shown yet; false,
    // with the reason in `error`, when that cannot be done.
    bool save_frame(const std::string& path, std::string& error);
    // Window pixels to port pixels, through the letterbox.
    void window_to_port(double wx, double wy, int window_w, int window_h, double& px, double& py) const;
    RenderStats last_frame_stats() const { return last_stats_; }
    // Opaque sprites are drawn without blending, which gives the same pixels
    // for less work, and an opaque one over the whole port hides what came
    // before it; off, everything is blended (to compare pictures and cost).
    void set_skip_blending_opaque(bool on) { skip_blending_opaque_ = on; }
    // Sheets that could not be decoded after start-up, since the last call.
    std::vector<std::string> take_errors();
    int atlas_pages() const;
    // The pixels the sprite pages hold now.
    std::size_t atlas_bytes() const { return atlas_bytes_; }
    // How many times smaller than its own frames a sprite is kept now.
    int sprite_shrink(const Sprite& s) const;
    // Texture bytes held for text: the glyph pages and the few whole lines
    // that cannot be drawn from them.
    std::size_t text_memory() const { return glyphs_.bytes() + text_bytes_; }
    // Fonts open at the sizes text was shown at besides their own.
    std::size_t shown_fonts() const { return shown_fonts_.open_count(); }

    void begin_frame(Color clear) override;
    void set_world_view(double vx, double vy, double vw, double vh) override;
    void set_screen_space() override;
    void sprite(const Sprite& s, int frame, double x, double y, double xscale, double yscale, double angle, Color tint,
                double alpha) override;
    void sprite_stretched(const Sprite& s, int frame, double x, double y, double w, double h, Color tint,
                          double alpha) override;
    void background(const Sprite& s, double x, double y, bool tile_x, bool tile_y, Color tint, double alpha) override;
    void rect(double x1, double y1, double x2, double y2, Color c, double alpha, bool outline) override;
    void circle(double x, double y, double r, Color c, double alpha, bool outline) override;
    void line(double x1, double y1, double x2, double y2, double width, Color c, double alpha) override;
    void triangle_strip(const Sprite& tex, int frame, const std::vector<Vertex>& v, Color c, double alpha) override;
    void text(const Font& f, const TextLayout& layout, double x, double y, HAlign h, VAlign v, Color c, double alpha,
              double angle) override;
    int screen_width() const override { return port_w_; }
    int screen_height() const override { return port_h_; }

private:
    struct FrameRef {
        SDL_Texture* texture = nullptr;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        // The part of the frame those coordinates hold, in frame pixels: only
        // the visible part of a frame is kept on a page.
        double left = 0, top = 0, right = 0, bottom = 0;
        // Every pixel kept on the page (gutter included) is wholly opaque.
        bool opaque = false;
        // Every kept row from this one (counted from the top of the kept
        // pixels with their gutter) down to the last is wholly opaque.
        double opaque_from = HUGE_VAL;
    };
    struct Point {
        double x, y;
    };
    // current drawing space -> target pixels
    struct Transform {
        double sx = 1, sy = 1, tx = 0, ty = 0;
        double vx = 0, vy = 0, vw = 1, vh = 1;  // the visible rectangle in drawing units
    };
    struct Letterbox {
        double scale = 1, x = 0, y = 0;
    };
    struct TextEntry {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::list<std::string>::iterator lru;
    };

    void measure_window();
    void ensure_kept_frame();
    void bind_frame_target();
    void fill_bars(const SDL_Rect& port);
    void hand_frame_to_driver();
    bool encode_bound_target(std::string& png);
    Letterbox fit(int out_w, int out_h) const;
    void layout_port();
    void destroy_pages();
    // The sheet a sprite was cut from, and where its frames go on their pages.
    struct Sheet {
        bool drawable = false;  // not a collision shape alone
        std::size_t job = 0;    // its sheet at full size
        std::size_t group = 0;
        int shrink = 1;       // kept at 1/shrink of the frames' size
        int room_shrink = 0;  // what the rooms that draw it need; 0: no room lists it
        SheetJob placed;      // decoded for its place on its group's pages
        std::vector<int> page_of;       // per frame: the group's page
        std::vector<SDL_Rect> at;       // per frame: its kept pixels on that page
        std::vector<SDL_Rect> targets;  // the same, gutter included
        bool ready = false;             // every frame is on its page
        std::vector<SDL_Texture*> own_pages;  // a copy made sharper
    };
    // Sheets drawn in the same rooms, on pages of their own: the pages are
    // made when the first of them arrives and given back together.
    struct Group {
        std::vector<std::size_t> sheets;  // by sprite index
        std::vector<int> rooms;           // the rooms that draw them, sorted
        std::vector<PackPage> sizes;
        std::vector<SDL_Texture*> pages;  // null until needed
        int white_page = 0;
        SDL_Rect white_at{};
        bool placed = false;  // its sheets have their places on its pages
        bool wanted = false;  // drawn in the room at hand or a room entered from it
        bool for_rooms = false;  // placed at the size its rooms show it
        bool now = false;        // drawn in the room at hand
        FrameRef white;          // its white block, once its page is made
    };
    // A sheet being uploaded a few frames at a time.
    struct Partial {
        bool active = false;
        std::size_t sprite = 0, next = 0;
        DecodedSheet sheet;
    };

    int largest_page() const;
    FrameRef spare_white() const;
    void group_by_rooms(const RoomSheets& lists, const std::vector<std::string>& room_names);
    void ask_for_wanted(const std::vector<std::size_t>& groups);
    void place_group(std::size_t g, bool for_rooms);
    SDL_Texture* group_page(std::size_t g, int page);
    void give_back(std::size_t g);
    void drop_own_pages(Sheet& sh);
    void upload_frame(std::size_t sprite, std::size_t frame, const std::vector<std::uint32_t>& pixels);
    bool accept(std::size_t sprite, DecodedSheet& d);
    void make_ready(std::size_t sprite);
    std::size_t finish_partial(std::size_t budget);
    static void note_opacity(FrameRef& f, const std::vector<std::uint32_t>& pixels, int w);
    void upload_some();
    // `shown`: target pixels per frame pixel the frame is drawn at.
    const FrameRef* frame_ref(const Sprite& s, int frame, double shown);
    bool samples_opaque_rows(const Sprite& tex, const FrameRef& f, const std::vector<Vertex>& v) const;
    void sharpen(std::size_t sprite, int shrink);
    FrameRef page_ref(SDL_Texture* page, const SDL_Rect& at, const FrameRect& part, int shrink) const;
    SDL_FPoint to_target(Point p) const;
    bool on_target(const Point* pts, int n) const;
    bool touches_target(const Point* pts, int n) const;
    bool upright(const Point corners[4]) const;
    bool covers_port(const Point corners[4]) const;
    void drop_hidden();
    bool fits_whole(const Point corners[4], double largest) const;
    static void snap_to_pixels(SDL_Vertex quad[4]);
    static bool is_software(SDL_Renderer* r);
    void push_pieces(const Point corners[4], const SDL_FPoint tex[4], SDL_Color col, double piece);
    void use_texture(SDL_Texture* t, bool opaque = false);
    void flush();
    double covered_pixels(std::size_t first, std::size_t end) const;
    void push_quad(SDL_Texture* t, const Point corners[4], const FrameRef& uv, Color c, double alpha);
    void push_shape(const Point* pts, int n, const int* tris, int ntri_indices, Color c, double alpha);
    void fill_quad(Point a, Point b, Point c, Point d, Color col, double alpha);
    const TextEntry* text_texture(void* font, const std::string& line);
    void forget_font(void* font);
    double text_scale() const;
    void* font_shown_at(const Font& f, double scale);
    void text_at_shown_size(void* font, const std::string& text, Point anchor, double along, double room, double cs,
                            double sn, Color c, double alpha);
    bool text_from_glyphs(const Font& f, const TextLine& line, const Point& origin, double cs, double sn, Color c,
                          double alpha);
    double units_per_pixel() const;

    SDL_Renderer* r_;
    bool keep_frames_ = false;
    bool snaps_upright_quads_ = is_software(r_);  // SDL's software renderer draws them as whole-pixel rectangles
    SDL_Texture* kept_frame_ = nullptr;
    int kept_w_ = 0, kept_h_ = 0;
    int frame_w_ = 0, frame_h_ = 0;  // the window's output pixels when the frame began
    int port_w_ = 1280, port_h_ = 720;
    double scale_ = 1, off_x_ = 0, off_y_ = 0;  // the port inside the target
    Transform xf_;
    bool frame_drawn_ = false;
    bool presented_ = false;
    void (*driver_wait_)() = nullptr;  // after a frame is shown, under the GL renderers
    bool driver_looked_up_ = false;

    std::vector<std::vector<FrameRef>> frames_;  // by sprite index, while on a page
    std::vector<std::string> frame_names_;       // by sprite index, to reject foreign sprites
    std::vector<Sheet> sheets_;                  // by sprite index
    std::vector<Group> groups_;
    std::vector<SheetJob> jobs_;             // every sheet at full size, to place and decode
    std::vector<std::vector<int>> room_next_;  // by room: the rooms entered from it
    std::vector<bool> room_listed_;            // by room: whether its sheets are known
    int shrink_ = 1;                           // the size sprites are first kept at
    int page_size_ = 4096;
    std::size_t atlas_bytes_ = 0;
    int sheets_missed_ = 0, sheets_awaited_ = 0, sheets_sharpened_ = 0;
    Partial partial_;
    std::vector<std::string> errors_;
    SDL_Texture* white_texture_ = nullptr;  // a spare white texture before any page exists
    FrameRef white_;

    // The frame's batches: each draws the indices from its `first` to the next one's.
    struct Batch {
        SDL_Texture* texture = nullptr;
        bool opaque = false;
        std::size_t first = 0;
    };
    std::vector<Batch> batches_;
    bool skip_blending_opaque_ = true;
    std::vector<SDL_Vertex> verts_;
    std::vector<int> indices_;
    std::vector<Point> shape_points_;  // reused by every strip and circle drawn
    std::vector<int> shape_indices_;
    RenderStats stats_, last_stats_;

    std::unordered_map<std::string, TextEntry> text_cache_;
    std::list<std::string> text_lru_;  // front: most recently used
    std::size_t text_bytes_ = 0;       // pixels held by the cached lines
    std::string text_key_;             // the lookup key, reused
    GlyphAtlas glyphs_{r_, [this] { flush(); }};
    std::vector<GlyphAtlas::Placed> placed_;  // the glyphs of the line being drawn, reused
    ShownSizeFonts shown_fonts_{[this](void* font) { forget_font(font); }};
    SheetDecoder decoder_;  // last: its workers stop before the rest goes
};

}  // namespace rt
