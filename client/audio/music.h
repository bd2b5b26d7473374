// The map's tune: standard MIDI files music/music<N>.mid under the program's folder, played
// through a software synthesizer with a General MIDI soundfont. No soundfont, no audio device or
// a missing tune is silence, logged once as a line on standard error, never an error shown.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Stops any tune, then plays the named file of the music folder once, from its beginning.
void StartMusicTrack(std::string_view fileName);
// Stops the tune that plays, if any.
void StopAllMusic();
// Releases the synthesizer and the audio device (at the program's end).
void ShutdownMusic();

std::filesystem::path MusicTrackPath(std::string_view fileName);

// What the music was last asked to do.
struct MusicStatus {
    std::string Track;     // the tune last started; empty after a stop
    bool Playing = false;  // the tune was started on an audio device (it may have ended since)
    int Starts = 0;        // tunes started since the program began
};
const MusicStatus& CurrentMusic();

// Where the soundfont is looked for, first match wins: the General MIDI soundfonts of the system.
std::vector<std::filesystem::path> DefaultSoundFonts();
// Replaces the list (a test points it elsewhere); the synthesizer is made afresh on the next tune.
void SetSoundFontCandidates(std::vector<std::filesystem::path> candidates);
std::optional<std::filesystem::path> FindSoundFont();

// Renders a MIDI file through the soundfont into a WAV file, without any audio device. False
// when there is no soundfont or the tune cannot be read or rendered.
bool RenderTuneToWave(const std::filesystem::path& tune, const std::filesystem::path& wave);
