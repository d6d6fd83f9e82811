// SPDX-License-Identifier: MIT
#include "core/common/utf8_text.h"

#include <gtest/gtest.h>

TEST(Utf8Text, CountsAndCutsWholeCharactersAndStrayBytesAsOne) {
    struct Case {
        std::string text;
        std::size_t count;
    };
    const Case cases[] = {
        {"", 0},
        {"abc", 3},
        {"\xC3\xA9t\xC3\xA9", 3},  // é t é
        {"\xE2\x82\xAC"
         "1",
         2},                       // € 1
        {"\xF0\x9F\x98\x80x", 2},  // an emoji and x
        {"\xC3", 1},               // a lead byte at the end
        {"\xA9\xA9", 2},           // continuation bytes alone
        {"\xC0\xAF", 2},           // an overlong slash
        {"\xED\xA0\x80", 3},       // a surrogate
        {"\xE2\x82"
         "a",
         3},  // a sequence cut short
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CharacterCount(c.text), c.count);
        for (std::size_t n = 0; n <= c.count + 1; ++n) {
            const std::string head = FirstCharacters(c.text, n);
            const std::string tail = WithoutFirstCharacters(c.text, n);
            EXPECT_EQ(head + tail, c.text);
            EXPECT_EQ(CharacterCount(head), std::min(n, c.count));
            EXPECT_EQ(CharacterCount(tail), c.count - std::min(n, c.count));
        }
    }
    EXPECT_EQ(FirstCharacters("\xC3\xA9t\xC3\xA9", 1), "\xC3\xA9");
    EXPECT_EQ(WithoutFirstCharacters("\xC3\xA9t\xC3\xA9", 2), "\xC3\xA9");
}
