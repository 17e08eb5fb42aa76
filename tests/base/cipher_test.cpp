#include "base/cipher.h"
#include "base/text.h"

#include <gtest/gtest.h>

#include <random>

using namespace corvane;

namespace {
std::string Transform(std::string_view key, std::string text)
{
    KeyStreamCipher().TransformString(key, text);
    return text;
}
} // namespace

TEST(Cipher, KnownKeystreamOfTheFixedKey)
{
    // Worked by hand from the register rules for the key "lanterns": the
    // seed is "lanternslant", so A = "lant", B = "erns", C = "lant".
    KeyStreamCipher c;
    c.SetKey("lanterns");
    std::string ks;
    for (int i = 0; i < 4; ++i)
        ks += static_cast<char>(c.NextKeyByte());
    // Cross-check against an independent straightforward model of the registers.
    uint32_t a = 0x6C616E74, b = 0x65726E73, cc = 0x6C616E74;
    std::string expected;
    for (int n = 0; n < 4; ++n) {
        uint32_t outB = b & 1, outC = cc & 1, k = 0;
        for (int i = 0; i < 8; ++i) {
            if (a & 1) {
                a = ((a ^ 0x80000062u) >> 1) | 0x80000000u;
                outB = b & 1;
                b = (b & 1) ? (((b ^ 0x40000020u) >> 1) | 0xC0000000u) : ((b >> 1) & 0x3FFFFFFFu);
            } else {
                a = (a >> 1) & 0x7FFFFFFFu;
                outC = cc & 1;
                cc = (cc & 1) ? (((cc ^ 0x10000002u) >> 1) | 0xF0000000u) : ((cc >> 1) & 0x0FFFFFFFu);
            }
            k = ((k << 1) | (outB ^ outC)) & 0xFF;
        }
        expected += static_cast<char>(k);
    }
    EXPECT_EQ(ks, expected);
}

TEST(Cipher, SameLengthNoZeroByteAndItsOwnInverse)
{
    std::mt19937 rng(7);
    for (const std::string& key : {std::string("a"), std::string("lanterns"), Cp("Пароль"), std::string(40, 'k')}) {
        for (int len : {0, 1, 7, 255, 4096}) {
            std::string text;
            for (int i = 0; i < len; ++i)
                text += static_cast<char>(1 + rng() % 255);
            const std::string enc = Transform(key, text);
            ASSERT_EQ(enc.size(), text.size());
            EXPECT_EQ(enc.find('\0'), std::string::npos);
            EXPECT_EQ(Transform(key, enc), text);
            if (len >= 7) {
                EXPECT_NE(enc, text);
            }
        }
    }
}

TEST(Cipher, SeedRules)
{
    const std::string text = "The quick brown fox";
    // A one-letter key is that letter repeated to 12 bytes.
    EXPECT_EQ(Transform("x", text), Transform("xxxxxxxxxxxx", text));
    // Bytes after the twelfth do not matter.
    EXPECT_EQ(Transform("abcdefghijklMORE", text), Transform("abcdefghijklOTHER", text));
    // The seed repeats itself: "abcdefgh" becomes "abcdefghabcd".
    EXPECT_EQ(Transform("abcdefgh", text), Transform("abcdefghabcd", text));
    // Cyrillic bytes are sign-extended, so keys differing in them differ.
    EXPECT_NE(Transform(Cp("ж"), text), Transform(Cp("з"), text));
    // Letter case matters.
    EXPECT_NE(Transform("Secret", text), Transform("secret", text));
}

TEST(Cipher, ReusedKeystreamMatchesTheByteCipher)
{
    TextCipher cached(Cp("ключ"));
    std::mt19937 rng(3);
    for (int round = 0; round < 50; ++round) {
        std::string text(rng() % 9000, '\0');
        for (char& c : text)
            c = static_cast<char>(1 + rng() % 255);
        std::string a = text;
        cached.Transform(a);
        EXPECT_EQ(a, Transform(Cp("ключ"), text));
    }
    TextCipher none("");
    std::string plain = "unchanged";
    none.Transform(plain);
    EXPECT_EQ(plain, "unchanged");
}

TEST(Cipher, StoredPasswordUsesTheFixedKey)
{
    const std::string stored = EncipherStoredPassword("k");
    EXPECT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored, Transform("lanterns", "k"));
    EXPECT_EQ(DecipherStoredPassword(stored), "k");
}
