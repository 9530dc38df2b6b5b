/*
 * Checks keyboard codes, cursor shapes, break polling, machine facts, picture colour tables and
 * packed attribute values. The fixture plays the desktop itself: tests choose which keys are held
 * down and read back the cursors that were shown. Time comes from the fake host's clock, which
 * moves only when a test moves it. The colour table and attribute tests need no services and run
 * without the fixture.
 */
#include <set>

#include "Support.h"
#include "runtime/foundation/core/Ticks.h"
#include "runtime/foundation/system/AttrValue.h"
#include "runtime/foundation/system/ColourTable.h"
#include "runtime/foundation/system/Cursor.h"
#include "runtime/foundation/system/KeyDesc.h"
#include "runtime/foundation/system/MachineInfo.h"

namespace pardo {
namespace {

using Kind = AttrValue::Kind;

// Serves as fixture and desktop at once, so the code under test calls back into the running test.
class System : public RuntimeTest, private Desktop {
protected:
    std::set<VirtualKey> m_keysDown;
    std::vector<CursorShape> m_shown;

private:
    bool isKeyDown(VirtualKey key) const override { return m_keysDown.contains(key); }
    void showCursor(CursorShape shape) override { m_shown.push_back(shape); }

    // Declared after the key set and the cursor list, so it is destroyed before them and the
    // desktop is withdrawn while both still exist.
    Service<Desktop>::Scope m_scope{*this};
};

TEST_F(System, KeyNumbersAndVirtualKeys) {
    EXPECT_EQ(keyNumberToVirtualKey(KeyNumber{53}), VirtualKey{0x5D});
    EXPECT_EQ(keyNumberToVirtualKey(KeyNumber{23}), VirtualKey::None);
    EXPECT_EQ(virtualKeyToKeyNumber(VirtualKey{0x72}), KeyNumber{3});
    EXPECT_EQ(virtualKeyToKeyNumber(VirtualKey{0x26}), KeyNumber{17});
    // Held keys change the answer for the same virtual key: with Control alone the semicolon is
    // key 38, and with Shift added it is no key at all.
    m_keysDown = {VirtualKey::Control};
    EXPECT_EQ(virtualKeyToKeyNumber(VirtualKey::Semicolon), KeyNumber{38});
    EXPECT_EQ(virtualKeyToKeyNumber(VirtualKey{'H'}), KeyNumber{37});
    m_keysDown.insert(VirtualKey::Shift);
    EXPECT_EQ(virtualKeyToKeyNumber(VirtualKey::Semicolon), KeyNumber::None);
    // The low bits hold a character for key 52 but the key number itself, 17, for Up.
    EXPECT_EQ(KeyCode::fromKeyNumber(KeyNumber{52}).bits(), 0x0C0000U + '/');
    EXPECT_EQ(KeyCode::fromKeyNumber(KeyNumber::Up).bits(), 0x150000U + 17);
}

TEST_F(System, TypedCharactersBecomeKeyCodes) {
    EXPECT_EQ(KeyCode::fromCharMessage('\r', VirtualKey::Enter, true).virtualKey(), KeyNumber::KeypadEnter);
    EXPECT_EQ(KeyCode::fromCharMessage(127, VirtualKey::Backspace, false).virtualKey(), KeyNumber::Backspace);
    m_keysDown = {VirtualKey::Control};
    EXPECT_EQ(KeyCode::fromCharMessage('\t', VirtualKey{'I'}, false), makeCharKeyCode('I', {.control = true}));
    // Shift is folded into the capital letter when it stands alone, so Shift+a becomes a plain A.
    // Together with Control it must stay, or Ctrl-A and Shift-Ctrl-A would become the same code.
    for (const bool control : {false, true}) {
        KeyCode code = makeCharKeyCode('a', {.shift = true, .control = control});
        code.normalise();
        EXPECT_EQ(code, makeCharKeyCode('A', {.shift = control, .control = control}));
    }
}

TEST_F(System, MenuTextsNameTheirShortcuts) {
    const std::tuple<std::string_view, std::string_view, std::string_view> cases[] = {
        {"Quit\\q", "Quit\tCtrl+Q", "Ctrl-Q"},
        {"Copy\\c", "Copy\tCtrl+C", "Ctrl-C"},
        {"Cut\\CSx", "Cut\tCtrl+Shift+X", "Shift-Ctrl-X"},
        {"Save\\@s", "Save\tCtrl+Shift+S", "Shift-Ctrl-S"},
        {"All\\AA", "All\tAlt+A", "Alt-A"},
        {"Run\\F12", "Run\tF12", "F12"},
        {"Clear\\SDel", "Clear\tShift+Del", "Shift-Delete"},
        {"Stop\\Cancel", "Stop\tCancel", "Cancel"},
    };
    // Parsing the shortcut also rewrites the text in place, so the second check looks at the
    // result of the call in the first. The two notations differ in order: the menu shows
    // Ctrl+Shift+X where formatKeyCode writes Shift-Ctrl-X.
    for (const auto& [written, shown, key] : cases) {
        CountedString text(written);
        EXPECT_EQ(formatKeyCode(KeyCode::fromMenuText(text)), key);
        EXPECT_EQ(text, shown);
    }
    // Without both a title and a shortcut around the backslash there is no key, and the text must
    // come back unchanged.
    for (const char* plain : {"Open", "Open\\", "\\Open"}) {
        CountedString text(plain);
        EXPECT_EQ(KeyCode::fromMenuText(text), KeyCode());
        EXPECT_EQ(text, plain);
    }
}

TEST_F(System, KeyNamesMakeTheRoundTrip) {
    EXPECT_EQ(KeyDesc::parse("ctrl-ALT-f5"), (KeyDesc{5, 4 + 2 + 8}));
    for (const char* name : {"F17", "Meta-A", "Ctrl-", "Nothing"})
        EXPECT_EQ(KeyDesc::parse(name), std::nullopt) << name;
    // Covers the special keys 1 to 36 and, by adding 31, the codes 32 to 67 with Shift. Each must
    // survive both the written name and the key code.
    for (uint8_t key = 1; key <= 36; ++key) {
        for (const KeyDesc description :
             {KeyDesc{key, KeyDesc::Special}, KeyDesc{static_cast<uint8_t>(key + 31), KeyDesc::Shift}}) {
            EXPECT_EQ(KeyDesc::parse(description.format()), description);
            EXPECT_EQ(KeyDesc::fromKeyCode(description.toKeyCode()), description);
        }
    }
}

TEST_F(System, BusyCursorsHoldAgainstLesserRequests) {
    using enum CursorShape;
    // Save remembers Cross. Waiting holds against the first Busy, and Restore brings Cross back.
    // The second Busy is shown and then locked, so Arrow is dropped; once the lock is toggled off,
    // TextBeam gets through.
    for (const CursorShape request :
         {Cross, Save, Waiting, Busy, Restore, Busy, ToggleBusyLock, Arrow, ToggleBusyLock, TextBeam})
        setCursorShape(request);
    EXPECT_EQ(m_shown, (std::vector{Cross, Waiting, Cross, Busy, TextBeam}));
}

TEST_F(System, WorkWithinWorkKeepsTheWaitCursorUntilTheOutermostEnds) {
    using enum CursorShape;
    setCursorShape(Cross);
    {
        // The inner block ends its wait cursor before the check, which must still find Busy. The
        // outer one restores Cross, and Busy is shown only once in all.
        const WaitCursor outer;
        { const WaitCursor inner; }
        EXPECT_EQ(currentCursorShape(), Busy);
    }
    EXPECT_EQ(m_shown, (std::vector{Cross, Busy, Cross}));
}

TEST_F(System, BreakTestsAreThrottled) {
    // 1,000,000 milliseconds are 1000 seconds, hence 60,000 ticks of a sixtieth.
    m_host.clock = 1000000;
    m_host.breakAtTest = 1;
    EXPECT_EQ(tickCount60ths(), 60000U);
    // A start later than now yields the current count; plain unsigned subtraction would give
    // 60001.
    EXPECT_EQ(ticksSince(UINT32_MAX), 60000U);
    EXPECT_TRUE(pollUserBreak(false, 30));
    // 500 milliseconds are exactly 30 ticks, and an interval of 30 needs more than that. Passing
    // true asks the host regardless of the interval.
    m_host.clock += 500;
    EXPECT_FALSE(pollUserBreak(false, 30));
    EXPECT_TRUE(pollUserBreak(true, 30));
    // Now 31 ticks have passed since the first poll. The last line succeeds only because the
    // forced poll did not restart the interval. With -1 the host's break is not reported.
    m_host.clock += 20;
    EXPECT_FALSE(pollUserBreak(false, -1));
    EXPECT_TRUE(pollUserBreak(false, 30));
}

TEST_F(System, MachineInfoAnswersKnownCodesOnly) {
    // An unknown code must leave the caller's value as it was.
    Value value = Value::ofText("untouched");
    EXPECT_FALSE(machineInfo(MachineFact{103}, value));
    EXPECT_EQ(value.toText(), "untouched");
    ASSERT_TRUE(machineInfo(MachineFact::TotalMemory, value));
    EXPECT_GT(value.getInt(), 1 << 20);
    ASSERT_TRUE(machineInfo(MachineFact::MemoryLoadPercent, value));
    EXPECT_TRUE(value.getInt() >= 0 && value.getInt() <= 100);
}

TEST(ColourTable, IsSearchedWithinThePicture) {
    std::vector<uint8_t> picture(62);
    picture[1] = 5;
    picture[39] = 1;
    // After the first word each entry is four words, a number and three colour parts. The match is
    // reported by position, 1, not by the stored number 9. The last entry breaks off after its 7,
    // so a search for 7, 0, 0 must not succeed by taking the absent words as zeros.
    for (const uint8_t byte : bytesOf("FFFF  0000 000100020003  0009 000400050006  0000 0007")) picture.push_back(byte);
    EXPECT_EQ(colourTableIndex(picture, {4, 5, 6}).value().index, 1);
    EXPECT_FALSE(colourTableIndex(picture, {7, 0, 0}));
}

class FakeWindow : public Appearance {
public:
    FakeWindow() {
        table.fonts[3].name = "Serif";
        table.defaultIndex = 1;
    }
    // The offset of 1000 shows that a colour came from the window: number 272 gives 1272.
    Rgb colour(int number) const override { return 1000 + number; }
    const FontTable& fontTable(FontTableChoice) const override { return table; }
    FontRecord defaultFont() const override { return {"Default"}; }

    FontTable table;
};

TEST(AttrValue, LooksUpColoursAndFontsWithinTheirTables) {
    const FakeWindow window;
    EXPECT_EQ(AttrValue(Kind::ForeColour, 272).colourOrNone(window), 1272);
    // 272 is the last number that reaches the window; 273 is refused.
    EXPECT_EQ(AttrValue(Kind::ForeColour, 273).colourOrNone(window), -1);
    EXPECT_EQ(AttrValue(Kind::ForeColour, 5).colourOrWhite(window), 0xFFFFFF);
    EXPECT_EQ(AttrValue(Kind::Number3, 5).fontSize(), 10);
    EXPECT_TRUE(AttrValue::fromFontName(window.table, {"Serif", 12}).equals(AttrValue::ofFont(3, 12)));
    // An unknown font name falls back to the table's defaultIndex, whereas font index 16 below
    // falls back to defaultFont().
    EXPECT_EQ(AttrValue::fromFontName(window.table, {"Unknown"}).fontIndex(), 1);
    EXPECT_EQ(AttrValue::ofFont(3, 12, 1).fontRecord(window, FontTableChoice::Second),
              (FontRecord{"Serif", 12, {}, 1}));
    // The style counts only with the second font table; with the first it reads as 0.
    EXPECT_EQ(AttrValue::ofFont(3, 12, 1).fontRecord(window, FontTableChoice::First).style, 0);
    EXPECT_EQ(AttrValue::ofFont(16, 12).fontRecord(window, FontTableChoice::First).name, "Default");

    const int styles[] = {1, 2, 3, 4, 5, 6, 7, 1, 20, 21, 22, 23, 24, 1, 1, 0, 1};
    for (uint32_t pattern = 0; pattern < std::size(styles); ++pattern)
        EXPECT_EQ(AttrValue(Kind::Pattern, pattern).pattern().style, styles[pattern]);
}

TEST(AttrValue, PacksIntoCodesAndOlderWords) {
    // In the 32-bit code the font index fills the low half, the size starts at bit 16 and the
    // style at bit 25: 3 + (12 << 16) + (1 << 25) is 0x020C0003. The 16-bit word is tighter, with
    // the size in its low six bits: 12 + 3 * 64 + 0x0800 is 0x08CC. Size 72 does not fit there and
    // is written as 61.
    const std::tuple<AttrValue, uint32_t, uint16_t> cases[] = {
        {AttrValue::ofFont(3, 12, 1), 0x020C0003, 0x08CC},
        {{Kind::FontSize, 72}, 0x00480000, 61},
        {{Kind::Pattern, 12}, 12, 0x0500},
        {{Kind::BackColour, 9}, 9, 0x0090},
        {{Kind::Number3, 15}, 15, 0},
    };
    for (const auto& [value, code, word] : cases) {
        EXPECT_EQ(value.mergeInto(value.kind(), 0), code);
        EXPECT_EQ(value.packInto(value.kind(), 0), word);
        AttrValue read;
        read.set(value.kind(), code);
        EXPECT_TRUE(read.equals(value)) << code;
        read.unpackFrom(value.kind(), word);
        EXPECT_TRUE(read.equals(value)) << word;
    }
    // Only the low four bits take the foreground; the background's F stays and the upper byte is
    // cleared. A value merged as another kind, as in the next line, changes nothing.
    EXPECT_EQ(AttrValue(Kind::ForeColour, 2).packInto(Kind::ForeColour, 0xFFFF), 0x00F2);
    EXPECT_EQ(AttrValue(Kind::ForeColour, 2).packInto(Kind::BackColour, 0x1234), 0x1234);
    // The size takes nine bits, 16 to 24, so clearing it turns the top byte into FE and leaves
    // style and index alone.
    EXPECT_EQ(AttrValue(Kind::FontSize, 0).mergeInto(Kind::Font, UINT32_MAX), 0xFE00FFFF);
}

}  // namespace
}  // namespace pardo
