// The map tunes: the file a map's tune is played from, silence without a tune file or a
// soundfont, and tunes of our own that the synthesizer really sounds.
#include "client/audio/music.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "client/support/map_fixture.h"
#include "common/atomic_file.h"

namespace {

struct MusicTest : MapTest {
    void TearDown() override {
        SetSoundFontCandidates(DefaultSoundFonts());
        MapTest::TearDown();
    }
};

// The loudest sample of a 16-bit PCM WAV file; -1 when the file is no such WAV.
int LoudestSample(const std::string& wave) {
    if (wave.size() < 12 || wave.compare(0, 4, "RIFF") != 0 || wave.compare(8, 4, "WAVE") != 0) {
        return -1;
    }
    std::size_t at = 12;
    while (at + 8 <= wave.size()) {
        const std::uint32_t size =
            static_cast<unsigned char>(wave[at + 4]) |
            static_cast<unsigned char>(wave[at + 5]) << 8 |
            static_cast<unsigned char>(wave[at + 6]) << 16 |
            static_cast<std::uint32_t>(static_cast<unsigned char>(wave[at + 7])) << 24;
        if (wave.compare(at, 4, "data") == 0) {
            int loudest = 0;
            for (std::size_t i = at + 8; i + 1 < wave.size() && i + 1 < at + 8 + size; i += 2) {
                const auto sample =
                    static_cast<std::int16_t>(static_cast<unsigned char>(wave[i]) |
                                              static_cast<unsigned char>(wave[i + 1]) << 8);
                loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
            }
            return loudest;
        }
        at += 8 + size + (size & 1);
    }
    return -1;
}

TEST_F(MusicTest, TunesLieInTheMusicFolder) {
    EXPECT_EQ(MusicTrackPath("music5.mid"), folder / "music" / "music5.mid");
}

TEST_F(MusicTest, AMissingOrBrokenTuneIsSilence) {
    const int starts = CurrentMusic().Starts;
    StartMusicTrack("music99.mid");
    EXPECT_EQ(CurrentMusic().Track, "music99.mid");
    EXPECT_FALSE(CurrentMusic().Playing);
    EXPECT_EQ(CurrentMusic().Starts, starts + 1);
    std::filesystem::create_directories(folder / "music");
    std::ofstream(folder / "music" / "music4.mid") << "not a tune";
    StartMusicTrack("music4.mid");
    EXPECT_FALSE(CurrentMusic().Playing);
    StopAllMusic();
    EXPECT_EQ(CurrentMusic().Track, "");
}

TEST_F(MusicTest, NoSoundFontIsSilence) {
    SetSoundFontCandidates({folder / "none.sf2"});
    EXPECT_FALSE(FindSoundFont());
    SetProgramFolder(BuildClientFolder());
    ASSERT_TRUE(RegularFileExists(MusicTrackPath("music1.mid")));
    StartMusicTrack("music1.mid");
    EXPECT_EQ(CurrentMusic().Track, "music1.mid");
    EXPECT_FALSE(CurrentMusic().Playing);
    EXPECT_FALSE(RenderTuneToWave(MusicTrackPath("music1.mid"), folder / "tune.wav"));
    EXPECT_FALSE(std::filesystem::exists(folder / "tune.wav"));
    StopAllMusic();
}

// On a machine with an audio device the tune plays until stopped; without one (a build server)
// it is silence. Either way starting and stopping must hold up.
TEST_F(MusicTest, ARealTuneStartsAndStops) {
    SetProgramFolder(BuildClientFolder());
    for (int round = 0; round < 2; ++round) {
        StartMusicTrack("music2.mid");
        EXPECT_EQ(CurrentMusic().Track, "music2.mid");
        StartMusicTrack("music3.mid");
        EXPECT_EQ(CurrentMusic().Track, "music3.mid");
        StopAllMusic();
        EXPECT_FALSE(CurrentMusic().Playing);
    }
    ShutdownMusic();
}

TEST_F(MusicTest, EveryMapTuneSounds) {
    if (!FindSoundFont()) {
        GTEST_SKIP() << "no General MIDI soundfont on this system";
    }
    for (const char* tune : {"music1.mid", "music2.mid", "music3.mid"}) {
        const std::filesystem::path wave = folder / (std::string(tune) + ".wav");
        ASSERT_TRUE(RenderTuneToWave(BuildClientFolder() / "music" / tune, wave)) << tune;
        const auto bytes = ReadWholeFile(wave);
        ASSERT_TRUE(bytes) << tune;
        // More than a second of 44.1 kHz stereo, and loud enough to hear.
        EXPECT_GT(bytes->size(), 44100U * 4) << tune;
        EXPECT_GT(LoudestSample(*bytes), 1000) << tune;
    }
    EXPECT_FALSE(RenderTuneToWave(folder / "missing.mid", folder / "missing.wav"));
    std::ofstream(folder / "broken.mid") << "not a tune";
    EXPECT_FALSE(RenderTuneToWave(folder / "broken.mid", folder / "broken.wav"));
}

}  // namespace
