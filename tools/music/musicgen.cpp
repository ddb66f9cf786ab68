// lw_musicgen: synthesises the game's two background loops and its short
// sound effects as 16-bit mono WAV.
//
//   lw_musicgen main OUT.wav      calm, tense, dark ambient (24 s)
//   lw_musicgen loading OUT.wav   a gentle pulse (12 s)
//   lw_musicgen click|hit|kill|death|levelup|pickup OUT.wav   an effect (under 2 s)
//
// Every sound is a pure function of time and a fixed seed, so the output is
// the same on every build. Each loop's modulations complete whole cycles over
// the loop, and the reverb runs over the loop twice so its tail wraps around:
// the end joins the start without a click.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

double noteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Nudges a frequency to a whole number of cycles per loop, so sustained tones
// end in the phase they started with.
double loopHz(double hz, double seconds) { return std::round(hz * seconds) / seconds; }

class Noise {
public:
    explicit Noise(uint32_t seed) : s_(seed ? seed : 1u) {}
    double next() {  // xorshift32 in [-1, 1]
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return static_cast<double>(s_) / 2147483648.0 - 1.0;
    }

private:
    uint32_t s_;
};

struct OnePole {
    double z = 0.0;
    double run(double x, double cutoffHz) {
        double a = 1.0 - std::exp(-2.0 * kPi * cutoffHz / kRate);
        z += a * (x - z);
        return z;
    }
};

// Band-limited enough for a drone: a saw built from its first harmonics.
double softSaw(double phase, int harmonics) {
    double s = 0.0;
    for (int k = 1; k <= harmonics; ++k) s += std::sin(2.0 * kPi * k * phase) / k;
    return s * 0.55;
}

// A struck bell: inharmonic partials, each decaying at its own rate.
void addBell(std::vector<double>& out, double start, double hz, double gain, double decay) {
    static const std::array<std::pair<double, double>, 4> partials = {
        {{1.0, 1.0}, {2.76, 0.45}, {5.4, 0.22}, {8.93, 0.08}}};
    size_t n = out.size();
    size_t s0 = static_cast<size_t>(start * kRate);
    size_t len = static_cast<size_t>(decay * 5.0 * kRate);
    for (size_t i = 0; i < len; ++i) {
        double t = static_cast<double>(i) / kRate;
        double attack = std::min(1.0, t / 0.004);
        double v = 0.0;
        for (auto [ratio, amp] : partials) v += amp * std::exp(-t * ratio / decay) * std::sin(2.0 * kPi * hz * ratio * t);
        out[(s0 + i) % n] += gain * attack * v;  // wraps: notes ring across the loop seam
    }
}

// A soft low thump whose pitch falls, like a distant heartbeat.
void addThump(std::vector<double>& out, double start, double hz, double gain) {
    size_t n = out.size();
    size_t s0 = static_cast<size_t>(start * kRate);
    size_t len = static_cast<size_t>(0.6 * kRate);
    double phase = 0.0;
    for (size_t i = 0; i < len; ++i) {
        double t = static_cast<double>(i) / kRate;
        double f = hz * (1.0 + 1.5 * std::exp(-t * 30.0));
        phase += f / kRate;
        double env = std::min(1.0, t / 0.005) * std::exp(-t * 9.0);
        out[(s0 + i) % n] += gain * env * std::sin(2.0 * kPi * phase);
    }
}

// A rounded tone with a quick swell and a slow fall, for the loading pulse.
void addPulse(std::vector<double>& out, double start, double hz, double gain, double decay) {
    size_t n = out.size();
    size_t s0 = static_cast<size_t>(start * kRate);
    size_t len = static_cast<size_t>(decay * 6.0 * kRate);
    for (size_t i = 0; i < len; ++i) {
        double t = static_cast<double>(i) / kRate;
        double env = (1.0 - std::exp(-t / 0.02)) * std::exp(-t / decay);
        double v = std::sin(2.0 * kPi * hz * t) + 0.18 * std::sin(2.0 * kPi * hz * 2.0 * t);
        out[(s0 + i) % n] += gain * env * v;
    }
}

// Schroeder reverb run over the loop twice; the second pass is kept, so the
// tail of the end of the loop sounds over its beginning.
std::vector<double> reverbLoop(const std::vector<double>& dry, double mix, double room) {
    static const std::array<int, 4> combLen = {1557, 1617, 1491, 1422};
    static const std::array<int, 2> apLen = {225, 556};
    std::array<std::vector<double>, 4> comb;
    std::array<size_t, 4> ci{};
    std::array<double, 4> damp{};
    for (int k = 0; k < 4; ++k) comb[k].assign(static_cast<size_t>(combLen[k] * 2), 0.0);
    std::array<std::vector<double>, 2> ap;
    std::array<size_t, 2> ai{};
    for (int k = 0; k < 2; ++k) ap[k].assign(static_cast<size_t>(apLen[k] * 2), 0.0);
    size_t n = dry.size();
    std::vector<double> out(n);
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < n; ++i) {
            double x = dry[i], wet = 0.0;
            for (int k = 0; k < 4; ++k) {
                double y = comb[k][ci[k]];
                damp[k] = y * 0.6 + damp[k] * 0.4;
                comb[k][ci[k]] = x + damp[k] * room;
                ci[k] = (ci[k] + 1) % comb[k].size();
                wet += y;
            }
            wet *= 0.25;
            for (int k = 0; k < 2; ++k) {
                double b = ap[k][ai[k]];
                ap[k][ai[k]] = wet + b * 0.5;
                ai[k] = (ai[k] + 1) % ap[k].size();
                wet = b - wet * 0.5;
            }
            if (pass == 1) out[i] = x * (1.0 - mix) + wet * mix;
        }
    return out;
}

std::vector<double> composeMain() {
    const double seconds = 24.0;  // 24 beats at 60 per minute
    size_t n = static_cast<size_t>(seconds * kRate);
    std::vector<double> mixBuf(n, 0.0);
    // Drone on D and A, breathing through a filter that opens once per loop.
    OnePole lp1;
    Noise wind(0x5eed01u);
    std::vector<double> windTable(n);
    for (double& w : windTable) w = wind.next();
    OnePole windLp, windHp;
    const double f1 = loopHz(noteHz(38) * 1.0015, seconds), f2 = loopHz(noteHz(45) * 0.9985, seconds);
    const double f3 = loopHz(noteHz(26), seconds);
    // Two passes: the first only settles the filters, so the loop's end
    // flows into its start.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < n; ++i) {
            double t = static_cast<double>(i) / kRate;
            double cycle = std::sin(2.0 * kPi * t / seconds);
            double cutoff = 260.0 + 180.0 * (0.5 + 0.5 * cycle);
            double ph1 = f1 * t, ph2 = f2 * t, ph3 = f3 * t;
            double drone = lp1.run(softSaw(ph1, 12) + 0.7 * softSaw(ph2, 12), cutoff);
            double sub = std::sin(2.0 * kPi * ph3) * 0.6;
            double swell = 0.75 + 0.25 * std::sin(2.0 * kPi * t * 2.0 / seconds + 1.0);
            // Wind: band-passed noise gusting twice per loop.
            double w = windTable[i];
            double band = windLp.run(w, 900.0) - windHp.run(w, 250.0);
            double gust = 0.5 + 0.5 * std::sin(2.0 * kPi * t * 2.0 / seconds);
            if (pass == 1) mixBuf[i] += 0.16 * drone * swell + 0.10 * sub + 0.10 * band * gust * gust;
        }
    }
    // A heartbeat every two beats.
    for (double b = 0.0; b < seconds; b += 2.0) {
        addThump(mixBuf, b, 52.0, 0.35);
        addThump(mixBuf, b + 0.32, 50.0, 0.22);
    }
    // Sparse bell phrase in D minor, with the flat second for unease.
    struct Note {
        double beat;
        int midi;
        double gain;
    };
    static const Note melody[] = {
        {1.0, 62, 0.16}, {3.5, 65, 0.12}, {5.0, 69, 0.14}, {7.0, 63, 0.13},
        {9.0, 62, 0.14}, {11.5, 60, 0.11}, {13.0, 57, 0.13}, {15.0, 58, 0.12},
        {17.0, 62, 0.15}, {18.5, 65, 0.10}, {20.0, 63, 0.12}, {22.0, 50, 0.10},
    };
    for (const Note& m : melody) addBell(mixBuf, m.beat, noteHz(m.midi), m.gain, 1.4);
    return reverbLoop(mixBuf, 0.38, 0.84);
}

std::vector<double> composeLoading() {
    const double beat = 0.75;  // 80 per minute
    const double seconds = 16 * beat;
    size_t n = static_cast<size_t>(seconds * kRate);
    std::vector<double> mixBuf(n, 0.0);
    // Soft pad on A minor, swaying in volume once per bar.
    static const int chord[] = {45, 52, 60, 64};
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double sway = 0.7 + 0.3 * std::sin(2.0 * kPi * t / (4.0 * beat));
        double v = 0.0;
        for (int m : chord) {
            double f = loopHz(noteHz(m), seconds);
            v += std::sin(2.0 * kPi * f * t) + 0.2 * std::sin(2.0 * kPi * f * 2.0 * t);
        }
        mixBuf[i] += 0.035 * v * sway;
    }
    // The pulse: one soft tone per beat, the bar's first a fifth higher.
    for (int b = 0; b < 16; ++b) {
        int midi = (b % 4 == 0) ? 64 : 57;
        if (b % 8 == 6) midi = 60;
        addPulse(mixBuf, b * beat, noteHz(midi), b % 4 == 0 ? 0.2 : 0.13, 0.28);
    }
    // A faint tick on the off-beats keeps time.
    Noise tick(0x71c4u);
    for (int b = 0; b < 16; ++b) {
        size_t s0 = static_cast<size_t>((b + 0.5) * beat * kRate);
        OnePole hp;
        for (size_t i = 0; i < static_cast<size_t>(0.05 * kRate); ++i) {
            double t = static_cast<double>(i) / kRate;
            double x = tick.next();
            double h = x - hp.run(x, 3000.0);
            mixBuf[(s0 + i) % n] += 0.03 * h * std::exp(-t * 90.0);
        }
    }
    return reverbLoop(mixBuf, 0.3, 0.8);
}

// Effects: every note ends inside its buffer, so nothing wraps.
std::vector<double> effectBuffer(double seconds) { return std::vector<double>(static_cast<size_t>(seconds * kRate), 0.0); }

// A burst of low-passed noise, falling away fast: a blow landing.
void addKnock(std::vector<double>& out, double start, double cutoff, double gain, double decay) {
    Noise noise(0x51u);
    OnePole lp;
    size_t s0 = static_cast<size_t>(start * kRate);
    for (size_t i = s0; i < out.size(); ++i) {
        double t = static_cast<double>(i - s0) / kRate;
        out[i] += gain * std::min(1.0, t / 0.002) * std::exp(-t / decay) * lp.run(noise.next(), cutoff);
    }
}

std::vector<double> composeEffect(const std::string& name) {
    std::vector<double> out;
    if (name == "click") {  // a button press: one short, bright tick
        out = effectBuffer(0.1);
        addPulse(out, 0.0, 1600.0, 1.0, 0.012);
    } else if (name == "hit") {  // a blow: a knock over a low thump
        out = effectBuffer(0.65);
        addKnock(out, 0.0, 1800.0, 1.0, 0.05);
        addThump(out, 0.0, 70.0, 0.9);
    } else if (name == "kill") {  // a foe falls: two thumps, a low bell
        out = effectBuffer(1.3);
        addThump(out, 0.0, 80.0, 0.9);
        addThump(out, 0.18, 60.0, 0.8);
        addBell(out, 0.2, noteHz(50), 0.5, 0.2);
    } else if (name == "death") {  // the player dies: a falling minor line
        out = effectBuffer(1.9);
        const int notes[] = {62, 58, 55, 50};
        for (int k = 0; k < 4; ++k) addBell(out, 0.3 * k, noteHz(notes[k]), 0.6, 0.16);
        addThump(out, 0.9, 50.0, 0.7);
    } else if (name == "levelup") {  // rising bells
        out = effectBuffer(1.4);
        const int notes[] = {74, 77, 81, 86};
        for (int k = 0; k < 4; ++k) addBell(out, 0.12 * k, noteHz(notes[k]), 0.5, 0.16);
    } else if (name == "pickup") {  // two quick bells
        out = effectBuffer(0.5);
        addBell(out, 0.0, noteHz(81), 0.5, 0.05);
        addBell(out, 0.07, noteHz(88), 0.5, 0.05);
    }
    return out;
}

bool writeWav(const std::vector<double>& samples, const std::string& path, double peakLevel = 0.89) {
    double peak = 1e-9;
    for (double s : samples) peak = std::max(peak, std::fabs(s));
    double gain = peakLevel / peak;  // 0.89: about -1 dBFS
    std::vector<int16_t> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i] * gain, -1.0, 1.0) * 32767.0));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    auto u32 = [&](uint32_t v) {
        for (int k = 0; k < 4; ++k) out.put(static_cast<char>((v >> (8 * k)) & 0xFF));
    };
    auto u16 = [&](uint16_t v) {
        out.put(static_cast<char>(v & 0xFF));
        out.put(static_cast<char>(v >> 8));
    };
    uint32_t data = static_cast<uint32_t>(pcm.size() * 2);
    out.write("RIFF", 4);
    u32(36 + data);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(data);
    for (int16_t s : pcm) u16(static_cast<uint16_t>(s));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: lw_musicgen main|loading|click|hit|kill|death|levelup|pickup OUT.wav\n");
        return 2;
    }
    std::string kind = argv[1];
    std::vector<double> samples;
    // Effects peak lower than the music (about -6 dBFS): they sound over it.
    double peak = 0.89;
    if (kind == "main") samples = composeMain();
    else if (kind == "loading") samples = composeLoading();
    else {
        samples = composeEffect(kind);
        peak = 0.5;
    }
    if (samples.empty()) {
        std::fprintf(stderr, "lw_musicgen: unknown sound '%s'\n", kind.c_str());
        return 2;
    }
    if (!writeWav(samples, argv[2], peak)) {
        std::fprintf(stderr, "lw_musicgen: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
