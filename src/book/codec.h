// LZSS coder of the compressed book body ("JB01" streams).
#pragma once

#include <cstddef>
#include <cstdint>

namespace corvane {

enum CodecResult : int {
    CodecOk = 0,
    CodecRefused = 1, // input not worth compressing
    CodecBadSignature = 2, // stream does not start with "JB01"
    CodecCorrupt = 3, // stream runs short or copies from outside the output
};

class BodyCompressor {
public:
    BodyCompressor();
    ~BodyCompressor();
    BodyCompressor(const BodyCompressor&) = delete;
    BodyCompressor& operator=(const BodyCompressor&) = delete;

    // Compresses input[0..length) into output, which holds `length` bytes.
    // Returns CodecOk with outLength set, or CodecRefused (input shorter
    // than 32 bytes, or output would not end at least 16 bytes below length).
    int Compress(const uint8_t* input, size_t length, uint8_t* output, size_t& outLength, int level);

private:
    struct State;
    State* state_;
};

class BodyDecompressor {
public:
    // Reads the 8-byte stream header. Returns CodecOk and the uncompressed
    // length, CodecBadSignature, or CodecCorrupt when fewer than 8 bytes.
    static int ReadHeader(const uint8_t* input, size_t inLength, uint32_t& length);

    // Decodes a whole stream into output, which must hold the length that
    // ReadHeader returned (outLength). Never reads or writes outside the
    // two buffers: a stream that ends early or copies from before the start
    // of the output gives CodecCorrupt.
    int Decompress(const uint8_t* input, size_t inLength, uint8_t* output, size_t outLength);
};

} // namespace corvane
