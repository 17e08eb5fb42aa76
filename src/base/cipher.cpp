/*
 * Implements the keystream cipher declared in the header. SetKey loads registers A, B and C from
 * the key, NextKeyByte clocks them eight times per byte, and TransformByte combines each keystream
 * byte with one data byte. TextCipher keys its generator once and keeps the keystream in stream_,
 * so later texts reuse it instead of clocking again. The stored-password helpers run a fresh
 * KeyStreamCipher under kPasswordKey.
 */
#include "base/cipher.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace corvane {
namespace {

// Each register has its own feedback pattern, which is XORed in when its low bit is 1. After the
// shift comes a clear mask or a set mask. A start value is used when the key leaves the register
// zero.
constexpr uint32_t kFeedbackA = 0x80000062, kFeedbackB = 0x40000020, kFeedbackC = 0x10000002;
constexpr uint32_t kClearA = 0x7FFFFFFF, kClearB = 0x3FFFFFFF, kClearC = 0x0FFFFFFF;
constexpr uint32_t kSetA = 0x80000000, kSetB = 0xC0000000, kSetC = 0xF0000000;
constexpr uint32_t kStartA = 0x13579BDF, kStartB = 0x2468ACE0, kStartC = 0xFDB97531;

// Used only for an empty key, which no caller passes.
constexpr char kDefaultSeed[12] = {'C', 'o', 'r', 'v', 'a', 'n', 'e', '-', 's', 'e', 'e', 'd'};

uint32_t SignExtend(char c)
{
    // Goes through signed char, so a byte of 0x80 or more sets all upper bits: 0xE0 becomes
    // 0xFFFFFFE0, and SetKey's OR then covers the bytes already shifted in.
    return static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
}

} // namespace

void KeyStreamCipher::SetKey(std::string_view key)
{
    key_ = std::string(key);
    std::string seed = key.empty() ? std::string(kDefaultSeed, sizeof kDefaultSeed) : std::string(key);
    // Repeats the seed cyclically up to 12 bytes: "abc" becomes "abcabcabcabc". Bytes past the
    // twelfth are ignored.
    for (size_t i = 0; seed.size() < 12; ++i)
        seed += seed[i];
    // Each round shifts one byte into each register, so four rounds replace all 32 bits. Bytes 0-3
    // go to A, 4-7 to B and 8-11 to C, with the first byte highest.
    for (int j = 0; j < 4; ++j) {
        a_ = (a_ << 8) | SignExtend(seed[j]);
        b_ = (b_ << 8) | SignExtend(seed[j + 4]);
        c_ = (c_ << 8) | SignExtend(seed[j + 8]);
    }
    // A zero register whose low bit is 0 shifts to zero again, so it takes its start value
    // instead.
    if (a_ == 0)
        a_ = kStartA;
    if (b_ == 0)
        b_ = kStartB;
    if (c_ == 0)
        c_ = kStartC;
}

uint8_t KeyStreamCipher::NextKeyByte()
{
    uint32_t outB = b_ & 1;
    uint32_t outC = c_ & 1;
    uint32_t k = 0;
    for (int i = 0; i < 8; ++i) {
        // A's low bit picks whether B or C is clocked. The register that is not clocked keeps its
        // last output bit, and the XOR of both bits goes into k, most significant bit first.
        if (a_ & 1) {
            a_ = ((a_ ^ kFeedbackA) >> 1) | kSetA;
            if (b_ & 1) {
                b_ = ((b_ ^ kFeedbackB) >> 1) | kSetB;
                outB = 1;
            } else {
                b_ = (b_ >> 1) & kClearB;
                outB = 0;
            }
        } else {
            a_ = (a_ >> 1) & kClearA;
            if (c_ & 1) {
                c_ = ((c_ ^ kFeedbackC) >> 1) | kSetC;
                outC = 1;
            } else {
                c_ = (c_ >> 1) & kClearC;
                outC = 0;
            }
        }
        k = ((k << 1) | (outB ^ outC)) & 0xFF;
    }
    return static_cast<uint8_t>(k);
}

void KeyStreamCipher::TransformByte(uint8_t& d)
{
    // The result is zero only when d equals the keystream byte k, and keeping d then makes the map
    // its own inverse. For d == k the byte stays k, and deciphering k gives k ^ k = 0, so k is
    // kept again.
    const uint8_t r = d ^ NextKeyByte();
    if (r != 0)
        d = r;
}

void KeyStreamCipher::TransformString(std::string_view key, std::string& text)
{
    SetKey(key);
    for (char& c : text) {
        auto b = static_cast<uint8_t>(c);
        TransformByte(b);
        c = static_cast<char>(b);
    }
}

void TextCipher::Extend(size_t length)
{
    // The generator is keyed only once, so each Extend continues the same stream. stream_
    // therefore always equals the first bytes that TransformString would produce.
    if (!started_) {
        generator_.SetKey(key_);
        started_ = true;
    }
    stream_.reserve(length);
    while (stream_.size() < length)
        stream_.push_back(generator_.NextKeyByte());
}

void TextCipher::Transform(char* data, size_t length)
{
    if (key_.empty() || length == 0)
        return;
    // Grows to at least 4096 bytes: a 10-byte text builds 4096, a 5000-byte text builds 5000.
    if (stream_.size() < length)
        Extend(length < 4096 ? 4096 : length);
    const uint8_t* ks = stream_.data();
    auto* bytes = reinterpret_cast<uint8_t*>(data);
    size_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time: where d ^ k is zero the byte keeps d.
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= length; i += 16) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const __m128i k = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ks + i));
        const __m128i r = _mm_xor_si128(d, k);
        // Lanes where d ^ k is zero get an all-ones mask that selects d; other lanes take r. The
        // scalar loop below handles the tail.
        const __m128i keep = _mm_cmpeq_epi8(r, zero);
        const __m128i out = _mm_or_si128(_mm_andnot_si128(keep, r), _mm_and_si128(keep, d));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + i), out);
    }
#endif
    for (; i < length; ++i) {
        const uint8_t d = bytes[i];
        const uint8_t r = d ^ ks[i];
        bytes[i] = r ? r : d;
    }
}

void TextCipher::Transform(std::string& text)
{
    Transform(text.data(), text.size());
}

std::string EncipherStoredPassword(std::string_view password)
{
    std::string s(password);
    KeyStreamCipher().TransformString(kPasswordKey, s);
    return s;
}

std::string DecipherStoredPassword(std::string_view stored)
{
    return EncipherStoredPassword(stored);
}

} // namespace corvane
