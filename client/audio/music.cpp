// Playing the map's tune through fluidsynth.
#include "client/audio/music.h"

#include <fluidsynth.h>

#include <QtGlobal>
#include <functional>
#include <memory>
#include <set>
#include <utility>

#include "common/atomic_file.h"
#include "common/program_folder.h"

namespace {

// Longest rendering, in blocks of 64 frames at 44100 Hz: ten minutes of music.
constexpr long MaxRenderBlocks = 10L * 60 * 44100 / 64;

// Searched in order by FindSoundFont. SetSoundFontCandidates is the way to replace it, because it
// also drops a synthesizer made from the old list.
std::vector<std::filesystem::path> soundFontCandidates = DefaultSoundFonts();
MusicStatus status;

// Each condition that silences the music is told once, not at every map change.
void LogOnce(const std::string& line) {
    // Lives as long as the process and compares whole lines, so two missing tunes give two lines,
    // while the same one missing at ten map changes gives one.
    static std::set<std::string> told;
    if (told.insert(line).second) {
        qInfo("Music: %s", line.c_str());
    }
}

void FluidLog(int, const char* message, void*) {
    LogOnce(std::string("synthesizer: ") + message);
}

void RouteFluidLog() {
    // A static initialiser runs once, so the handlers are installed with the first synthesizer and
    // left alone after that.
    static const bool routed = [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN}) {
            fluid_set_log_function(level, FluidLog, nullptr);
        }
        // A null handler makes fluidsynth drop the messages of that level.
        for (int level : {FLUID_INFO, FLUID_DBG}) {
            fluid_set_log_function(level, nullptr, nullptr);
        }
        return true;
    }();
    (void)routed;
}

// The library's objects must go back through its own delete functions; plain delete, the default
// of unique_ptr, would be wrong for them. The deleters below exist for the same reason.
struct SettingsDeleter {
    void operator()(fluid_settings_t* p) const { delete_fluid_settings(p); }
};
struct SynthDeleter {
    void operator()(fluid_synth_t* p) const { delete_fluid_synth(p); }
};
struct DriverDeleter {
    void operator()(fluid_audio_driver_t* p) const { delete_fluid_audio_driver(p); }
};
struct PlayerDeleter {
    void operator()(fluid_player_t* p) const { delete_fluid_player(p); }
};
struct RendererDeleter {
    void operator()(fluid_file_renderer_t* p) const { delete_fluid_file_renderer(p); }
};

// A synthesizer with the soundfont loaded; members are released in reverse order.
struct Synthesizer {
    // Declared first so that it is released last: the synth is built on these settings, and the
    // driver and player both work on the synth. Reordering the members would free something still
    // in use.
    std::unique_ptr<fluid_settings_t, SettingsDeleter> settings;
    std::unique_ptr<fluid_synth_t, SynthDeleter> synth;
    std::unique_ptr<fluid_audio_driver_t, DriverDeleter> driver;
    std::unique_ptr<fluid_player_t, PlayerDeleter> player;
};

// The synthesizer with the soundfont loaded, or empty (logged) when there is no soundfont.
std::unique_ptr<Synthesizer> MakeSynthesizer(
    const std::function<void(fluid_settings_t*)>& configure) {
    // Comes before the first library object is made, so that complaints raised while making it
    // already reach the log.
    RouteFluidLog();
    const auto soundFont = FindSoundFont();
    if (!soundFont) {
        LogOnce("no General MIDI soundfont found, the music is off");
        return nullptr;
    }
    auto made = std::make_unique<Synthesizer>();
    made->settings.reset(new_fluid_settings());
    if (!made->settings) {
        return nullptr;
    }
    // Otherwise fluidsynth tries to pin the samples in memory, which a system limit on locked
    // memory may refuse.
    fluid_settings_setint(made->settings.get(), "synth.lock-memory", 0);
    // The caller's settings go in before the synth exists, since it is created from them.
    configure(made->settings.get());
    made->synth.reset(new_fluid_synth(made->settings.get()));
    // The last argument, 1, resets the channels' programs so that they use the new font. On
    // failure the half-built object frees itself on return.
    if (!made->synth ||
        fluid_synth_sfload(made->synth.get(), soundFont->string().c_str(), 1) == FLUID_FAILED) {
        LogOnce("the soundfont " + soundFont->string() + " cannot be loaded, the music is off");
        return nullptr;
    }
    return made;
}

// The synthesizer that plays to the audio device, made at the first tune; unavailable (and not
// tried again) when there is no soundfont or no audio device.
struct LiveMusic {
    std::unique_ptr<Synthesizer> synthesizer;
    // Tells "not made yet" from "made and failed", which both leave the pointer null.
    bool tried = false;
};
LiveMusic live;

Synthesizer* LiveSynthesizer() {
    if (!live.tried) {
        // Set before the attempt, so that a failure counts as well: later tunes get null at once,
        // until ShutdownMusic clears the flag.
        live.tried = true;
        live.synthesizer = MakeSynthesizer([](fluid_settings_t*) {});
        if (live.synthesizer) {
            // The driver starts pulling sound from the synth on its own as soon as it exists, so
            // it comes after the soundfont is loaded.
            live.synthesizer->driver.reset(new_fluid_audio_driver(live.synthesizer->settings.get(),
                                                                  live.synthesizer->synth.get()));
            if (!live.synthesizer->driver) {
                LogOnce("no audio device, the music is off");
                // Drops the whole synthesizer, so a caller sees either null or one with a working
                // driver.
                live.synthesizer.reset();
            }
        }
    }
    return live.synthesizer.get();
}

}  // namespace

std::vector<std::filesystem::path> DefaultSoundFonts() {
    return {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
            "/usr/share/sounds/sf2/FluidR3_GM.sf2"};
}

void SetSoundFontCandidates(std::vector<std::filesystem::path> candidates) {
    // Also clears the flag of an earlier failed attempt, so a list that now holds a soundfont
    // brings the music back.
    ShutdownMusic();
    soundFontCandidates = std::move(candidates);
}

std::optional<std::filesystem::path> FindSoundFont() {
    for (const std::filesystem::path& candidate : soundFontCandidates) {
        if (RegularFileExists(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::filesystem::path MusicTrackPath(std::string_view fileName) {
    return ProgramFolder() / "music" / std::filesystem::path(fileName);
}

// Refers to the one shared record, so the values change under a caller that keeps it across a
// start or stop; copy it to compare.
const MusicStatus& CurrentMusic() {
    return status;
}

void StopAllMusic() {
    // Looks at the live object directly instead of asking LiveSynthesizer, so that stopping never
    // opens the audio device.
    if (live.synthesizer && live.synthesizer->player) {
        fluid_player_stop(live.synthesizer->player.get());
        live.synthesizer->player.reset();
        // Notes still sounding when the tune was cut would hang on.
        fluid_synth_system_reset(live.synthesizer->synth.get());
    }
    // Done even without a player, because a tune that failed to start has still left its name
    // here. Starts is kept.
    status.Track.clear();
    status.Playing = false;
}

void StartMusicTrack(std::string_view fileName) {
    StopAllMusic();
    // Recorded before any check, so the request shows even on a silent machine: a missing tune
    // leaves its name in Track, Starts one higher and Playing false.
    status.Track = std::string(fileName);
    ++status.Starts;
    const std::filesystem::path tune = MusicTrackPath(fileName);
    if (!RegularFileExists(tune)) {
        LogOnce("the tune " + tune.string() + " is missing");
        return;
    }
    // Checked before LiveSynthesizer is called, so a bad file does not cause the audio device to
    // be opened.
    if (!fluid_is_midifile(tune.string().c_str())) {
        LogOnce("the tune " + tune.string() + " is no MIDI file");
        return;
    }
    Synthesizer* synthesizer = LiveSynthesizer();
    if (synthesizer == nullptr) {
        return;
    }
    synthesizer->player.reset(new_fluid_player(synthesizer->synth.get()));
    if (!synthesizer->player ||
        fluid_player_add(synthesizer->player.get(), tune.string().c_str()) != FLUID_OK ||
        fluid_player_play(synthesizer->player.get()) != FLUID_OK) {
        LogOnce("the tune " + tune.string() + " cannot be played");
        // Only the player goes; the synthesizer stays ready for the next tune.
        synthesizer->player.reset();
        return;
    }
    status.Playing = true;
}

void ShutdownMusic() {
    StopAllMusic();
    // Frees the synthesizer and clears the tried flag together, so the next StartMusicTrack begins
    // from nothing.
    live = LiveMusic{};
}

bool RenderTuneToWave(const std::filesystem::path& tune, const std::filesystem::path& wave) {
    if (!RegularFileExists(tune) || !fluid_is_midifile(tune.string().c_str())) {
        return false;
    }
    // Makes a synthesizer of its own and leaves the live one and its tune alone. Capturing the
    // path by reference is fine, as MakeSynthesizer calls the function before it returns.
    auto synthesizer = MakeSynthesizer([&wave](fluid_settings_t* settings) {
        fluid_settings_setstr(settings, "audio.file.name", wave.string().c_str());
        fluid_settings_setstr(settings, "audio.file.type", "wav");
        // The player keeps time by the samples rendered, not by the clock.
        fluid_settings_setstr(settings, "player.timing-source", "sample");
    });
    if (!synthesizer) {
        return false;
    }
    synthesizer->player.reset(new_fluid_player(synthesizer->synth.get()));
    if (!synthesizer->player ||
        fluid_player_add(synthesizer->player.get(), tune.string().c_str()) != FLUID_OK) {
        return false;
    }
    // Declared after the synthesizer and so destroyed before it, which closes the WAV file while
    // the synth still exists.
    std::unique_ptr<fluid_file_renderer_t, RendererDeleter> renderer(
        new_fluid_file_renderer(synthesizer->synth.get()));
    if (!renderer || fluid_player_play(synthesizer->player.get()) != FLUID_OK) {
        return false;
    }
    long blocks = 0;
    // One block is 64 frames, so a second takes about 689 blocks and the limit is 413437. A tune
    // that reaches it is cut there and still counts as rendered.
    while (fluid_player_get_status(synthesizer->player.get()) == FLUID_PLAYER_PLAYING &&
           blocks++ < MaxRenderBlocks) {
        if (fluid_file_renderer_process_block(renderer.get()) != FLUID_OK) {
            return false;
        }
    }
    // The status is tested before the count goes up, so this is false when the player was not
    // playing at the first check.
    return blocks > 0;
}
