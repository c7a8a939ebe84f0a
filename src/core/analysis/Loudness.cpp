#include "core/analysis/Loudness.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cstdlib>
#include <numbers>
#include <numeric>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define SARVELLO_SIDE_BY_SIDE 1
#endif

namespace sarvello {

namespace {

// Below this a filter state holds no audible trace any more; flushing it keeps
// long silences off the slow path of denormal numbers.
constexpr double StateFloor = 1e-30;

// Block energies at or above this pass the absolute gate (-70 LUFS).
const double AbsoluteGateEnergy = std::pow(10.0, (-70.0 + 0.691) / 10.0);

double EnergyToLufs(double energy) { return 10.0 * std::log10(energy) - 0.691; }

int16_t Sample(const uint8_t* at) { return static_cast<int16_t>(static_cast<uint16_t>(at[0] | (at[1] << 8))); }

// The pieces a frame of `samples` is cut into for `shares` (pieces - 1
// values); 1 when they do not fit.
int32_t PiecesFor(int32_t samples, size_t shares) {
    const auto pieces = static_cast<int32_t>(std::min<size_t>(shares, MaxEnergyPieces)) + 1;
    return shares < MaxEnergyPieces && samples > 0 && samples % pieces == 0 ? pieces : 1;
}

// The shares of a frame from the energy summed up to the end of each of its
// pieces (`upTo[pieces - 1]` the frame's whole energy); even ones when the
// frame holds none.
void WriteShares(const double* upTo, int32_t pieces, uint16_t* shares, size_t count) {
    const double total = pieces > 0 ? upTo[pieces - 1] : 0.0;
    if (total > 0.0 && static_cast<size_t>(pieces) == count + 1) {
        // The sums only grow: every share lies in 0..1.
        const double unitsPerEnergy = EnergyShareUnit / total;
        for (size_t j = 0; j < count; ++j)
            shares[j] = static_cast<uint16_t>(std::min(upTo[j] * unitsPerEnergy, EnergyShareUnit) + 0.5);
        return;
    }
    for (size_t j = 0; j < count; ++j)
        shares[j] = static_cast<uint16_t>(static_cast<double>(j + 1) / static_cast<double>(count + 1) * EnergyShareUnit + 0.5);
}

#if defined(SARVELLO_SIDE_BY_SIDE)
// The recursive half's last four values of each lane: the left and right
// channel of the first stretch, then of the second.
struct SideBySideState {
    std::array<double, 4> s1, s2, s3, s4;
};

bool SideBySideAvailable() {
    static const bool available = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return available;
}

// Two stretches of stereo frames through the filter at once, one in each
// half of the vector, so that one step carries two samples of each channel
// and the two recursions hide each other's latency. `sums` gets four values
// at the end of each of a frame's `pieces` (left and right of the first
// stretch, then of the second, summed from the frame's start).
__attribute__((target("avx2,fma"))) void FilterSideBySide(const std::array<double, 5>& a,
                                                           const std::array<double, 3>& shelf, const uint8_t* first,
                                                           const uint8_t* second, size_t samplesPerFrame,
                                                           size_t pieces, size_t frames, SideBySideState& state,
                                                           double* sums) {
    const __m256d a1 = _mm256_set1_pd(a[1]), a2 = _mm256_set1_pd(a[2]), a3 = _mm256_set1_pd(a[3]),
                  a4 = _mm256_set1_pd(a[4]);
    const __m256d p0 = _mm256_set1_pd(shelf[0]), p1 = _mm256_set1_pd(shelf[1]), p2 = _mm256_set1_pd(shelf[2]);
    __m256d s1 = _mm256_loadu_pd(state.s1.data()), s2 = _mm256_loadu_pd(state.s2.data()),
            s3 = _mm256_loadu_pd(state.s3.data()), s4 = _mm256_loadu_pd(state.s4.data());
    // The high pass's differences of the two values before.
    __m256d u1 = _mm256_add_pd(_mm256_sub_pd(s1, _mm256_add_pd(s2, s2)), s3);
    __m256d u2 = _mm256_add_pd(_mm256_sub_pd(s2, _mm256_add_pd(s3, s3)), s4);
    for (size_t f = 0; f < frames; ++f) {
        __m256d e = _mm256_setzero_pd();
        const uint8_t* x0 = first + 4 * samplesPerFrame * f;
        const uint8_t* x1 = second + 4 * samplesPerFrame * f;
        const size_t pieceLength = samplesPerFrame / pieces;
        for (size_t p = 0, s = 0; p < pieces; ++p) {
            for (const size_t end = s + pieceLength; s < end; ++s) {
                int32_t pair0, pair1;
                std::memcpy(&pair0, x0 + 4 * s, 4);
                std::memcpy(&pair1, x1 + 4 * s, 4);
                const __m128i words = _mm_insert_epi32(_mm_cvtsi32_si128(pair0), pair1, 1);
                const __m256d x = _mm256_cvtepi32_pd(_mm_cvtepi16_epi32(words));
                const __m256d older =
                    _mm256_fnmadd_pd(a2, s2, _mm256_fnmadd_pd(a3, s3, _mm256_fnmadd_pd(a4, s4, x)));
                const __m256d v = _mm256_fnmadd_pd(a1, s1, older);
                const __m256d u = _mm256_sub_pd(_mm256_add_pd(v, s2), _mm256_add_pd(s1, s1));
                const __m256d y = _mm256_fmadd_pd(p0, u, _mm256_fmadd_pd(p1, u1, _mm256_mul_pd(p2, u2)));
                e = _mm256_fmadd_pd(y, y, e);
                s4 = s3, s3 = s2, s2 = s1, s1 = v;
                u2 = u1, u1 = u;
            }
            _mm256_storeu_pd(sums + 4 * (pieces * f + p), e);
        }
        // As FilterFrame does at the end of a frame: long silences stay off
        // denormal numbers.
        const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffff));
        const __m256d floor = _mm256_set1_pd(StateFloor * 32768.0);  // the lanes are not scaled
        s1 = _mm256_and_pd(s1, _mm256_cmp_pd(_mm256_and_pd(s1, magnitude), floor, _CMP_GE_OQ));
        s2 = _mm256_and_pd(s2, _mm256_cmp_pd(_mm256_and_pd(s2, magnitude), floor, _CMP_GE_OQ));
        s3 = _mm256_and_pd(s3, _mm256_cmp_pd(_mm256_and_pd(s3, magnitude), floor, _CMP_GE_OQ));
        s4 = _mm256_and_pd(s4, _mm256_cmp_pd(_mm256_and_pd(s4, magnitude), floor, _CMP_GE_OQ));
        u1 = _mm256_add_pd(_mm256_sub_pd(s1, _mm256_add_pd(s2, s2)), s3);
        u2 = _mm256_add_pd(_mm256_sub_pd(s2, _mm256_add_pd(s3, s3)), s4);
    }
    _mm256_storeu_pd(state.s1.data(), s1);
    _mm256_storeu_pd(state.s2.data(), s2);
    _mm256_storeu_pd(state.s3.data(), s3);
    _mm256_storeu_pd(state.s4.data(), s4);
}
#endif

}  // namespace

int32_t EnergyPieces(uint32_t sampleRate, int32_t samplesPerFrame) {
    if (sampleRate == 0 || samplesPerFrame <= 0) return 1;
    const int64_t hop = (int64_t{sampleRate} + 5) / 10;
    const int64_t exact = samplesPerFrame / std::gcd(hop, int64_t{samplesPerFrame});
    if (exact <= MaxEnergyPieces) return static_cast<int32_t>(exact);
    for (int32_t pieces = MaxEnergyPieces; pieces > 1; --pieces)
        if (samplesPerFrame % pieces == 0) return pieces;
    return 1;
}

KWeightingFilter::KWeightingFilter(uint32_t sampleRate) {
    const double rate = sampleRate > 0 ? static_cast<double>(sampleRate) : 48000.0;
    // Stage 1, the high shelf of the head's acoustic effect, and stage 2, the
    // high pass of the revised low-frequency weighting, both derived from
    // their analog prototypes for any rate (the same constants as libebur128,
    // which gives the standard's 48 kHz coefficients exactly).
    double f0 = 1681.974450955533;
    const double g = 3.999843853973347;
    double q = 0.7071752369554196;
    double k = std::tan(std::numbers::pi * f0 / rate);
    const double vh = std::pow(10.0, g / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    const std::array<double, 3> pb{(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0,
                                   (vh - vb * k / q + k * k) / a0};
    const std::array<double, 3> pa{1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};

    f0 = 38.13547087602444;
    q = 0.5003270373238773;
    k = std::tan(std::numbers::pi * f0 / rate);
    const std::array<double, 3> rb{1.0, -2.0, 1.0};
    const std::array<double, 3> ra{1.0, 2.0 * (k * k - 1.0) / (1.0 + k / q + k * k),
                                   (1.0 - k / q + k * k) / (1.0 + k / q + k * k)};

    // The two stages as one: the products of their polynomials.
    b_ = {pb[0] * rb[0], pb[0] * rb[1] + pb[1] * rb[0], pb[0] * rb[2] + pb[1] * rb[1] + pb[2] * rb[0],
          pb[1] * rb[2] + pb[2] * rb[1], pb[2] * rb[2]};
    a_ = {pa[0] * ra[0], pa[0] * ra[1] + pa[1] * ra[0], pa[0] * ra[2] + pa[1] * ra[1] + pa[2] * ra[0],
          pa[1] * ra[2] + pa[2] * ra[1], pa[2] * ra[2]};
    // 2^-15 is exact: scaling the numerator scales the output alone.
    for (size_t i = 0; i < 3; ++i) shelf_[i] = pb[i] / 32768.0;
    sampleRate_ = sampleRate > 0 ? sampleRate : 48000;
}

void KWeightingFilter::Reset() { state_ = {}; }

std::array<double, 2> KWeightingFilter::FilterFrame(const uint8_t* pcm, int32_t channels, int32_t samples,
                                                    std::span<uint16_t> shares) {
    std::array<double, 2> energy{0.0, 0.0};
    // upTo[p]: both channels' energy from the frame's start to the end of piece p.
    std::array<double, MaxEnergyPieces> upTo{};
    const int32_t pieces = PiecesFor(samples, shares.size());
    if (samples <= 0 || (channels != 1 && channels != 2)) {
        WriteShares(upTo.data(), pieces, shares.data(), shares.size());
        return energy;
    }
    const auto pieceLength = static_cast<size_t>(samples / pieces);
    const double b0 = b_[0], b1 = b_[1], b2 = b_[2], b3 = b_[3], b4 = b_[4];
    const double a1 = a_[1], a2 = a_[2], a3 = a_[3], a4 = a_[4];
    constexpr double scale = 1.0 / 32768.0;
    auto& l = state_[0];
    auto& r = state_[1];
    double l1 = l[0], l2 = l[1], l3 = l[2], l4 = l[3];
    double r1 = r[0], r2 = r[1], r3 = r[2], r4 = r[3];
    double el = 0.0, er = 0.0;
    // Direct form II: l1..l4 (r1..r4) hold the last four values of the
    // recursive half. Only the term of the newest value waits for the sample
    // before; the others are summed while that one is still being computed.
    if (channels == 2) {
#if defined(__SSE2__)
        // Both channels in the two lanes of one register.
        const __m128d ca1 = _mm_set1_pd(a1), ca2 = _mm_set1_pd(a2), ca3 = _mm_set1_pd(a3), ca4 = _mm_set1_pd(a4);
        const __m128d cb0 = _mm_set1_pd(b0), cb1 = _mm_set1_pd(b1), cb2 = _mm_set1_pd(b2), cb3 = _mm_set1_pd(b3),
                      cb4 = _mm_set1_pd(b4), cs = _mm_set1_pd(scale);
        __m128d s1 = _mm_set_pd(r1, l1), s2 = _mm_set_pd(r2, l2), s3 = _mm_set_pd(r3, l3), s4 = _mm_set_pd(r4, l4);
        __m128d e = _mm_setzero_pd();
        alignas(16) double lanes[2];
        for (size_t p = 0, s = 0; p < static_cast<size_t>(pieces); ++p) {
            for (const size_t end = s + pieceLength; s < end; ++s) {
                int32_t pair;
                std::memcpy(&pair, pcm + 4 * s, 4);
                const __m128i words = _mm_cvtsi32_si128(pair);
                const __m128i ints = _mm_srai_epi32(_mm_unpacklo_epi16(words, words), 16);
                const __m128d x = _mm_mul_pd(_mm_cvtepi32_pd(ints), cs);
                const __m128d older = _mm_sub_pd(_mm_sub_pd(x, _mm_mul_pd(ca2, s2)),
                                                 _mm_add_pd(_mm_mul_pd(ca3, s3), _mm_mul_pd(ca4, s4)));
                const __m128d v = _mm_sub_pd(older, _mm_mul_pd(ca1, s1));
                const __m128d y = _mm_add_pd(
                    _mm_add_pd(_mm_mul_pd(cb0, v), _mm_mul_pd(cb1, s1)),
                    _mm_add_pd(_mm_add_pd(_mm_mul_pd(cb2, s2), _mm_mul_pd(cb3, s3)), _mm_mul_pd(cb4, s4)));
                e = _mm_add_pd(e, _mm_mul_pd(y, y));
                s4 = s3, s3 = s2, s2 = s1, s1 = v;
            }
            _mm_store_pd(lanes, e);
            upTo[p] = lanes[0] + lanes[1];
        }
        el = lanes[0], er = lanes[1];
        _mm_store_pd(lanes, s1), l1 = lanes[0], r1 = lanes[1];
        _mm_store_pd(lanes, s2), l2 = lanes[0], r2 = lanes[1];
        _mm_store_pd(lanes, s3), l3 = lanes[0], r3 = lanes[1];
        _mm_store_pd(lanes, s4), l4 = lanes[0], r4 = lanes[1];
#else
        for (size_t p = 0, s = 0; p < static_cast<size_t>(pieces); ++p) {
            for (const size_t end = s + pieceLength; s < end; ++s) {
                const double xl = Sample(pcm + 4 * s) * scale;
                const double xr = Sample(pcm + 4 * s + 2) * scale;
                const double vl = (xl - a2 * l2 - (a3 * l3 + a4 * l4)) - a1 * l1;
                const double vr = (xr - a2 * r2 - (a3 * r3 + a4 * r4)) - a1 * r1;
                const double yl = b0 * vl + b1 * l1 + (b2 * l2 + b3 * l3 + b4 * l4);
                const double yr = b0 * vr + b1 * r1 + (b2 * r2 + b3 * r3 + b4 * r4);
                el += yl * yl;
                er += yr * yr;
                l4 = l3, l3 = l2, l2 = l1, l1 = vl;
                r4 = r3, r3 = r2, r2 = r1, r1 = vr;
            }
            upTo[p] = el + er;
        }
#endif
    } else {
        for (size_t p = 0, s = 0; p < static_cast<size_t>(pieces); ++p) {
            for (const size_t end = s + pieceLength; s < end; ++s) {
                const double xl = Sample(pcm + 2 * s) * scale;
                const double vl = (xl - a2 * l2 - (a3 * l3 + a4 * l4)) - a1 * l1;
                const double yl = b0 * vl + b1 * l1 + (b2 * l2 + b3 * l3 + b4 * l4);
                el += yl * yl;
                l4 = l3, l3 = l2, l2 = l1, l1 = vl;
            }
            upTo[p] = el;
        }
    }
    WriteShares(upTo.data(), pieces, shares.data(), shares.size());
    const auto flush = [](double v) { return std::abs(v) < StateFloor ? 0.0 : v; };
    l = {flush(l1), flush(l2), flush(l3), flush(l4)};
    r = {flush(r1), flush(r2), flush(r3), flush(r4)};
    energy[0] = el;
    energy[1] = er;
    return energy;
}

void KWeightingFilter::FilterFrames(const uint8_t* pcm, int32_t channels, int32_t samplesPerFrame, size_t frames,
                                    float* left, float* right, uint16_t* shares, int32_t pieces) {
    const size_t perFrame = shares && pieces > 1 ? static_cast<size_t>(pieces) - 1 : 0;
    const auto sharesOf = [&](size_t f) { return std::span<uint16_t>(perFrame > 0 ? shares + perFrame * f : nullptr, perFrame); };
    const auto oneByOne = [&](size_t from, size_t to) {
        const size_t frameBytes = static_cast<size_t>(std::max(samplesPerFrame, 0)) * (channels == 2 ? 4 : 2);
        for (size_t f = from; f < to; ++f) {
            const auto e = FilterFrame(pcm + frameBytes * f, channels, samplesPerFrame, sharesOf(f));
            left[f] = static_cast<float>(e[0]);
            right[f] = static_cast<float>(e[1]);
        }
    };
#if defined(SARVELLO_SIDE_BY_SIDE)
    const int32_t cut = PiecesFor(samplesPerFrame, perFrame);
    if (channels == 2 && samplesPerFrame > 0 && cut == static_cast<int32_t>(perFrame) + 1 && SideBySideAvailable()) {
        const auto spf = static_cast<size_t>(samplesPerFrame);
        const auto warmUp = static_cast<size_t>(std::ceil(WarmUpSeconds * sampleRate_ / static_cast<double>(spf)));
        // Frames [0, split) run on from the state; the second half's filter
        // starts `warmUp` frames before `split` and carries the state on
        // from the last frame. Both halves get as many frames as can be.
        if (frames >= 4 * warmUp) {
            const size_t split = (frames + warmUp) / 2;
            const size_t firstLength = split;
            const size_t secondLength = frames - split + warmUp;
            const size_t together = std::min(firstLength, secondLength);
            // The lanes filter the samples as they are, not scaled to full
            // scale 1.0 (the shelf's numerator does that): their state is
            // 32768 times FilterFrame's, exactly.
            SideBySideState lanes{};
            for (size_t c = 0; c < 2; ++c) {
                lanes.s1[c] = state_[c][0] * 32768.0, lanes.s2[c] = state_[c][1] * 32768.0;
                lanes.s3[c] = state_[c][2] * 32768.0, lanes.s4[c] = state_[c][3] * 32768.0;
            }
            const auto p = static_cast<size_t>(cut);
            std::vector<double> sums(4 * p * together);
            const uint8_t* second = pcm + 4 * spf * (split - warmUp);
            FilterSideBySide(a_, shelf_, pcm, second, spf, p, together, lanes, sums.data());
            std::array<double, MaxEnergyPieces> upTo{};
            const auto store = [&](size_t f, size_t at, size_t lane) {
                const double* frameSums = sums.data() + 4 * p * f;
                left[at] = static_cast<float>(frameSums[4 * (p - 1) + lane]);
                right[at] = static_cast<float>(frameSums[4 * (p - 1) + lane + 1]);
                if (perFrame == 0) return;
                for (size_t k = 0; k < p; ++k) upTo[k] = frameSums[4 * k + lane] + frameSums[4 * k + lane + 1];
                WriteShares(upTo.data(), cut, shares + perFrame * at, perFrame);
            };
            for (size_t f = 0; f < together; ++f) {
                store(f, f, 0);
                if (f >= warmUp) store(f, split - warmUp + f, 2);
            }
            const auto take = [&](size_t lane) {
                for (size_t c = 0; c < 2; ++c)
                    state_[c] = {lanes.s1[lane + c] / 32768.0, lanes.s2[lane + c] / 32768.0,
                                 lanes.s3[lane + c] / 32768.0, lanes.s4[lane + c] / 32768.0};
            };
            // One half may be a frame longer than the other.
            if (firstLength > together) {
                take(0);
                oneByOne(together, firstLength);
            }
            take(2);
            oneByOne(split - warmUp + together, frames);
            return;
        }
    }
#endif
    oneByOne(0, frames);
}

LoudnessResult MeasureLoudness(const PeakTable& table, const StreamInfo& stream, const std::vector<FrameSpan>& spans) {
    LoudnessResult result;
    const int64_t spf = stream.SamplesPerFrame;
    const auto frameAt = [&](const std::vector<float>& v, int64_t f) {
        return f >= 0 && static_cast<uint64_t>(f) < v.size() ? static_cast<double>(v[static_cast<size_t>(f)]) : 0.0;
    };
    const auto peakAt = [&](const std::vector<int16_t>& v, int64_t f) {
        return f >= 0 && static_cast<uint64_t>(f) < v.size() ? std::abs(int{v[static_cast<size_t>(f)]}) : 0;
    };
    double peak = 0.0;
    std::vector<double> blocks;
    // As libebur128 counts them: a block of 400 ms starts every 100 ms.
    const int64_t hop = (int64_t{stream.SampleRate} + 5) / 10;
    const int64_t blockLength = 4 * hop;
    // Where in its frame each frame's energy lies, when the pass recorded it.
    const int32_t pieces = EnergyPieces(stream.SampleRate, stream.SamplesPerFrame);
    const size_t perFrame = static_cast<size_t>(pieces - 1);
    const int64_t pieceLength = spf / pieces;
    const size_t sharedFrames = perFrame > 0 ? table.EnergyShares.size() / perFrame : 0;
    std::vector<double> prefix;
    for (const FrameSpan& span : spans) {
        if (span.Last < span.First) continue;
        const int64_t count = span.Last - span.First + 1;
        int spanPeak = 0;
        for (int64_t f = span.First; f <= span.Last; ++f) {
            spanPeak = std::max({spanPeak, peakAt(table.PeakMaxLeft, f), peakAt(table.PeakMinLeft, f),
                                 peakAt(table.PeakMaxRight, f), peakAt(table.PeakMinRight, f)});
        }
        const double amplitude = std::exp2(span.GainSteps / 4.0);
        peak = std::max(peak, static_cast<double>(spanPeak) / 32768.0 * amplitude);
        if (spf <= 0 || hop <= 0) continue;
        // prefix[i]: the energy of the span's first i frames, both channels.
        prefix.assign(static_cast<size_t>(count) + 1, 0.0);
        for (int64_t i = 0; i < count; ++i) {
            const int64_t f = span.First + i;
            prefix[static_cast<size_t>(i) + 1] =
                prefix[static_cast<size_t>(i)] + frameAt(table.EnergyLeft, f) + frameAt(table.EnergyRight, f);
        }
        // The energy of the span's first s samples: the frames before the
        // one that holds sample s, and the share of that frame's energy in
        // its pieces before s, the piece that holds s counting with the part
        // of its length before s.
        const auto upTo = [&](int64_t s) {
            const int64_t q = s / spf;
            if (q >= count) return prefix.back();
            const auto at = static_cast<size_t>(q);
            const int64_t within = s - q * spf;
            double share = static_cast<double>(within) / static_cast<double>(spf);
            const int64_t f = span.First + q;
            if (perFrame > 0 && within > 0 && f >= 0 && static_cast<uint64_t>(f) < sharedFrames) {
                const int64_t piece = within / pieceLength;
                const uint16_t* frameShares = table.EnergyShares.data() + perFrame * static_cast<size_t>(f);
                const double before = piece > 0 ? frameShares[piece - 1] / EnergyShareUnit : 0.0;
                const double after = piece < pieces - 1 ? frameShares[piece] / EnergyShareUnit : 1.0;
                share = before + (after - before) * static_cast<double>(within - piece * pieceLength) /
                                     static_cast<double>(pieceLength);
            }
            return prefix[at] + share * (prefix[at + 1] - prefix[at]);
        };
        const int64_t samples = count * spf;
        const double scale = amplitude * amplitude / static_cast<double>(blockLength);
        for (int64_t s = 0; s + blockLength <= samples; s += hop) blocks.push_back((upTo(s + blockLength) - upTo(s)) * scale);
    }
    result.SamplePeak = peak;

    double sum = 0.0;
    size_t passed = 0;
    for (double z : blocks) {
        if (z >= AbsoluteGateEnergy) {
            sum += z;
            ++passed;
        }
    }
    if (passed == 0) return result;
    const double relativeGate = sum / static_cast<double>(passed) * 0.1;  // 10 LU below
    double gated = 0.0;
    size_t kept = 0;
    for (double z : blocks) {
        if (z >= AbsoluteGateEnergy && z >= relativeGate) {
            gated += z;
            ++kept;
        }
    }
    if (kept > 0) result.IntegratedLufs = EnergyToLufs(gated / static_cast<double>(kept));
    return result;
}

int StepsToward(double targetLufs, double lufs) {
    return static_cast<int>(std::lround((targetLufs - lufs) / GainStepDb));
}

int StepsWithoutClipping(int steps, double samplePeak) {
    if (samplePeak <= 0.0) return steps;
    while (samplePeak * std::exp2(steps / 4.0) > 1.0) --steps;
    return steps;
}

FrameSpan PartSpan(const PartTable& parts, int p) { return {parts.First(p), parts.Last(p), 0}; }

std::vector<int> ChooseGainSteps(const PeakTable& table, const StreamInfo& stream, const std::vector<FrameSpan>& parts,
                                 const GainChoice& choice) {
    std::vector<int> steps(parts.size(), choice.Steps);
    if (choice.TargetLufs && choice.Album) {
        const LoudnessResult album = MeasureLoudness(table, stream, parts);
        int n = album.IntegratedLufs ? StepsToward(*choice.TargetLufs, *album.IntegratedLufs) : 0;
        if (choice.NoClip) n = StepsWithoutClipping(n, album.SamplePeak);
        std::fill(steps.begin(), steps.end(), n);
        return steps;
    }
    for (size_t k = 0; k < parts.size(); ++k) {
        FrameSpan span = parts[k];
        span.GainSteps = 0;
        const LoudnessResult part = MeasureLoudness(table, stream, {span});
        if (choice.TargetLufs) steps[k] = part.IntegratedLufs ? StepsToward(*choice.TargetLufs, *part.IntegratedLufs) : 0;
        if (choice.NoClip) steps[k] = StepsWithoutClipping(steps[k], part.SamplePeak);
    }
    return steps;
}

// Locale-free: the desktop program runs under the user's locale.
std::string FixedText(double v, int decimals) {
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, decimals);
    return ec == std::errc() ? std::string(text, end) : std::string("nan");
}

std::string ReplayGainText(double db) {
    // No "-0.00 dB" for a gain that rounds to nothing.
    if (std::abs(db) < 0.005) db = 0.0;
    return FixedText(db, 2) + " dB";
}

std::string ReplayGainPeakText(double peak) { return FixedText(peak, 6); }

}  // namespace sarvello
