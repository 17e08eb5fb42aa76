/*
 * Checks the record actions: phone and ICQ links built from a field's text, and which link a
 * double click opens, given the LinkAction setting and a test for an existing file.
 */
#include "records/recordactions.h"

#include "base/text.h"

#include <gtest/gtest.h>

using namespace corvane;

TEST(RecordActions, DialAndIcqLinks)
{
    // Only digits, +, * and # are kept. A text with no digits gives an empty link.
    EXPECT_EQ(DialLink("+7 (495) 123-45-67 доб. *2#"), "tel:+74951234567*2#");
    EXPECT_EQ(DialLink(Cp("нет")), "");
    EXPECT_EQ(IcqPageLink("123456"), "https://icq.im/123456");
    EXPECT_EQ(IcqPageLink(""), "");
}

TEST(RecordActions, DoubleClickOpensOnlyALinkThatIsNoFile)
{
    BookRecord link;
    link.kind = RecordKind::Link;
    link.info = MakeLinkInfo("http://example.org", "notes");
    const auto none = [](const std::string&) { return false; };
    const auto all = [](const std::string&) { return true; };
    EXPECT_EQ(DoubleClickLink(link, true, none), "http://example.org");
    EXPECT_EQ(DoubleClickLink(link, false, none), ""); // "LinkAction" off
    EXPECT_EQ(DoubleClickLink(link, true, all), ""); // names an existing file
    BookRecord note = link;
    note.kind = RecordKind::Note;
    EXPECT_EQ(DoubleClickLink(note, true, none), "");
    link.info.clear();
    EXPECT_EQ(DoubleClickLink(link, true, none), "");
}
