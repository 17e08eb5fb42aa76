// The book cipher: three 32-bit shift registers, one of which decides which
// of the other two is clocked, give one keystream byte per data byte. The
// same transform enciphers and deciphers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// The fixed key under which the book password is kept in the header.
inline constexpr std::string_view kPasswordKey = "lanterns";

class KeyStreamCipher {
public:
    KeyStreamCipher() = default;
    virtual ~KeyStreamCipher() = default;

    // SetKey(key), then TransformByte over every byte of text, in place.
    virtual void TransformString(std::string_view key, std::string& text);
    // Loads the three registers from the key.
    virtual void SetKey(std::string_view key);
    std::string GetKey() const { return key_; }
    // Advances the registers and combines one keystream byte with d. A data
    // byte equal to the keystream byte is left as it is, so no enciphered
    // byte is ever zero.
    virtual void TransformByte(uint8_t& d);
    // The next keystream byte (advances the registers).
    uint8_t NextKeyByte();

private:
    std::string key_;
    uint32_t a_ = 0x13579BDF;
    uint32_t b_ = 0x2468ACE0;
    uint32_t c_ = 0xFDB97531;
};

// Every text of a book body starts a fresh keystream from the same key, so
// the keystream can be computed once and reused for each text. Transform()
// gives exactly what KeyStreamCipher::TransformString(key, text) gives.
class TextCipher {
public:
    explicit TextCipher(std::string_view key) : key_(key) {}
    bool Active() const { return !key_.empty(); }
    // Enciphers or deciphers in place; does nothing when the key is empty.
    void Transform(std::string& text);
    void Transform(char* data, size_t length);

private:
    void Extend(size_t length);
    std::string key_;
    KeyStreamCipher generator_;
    bool started_ = false;
    std::vector<uint8_t> stream_;
};

// The stored form of a password (enciphered with the fixed key) and back.
std::string EncipherStoredPassword(std::string_view password);
std::string DecipherStoredPassword(std::string_view stored);

} // namespace corvane
