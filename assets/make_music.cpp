// Writes the client's map tunes, music1.mid to music3.mid, as standard MIDI files (format 0, one
// track) into the folder named on the command line. The melodies are our own.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The time unit of the whole file: note lengths are converted with it, and the header tells the
// player the same value. It must stay below 0x8000, because a set top bit there selects another
// way of timing.
constexpr int TicksPerBeat = 480;
// Lies outside the MIDI note range of 0 to 127, so it can't clash with a real pitch.
constexpr int Rest = -1;

struct Note {
    int pitch;     // MIDI note number, or Rest
    double beats;  // length
};

// The notes play one after another, so a voice sounds one pitch at a time; harmony comes from
// several voices, which all start at tick 0. The channel must be 0 to 15, since it is merged into
// the low four bits of status bytes.
struct Voice {
    int channel;
    int program;  // General MIDI instrument, 0-based
    int velocity;
    std::vector<Note> notes;
};

// The name is a bare pointer that the tune doesn't own. The tunes here use string literals, which
// outlive any copy.
struct Tune {
    const char* fileName;
    int beatsPerMinute;
    std::vector<Voice> voices;
};

// A message at its absolute time. Voices are written one after the other, so events need this form
// until they are sorted; the bytes leave out the delta time.
struct Event {
    long tick;
    int order;  // at the same tick: note-offs before program changes before note-ons
    std::vector<std::uint8_t> bytes;
};

// Writes MIDI's variable-length number: seven bits per byte, highest group first, with the top bit
// set on all but the last byte. 480 is 3 * 128 + 96, so it becomes 0x83 0x60.
void PutVariableLength(std::vector<std::uint8_t>& out, unsigned long value) {
    std::uint8_t groups[5];
    int count = 0;
    // The loop runs at least once, so a value of 0 still yields its one required byte. Five groups
    // hold 35 bits, which bounds the value that fits.
    do {
        groups[count++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (count > 1) {
        out.push_back(static_cast<std::uint8_t>(groups[--count] | 0x80));
    }
    out.push_back(groups[0]);
}

// Emits the lowest size bytes, highest first: 480 in two bytes is 0x01 0xE0. Higher bits are
// dropped without a warning.
void PutBigEndian(std::vector<std::uint8_t>& out, unsigned long value, int size) {
    for (int i = size - 1; i >= 0; --i) {
        out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF));
    }
}

// Merges the voices into one time line in three steps: collect events with absolute ticks, sort
// them, then write them with the gaps between them.
std::vector<std::uint8_t> TrackEvents(const Tune& tune) {
    std::vector<Event> events;
    // The tempo event holds microseconds per beat in three bytes: 104 beats a minute gives 576923,
    // or 08 CD 9B. The tempo must be at least 4, as a slower one no longer fits, and zero would
    // divide by zero.
    const unsigned long microsPerBeat =
        60000000UL / static_cast<unsigned long>(tune.beatsPerMinute);
    events.push_back({0,
                      0,
                      {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(microsPerBeat >> 16),
                       static_cast<std::uint8_t>(microsPerBeat >> 8),
                       static_cast<std::uint8_t>(microsPerBeat)}});
    for (const Voice& voice : tune.voices) {
        const auto channel = static_cast<std::uint8_t>(voice.channel);
        events.push_back({0,
                          1,
                          {static_cast<std::uint8_t>(0xC0 | channel),
                           static_cast<std::uint8_t>(voice.program)}});
        long tick = 0;
        for (const Note& note : voice.notes) {
            // Fractions of a tick are cut off; 1.5 beats give exactly 720 ticks.
            const long length = static_cast<long>(note.beats * TicksPerBeat);
            if (note.pitch != Rest) {
                const auto pitch = static_cast<std::uint8_t>(note.pitch);
                events.push_back({tick,
                                  2,
                                  {static_cast<std::uint8_t>(0x90 | channel), pitch,
                                   static_cast<std::uint8_t>(voice.velocity)}});
                events.push_back(
                    {tick + length, 0, {static_cast<std::uint8_t>(0x80 | channel), pitch, 0}});
            }
            // Rests advance the time as well, which is their whole effect: the gap ends up in the
            // next event's delta.
            tick += length;
        }
    }
    // A note-off must precede a note-on at the same tick. The two G3 notes that open the second
    // voice of music2.mid meet at tick 1440, and in the other order the old note's end would
    // silence the new one. Being stable, the sort keeps ties in the order they were added.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::vector<std::uint8_t> track;
    long at = 0;
    for (const Event& event : events) {
        // The sort makes this difference zero or more; a negative one would turn into a huge
        // unsigned delta.
        PutVariableLength(track, static_cast<unsigned long>(event.tick - at));
        at = event.tick;
        track.insert(track.end(), event.bytes.begin(), event.bytes.end());
    }
    // A beat of silence lets the last notes ring out, then the end of the track.
    PutVariableLength(track, TicksPerBeat);
    track.insert(track.end(), {0xFF, 0x2F, 0x00});
    return track;
}

// The track is built before its chunk header is written, because the header states the track's
// length in bytes.
std::vector<std::uint8_t> MidiFile(const Tune& tune) {
    std::vector<std::uint8_t> file{'M', 'T', 'h', 'd'};
    // The header's length counts the three two-byte fields that follow, not the tag or itself.
    PutBigEndian(file, 6, 4);
    PutBigEndian(file, 0, 2);  // format 0
    PutBigEndian(file, 1, 2);  // one track
    PutBigEndian(file, TicksPerBeat, 2);
    const std::vector<std::uint8_t> track = TrackEvents(tune);
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    PutBigEndian(file, track.size(), 4);
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

// Note numbers: middle C is 60.
enum : int { C3 = 48, D3 = 50, E3 = 52, F3 = 53, G3 = 55, A3 = 57, B3 = 59 };
// Plain enums convert to int without a cast, so the tunes can use these names as pitches and
// calculate with them: A3 - 12 is 45, an octave lower.
enum : int { C4 = 60, D4 = 62, E4 = 64, F4 = 65, G4 = 67, A4 = 69, B4 = 71, C5 = 72, D5 = 74 };

std::vector<Tune> Tunes() {
    // A market town: a light flute over a walking bass.
    const Tune town{"music1.mid",
                    104,
                    {{0, 73, 90, {{E4, 1},   {G4, 1}, {C5, 1.5}, {B4, 0.5}, {A4, 1}, {G4, 1},
                                  {E4, 2},   {F4, 1}, {A4, 1},   {G4, 1},   {E4, 1}, {D4, 2},
                                  {Rest, 1}, {G4, 1}, {E4, 1},   {G4, 1},   {C5, 1}, {D5, 1},
                                  {B4, 1},   {G4, 1}, {A4, 1},   {F4, 1},   {D4, 1}, {C4, 3}}},
                     {1,
                      32,
                      75,
                      {{C3, 2},
                       {G3, 2},
                       {F3, 2},
                       {C3, 2},
                       {F3, 2},
                       {G3, 2},
                       {C3, 2},
                       {G3, 2},
                       {E3, 2},
                       {A3, 2},
                       {F3, 2},
                       {G3, 2},
                       {C3, 4}}}}};
    // Open fields: strings in a steady three.
    const Tune fields{
        "music2.mid",
        92,
        {{0,
          48,
          85,
          {{D4, 1},
           {G4, 2},
           {A4, 1},
           {B4, 2},
           {A4, 1},
           {G4, 1.5},
           {E4, 0.5},
           {D4, 1},
           {G4, 3},
           {B4, 1},
           {D5, 2},
           {C5, 1},
           {B4, 2},
           {A4, 1},
           {G4, 2},
           {F4, 1},
           {G4, 3}}},
         {1, 42, 70, {{G3, 3}, {G3, 3}, {C3, 3}, {D3, 3}, {G3, 3}, {E3, 3}, {D3, 3}, {G3, 3}}}}};
    // A cave: a slow music box over a low drone.
    const Tune cave{"music3.mid",
                    70,
                    {{0,
                      10,
                      80,
                      {{A4, 1},
                       {C5, 1},
                       {E4, 2},
                       {Rest, 1},
                       {D4, 1},
                       {F4, 1},
                       {A3, 2},
                       {Rest, 1},
                       {B3, 1},
                       {D4, 1},
                       {E4, 2},
                       {C4, 1},
                       {B3, 1},
                       {A3, 3}}},
                     {1, 89, 60, {{A3 - 12, 8}, {F3 - 12, 4}, {E3 - 12, 4}}}}};
    return {town, fields, cave};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_music <music folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Tunes are written in turn, and a failure stops the run with 1, leaving the earlier files in
    // place.
    for (const Tune& tune : Tunes()) {
        const std::vector<std::uint8_t> bytes = MidiFile(tune);
        // Binary mode matters: text mode on Windows would put a carriage return before each byte
        // of value 10 and so break the chunk lengths.
        std::ofstream out(folder / tune.fileName, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // The stream keeps its failed state, so this one test covers both a file that didn't open,
        // for instance because the folder is missing, and a failed write.
        if (!out) {
            std::fprintf(stderr, "make_music: cannot write %s\n", tune.fileName);
            return 1;
        }
    }
    return 0;
}
