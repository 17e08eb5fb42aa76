// Tests of the body coder. Streams are checked with a small bit reader of
// their own (below), not with BodyDecompressor, so that a fault shared by
// the encoder and the decoder still shows.
#include "book/codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace corvane {
namespace {

using Bytes = std::vector<uint8_t>;

// --- Independent reading of a stream ----------------------------------------

struct Code {
    size_t at = 0; // output position where the code starts
    bool match = false;
    uint8_t literal = 0;
    uint32_t dist = 0; // distance back (D + 3)
    uint32_t len = 0; // bytes copied (L + 3)
};

struct Parsed {
    bool complete = false; // all codes up to the declared length were read
    std::string signature;
    uint32_t length = 0;
    std::vector<Code> codes;
    size_t codeBits = 0; // bits of the codes, header excluded
    size_t paddingBits = 0;
    bool paddingZero = true;
};

class BitCursor {
public:
    explicit BitCursor(const Bytes& b) : bytes_(b) {}
    size_t left() const { return bytes_.size() * 8 - pos_; }
    size_t pos() const { return pos_; }
    uint32_t take(unsigned n)
    {
        uint32_t v = 0;
        for (unsigned i = 0; i < n; ++i, ++pos_)
            v = (v << 1) | ((bytes_[pos_ / 8] >> (7 - pos_ % 8)) & 1u);
        return v;
    }

private:
    const Bytes& bytes_;
    size_t pos_ = 0;
};

Parsed Parse(const Bytes& stream)
{
    Parsed r;
    BitCursor c(stream);
    if (c.left() < 64)
        return r;
    for (int i = 0; i < 4; ++i)
        r.signature += static_cast<char>(c.take(8));
    r.length = c.take(16) << 16;
    r.length |= c.take(16);
    size_t produced = 0;
    while (produced < r.length) {
        if (c.left() < 1)
            return r;
        Code code;
        code.at = produced;
        code.match = c.take(1) == 1;
        if (!code.match) {
            if (c.left() < 8)
                return r;
            code.literal = static_cast<uint8_t>(c.take(8));
            produced += 1;
        } else {
            if (c.left() < 17)
                return r;
            code.dist = c.take(13) + 3;
            code.len = c.take(4) + 3;
            produced += code.len;
        }
        r.codes.push_back(code);
    }
    r.complete = true;
    r.codeBits = c.pos() - 64;
    r.paddingBits = c.left();
    while (c.left() > 0)
        if (c.take(1) != 0)
            r.paddingZero = false;
    return r;
}

// Applies the codes one byte at a time; false when a copy starts before
// the output.
bool Rebuild(const Parsed& p, Bytes& out)
{
    out.clear();
    for (const Code& c : p.codes) {
        if (!c.match) {
            out.push_back(c.literal);
            continue;
        }
        if (c.dist > out.size())
            return false;
        for (uint32_t i = 0; i < c.len; ++i)
            out.push_back(out[out.size() - c.dist]);
    }
    return true;
}

const Code* CodeAt(const Parsed& p, size_t at)
{
    for (const Code& c : p.codes)
        if (c.at == at)
            return &c;
    return nullptr;
}

// --- Writing streams by hand -------------------------------------------------

class StreamBuilder {
public:
    explicit StreamBuilder(uint32_t length, const char* signature = "JB01")
    {
        for (int i = 0; i < 4; ++i)
            put(static_cast<uint8_t>(signature[i]), 8);
        put(length >> 16, 16);
        put(length & 0xFFFF, 16);
    }
    StreamBuilder& literal(uint8_t b)
    {
        put(0, 1);
        put(b, 8);
        return *this;
    }
    StreamBuilder& match(uint32_t dist, uint32_t len)
    {
        put(1, 1);
        put(dist - 3, 13);
        put(len - 3, 4);
        return *this;
    }
    // Pads with zero bits to whole 16-bit units plus 16 more, as the
    // encoder does, or (bare) only to a whole unit.
    Bytes finish(bool bare = false) const
    {
        std::vector<bool> b = bits_;
        if (!bare)
            b.insert(b.end(), 16, false);
        while (b.size() % 16 != 0)
            b.push_back(false);
        Bytes out(b.size() / 8, 0);
        for (size_t i = 0; i < b.size(); ++i)
            if (b[i])
                out[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
        return out;
    }

private:
    void put(uint32_t v, unsigned n)
    {
        for (unsigned i = n; i-- > 0;)
            bits_.push_back(((v >> i) & 1u) != 0);
    }
    std::vector<bool> bits_;
};

// --- Inputs ------------------------------------------------------------------

// The bucket an input position goes to, for checking a test's assumptions.
uint32_t BucketOf(const Bytes& in, size_t p)
{
    const uint32_t a = in[p];
    const uint32_t b = p + 1 < in.size() ? in[p + 1] : 0;
    const uint32_t c = p + 2 < in.size() ? in[p + 2] : 0;
    const uint32_t x = (((a << 4) ^ b) << 4) ^ c;
    return ((x * 0xFFFF9E5Fu) >> 4) & 0xFFF;
}

class Lcg {
public:
    explicit Lcg(uint32_t seed) : s_(seed) {}
    uint32_t next()
    {
        s_ = s_ * 1664525u + 1013904223u;
        return s_ >> 8;
    }

private:
    uint32_t s_;
};

// Windows-1251 text of Russian-looking words, lines and record-like fields.
Bytes RussianText(size_t size, uint32_t seed)
{
    static const uint8_t consonants[] = {0xE1, 0xE2, 0xE3, 0xE4, 0xE6, 0xE7, 0xEA, 0xEB, 0xEC, 0xED,
                                         0xEF, 0xF0, 0xF1, 0xF2, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8};
    static const uint8_t vowels[] = {0xE0, 0xE5, 0xE8, 0xEE, 0xF3, 0xFB, 0xFD, 0xFE, 0xFF};
    Lcg rng(seed);
    std::vector<Bytes> words;
    for (int i = 0; i < 300; ++i) {
        Bytes w;
        const int syllables = 1 + static_cast<int>(rng.next() % 4);
        for (int k = 0; k < syllables; ++k) {
            w.push_back(consonants[rng.next() % sizeof consonants]);
            w.push_back(vowels[rng.next() % sizeof vowels]);
        }
        if (i % 5 == 0)
            w[0] = static_cast<uint8_t>(w[0] - 0x20); // capital letter
        words.push_back(w);
    }
    Bytes out;
    while (out.size() < size) {
        const uint32_t r = rng.next();
        if (r % 17 == 0) {
            const char* phone = "+7 (916) 555-";
            out.insert(out.end(), phone, phone + std::strlen(phone));
            out.push_back(static_cast<uint8_t>('0' + r % 10));
            out.push_back(static_cast<uint8_t>('0' + r / 10 % 10));
            out.push_back(0);
        } else if (r % 11 == 0) {
            out.push_back('\r');
            out.push_back('\n');
        } else {
            // Skewed choice: a few words are frequent, as in real text.
            const uint32_t a = rng.next() % 300, b = rng.next() % 300;
            const Bytes& w = words[a < b ? a : b];
            out.insert(out.end(), w.begin(), w.end());
            out.push_back(' ');
        }
    }
    out.resize(size);
    return out;
}

// Record-like binary: little-endian counters, time stamps, short texts and
// random bytes mixed.
Bytes Binary(size_t size, uint32_t seed)
{
    Lcg rng(seed);
    Bytes out;
    uint32_t id = 1000;
    while (out.size() < size) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(id >> (8 * i)));
        ++id;
        const uint16_t stamp[8] = {2005, 3, 0, 6, 14, 20, static_cast<uint16_t>(rng.next() % 60), 0};
        for (uint16_t v : stamp) {
            out.push_back(static_cast<uint8_t>(v));
            out.push_back(static_cast<uint8_t>(v >> 8));
        }
        const size_t noise = rng.next() % 12;
        for (size_t i = 0; i < noise; ++i)
            out.push_back(static_cast<uint8_t>(rng.next()));
        out.push_back(static_cast<uint8_t>(0xFF));
    }
    out.resize(size);
    return out;
}

Bytes Random(size_t size, uint32_t seed)
{
    Lcg rng(seed);
    Bytes out(size);
    for (auto& b : out)
        b = static_cast<uint8_t>(rng.next());
    return out;
}

Bytes Repeat(const std::string& unit, size_t size)
{
    Bytes out(size);
    for (size_t i = 0; i < size; ++i)
        out[i] = static_cast<uint8_t>(unit[i % unit.size()]);
    return out;
}

// --- The coding rules written out plainly ------------------------------------

// A slow encoder that follows the rules step by step (linked chains of
// nodes, a bit writer taking one bit at a time), as an oracle for the real
// one, whose chains and writer are arranged for speed.
class PlainEncoder {
public:
    int Compress(const Bytes& in, int level, Bytes& out)
    {
        in_ = &in;
        out.clear();
        out_ = &out;
        acc_ = 0;
        bits_ = 0;
        nodes_.clear();
        std::fill(std::begin(heads_), std::end(heads_), -1);
        const uint32_t n = static_cast<uint32_t>(in.size());
        if (n < 32)
            return CodecRefused;
        limit_ = level == 1 ? 4 : level == 2 ? 16 : level == 3 ? 64 : level == 4 ? 256 : 1;
        for (char c : std::string("JB01"))
            put(static_cast<uint8_t>(c), 8);
        put(n >> 16, 16);
        put(n & 0xFFFF, 16);
        uint32_t pos = 0;
        while (pos < n) {
            if (out.size() >= n - 16)
                return CodecRefused;
            const uint32_t s = pos;
            uint32_t d1, d2 = 0, l2 = 0;
            const uint32_t l1 = search(s, d1);
            if (s + 1 < n)
                l2 = search(s + 1, d2);
            if (d1 == 0 && d2 == 0) {
                literal(in[s]);
                pos = s + 1;
            } else if (l1 < l2) {
                literal(in[s]);
                match(d2, l2);
                pos = s + 1 + l2;
            } else {
                match(d1, l1);
                pos = s + l1;
            }
            for (uint32_t p = s; p < pos; ++p)
                insert(p, windowStart(s));
        }
        put(0, 16);
        acc_ <<= (32 - bits_);
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<uint8_t>(acc_ >> shift));
        return CodecOk;
    }

private:
    struct Node {
        uint32_t pos;
        int next;
    };

    static uint32_t windowStart(uint32_t p) { return p >= 8194 ? p - 8194 : 0; }

    void put(uint32_t v, int n)
    {
        for (int i = n - 1; i >= 0; --i) {
            acc_ = (acc_ << 1) | ((v >> i) & 1u);
            if (++bits_ == 32) {
                out_->push_back(static_cast<uint8_t>(acc_ >> 24));
                out_->push_back(static_cast<uint8_t>(acc_ >> 16));
                bits_ = 16;
            }
        }
    }
    void literal(uint8_t b)
    {
        put(0, 1);
        put(b, 8);
    }
    void match(uint32_t d, uint32_t l)
    {
        put(1, 1);
        put(d - 3, 13);
        put(l - 3, 4);
    }

    uint32_t search(uint32_t p, uint32_t& dist)
    {
        const Bytes& in = *in_;
        uint32_t best = 2;
        dist = 0;
        int* link = &heads_[BucketOf(in, p)];
        while (*link >= 0) {
            Node& node = nodes_[static_cast<size_t>(*link)];
            if (node.pos < windowStart(p)) {
                *link = node.next; // unlinked
                continue;
            }
            const uint32_t q = node.pos;
            const uint32_t cap = std::min<uint32_t>({p - q, static_cast<uint32_t>(in.size()) - p, 18});
            uint32_t len = 0;
            while (len < cap && in[q + len] == in[p + len])
                ++len;
            if (len > best) {
                best = len;
                dist = p - q;
            }
            link = &node.next;
        }
        return best;
    }

    void insert(uint32_t p, uint32_t w)
    {
        int* head = &heads_[BucketOf(*in_, p)];
        if (*head < 0) {
            *head = add(p);
            return;
        }
        uint32_t visited = 0;
        int oldest = -1;
        for (int i = *head;;) {
            ++visited;
            if (nodes_[static_cast<size_t>(i)].pos < w) {
                nodes_[static_cast<size_t>(i)].pos = p;
                return;
            }
            if (oldest < 0 || nodes_[static_cast<size_t>(i)].pos < nodes_[static_cast<size_t>(oldest)].pos)
                oldest = i;
            if (nodes_[static_cast<size_t>(i)].next < 0) {
                const int added = add(p);
                nodes_[static_cast<size_t>(i)].next = added;
                return;
            }
            if (visited == limit_) {
                nodes_[static_cast<size_t>(oldest)].pos = p;
                return;
            }
            i = nodes_[static_cast<size_t>(i)].next;
        }
    }

    int add(uint32_t p)
    {
        nodes_.push_back(Node {p, -1});
        return static_cast<int>(nodes_.size() - 1);
    }

    const Bytes* in_ = nullptr;
    Bytes* out_ = nullptr;
    uint32_t acc_ = 0;
    int bits_ = 0;
    uint32_t limit_ = 1;
    std::vector<Node> nodes_;
    int heads_[4096];
};

// --- Running the coder -------------------------------------------------------

constexpr uint8_t kGuard = 0xA5;
constexpr size_t kGuardSize = 64;

// Compresses into a buffer of exactly in.size() bytes (followed by guard
// bytes that must stay untouched).
int Compress(BodyCompressor& coder, const Bytes& in, int level, Bytes& out)
{
    Bytes buffer(in.size() + kGuardSize, kGuard);
    size_t n = 0;
    const int r = coder.Compress(in.data(), in.size(), buffer.data(), n, level);
    for (size_t i = in.size(); i < buffer.size(); ++i)
        EXPECT_EQ(buffer[i], kGuard) << "wrote past the output buffer at " << i;
    out.clear();
    if (r == CodecOk) {
        EXPECT_LE(n, in.size());
        out.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(std::min(n, in.size())));
    }
    return r;
}

Bytes MustCompress(const Bytes& in, int level = 4)
{
    BodyCompressor coder;
    Bytes out;
    EXPECT_EQ(Compress(coder, in, level, out), CodecOk);
    return out;
}

// Decodes with BodyDecompressor into a buffer of exactly the declared size.
int Decode(const Bytes& stream, Bytes& out)
{
    // The stream in its own allocation, so that reading past it is caught
    // by the address sanitizer.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[stream.size() ? stream.size() : 1]);
    if (!stream.empty())
        std::memcpy(copy.get(), stream.data(), stream.size());
    uint32_t length = 0;
    const int header = BodyDecompressor::ReadHeader(copy.get(), stream.size(), length);
    if (header != CodecOk)
        return header;
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[length ? length : 1]);
    BodyDecompressor decoder;
    const int r = decoder.Decompress(copy.get(), stream.size(), buffer.get(), length);
    out.assign(buffer.get(), buffer.get() + (r == CodecOk ? length : 0));
    return r;
}

// Checks every rule a stream of `in` must follow.
void ExpectWellFormed(const Bytes& in, const Bytes& stream)
{
    const Parsed p = Parse(stream);
    ASSERT_TRUE(p.complete) << "stream ends inside its codes";
    EXPECT_EQ(p.signature, "JB01");
    EXPECT_EQ(p.length, in.size());
    for (const Code& c : p.codes) {
        if (!c.match)
            continue;
        EXPECT_GE(c.dist, 3u) << "at " << c.at;
        EXPECT_LE(c.dist, 8194u) << "at " << c.at;
        EXPECT_GE(c.len, 3u) << "at " << c.at;
        EXPECT_LE(c.len, 18u) << "at " << c.at;
        EXPECT_LE(c.len, c.dist) << "match reaches the current position at " << c.at;
        EXPECT_LE(c.at + c.len, in.size()) << "match runs past the input at " << c.at;
    }
    // Padding: at least 16 zero bits; the writer emits 16-bit units and a
    // final 32-bit word, so the size follows from the number of code bits.
    EXPECT_TRUE(p.paddingZero);
    EXPECT_GE(p.paddingBits, 16u);
    EXPECT_EQ(stream.size(), 8 + 2 * (p.codeBits / 16) + 4);
    EXPECT_LE(stream.size(), in.size() - 7);

    Bytes rebuilt;
    ASSERT_TRUE(Rebuild(p, rebuilt));
    EXPECT_TRUE(rebuilt == in) << "codes do not give back the input";

    Bytes decoded;
    ASSERT_EQ(Decode(stream, decoded), CodecOk);
    EXPECT_TRUE(decoded == in) << "decoder does not give back the input";
}

// --- Encoder -----------------------------------------------------------------

TEST(CodecEncoder, GoldenStreamOfRepeatedPattern)
{
    // "abcabc..." (40 bytes) worked out by hand from the coding rules, for
    // chain limits of 16 and more (no chain here grows past 8 positions):
    //   steps at 0 and 1 find nothing: literals 'a', 'b';
    //   at 2 nothing, at 3 a match (3, 3): literal 'c' + match (3, 3);
    //   at 6 (6, 6) ties with (6, 6) at 7: match (6, 6);
    //   at 12 (12, 12) ties at 13: match (12, 12);
    //   at 24 the first candidate, 0, gives 16 (capped by the input's end)
    //   and beats (24, 15) at 25: match (24, 16).
    // 99 code bits, so 8 + 2 * 6 + 4 = 24 bytes. That is exactly
    // length - 16: the refusal only looks at the output before each step.
    const Bytes in = Repeat("abc", 40);
    const Bytes expected = {0x4A, 0x42, 0x30, 0x31, 0x00, 0x00, 0x00, 0x28, 0x30, 0x98, 0x8C, 0x70,
                            0x00, 0x04, 0x00, 0x67, 0x00, 0x4C, 0xC0, 0x2B, 0xA0, 0x00, 0x00, 0x00};
    for (int level : {2, 3, 4}) {
        SCOPED_TRACE(level);
        EXPECT_EQ(MustCompress(in, level), expected);
    }
}

TEST(CodecEncoder, RefusesInputsNotWorthCompressing)
{
    BodyCompressor coder;
    Bytes out;
    struct Case {
        const char* what;
        Bytes in;
    };
    const Case cases[] = {
        {"empty", {}},
        {"31 zero bytes", Bytes(31, 0)},
        {"31 bytes of a pattern", Repeat("ab", 31)},
        {"31 random bytes", Random(31, 7)},
        {"random 4 KiB", Random(4096, 8)},
        {"random 100 KiB", Random(100 * 1024, 9)},
        // 3 literals, (3,3), literal, (7,7), literal, (15,15): 163 bits
        // written, so 18 bytes out before the step at 30, not below 32 - 16.
        {"32 equal bytes", Bytes(32, 'x')},
        // The same codes up to the step at 30, where 18 bytes out is exactly
        // 34 - 16: refused, although one more match would finish it.
        {"34 equal bytes", Bytes(34, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int level : {2, 4}) {
            EXPECT_EQ(Compress(coder, c.in, level, out), CodecRefused);
        }
    }
    // Past the refusals the same object still works.
    const Bytes text = RussianText(5000, 1);
    ASSERT_EQ(Compress(coder, text, 4, out), CodecOk);
    ExpectWellFormed(text, out);
}

TEST(CodecEncoder, StreamsFollowTheFormatRules)
{
    struct Case {
        const char* what;
        Bytes in;
    };
    const Case cases[] = {
        {"run of one byte", Bytes(5000, 'z')},    {"short pattern", Repeat("abc", 10000)},
        {"two-byte pattern", Repeat("xy", 3000)}, {"pattern 40", Repeat("abcd", 40)},
        {"text 8193", RussianText(8193, 3)},      {"text 8194", RussianText(8194, 4)},
        {"text 8195", RussianText(8195, 5)},      {"text 8196", RussianText(8196, 6)},
        {"text 70000", RussianText(70000, 7)},    {"text 300000", RussianText(300000, 8)},
        {"binary 8194", Binary(8194, 9)},         {"binary 70000", Binary(70000, 10)},
        {"zeros 100000", Bytes(100000, 0)},
    };
    BodyCompressor coder;
    for (const Case& c : cases) {
        for (int level : {0, 1, 2, 3, 4, 5}) {
            SCOPED_TRACE(std::string(c.what) + ", level " + std::to_string(level));
            Bytes out;
            ASSERT_EQ(Compress(coder, c.in, level, out), CodecOk);
            ExpectWellFormed(c.in, out);
        }
    }
}

// Runs, sparse noise and periodic patterns fill chains to their limit and let
// positions go stale inside them; text and record-like bytes are the usual
// case.
Bytes SparseNoise(size_t size, size_t every, uint32_t seed)
{
    Lcg rng(seed);
    Bytes out(size, 0);
    for (size_t i = rng.next() % every; i < size; i += 1 + rng.next() % (2 * every))
        out[i] = static_cast<uint8_t>(rng.next());
    return out;
}

Bytes MutatedPattern(size_t size, size_t period, size_t every, uint32_t seed)
{
    Lcg rng(seed);
    Bytes unit(period);
    for (auto& b : unit)
        b = static_cast<uint8_t>('a' + rng.next() % 4);
    Bytes out(size);
    for (size_t i = 0; i < size; ++i)
        out[i] = rng.next() % every == 0 ? static_cast<uint8_t>(rng.next()) : unit[i % period];
    return out;
}

Bytes Segments(size_t size, uint32_t seed)
{
    Lcg rng(seed);
    Bytes out;
    while (out.size() < size) {
        const size_t length = 1 + rng.next() % 12000;
        const uint8_t base = static_cast<uint8_t>(rng.next() % 3);
        const size_t period = 1 + rng.next() % 9;
        for (size_t j = 0; j < length; ++j)
            out.push_back(static_cast<uint8_t>(base + (j % period == 0)));
    }
    out.resize(size);
    return out;
}

TEST(CodecEncoder, MatchesThePlainRulesByteForByte)
{
    struct Case {
        const char* what;
        Bytes in;
    };
    const Case cases[] = {
        {"text", RussianText(60000, 51)},
        {"short text", RussianText(700, 52)},
        {"binary", Binary(40000, 53)},
        {"zeros", Bytes(30000, 0)},
        {"sparse noise", SparseNoise(60000, 300, 54)},
        {"dense noise", SparseNoise(30000, 20, 55)},
        {"pattern, rare changes", MutatedPattern(50000, 37, 2000, 56)},
        {"pattern, frequent changes", MutatedPattern(30000, 5, 40, 57)},
        {"segments", Segments(80000, 58)},
        {"random", Random(3000, 59)},
        {"34 equal bytes", Bytes(34, 'x')},
        {"40 bytes of a pattern", Repeat("abcde", 40)},
    };
    BodyCompressor coder;
    PlainEncoder plain;
    for (const Case& c : cases) {
        for (int level : {0, 1, 2, 3, 4}) { // levels 0 and 5 both mean limit 1
            SCOPED_TRACE(std::string(c.what) + ", level " + std::to_string(level));
            Bytes expected, got;
            const int r = plain.Compress(c.in, level, expected);
            ASSERT_EQ(Compress(coder, c.in, level, got), r);
            if (r == CodecOk) {
                ASSERT_EQ(got.size(), expected.size());
                EXPECT_TRUE(got == expected);
            }
        }
    }
}

TEST(CodecEncoder, RunOfOneByteStartsWithThreeLiterals)
{
    const Bytes in(1000, 'q');
    const Parsed p = Parse(MustCompress(in));
    ASSERT_TRUE(p.complete);
    ASSERT_GE(p.codes.size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(p.codes[i].match);
        EXPECT_EQ(p.codes[i].literal, 'q');
    }
    // The first match is found at position 3 from position 0.
    EXPECT_TRUE(p.codes[3].match);
    EXPECT_EQ(p.codes[3].at, 3u);
    EXPECT_EQ(p.codes[3].dist, 3u);
    EXPECT_EQ(p.codes[3].len, 3u);
}

TEST(CodecEncoder, SameCoderGivesSameStreamAgain)
{
    // Chains and counters from one run must not leak into the next.
    const Bytes a = RussianText(50000, 11);
    const Bytes b = Binary(30000, 12);
    BodyCompressor coder;
    Bytes first, other, again, fresh;
    ASSERT_EQ(Compress(coder, a, 4, first), CodecOk);
    ASSERT_EQ(Compress(coder, b, 2, other), CodecOk);
    ASSERT_EQ(Compress(coder, a, 4, again), CodecOk);
    EXPECT_EQ(first, again);
    BodyCompressor other2;
    ASSERT_EQ(Compress(other2, a, 4, fresh), CodecOk);
    EXPECT_EQ(first, fresh);
}

// Inputs built from a zero background with "ABCDE" tokens placed in it. Each
// token but the first is preceded by a byte that occurs nowhere else, so no
// match can run into a token from before: the search at the token's start
// sees its bucket's chain, and every candidate, followed by zeros like the
// token, matches 18 bytes. The chosen distance tells which candidate came
// first in the chain.
class TokenInput {
public:
    explicit TokenInput(size_t size) : bytes(size, 0) {}

    void place(size_t at, const std::string& text, bool separator = true)
    {
        if (separator)
            bytes.at(at - 1) = nextSeparator_++;
        for (size_t i = 0; i < text.size(); ++i)
            bytes.at(at + i) = static_cast<uint8_t>(text[i]);
    }

    // The tests rely on no other triple of the input sharing the bucket of
    // "ABC" (other positions there would change the chain).
    void expectOwnBucket() const
    {
        const Bytes abc = {'A', 'B', 'C'};
        const uint32_t k = BucketOf(abc, 0);
        for (size_t p = 0; p < bytes.size(); ++p) {
            const bool isAbc = p + 2 < bytes.size() && bytes[p] == 'A' && bytes[p + 1] == 'B' && bytes[p + 2] == 'C';
            if (!isAbc) {
                ASSERT_NE(BucketOf(bytes, p), k) << "position " << p << " shares the bucket of ABC";
            }
        }
    }

    Bytes bytes;

private:
    uint8_t nextSeparator_ = 0x80;
};

TEST(CodecEncoder, ChainOrderAndLimitDecideBetweenEqualMatches)
{
    struct Case {
        int level;
        size_t tokens; // tokens at 0, 100, 200, ...; the probe comes after
        uint32_t expectedDist;
    };
    // Chains worked out from the insertion rule (no position is stale here):
    const Case cases[] = {
        {4, 3, 300}, // [0 100 200]: the first candidate wins, not the nearest
        {0, 3, 100}, // limit 1: 200 overwrote 0 -> [200 100]
        {5, 3, 100},   {-1, 3, 100}, {1, 6, 100}, // limit 4: [0..400], then 500 overwrote 0
        {1, 7, 200}, // then 600 overwrote the oldest of the first four, 100
        {2, 6, 600}, // limit 16: still [0..500]
        {2, 18, 100}, // [0..1600], then 1700 overwrote 0
        {3, 18, 1800}, // limit 64: [0..1700]
        {3, 66, 100}, // [0..6400], then 6500 overwrote 0
        {4, 66, 6600}, // limit 256
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", " + std::to_string(c.tokens) + " tokens");
        const size_t probe = 100 * c.tokens;
        TokenInput t(probe + 200);
        t.place(0, "ABCDE", false);
        for (size_t k = 1; k <= c.tokens; ++k)
            t.place(100 * k, "ABCDE");
        ASSERT_NO_FATAL_FAILURE(t.expectOwnBucket());
        const Bytes stream = MustCompress(t.bytes, c.level);
        ExpectWellFormed(t.bytes, stream);
        const Parsed p = Parse(stream);
        const Code* code = CodeAt(p, probe);
        ASSERT_NE(code, nullptr);
        ASSERT_TRUE(code->match);
        EXPECT_EQ(code->len, 18u);
        EXPECT_EQ(code->dist, c.expectedDist);
    }
}

TEST(CodecEncoder, InsertionReusesAStalePositionInPlace)
{
    // ABC at 0 and 4000 gives the chain [0 4000]. At 9000 the position is
    // inserted inside a match that starts at 8996 ("GHIJ..." copied from
    // 3996), so no search has unlinked 0, which is stale by then: 9000 takes
    // its place at the head, [9000 4000]. At 9500 both candidates match 18
    // bytes and the head wins: distance 500. (Appending instead would give
    // [4000 9000] and distance 5500.)
    TokenInput t(9700);
    t.place(0, "ABCDE", false);
    t.place(3996, "GHIJABCDE");
    t.place(8996, "GHIJABCDE");
    t.place(9500, "ABCDE");
    ASSERT_NO_FATAL_FAILURE(t.expectOwnBucket());
    const Bytes stream = MustCompress(t.bytes);
    ExpectWellFormed(t.bytes, stream);
    const Parsed p = Parse(stream);

    const Code* covering = CodeAt(p, 8996);
    ASSERT_NE(covering, nullptr);
    ASSERT_TRUE(covering->match);
    ASSERT_EQ(covering->dist, 5000u);
    ASSERT_EQ(covering->len, 18u);

    const Code* probe = CodeAt(p, 9500);
    ASSERT_NE(probe, nullptr);
    ASSERT_TRUE(probe->match);
    EXPECT_EQ(probe->len, 18u);
    EXPECT_EQ(probe->dist, 500u);
}

TEST(CodecEncoder, MatchesReachBackExactlyTheWindow)
{
    // A block of 20 distinct bytes at 100 and again `gap` bytes later.
    for (size_t gap : {size_t(8194), size_t(8195)}) {
        SCOPED_TRACE(gap);
        Bytes in(100 + gap + 200, 0);
        for (size_t i = 0; i < 20; ++i) {
            in[100 + i] = static_cast<uint8_t>(0x60 + i);
            in[100 + gap + i] = static_cast<uint8_t>(0x60 + i);
        }
        in[100 + gap - 1] = 0xFF; // nothing runs into the second block
        const Bytes stream = MustCompress(in);
        ExpectWellFormed(in, stream);
        const Parsed p = Parse(stream);
        if (gap == 8194) {
            const Code* c = CodeAt(p, 100 + gap);
            ASSERT_NE(c, nullptr);
            ASSERT_TRUE(c->match);
            EXPECT_EQ(c->dist, 8194u); // D = 8191, all 13 bits set
            EXPECT_EQ(c->len, 18u);
        } else {
            // The first block is out of the window: the second is literals.
            for (const Code& c : p.codes) {
                if (c.at >= 100 + gap && c.at < 100 + gap + 20) {
                    EXPECT_FALSE(c.match) << "at " << c.at;
                }
            }
        }
    }
}

// --- Decoder -----------------------------------------------------------------

TEST(CodecDecoder, ReadsTheHeader)
{
    uint32_t length = 7;
    const Bytes header = {'J', 'B', '0', '1', 0x01, 0x02, 0x03, 0x04};
    EXPECT_EQ(BodyDecompressor::ReadHeader(header.data(), header.size(), length), CodecOk);
    EXPECT_EQ(length, 0x01020304u);

    const Bytes wrong = {'J', 'B', '0', '2', 0, 0, 0, 1};
    EXPECT_EQ(BodyDecompressor::ReadHeader(wrong.data(), wrong.size(), length), CodecBadSignature);
    const Bytes lower = {'j', 'b', '0', '1', 0, 0, 0, 1};
    EXPECT_EQ(BodyDecompressor::ReadHeader(lower.data(), lower.size(), length), CodecBadSignature);
    EXPECT_EQ(BodyDecompressor::ReadHeader(header.data(), 7, length), CodecCorrupt);
}

TEST(CodecDecoder, ZeroLengthStreamGivesNothing)
{
    BodyDecompressor decoder;
    const Bytes stream = StreamBuilder(0).finish();
    uint8_t untouched = 0x5A;
    EXPECT_EQ(decoder.Decompress(stream.data(), stream.size(), &untouched, 0), CodecOk);
    EXPECT_EQ(untouched, 0x5A);
    // The header alone is enough.
    EXPECT_EQ(decoder.Decompress(stream.data(), 8, &untouched, 0), CodecOk);
    EXPECT_EQ(untouched, 0x5A);
}

TEST(CodecDecoder, DecodesHandWrittenStreams)
{
    struct Case {
        const char* what;
        Bytes stream;
        std::string expected;
    };
    const Case cases[] = {
        {"literals", StreamBuilder(3).literal('a').literal('b').literal('c').finish(), "abc"},
        {"match at distance", StreamBuilder(9).literal('x').literal('y').literal('z').match(3, 6).finish(),
         "xyzxyzxyz"},
        // A copy longer than its distance repeats what it copies.
        {"overlapping copy, distance 3", StreamBuilder(21).literal('a').literal('b').literal('c').match(3, 18).finish(),
         "abcabcabcabcabcabcabc"},
        {"overlapping copy, distance 8 with room after it",
         StreamBuilder(60)
             .literal('0')
             .literal('1')
             .literal('2')
             .literal('3')
             .literal('4')
             .literal('5')
             .literal('6')
             .literal('7')
             .match(8, 18)
             .match(26, 18)
             .match(3, 16)
             .finish(),
         "01234567"
         "0123456701234567"
         "01"
         "012345670123456701"
         "7017017017017017"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes expected(c.expected.begin(), c.expected.end());
        Bytes out;
        ASSERT_EQ(Decode(c.stream, out), CodecOk);
        EXPECT_EQ(out, expected);
    }
}

TEST(CodecDecoder, RejectsCorruptStreams)
{
    struct Case {
        const char* what;
        Bytes stream;
        int expected;
    };
    const Case cases[] = {
        {"wrong signature", StreamBuilder(3, "JB02").literal('a').literal('b').literal('c').finish(),
         CodecBadSignature},
        {"match first", StreamBuilder(3).match(3, 3).finish(), CodecCorrupt},
        {"match before the start", StreamBuilder(10).literal('a').literal('b').match(3, 3).finish(), CodecCorrupt},
        {"far match before the start", StreamBuilder(40).literal('a').literal('b').literal('c').match(8194, 3).finish(),
         CodecCorrupt},
        // The declared length ends inside a copy.
        {"match past the length", StreamBuilder(5).literal('a').literal('b').literal('c').match(3, 3).finish(),
         CodecCorrupt},
        // 18 bits of codes in two units: the 14 zero bits left make one more
        // (zero) literal, then 5 bits cannot make another.
        {"codes end early", StreamBuilder(4).literal('a').literal('b').finish(true), CodecCorrupt},
        {"header only", Bytes {'J', 'B', '0', '1', 0, 0, 0, 1}, CodecCorrupt},
        {"short header", Bytes {'J', 'B', '0', '1', 0, 0}, CodecCorrupt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes out;
        EXPECT_EQ(Decode(c.stream, out), c.expected);
    }
}

TEST(CodecDecoder, TruncatedStreamsFailCleanly)
{
    // Cut a real stream at every length: below what its codes need the
    // result is CodecCorrupt; from there on (the padding is not needed) the
    // output is complete. Codes are read in 16-bit units.
    for (const Bytes& in : {RussianText(3000, 21), Bytes(600, 'r'), Binary(2000, 22)}) {
        const Bytes stream = MustCompress(in);
        const Parsed p = Parse(stream);
        ASSERT_TRUE(p.complete);
        const size_t needed = 8 + (p.codeBits + 15) / 16 * 2;
        for (size_t n = 0; n <= stream.size(); ++n) {
            SCOPED_TRACE(n);
            const Bytes cut(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(n));
            Bytes out;
            const int r = Decode(cut, out);
            if (n < needed) {
                EXPECT_EQ(r, CodecCorrupt);
            } else {
                ASSERT_EQ(r, CodecOk);
                EXPECT_TRUE(out == in);
            }
        }
    }
}

TEST(CodecDecoder, OutputBufferShorterThanTheLengthIsRefused)
{
    const Bytes in = RussianText(1000, 31);
    const Bytes stream = MustCompress(in);
    Bytes out(in.size() - 1, 0);
    BodyDecompressor decoder;
    EXPECT_EQ(decoder.Decompress(stream.data(), stream.size(), out.data(), out.size()), CodecCorrupt);
}

TEST(CodecDecoder, DamagedStreamsNeverFailBadly)
{
    // Flip bytes of a valid stream (keeping its header): each result is
    // either a clean error or a full output; the sanitizers watch the rest.
    const Bytes in = RussianText(4000, 41);
    const Bytes stream = MustCompress(in);
    Lcg rng(42);
    int corrupt = 0;
    for (int round = 0; round < 2000; ++round) {
        Bytes damaged = stream;
        const int flips = 1 + static_cast<int>(rng.next() % 4);
        for (int i = 0; i < flips; ++i)
            damaged[8 + rng.next() % (damaged.size() - 8)] ^= static_cast<uint8_t>(1 + rng.next() % 255);
        Bytes out;
        const int r = Decode(damaged, out);
        ASSERT_TRUE(r == CodecOk || r == CodecCorrupt) << r;
        if (r == CodecOk)
            EXPECT_EQ(out.size(), in.size());
        else
            ++corrupt;
    }
    // Most damage shows (a changed code shifts everything after it).
    EXPECT_GT(corrupt, 0);
}

} // namespace
} // namespace corvane
