// The packaged music loops, the sound effects and the CJK font.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "tests/unit/art/SheetFiles.h"

using namespace arttest;

namespace {

// Walks MPEG-1 Layer III frames after an optional ID3v2 tag; returns the
// number of frames and the sample rate, or 0 frames when the stream breaks.
struct Mp3Info {
    int frames = 0;
    int sampleRate = 0;
    // Set at the first header that fails a check; frames then keeps the count reached up to there.
    bool broken = false;
};

Mp3Info scanMp3(const std::string& bytes) {
    // Indexed by the upper four bits of the third header byte. The zeros at both ends, like the
    // zero among the rates, mark values the scanner does not accept.
    static const int kbps[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int rates[4] = {44100, 48000, 32000, 0};
    Mp3Info info;
    size_t pos = 0;
    auto b = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    // The tag size holds seven bits per byte and leaves out the 10-byte tag header: size bytes 0,
    // 0, 2, 1 mean 2 * 128 + 1 = 257, so the first frame is at 267.
    if (bytes.size() >= 10 && bytes.compare(0, 3, "ID3") == 0)
        pos = 10 + ((b(6) & 0x7F) << 21 | (b(7) & 0x7F) << 14 | (b(8) & 0x7F) << 7 | (b(9) & 0x7F));
    // Stops when no whole header is left. An empty stream is therefore not broken but leaves
    // sampleRate at 0, which callers must check as well.
    while (pos + 4 <= bytes.size()) {
        if (b(pos) != 0xFF || (b(pos + 1) & 0xE0) != 0xE0) {
            info.broken = true;
            break;
        }
        // Version bits 11 mean MPEG-1 and layer bits 01 mean Layer III; a header starting FF FB
        // passes both.
        bool mpeg1 = (b(pos + 1) & 0x18) == 0x18, layer3 = (b(pos + 1) & 0x06) == 0x02;
        int bitrate = kbps[b(pos + 2) >> 4] * 1000, rate = rates[(b(pos + 2) >> 2) & 3];
        int padding = (b(pos + 2) >> 1) & 1;
        if (!mpeg1 || !layer3 || bitrate == 0 || rate == 0) {
            info.broken = true;
            break;
        }
        info.sampleRate = rate;
        // A frame holds 1152 samples, hence 144 bytes times bit rate over sample rate. At 128 kbps
        // and 44100 Hz that is 417 after truncation, or 418 with padding.
        pos += static_cast<size_t>(144 * bitrate / rate + padding);
        ++info.frames;
    }
    return info;
}

}  // namespace

TEST(Music, LoopsAreWholeMp3StreamsOfTheirLength) {
    struct Want {
        const char* file;
        double minSeconds, maxSeconds;
    };
    for (const Want& w : {Want{"main.mp3", 20.0, 30.0}, Want{"loading.mp3", 10.0, 30.0}}) {
        std::string bytes = readFile(assetPath(w.file));
        ASSERT_GT(bytes.size(), 50000u) << w.file;
        Mp3Info info = scanMp3(bytes);
        EXPECT_FALSE(info.broken) << w.file << ": frame sync lost";
        ASSERT_GT(info.sampleRate, 0) << w.file;
        // For example, 1000 frames at 44100 Hz last about 26.1 seconds.
        double seconds = info.frames * 1152.0 / info.sampleRate;
        EXPECT_GE(seconds, w.minSeconds) << w.file;
        EXPECT_LE(seconds, w.maxSeconds) << w.file;
    }
}

TEST(Music, ScannerRejectsBytesThatAreNotMp3) {
    // Neither input starts with an ID3 tag, so the walk begins at byte 0 and fails on the first
    // sync check.
    EXPECT_TRUE(scanMp3(std::string(4000, 'x')).broken);
    std::string wav = "RIFF....WAVEfmt ";
    wav.resize(2000, '\0');
    EXPECT_TRUE(scanMp3(wav).broken);
}

TEST(SoundEffects, EachIsAShortMonoWavThatSounds) {
    for (const char* name : {"click", "hit", "kill", "death", "levelup", "pickup"}) {
        const std::string file = std::string("sfx_") + name + ".wav";
        const std::string bytes = readFile(assetPath(file));
        ASSERT_GT(bytes.size(), 44u) << file;
        // WAV numbers are little-endian. The fixed offsets rely on the plain 44-byte header, with
        // the samples directly behind it.
        auto u16 = [&](size_t at) { return static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8; };
        EXPECT_EQ(bytes.compare(0, 4, "RIFF"), 0) << file;
        EXPECT_EQ(bytes.compare(8, 4, "WAVE"), 0) << file;
        EXPECT_EQ(u16(22), 1) << file << ": mono";
        EXPECT_EQ(u16(34), 16) << file << ": 16-bit";
        const size_t samples = (bytes.size() - 44) / 2;
        EXPECT_GE(samples, 44100u / 20) << file << ": at least 50 ms";
        EXPECT_LE(samples, 44100u * 2) << file << ": at most 2 s";
        // Peaks about -6 dBFS: heard over the music, never clipped.
        int peak = 0;
        // The cast to int16_t restores the sign, so 0xFFFF counts as -1 and not 65535. Half of
        // full scale, 16384, lies between the two limits below.
        for (size_t i = 0; i < samples; ++i) peak = std::max(peak, std::abs(static_cast<int16_t>(u16(44 + 2 * i))));
        EXPECT_GT(peak, 12000) << file;
        EXPECT_LT(peak, 20000) << file;
    }
}

TEST(Font, CjkFontIsPackaged) {
    std::string bytes = readFile(assetPath("fonts/wqy-microhei.ttc"));
    ASSERT_GT(bytes.size(), 1000000u);
    EXPECT_EQ(bytes.compare(0, 4, "ttcf"), 0);  // a TrueType collection
}
