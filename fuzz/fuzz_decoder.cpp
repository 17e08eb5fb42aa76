// Fuzz target for the body coder: decodes any bytes as a stream, and runs a
// compress/decompress round trip of the same bytes.
#include "book/codec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace corvane;

    // Any bytes as a stream. A literal code takes 9 bits, so a stream cannot
    // honestly declare more than 8 bytes of output per input bit; refuse
    // larger lengths before allocating.
    uint32_t length = 0;
    if (BodyDecompressor::ReadHeader(data, size, length) == CodecOk && uint64_t(length) <= uint64_t(size - 8) * 8) {
        std::vector<uint8_t> out(length);
        BodyDecompressor decoder;
        const int r = decoder.Decompress(data, size, out.data(), out.size());
        if (r != CodecOk && r != CodecCorrupt)
            std::abort();
    }

    // The bytes as an input to compress; whatever the encoder produces must
    // decode to them. The level comes from the first byte.
    const int level = size > 0 ? data[0] % 6 : 4;
    std::vector<uint8_t> packed(size);
    size_t packedLength = 0;
    BodyCompressor coder;
    const int c = coder.Compress(data, size, packed.data(), packedLength, level);
    if (c == CodecOk) {
        if (packedLength > size)
            std::abort();
        uint32_t declared = 0;
        if (BodyDecompressor::ReadHeader(packed.data(), packedLength, declared) != CodecOk || declared != size)
            std::abort();
        std::vector<uint8_t> back(size);
        BodyDecompressor decoder;
        if (decoder.Decompress(packed.data(), packedLength, back.data(), back.size()) != CodecOk)
            std::abort();
        if (std::memcmp(back.data(), data, size) != 0)
            std::abort();
    } else if (c != CodecRefused) {
        std::abort();
    }
    return 0;
}
