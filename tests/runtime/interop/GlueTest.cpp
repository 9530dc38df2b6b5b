/*
 * Calls the glue functions and design helpers with a recording callback in place of a runtime, so
 * the raw op number and arguments can be checked. Each callback overwrites s_last, so a test reads
 * it before the next glue call. What the callback answers comes from s_answerNumber,
 * s_designRecord and s_row, which must be set beforehand. The design tests add a loaded external,
 * whose rows supply the texts that the helpers write into the record.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "InteropTesting.h"
#include "kesbase/bridge/CallbackGlue.h"
#include "kesbase/bridge/DesignHelpers.h"

namespace {

using external::Op;

/// A callback that keeps what it was given, and answers as a runtime would for the ops that write back.
struct Recorded {
    int32_t op = 0;
    std::vector<intptr_t> arguments;
    std::string text;              ///< the length-byte text of the first argument, when the op sends one
    bool ended = false;            ///< a zero byte follows the text
    double number = 0;             ///< the double that the op's pointer argument pointed at
    external::ValueBlock block{};  ///< the value block of op 39, which lives only during the call
};
Recorded s_last;
double s_answerNumber = 0;
unsigned char* s_designRecord = nullptr;
int16_t s_row = 0;

int16_t recordingCallback(int32_t op, intptr_t p1, intptr_t p2, intptr_t p3, intptr_t p4, intptr_t p5) {
    // Resets every field, so that a text or number left by an earlier op can't satisfy a later
    // check.
    s_last = {op, {p1, p2, p3, p4, p5}, {}, false, 0, {}};
    switch (static_cast<Op>(op)) {
        case Op::GetFldRef: {
            // Byte 0 is the length n, the characters take bytes 1 to n and the zero is at 1 + n.
            // All of it is copied now, as the glue's buffer need not outlive the call.
            const auto* text = reinterpret_cast<const unsigned char*>(p1);
            s_last.text.assign(reinterpret_cast<const char*>(text + 1), text[0]);
            s_last.ended = text[1 + text[0]] == 0;
            break;
        }
        case Op::GetLstVal: s_last.block = *reinterpret_cast<const external::ValueBlock*>(p5); break;
        case Op::SetFldNumber: s_last.number = *reinterpret_cast<const double*>(p2); break;
        case Op::GetFldNumber: *reinterpret_cast<double*>(p2) = s_answerNumber; break;
        case Op::GetDesignPtr: *reinterpret_cast<unsigned char**>(p1) = s_designRecord; break;
        case Op::GetPackageId: *reinterpret_cast<int16_t*>(p1) = s_row; break;
        default: break;
    }
    return 0;
}

TEST(CallbackGlue, NamesTravelAsLengthByteTextsOfAtMost254Characters) {
    GetFldRef("", recordingCallback);
    EXPECT_EQ(s_last.op, static_cast<int32_t>(Op::GetFldRef));
    EXPECT_EQ(s_last.text, "");
    EXPECT_TRUE(s_last.ended);
    GetFldRef(std::string(300, 'n').c_str(), recordingCallback);
    // The length byte, 254 characters and the closing zero make 256 bytes. The rest of the 300 is
    // cut off without an error.
    EXPECT_EQ(s_last.text, std::string(254, 'n'));
    GetFldRef("#ERRCODE", recordingCallback);
    EXPECT_EQ(s_last.text, "#ERRCODE");
    EXPECT_TRUE(s_last.ended);
}

TEST(CallbackGlue, NumbersBecomeDoublesAndComeBackCutTowardZero) {
    // Above INT32_MAX, so a detour through a signed 32-bit integer would turn it negative.
    SetFldUInt(211, 3'000'000'000u, recordingCallback);
    EXPECT_EQ(s_last.number, 3'000'000'000.0);
    SetFldInt(211, -7, recordingCallback);
    EXPECT_EQ(s_last.number, -7.0);
    // Rounding down would make -2.9 a -3, and 1e12 fits no 32-bit integer, so it is held at
    // INT32_MAX.
    for (const auto& [stored, read] : {std::pair{2.9, 2}, {-2.9, -2}, {1e12, INT32_MAX}}) {
        s_answerNumber = stored;
        EXPECT_EQ(GetFldInt(256, recordingCallback), read) << stored;
    }
}

TEST(CallbackGlue, ListCallsPassLineAndColumnInTheRuntimesOrder) {
    // The values 5 and 777 differ so that a swap shows. IsLstFldNull and GetLstVal send their
    // third argument ahead of the second, while SetLstVal keeps the order of its own arguments.
    IsLstFldNull(300, 5, 777, recordingCallback);
    EXPECT_EQ(s_last.arguments[1], 777);
    EXPECT_EQ(s_last.arguments[2], 5);
    SetLstVal(300, 5, 777, 2, "x", recordingCallback);
    EXPECT_EQ(s_last.arguments[1], 5);
    EXPECT_EQ(s_last.arguments[2], 777);
    char buffer[80];
    GetLstVal(300, 4, 777, 2, 80, buffer, recordingCallback);
    EXPECT_EQ(s_last.arguments[1], 777);
    EXPECT_EQ(s_last.arguments[3], reinterpret_cast<intptr_t>(buffer));
    // GetLstVal has more to pass than five arguments can hold, so the 4 and the buffer size 80
    // travel in a block that the last argument points to.
    EXPECT_EQ(s_last.block.first, 4);
    EXPECT_EQ(s_last.block.second, 80);
    DoListOp(3, -2, 70000, recordingCallback);
    EXPECT_EQ(s_last.arguments[1], -2);  // a 16-bit argument arrives sign-extended
    EXPECT_EQ(s_last.arguments[2], 70000);
}

TEST(CallbackGlue, TheSecondFieldInformationFormKeepsMinusOne) {
    int16_t record[4] = {-1, 0, 0, 0};
    // The callback leaves the record alone for this op, so the change from 7 to 1 is made by the
    // glue itself.
    GetFldInfo2(record, recordingCallback);
    EXPECT_EQ(record[0], -1);
    record[0] = 7;
    GetFldInfo2(record, recordingCallback);
    EXPECT_EQ(record[0], 1);
}

/// The design record as the runtime hands it over, and the test external's module handle.
class DesignHelpers : public ::testing::Test {
protected:
    void SetUp() override {
        m_module = dlopen((pardo::interop::testing::testExternals() / "testcommands.so").c_str(), RTLD_NOW);
        ASSERT_NE(m_module, nullptr) << dlerror();
        s_designRecord = m_record.data();
    }
    // The record is a member of the fixture, so the global pointer must not outlive it.
    void TearDown() override { s_designRecord = nullptr; }

    // Byte 10 is the length and the text starts at byte 11.
    std::string answer() const { return {reinterpret_cast<const char*>(&m_record[11]), m_record[10]}; }
    // Puts the request kind into the record and the row where the callback finds it for
    // GetPackageId. Both must be in place before DesignInfo, which asks for them while it runs.
    void ask(int16_t kind, int16_t row) {
        std::memcpy(&m_record[6], &kind, sizeof kind);
        s_row = row;
        DesignInfo(reinterpret_cast<intptr_t>(m_module), 1000, recordingCallback);
    }

    void* m_module = nullptr;
    std::array<unsigned char, external::design_record::kSize> m_record{};
};

TEST_F(DesignHelpers, ParameterHelpIsTheRowsTextInParentheses) {
    ask(external::design_record::kParameterHelp, 2);
    EXPECT_EQ(answer(), "([o] Number, [o] Text, [i] Result)");
    ask(external::design_record::kParameterHelp, 40);
    // A row that the external doesn't have still gets a text, not an empty answer.
    EXPECT_EQ(answer(), "(No parameter info available...)");
    ask(1, 2);
    EXPECT_EQ(answer(), "Errornumber");
}

TEST_F(DesignHelpers, ACommandsNameIsItsRowBeforeTheParenthesis) {
    const auto instance = reinterpret_cast<intptr_t>(m_module);
    // The index counts from 0 here, so 1 is the command that ask reaches as row 2.
    EXPECT_EQ(getCBFuncName(instance, 1, 1000).toUtf8(), "ReadWrite");
    EXPECT_EQ(getCBFuncName(instance, 0, 1000).toUtf8(), "");  // the entry row has no parenthesis
    EXPECT_EQ(getCBFuncName(instance, 99, 1000).toUtf8(), "");
}

TEST_F(DesignHelpers, SetUpStoresTheValueInTheRecord) {
    DesignSetup(1, recordingCallback);
    int16_t value = 0;
    std::memcpy(&value, &m_record[14], sizeof value);
    EXPECT_EQ(value, 1);
}

}  // namespace
