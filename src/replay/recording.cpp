/*
 * Saves and loads the hero's input, one ini section per channel and one numbered key per frame,
 * counted from 1. Writing fills every channel section in memory, checks the total size and only
 * then saves. Reading goes through the same channel names in the same order, turns unreadable
 * values into 0 and collects messages about them for the caller.
 */
#include "replay/recording.h"

#include <algorithm>
#include <charconv>

#include "runtime/save_dir.h"

namespace replay {
namespace {

// Enough to show what is wrong with a damaged file without flooding the log.
constexpr int kProblemsPerSection = 8;
// An hour at 60 frames a second.
constexpr std::size_t kReserveFrames = 216'000;

// Formats a frame number as a key without allocating. The view points into the object's own
// buffer, so a copy would point into the other object's; that is why copying is deleted. The
// longest 64-bit number takes 20 characters.
struct FrameKey {
    char text[24];
    std::string_view view;
    explicit FrameKey(long frame) {
        const auto result = std::to_chars(text, text + sizeof text, frame);
        view = std::string_view(text, static_cast<std::size_t>(result.ptr - text));
    }
    FrameKey(const FrameKey&) = delete;
    FrameKey& operator=(const FrameKey&) = delete;
};

void note_unreadable(std::vector<std::string>* problems, const rt::IniFile& file, std::string_view section, long frame,
                     int& noted) {
    // Goes on counting past the limit, so note_unlisted can report the rest: of 11 bad values, 8
    // are listed and the last line says 3 more.
    if (!problems || noted++ >= kProblemsPerSection) return;
    std::string line = file.path().empty() ? std::string("<memory>") : file.path();
    line += ": [";
    line += section;
    line += "] key ";
    line += FrameKey(frame).view;
    line += ": not a finite number, replayed as 0";
    problems->push_back(std::move(line));
}

void note_unlisted(std::vector<std::string>* problems, const rt::IniFile& file, std::string_view section, int noted) {
    if (!problems || noted <= kProblemsPerSection) return;
    std::string line = file.path().empty() ? std::string("<memory>") : file.path();
    line += ": [";
    line += section;
    line += "] ";
    line += std::to_string(noted - kProblemsPerSection);
    line += " more unreadable values";
    problems->push_back(std::move(line));
}

}  // namespace

void store_input(rt::IniFile& file, std::string_view section, const rt::NumberMap& map, long pos) {
    // pos is the frame to come, so pos 4 stores frames 1 to 3. A pos of 1 or less gives 0, and
    // long runs are cut at the maximum.
    const long last = std::clamp(pos - 1, 0L, kMaxRecordedFrames);
    if (last == 0) {  // nothing recorded: no section at all
        // Removes what an earlier run left in the file, which would otherwise be replayed as part
        // of this one.
        file.delete_section(section);
        return;
    }
    std::vector<double> frames(static_cast<std::size_t>(last));
    for (long frame = 1; frame <= last; ++frame) {
        // Frames missing from the map are written as 0. Loading stops at a gap, so every key has
        // to be there.
        frames[static_cast<std::size_t>(frame - 1)] = map.get_or(frame, 0.0);
    }
    file.write_numbered_reals(section, frames.data(), frames.size());
}

void load_input(const rt::IniFile& file, std::string_view section, rt::NumberMap& map,
                std::vector<std::string>* problems) {
    auto reader = file.reader(section);
    map.clear();
    // Only a hint: a section of junk keys must not reserve for all of them.
    map.reserve(static_cast<long>(std::min<std::size_t>(reader.key_count(), kReserveFrames)));
    int noted = 0;
    // Asks for keys in order instead of walking through the section: with keys 1, 2 and 4, frames
    // 1 and 2 are loaded and 4 is not reached.
    for (long frame = 1; frame <= rt::NumberMap::kMaxKey; ++frame) {
        double value = 0.0;
        switch (reader.lookup_real(FrameKey(frame).view, value)) {
            case rt::IniLookup::ok: break;
            case rt::IniLookup::invalid:
                note_unreadable(problems, file, section, frame, noted);
                value = 0.0;
                break;
            case rt::IniLookup::missing:
                // Frame 1 is always loaded; any other gap ends the recording.
                if (frame != 1) {
                    note_unlisted(problems, file, section, noted);
                    return;
                }
                // A missing section therefore loads as a single frame with the value 1, and the
                // search ends at frame 2.
                value = 1.0;
                break;
        }
        map.set(frame, value);
    }
    // Reached only when the section fills the map's whole key range; the usual end is the return
    // above.
    note_unlisted(problems, file, section, noted);
}

std::string recording_path(const std::string& room_name) { return rt::save_path(room_name + ".ini"); }

bool write_recording(const std::string& room_name, const Channels& channels, long pos, std::string* note) {
    const std::string path = recording_path(room_name);
    rt::IniFile file = rt::IniFile::open(path, kMaxRecordingBytes);
    for (std::size_t i = 0; i < kChannelNames.size(); ++i) {
        store_input(file, kChannelNames[i], channels.maps[i], pos);
    }
    auto say = [&](const std::string& text) {
        if (note) *note = path + ": " + text;
    };
    const std::size_t size = file.serialized_size();
    // Checked before saving, so a run that is too large leaves the earlier file in place. Reading
    // uses the same limit.
    if (size > kMaxRecordingBytes) {
        say("the recording would take " + std::to_string(size) + " bytes, more than the " +
            std::to_string(kMaxRecordingBytes) + " a recording may hold; not saved");
        return false;
    }
    std::string why;
    if (!file.save(why)) {
        say("could not save the recording of this run (" + why + ")");
        return false;
    }
    // The save has succeeded by now; the note only says that the end of the run was cut off.
    if (pos - 1 > kMaxRecordedFrames) {
        say("the run lasted " + std::to_string(pos - 1) + " frames; the recording keeps its first " +
            std::to_string(kMaxRecordedFrames));
    }
    return true;
}

Channels read_recording(const std::string& room_name, std::vector<std::string>* problems) {
    const rt::IniFile file = rt::IniFile::open(recording_path(room_name), kMaxRecordingBytes);
    // Problems with the file as a whole come before those of its channels. A null pointer means
    // the caller wants no messages, and loading goes on the same way.
    if (problems) {
        problems->insert(problems->end(), file.problems().begin(), file.problems().end());
    }
    Channels channels;
    for (std::size_t i = 0; i < kChannelNames.size(); ++i) {
        load_input(file, kChannelNames[i], channels.maps[i], problems);
    }
    return channels;
}

}  // namespace replay
