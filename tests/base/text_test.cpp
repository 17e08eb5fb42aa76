/*
 * Tests the code-page text helpers and the time helpers. The code-page tests cover round trips of
 * every non-zero byte, known Cyrillic and symbol bytes, the question mark put in place of
 * characters the page lacks, and case and byte ordering. The time tests cover Russian date texts,
 * day of week, calendar-time round trips, and a FixedClock that a ScopedClock installs as the
 * source of NowLocal only while it is alive.
 */
#include "base/text.h"
#include "base/timestamp.h"

#include <gtest/gtest.h>

using namespace corvane;

TEST(Text, Cp1251RoundTripsEveryByte)
{
    std::string all;
    // Starts at 1, so the zero byte is not part of the round trip.
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
    EXPECT_EQ(Utf16ToCp1251(Cp1251ToUtf16(all)), all);
}

TEST(Text, ConvertsKnownCharacters)
{
    struct Case {
        const char* utf8;
        std::string cp1251;
    } cases[] = {
        {"Ёж", "\xA8\xE6"},      {"АЯая", "\xC0\xDF\xE0\xFF"}, {"№ €", "\xB9 \x88"},
        {"«ї»", "\xAB\xBF\xBB"}, {"plain", "plain"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToCp1251(c.utf8), c.cp1251) << c.utf8;
        EXPECT_EQ(Cp1251ToUtf8(c.cp1251), c.utf8) << c.utf8;
    }
}

TEST(Text, UnrepresentableCharactersBecomeQuestionMarks)
{
    bool lossy = false;
    // Each character the page lacks becomes one '?', whether it takes three UTF-8 bytes or four,
    // and the flag reports that text was lost.
    EXPECT_EQ(Utf8ToCp1251("a中b😀c", lossy), "a?b?c");
    EXPECT_TRUE(lossy);
    // The same flag is cleared again when a later conversion loses nothing, so it reflects only
    // the last call.
    EXPECT_EQ(Utf8ToCp1251("Привет", lossy), Cp("Привет"));
    EXPECT_FALSE(lossy);
    // Broken UTF-8: a lone continuation byte, a cut sequence, an overlong form.
    EXPECT_EQ(Utf8ToCp1251("a\x80z"), "a?z");
    EXPECT_EQ(Utf8ToCp1251("\xD0"), "?");
    // An overlong form is refused byte by byte, so its two bytes give two question marks.
    EXPECT_EQ(Utf8ToCp1251("\xC0\xAF"), "??");
    // A surrogate pair is one character, so it becomes a single '?'.
    EXPECT_EQ(Utf16ToCp1251(u"x\U0001F600y"), "x?y");
    EXPECT_FALSE(IsValidUtf8("\xE0\xA0"));
    EXPECT_TRUE(IsValidUtf8("Ёлка"));
}

TEST(Text, CaseRulesOfTheCodePage)
{
    EXPECT_EQ(UpperCase(Cp("абв ёж ї abc")), Cp("АБВ ЁЖ Ї ABC"));
    EXPECT_EQ(LowerCase(Cp("ЮЯ Ё XY")), Cp("юя ё xy"));
    EXPECT_TRUE(EqualsNoCase(Cp("Архив"), Cp("аРХИВ")));
    EXPECT_FALSE(EqualsNoCase(Cp("Архив"), Cp("Архивы")));
    EXPECT_TRUE(ContainsNoCase(Cp("Иванов Ёжик"), Cp("ёЖ")));
    EXPECT_FALSE(ContainsNoCase(Cp("Иванов"), Cp("петров")));
    EXPECT_TRUE(ContainsNoCase("abc", ""));
    EXPECT_LT(CompareNoCase(Cp("а"), Cp("Б")), 0);
    EXPECT_EQ(CompareNoCase(Cp("яЯ"), Cp("Яя")), 0);
}

TEST(Text, ByteOrderIsUnsignedCodePageOrder)
{
    // Cyrillic bytes are above Latin ones; a prefix sorts first; case counts.
    EXPECT_LT(CompareBytes("zebra", Cp("абв")), 0);
    EXPECT_LT(CompareBytes("ab", "abc"), 0);
    EXPECT_LT(CompareBytes("B", "a"), 0);
    // Upper-case Cyrillic bytes lie below lower-case ones, just as 'B' lies below 'a'.
    EXPECT_LT(CompareBytes(Cp("Я"), Cp("а")), 0);
    EXPECT_EQ(CompareBytes("", ""), 0);
}

TEST(TimeStamp, DateTextsInBothForms)
{
    const SystemTime t = MakeTime(2005, 3, 6, 14, 20, 5);
    EXPECT_EQ(Cp1251ToUtf8(FormatDateText(t, DayForm::LeadingZero)), "06 Марта 2005 г., 14:20:05");
    EXPECT_EQ(Cp1251ToUtf8(FormatDateText(MakeTime(2005, 3, 5, 14, 20, 5), DayForm::NoLeadingZero)),
              "5 Марта 2005 г., 14:20:05");
    EXPECT_EQ(Cp1251ToUtf8(FormatDateText(MakeTime(2006, 1, 1, 9, 5, 7), DayForm::NoLeadingZero)),
              "1 Января 2006 г., 09:05:07");
    EXPECT_EQ(Cp1251ToUtf8(FormatDateText(MakeTime(2010, 10, 10, 0, 0, 0), DayForm::LeadingZero)),
              "10 Октября 2010 г., 00:00:00");
}

TEST(TimeStamp, CalendarTimeAndDayOfWeek)
{
    EXPECT_EQ(DayOfWeek(2026, 12, 12), 6); // a Saturday
    EXPECT_EQ(DayOfWeek(2000, 2, 29), 2);
    EXPECT_EQ(MakeTime(2024, 3, 3).dayOfWeek, 0);
    // One second before 1900 maps to zero, the start of the calendar-time scale.
    EXPECT_EQ(ToCalendarTime(MakeTime(1899, 12, 31, 23, 59, 59)), 0);
    const SystemTime t = MakeTime(2021, 7, 15, 10, 11, 12);
    const SystemTime back = FromCalendarTime(ToCalendarTime(t));
    EXPECT_EQ(back, t);
    EXPECT_LT(ToCalendarTime(MakeTime(2021, 7, 15)), ToCalendarTime(MakeTime(2021, 7, 16)));
}

TEST(TimeStamp, InjectedClockAnswersNow)
{
    FixedClock clock(MakeTime(2030, 1, 2, 3, 4, 5));
    {
        ScopedClock use(clock);
        EXPECT_EQ(NowLocal(), MakeTime(2030, 1, 2, 3, 4, 5));
    }
    // Once the ScopedClock is gone, NowLocal answers from the real clock again.
    EXPECT_NE(NowLocal().year, 2030);
}
