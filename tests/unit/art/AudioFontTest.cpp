// The packaged music loops and the CJK font.

#include <gtest/gtest.h>

#include "tests/unit/art/SheetFiles.h"

using namespace arttest;

namespace {

// Walks MPEG-1 Layer III frames after an optional ID3v2 tag; returns the
// number of frames and the sample rate, or 0 frames when the stream breaks.
struct Mp3Info {
    int frames = 0;
    int sampleRate = 0;
    bool broken = false;
};

// Hops from header to header by the size each one implies, so a wrong size or foreign bytes show
// up as a missing sync at the next position.
Mp3Info scanMp3(const std::string& bytes) {
    // The zeros mark index values that give no usable rate; the scan treats them as a broken
    // stream.
    static const int kbps[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int rates[4] = {44100, 48000, 32000, 0};
    Mp3Info info;
    size_t pos = 0;
    auto b = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    // The tag size has 7 bits in each of four bytes and leaves out the 10-byte tag header: bytes
    // 0, 0, 2, 1 give 2 * 128 + 1 = 257, so the frames start at 267.
    if (bytes.size() >= 10 && bytes.compare(0, 3, "ID3") == 0)
        pos = 10 + ((b(6) & 0x7F) << 21 | (b(7) & 0x7F) << 14 | (b(8) & 0x7F) << 7 | (b(9) & 0x7F));
    while (pos + 4 <= bytes.size()) {
        if (b(pos) != 0xFF || (b(pos + 1) & 0xE0) != 0xE0) {
            info.broken = true;
            break;
        }
        bool mpeg1 = (b(pos + 1) & 0x18) == 0x18, layer3 = (b(pos + 1) & 0x06) == 0x02;
        int bitrate = kbps[b(pos + 2) >> 4] * 1000, rate = rates[(b(pos + 2) >> 2) & 3];
        int padding = (b(pos + 2) >> 1) & 1;
        if (!mpeg1 || !layer3 || bitrate == 0 || rate == 0) {
            info.broken = true;
            break;
        }
        info.sampleRate = rate;
        // A frame holds 1152 samples, and 1152 / 8 = 144. At 128 kbps and 44100 Hz that is 417
        // bytes after rounding down, or 418 with padding.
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
        // For example, 1000 frames at 44100 Hz last about 26.1 s.
        double seconds = info.frames * 1152.0 / info.sampleRate;
        EXPECT_GE(seconds, w.minSeconds) << w.file;
        EXPECT_LE(seconds, w.maxSeconds) << w.file;
    }
}

TEST(Music, ScannerRejectsBytesThatAreNotMp3) {
    // Guards the scanner itself: both inputs lack a sync at byte 0, so the music test cannot pass
    // on arbitrary bytes.
    EXPECT_TRUE(scanMp3(std::string(4000, 'x')).broken);
    std::string wav = "RIFF....WAVEfmt ";
    wav.resize(2000, '\0');
    EXPECT_TRUE(scanMp3(wav).broken);
}

TEST(Font, CjkFontIsPackaged) {
    std::string bytes = readFile(assetPath("fonts/wqy-microhei.ttc"));
    ASSERT_GT(bytes.size(), 1000000u);
    EXPECT_EQ(bytes.compare(0, 4, "ttcf"), 0);  // a TrueType collection
}
