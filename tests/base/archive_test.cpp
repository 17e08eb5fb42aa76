#include "base/archive.h"
#include "base/text.h"

#include <gtest/gtest.h>

using namespace corvane;

TEST(Archive, TextPrefixFormsByLength)
{
    struct Case {
        size_t length;
        std::string prefix;
    } cases[] = {
        {0, std::string("\x00", 1)},
        {254, "\xFE"},
        {255, std::string("\xFF\xFF\x00", 3)},
        {65533, std::string("\xFF\xFD\xFF", 3)},
        {65534, std::string("\xFF\xFF\xFF\xFE\xFF\x00\x00", 7)},
        {70000, std::string("\xFF\xFF\xFF\x70\x11\x01\x00", 7)},
    };
    for (const auto& c : cases) {
        std::string out;
        ArchiveWriter w(out);
        const std::string text(c.length, 'x');
        w.Text(text);
        ASSERT_EQ(out.size(), c.prefix.size() + c.length) << c.length;
        EXPECT_EQ(out.substr(0, c.prefix.size()), c.prefix) << c.length;
        ArchiveReader r(out);
        EXPECT_EQ(r.Text(), text) << c.length;
        EXPECT_TRUE(r.AtEnd());
    }
}

TEST(Archive, ReadsTheSixtyFourBitAndUtf16Forms)
{
    // 0xFF, 0xFFFF, 0xFFFFFFFF, then a 64-bit length of 3.
    std::string big("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x03\x00\x00\x00\x00\x00\x00\x00"
                    "abc",
                    18);
    ArchiveReader r(big);
    EXPECT_EQ(r.Text(), "abc");

    // 0xFF, 0xFFFE: a UTF-16 text follows with its own prefix (characters).
    const std::u16string wide = u"Привет, мир ©";
    std::string utf16("\xFF\xFE\xFF", 3);
    utf16 += static_cast<char>(wide.size());
    for (char16_t ch : wide) {
        utf16 += static_cast<char>(ch & 0xFF);
        utf16 += static_cast<char>(ch >> 8);
    }
    ArchiveReader u(utf16);
    EXPECT_EQ(u.Text(), Utf8ToCp1251("Привет, мир ©"));
    EXPECT_TRUE(u.AtEnd());

    // A UTF-16 length that runs past the data is a truncation, not a crash.
    std::string cut("\xFF\xFE\xFF\x10"
                    "ab",
                    6);
    ArchiveReader c(cut);
    EXPECT_THROW(c.Text(), ArchiveError);
    // A UTF-16 marker inside a UTF-16 prefix is refused.
    std::string twice("\xFF\xFE\xFF\xFF\xFE\xFF\x01"
                      "ab",
                      9);
    ArchiveReader t(twice);
    EXPECT_THROW(t.Text(), ArchiveError);
}

TEST(Archive, MarkersAreProbedWithoutBeingConsumed)
{
    ArchiveReader r(std::string_view("CALENDARx"));
    EXPECT_FALSE(r.TakeMarker("shortcut_store"));
    EXPECT_EQ(r.Position(), 0u);
    EXPECT_TRUE(r.TakeMarker("calendar"));
    EXPECT_EQ(r.Position(), 8u);
    // A line feed ends the marker early.
    ArchiveReader lf(std::string_view("cal\nendar"));
    EXPECT_FALSE(lf.TakeMarker("calendar"));
    EXPECT_EQ(lf.Position(), 0u);
    ArchiveReader shortData(std::string_view("cale"));
    EXPECT_FALSE(shortData.TakeMarker("calendar"));
}
