// LZSS coder of the compressed book body.
//
// Stream layout (bits taken most significant first, bytes in order):
//   "JB01", the uncompressed length as u32 big-endian, then codes:
//     0 + 8 bits                  a literal byte
//     1 + 13 bits D + 4 bits L    copy L + 3 bytes from D + 3 bytes back
//   and at least 16 zero bits of padding.
//
// The encoder must produce exactly the bytes of the reference coder, so its
// match finder keeps the same chains: 4096 buckets, each an ordered list of
// input positions; stale positions (older than the 8194-byte window) are
// unlinked when a search walks over them and reused in place when an
// insertion meets one; an insertion that walks past the chain limit
// overwrites the oldest position it saw. Only the order of a chain is
// observable, so chains are arrays rather than linked nodes, and the work is
// arranged to avoid branches and cache misses without changing any result
// (see Find, Insert and the main loop).
#include "book/codec.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace corvane {

namespace {

constexpr uint32_t kBuckets = 4096;
constexpr uint32_t kWindow = 8194; // largest distance
constexpr uint32_t kMaxMatch = 18;
constexpr uint32_t kMinMatch = 3;
constexpr size_t kHeaderSize = 8;
constexpr uint8_t kSignature[4] = {'J', 'B', '0', '1'};

uint32_t ChainLimit(int level)
{
    switch (level) {
    case 1: return 4;
    case 2: return 16;
    case 3: return 64;
    case 4: return 256;
    default: return 1;
    }
}

inline uint32_t Bucket(uint32_t a, uint32_t b, uint32_t c)
{
    const uint32_t x = (((a << 4) ^ b) << 4) ^ c;
    return ((x * 0xFFFF9E5Fu) >> 4) & (kBuckets - 1);
}

inline uint64_t Load64(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline uint64_t LoadBigEndian64(const uint8_t* p)
{
    // Compilers turn this into one load and a byte swap.
    return (uint64_t(p[0]) << 56) | (uint64_t(p[1]) << 48) | (uint64_t(p[2]) << 40) | (uint64_t(p[3]) << 32)
           | (uint64_t(p[4]) << 24) | (uint64_t(p[5]) << 16) | (uint64_t(p[6]) << 8) | uint64_t(p[7]);
}

// Index of the first differing byte of two 8-byte loads, given their
// exclusive or (not 0).
inline uint32_t FirstDifference(uint64_t diff)
{
    if constexpr (std::endian::native == std::endian::little)
        return static_cast<uint32_t>(std::countr_zero(diff)) / 8;
    else
        return static_cast<uint32_t>(std::countl_zero(diff)) / 8;
}

// Number of equal leading bytes of a and b, at most cap (cap <= 18, and
// both ranges hold at least cap bytes).
inline uint32_t MatchLength(const uint8_t* a, const uint8_t* b, uint32_t cap)
{
    uint32_t i = 0;
    while (i + 8 <= cap) {
        const uint64_t diff = Load64(a + i) ^ Load64(b + i);
        if (diff != 0)
            return i + FirstDifference(diff);
        i += 8;
    }
    while (i < cap && a[i] == b[i])
        ++i;
    return i;
}

// The 18 bytes at one position compared with those at another: the number
// of equal leading bytes (at most 18, the longest match). Reads 18 bytes at
// both places.
constexpr uint32_t kWide = kMaxMatch;
#if defined(__SSE2__)
struct WideBytes {
    __m128i lo, hi;
    explicit WideBytes(const uint8_t* p)
        : lo(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
          hi(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + kMaxMatch - 16)))
    {
    }
    uint32_t CommonPrefix(const uint8_t* q) const
    {
        const uint32_t eqLo = static_cast<uint32_t>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(lo, _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)))));
        const uint32_t eqHi = static_cast<uint32_t>(_mm_movemask_epi8(
            _mm_cmpeq_epi8(hi, _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + kMaxMatch - 16)))));
        // Bits 18 and up of `unequal` are set anyway, so the count stops at
        // 18; setting bit 18 again tells the compiler it is never zero.
        const uint32_t unequal = ~(eqLo | (eqHi << 2)) | (1u << kMaxMatch);
        return static_cast<uint32_t>(std::countr_zero(unequal));
    }
};
#else
struct WideBytes {
    const uint8_t* here;
    explicit WideBytes(const uint8_t* p) : here(p) {}
    uint32_t CommonPrefix(const uint8_t* q) const { return MatchLength(q, here, kMaxMatch); }
};
#endif

// Chain of one bucket: its positions, head first, in an array (the order is
// all that matters; unlinking shifts the rest down). Most chains are short
// and live in the slot itself, so a search or an insertion touches one cache
// line; a chain that outgrows it moves to its own stretch of the large area
// (limit + 1 entries, the most a chain can hold) until the next run.
//
// Insertions would walk every live position before the first stale one. In
// the usual state of a chain the positions replaced last come first, so the
// slot remembers a prefix [0, known) whose positions are all >= knownMin;
// while knownMin is inside the window, that prefix holds nothing stale and
// the walk starts after it.
//
// A full chain (limit + 1 positions) takes every insertion over its oldest
// position among the first `limit`. When those are in ascending order read
// round from some index (as they become by such insertions), the oldest is
// at that index and the next oldest follows it: the slot keeps the index
// while the order holds.
constexpr uint32_t kInline = 11;

struct alignas(64) ChainSlot {
    uint32_t* entries;
    uint32_t knownMin;
    uint16_t count;
    uint16_t known;
    uint16_t oldestAt;
    uint16_t ordered; // full chain in round ascending order from oldestAt
    uint32_t inlineEntries[kInline];
};
static_assert(sizeof(ChainSlot) == 64);

} // namespace

struct BodyCompressor::State {
    std::vector<ChainSlot> slots;
    std::vector<uint32_t> large;
    uint32_t stride = 0;

    // Current run.
    const uint8_t* in = nullptr;
    uint32_t length = 0;
    uint32_t limit = 1;
    uint8_t* out = nullptr;
    size_t outCount = 0; // bytes the writer has emitted (counted even
                         // if the guard below kept them from memory)
    uint64_t acc = 0;
    unsigned pending = 0; // bits held in acc, 16..31 once started

    void Reset()
    {
        slots.resize(kBuckets);
        for (ChainSlot& slot : slots) {
            slot.entries = slot.inlineEntries;
            slot.knownMin = 0;
            slot.count = 0;
            slot.known = 0;
            slot.oldestAt = 0;
            slot.ordered = 0;
        }
        stride = limit + 1;
        if (stride > kInline && large.size() < size_t(kBuckets) * stride)
            large.resize(size_t(kBuckets) * stride);
        hashedTo = 0;
    }

    // Bucket of position p. The last two positions lack one or two bytes of
    // their triple; those count as 0.
    uint32_t HashAt(uint32_t p) const
    {
        if (p + 2 < length)
            return Bucket(in[p], in[p + 1], in[p + 2]);
        return Bucket(in[p], p + 1 < length ? in[p + 1] : 0u, 0u);
    }

    // Buckets are computed a little ahead of use, in a ring, and their slots
    // fetched into the cache meanwhile.
    static constexpr uint32_t kAhead = 64;
    static constexpr uint32_t kSecondFetch = 16;
    uint16_t ahead[kAhead];
    uint32_t hashedTo = 0; // buckets of positions below this are in `ahead`

    void HashAhead(uint32_t to)
    {
        to = std::min(to, length);
        for (; hashedTo < to; ++hashedTo) {
            const uint32_t k = HashAt(hashedTo);
            ahead[hashedTo % kAhead] = static_cast<uint16_t>(k);
#if defined(__GNUC__)
            __builtin_prefetch(&slots[k]);
            // By now the slot of a position some way back has arrived: fetch
            // the start of its chain when that lives outside the slot.
            if (hashedTo >= kSecondFetch) {
                const ChainSlot& back = slots[ahead[(hashedTo - kSecondFetch) % kAhead]];
                __builtin_prefetch(back.entries);
                __builtin_prefetch(back.entries + 16);
            }
#endif
        }
    }

    // Valid for positions in [hashedTo - kAhead, hashedTo).
    uint32_t BucketAt(uint32_t p) const
    {
        return ahead[p % kAhead];
    }

    // Longest match for position p that is longer than `beat` (at least 2):
    // returns its length and sets dist, or returns beat and sets dist to 0.
    // With beat = 2 this is the plain search; a caller that only needs to
    // know whether it can do better than a match it has passes that match's
    // length (the candidate chosen among equals is the same: the first of
    // the longest). Unlinks the stale positions of the chain either way,
    // keeping the order of the others.
    uint32_t Find(uint32_t p, uint32_t& dist, uint32_t beat = kMinMatch - 1)
    {
        const uint32_t windowStart = p >= kWindow ? p - kWindow : 0;
        ChainSlot& slot = slots[BucketAt(p)];
        uint32_t* const chain = slot.entries;
        uint32_t n = slot.count;

        // Unlink the stale positions (none in the known prefix while its
        // bound is inside the window). Branch-free: every entry is copied
        // down, a stale one is then overwritten by the next live one.
        uint32_t start = 0;
        uint32_t lowest = p;
        if (slot.knownMin >= windowStart) {
            start = slot.known;
            lowest = std::min(lowest, slot.knownMin);
        }
        if (start < n) {
            uint32_t kept = start;
            for (uint32_t i = start; i < n; ++i) {
                const uint32_t q = chain[i];
                const uint32_t live = q >= windowStart;
                chain[kept] = q;
                kept += live;
                lowest = std::min(lowest, q | (live - 1));
            }
            n = kept;
            slot.count = static_cast<uint16_t>(n);
        }
        slot.known = static_cast<uint16_t>(n);
        slot.knownMin = lowest;

        // Every position left is a candidate. Equal lengths keep the one
        // met first.
        uint32_t best = beat;
        uint32_t bestDist = 0;
        if (best >= std::min(kMaxMatch, length - p)) {
            // Nothing can be longer.
        } else if (p + kWide <= length) {
            // Candidates ranked by (length, earlier in the chain) packed in
            // one key, so the loop has no branch but its own.
            // Once the longest possible match is found no later candidate
            // can replace it.
            const WideBytes here(in + p);
            uint32_t bestKey = best << 9;
            const uint32_t enough = kMaxMatch << 9;
            for (uint32_t i = 0, rank = 511; i < n && bestKey < enough; ++i, --rank) {
                const uint32_t q = chain[i];
                const uint32_t len = std::min(here.CommonPrefix(in + q), p - q);
                bestKey = std::max(bestKey, (len << 9) | rank);
            }
            if ((bestKey >> 9) > best) {
                best = bestKey >> 9;
                bestDist = p - chain[511 - (bestKey & 511)];
            }
        } else {
            const uint32_t cap0 = std::min(kMaxMatch, length - p);
            for (uint32_t i = 0; i < n; ++i) {
                const uint32_t q = chain[i];
                const uint32_t cap = std::min(cap0, p - q);
                if (cap > best) {
                    const uint32_t len = MatchLength(in + q, in + p, cap);
                    if (len > best) {
                        best = len;
                        bestDist = p - q;
                    }
                }
            }
        }
        dist = bestDist;
        return best;
    }

    // Adds position p: into the first stale slot of its chain, else at the
    // end of a chain shorter than the limit, else over the oldest of the
    // first `limit` positions. p is above every position in the chain.
    void Insert(uint32_t p, uint32_t windowStart)
    {
        ChainSlot& slot = slots[BucketAt(p)];
        uint32_t* chain = slot.entries;
        const uint32_t n = slot.count;
        if (n <= limit) {
            slot.ordered = 0; // set again once the chain is full
            // The walk ends at the first stale position or at the end.
            // Start after the known prefix while it is all inside the window
            // (computed without a branch: it goes either way often).
            const uint32_t useKnown = 0u - static_cast<uint32_t>(slot.knownMin >= windowStart);
            uint32_t i = slot.known & useKnown;
            uint32_t prefixMin = std::min(p, slot.knownMin | ~useKnown);
            for (; i < n; ++i) {
                const uint32_t q = chain[i];
                if (q < windowStart) {
                    chain[i] = p;
                    slot.known = static_cast<uint16_t>(i + 1);
                    slot.knownMin = prefixMin;
                    return;
                }
                prefixMin = std::min(prefixMin, q);
            }
            if (n == kInline && chain == slot.inlineEntries) {
                uint32_t* moved = large.data() + size_t(&slot - slots.data()) * stride;
                std::copy(chain, chain + n, moved);
                slot.entries = moved;
                chain = moved;
            }
            chain[n] = p;
            slot.count = static_cast<uint16_t>(n + 1);
            slot.known = static_cast<uint16_t>(n + 1);
            slot.knownMin = prefixMin;
            return;
        }
        // A full chain (limit + 1 positions): the walk stops after `limit`.
        // (Raising one position keeps the known prefix's bound true.)
        if (slot.ordered && chain[0] >= windowStart) {
            // Stale positions would be the oldest ones, from oldestAt on; as
            // index 0 is live they do not wrap round, so the walk would stop
            // at oldestAt, stale or not.
            const uint32_t at = slot.oldestAt;
            chain[at] = p;
            slot.oldestAt = static_cast<uint16_t>(at + 1 == limit ? 0 : at + 1);
            return;
        }
        uint32_t oldest = 0;
        uint32_t descents = chain[limit - 1] > chain[0];
        for (uint32_t i = 0; i < limit; ++i) {
            const uint32_t q = chain[i];
            if (q < windowStart) {
                chain[i] = p;
                slot.ordered = 0;
                return;
            }
            if (q < chain[oldest])
                oldest = i;
            if (i > 0)
                descents += chain[i - 1] > q;
        }
        chain[oldest] = p;
        // Ascending round from `oldest` before, so from the next index now.
        slot.ordered = descents <= 1;
        slot.oldestAt = static_cast<uint16_t>(oldest + 1 == limit ? 0 : oldest + 1);
    }

    // Appends the low n bits of v (n <= 18). Whenever 32 bits are pending the
    // upper 16 go out as two bytes, as in the reference writer; the byte
    // count keeps that writer's exact value, which the refusal rule reads.
    void Put(uint32_t v, unsigned n, size_t capacity)
    {
        acc = (acc << n) | v;
        pending += n;
        while (pending >= 32) {
            if (outCount + 2 <= capacity) {
                out[outCount] = static_cast<uint8_t>(acc >> (pending - 8));
                out[outCount + 1] = static_cast<uint8_t>(acc >> (pending - 16));
            }
            outCount += 2;
            pending -= 16;
        }
    }

    void Finish(size_t capacity)
    {
        Put(0, 16, capacity);
        const uint32_t last = static_cast<uint32_t>(acc << (32 - pending));
        if (outCount + 4 <= capacity) {
            out[outCount] = static_cast<uint8_t>(last >> 24);
            out[outCount + 1] = static_cast<uint8_t>(last >> 16);
            out[outCount + 2] = static_cast<uint8_t>(last >> 8);
            out[outCount + 3] = static_cast<uint8_t>(last);
        }
        outCount += 4;
        pending = 0;
    }
};

BodyCompressor::BodyCompressor() : state_(new State) {}

BodyCompressor::~BodyCompressor()
{
    delete state_;
}

int BodyCompressor::Compress(const uint8_t* input, size_t length, uint8_t* output, size_t& outLength, int level)
{
    outLength = 0;
    // The header holds a 32-bit length.
    if (length < 32 || length > 0xFFFFFFFFu)
        return CodecRefused;

    State& st = *state_;
    const uint32_t len = static_cast<uint32_t>(length);
    st.in = input;
    st.length = len;
    st.limit = ChainLimit(level);
    st.out = output;
    st.outCount = 0;
    st.acc = 0;
    st.pending = 0;
    st.Reset();

    // Refusal happens while the output count is below length - 16, and one
    // step writes at most 27 bits (4 bytes), the end 6 bytes more: the
    // output never exceeds length - 7 bytes. Put() still checks each write.
    const size_t capacity = length;
    const size_t refuseAt = length - 16;

    for (int i = 0; i < 4; ++i)
        st.Put(kSignature[i], 8, capacity);
    st.Put(len >> 16, 16, capacity);
    st.Put(len & 0xFFFF, 16, capacity);

    uint32_t pos = 0;
    // A position whose search is known to find nothing and to change no
    // chain: after a literal step at s, the search at s + 1 found nothing
    // and left its chain free of stale positions. Only s has been inserted
    // since; if it went into that chain, it appended s (distance 1, no
    // match) or overwrote a candidate, and fewer candidates find nothing
    // either. Searching again at s + 1 would give the same result.
    uint32_t nothingAt = 0xFFFFFFFFu;
    while (pos < len) {
        if (st.outCount >= refuseAt)
            return CodecRefused;
        const uint32_t s = pos;
        // This step searches at s and s + 1 and inserts at most 19
        // positions from s.
        st.HashAhead(s + 40);
        uint32_t d1 = 0, d2 = 0;
        const uint32_t l1 = s == nothingAt ? kMinMatch - 1 : st.Find(s, d1);
        // Only a longer match at s + 1 matters (d2 = 0 otherwise).
        uint32_t l2 = 0;
        if (s + 1 < len)
            l2 = st.Find(s + 1, d2, l1);

        if (d1 == 0 && d2 == 0) {
            st.Put(input[s], 9, capacity);
            pos = s + 1;
            nothingAt = s + 1;
        } else if (d2 != 0) { // l1 < l2
            st.Put(input[s], 9, capacity);
            st.Put((1u << 17) | ((d2 - kMinMatch) << 4) | (l2 - kMinMatch), 18, capacity);
            pos = s + 1 + l2;
        } else {
            st.Put((1u << 17) | ((d1 - kMinMatch) << 4) | (l1 - kMinMatch), 18, capacity);
            pos = s + l1;
        }

        const uint32_t windowStart = s >= kWindow ? s - kWindow : 0;
        for (uint32_t p = s; p < pos; ++p)
            st.Insert(p, windowStart);
    }

    st.Finish(capacity);
    if (st.outCount > capacity) // cannot happen (see above); never report it
        return CodecRefused;
    outLength = st.outCount;
    return CodecOk;
}

int BodyDecompressor::ReadHeader(const uint8_t* input, size_t inLength, uint32_t& length)
{
    length = 0;
    if (inLength < kHeaderSize)
        return CodecCorrupt;
    if (std::memcmp(input, kSignature, sizeof kSignature) != 0)
        return CodecBadSignature;
    length = (uint32_t(input[4]) << 24) | (uint32_t(input[5]) << 16) | (uint32_t(input[6]) << 8) | input[7];
    return CodecOk;
}

// The stream is read in 16-bit units; a trailing odd byte can never complete
// one and is ignored, so a code that needs it makes the stream short.
//
// A match that would copy from before the start of the output, or write past
// the declared length, makes the stream corrupt: the encoder never emits
// either, so such a stream is damaged and its output would be wrong anyway.
// Matches whose distance is below their length are valid and replicate the
// bytes they copy, as a byte-by-byte copy does.
int BodyDecompressor::Decompress(const uint8_t* input, size_t inLength, uint8_t* output, size_t outLength)
{
    uint32_t length;
    const int header = ReadHeader(input, inLength, length);
    if (header != CodecOk)
        return header;
    if (outLength < length)
        return CodecCorrupt;

    const uint8_t* ip = input + kHeaderSize;
    const uint8_t* const iend = ip + ((inLength - kHeaderSize) & ~size_t(1));
    uint8_t* op = output;
    uint8_t* const oend = output + length;

    // Pending stream bits, left-aligned in buf.
    uint64_t buf = 0;
    unsigned bits = 0;

    while (op < oend) {
        if (bits < 18) {
            if (iend - ip >= 8) {
                // Take as many whole 16-bit units as fit.
                const unsigned take = ((64 - bits) / 16) * 16;
                const uint64_t w = LoadBigEndian64(ip);
                buf |= (w >> (64 - take)) << (64 - bits - take);
                bits += take;
                ip += take / 8;
            } else {
                while (bits <= 48 && iend - ip >= 2) {
                    buf |= uint64_t((unsigned(ip[0]) << 8) | ip[1]) << (48 - bits);
                    bits += 16;
                    ip += 2;
                }
            }
        }
        if (bits == 0)
            return CodecCorrupt;
        if ((buf >> 63) == 0) {
            if (bits < 9)
                return CodecCorrupt;
            *op++ = static_cast<uint8_t>(buf >> 55);
            buf <<= 9;
            bits -= 9;
        } else {
            if (bits < 18)
                return CodecCorrupt;
            const size_t dist = static_cast<size_t>((buf >> 50) & 0x1FFF) + kMinMatch;
            const size_t count = static_cast<size_t>((buf >> 46) & 0xF) + kMinMatch;
            buf <<= 18;
            bits -= 18;
            if (dist > static_cast<size_t>(op - output) || count > static_cast<size_t>(oend - op))
                return CodecCorrupt;
            const uint8_t* src = op - dist;
            if (dist >= 8 && oend - op >= 24) {
                // Three 8-byte moves cover up to 18 bytes; each reads only
                // bytes already final because dist >= 8. Bytes written past
                // the match are overwritten by the codes that follow.
                std::memcpy(op, src, 8);
                std::memcpy(op + 8, src + 8, 8);
                std::memcpy(op + 16, src + 16, 8);
            } else {
                for (size_t i = 0; i < count; ++i)
                    op[i] = src[i];
            }
            op += count;
        }
    }
    return CodecOk;
}

} // namespace corvane
