/*
 * Drives the text engine directly, with no window: the tests feed it key codes or strings, then
 * read back the text and the selection bounds.
 */
#include <gtest/gtest.h>

#include "runtime/fields/TextEngine.h"

namespace pardo {
namespace {

KeyCode key(KeyNumber number, bool shift = false) {
    return makeVirtualKeyCode(number, {.shift = shift});
}

TEST(TextEngine, TypingReplacesTheSelectionAndTheKeysMoveAndDelete) {
    TextEngine text;
    text.setText("hello");
    text.selectAll();
    EXPECT_TRUE(text.applyKey(makeCharKeyCode('W')));
    EXPECT_EQ(text.text(), "W");
    for (char c : std::string("orld")) text.applyKey(makeCharKeyCode(c));
    // Home puts the caret at 0 and Right at 1, so the shifted Right spans 1 to 2 of "World".
    text.applyKey(key(KeyNumber::Home));
    text.applyKey(key(KeyNumber::Right));
    text.applyKey(key(KeyNumber::Right, true));  // selects "o"
    EXPECT_EQ(text.selectionStart(), 1u);
    EXPECT_EQ(text.selectionEnd(), 2u);
    text.applyKey(key(KeyNumber::Delete));
    EXPECT_EQ(text.text(), "Wrld");
    text.applyKey(key(KeyNumber::End));
    text.applyKey(key(KeyNumber::Backspace));
    EXPECT_EQ(text.text(), "Wrl");
    EXPECT_FALSE(text.applyKey(key(KeyNumber::Tab)));  // not an editing key
}

TEST(TextEngine, TheLimitAndUpperCaseApplyToWhatIsTypedAndPasted) {
    TextEngine text;
    text.setMaxLength(4);
    text.setUpperCase(true);
    EXPECT_TRUE(text.insert("abcdef"));
    EXPECT_EQ(text.text(), "ABCD");
    EXPECT_FALSE(text.insert("x"));
    // The caret goes to 1 and the extending move to 3, which selects "BC"; with that replaced,
    // three characters stand within the limit of 4.
    text.moveCaret(1, false);
    text.moveCaret(3, true);
    EXPECT_TRUE(text.insert("z"));  // the selection makes room
    EXPECT_EQ(text.text(), "AZD");
}

}  // namespace
}  // namespace pardo
