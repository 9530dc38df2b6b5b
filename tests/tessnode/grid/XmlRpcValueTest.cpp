/*
 * Checks the text form of XmlRpcValue in both directions, then how values change type when
 * accessed, and last what XmlRpcUtil logs. Most cases are pairs of XML content and value that go
 * through read(), which also checks the offset that fromXml() leaves behind. Reading is more
 * lenient than writing, so the forms accepted from others have a test of their own.
 */
#include <gmock/gmock.h>

#include <limits>

#include "kesbase/foundation/text/Quoting.h"
#include "tessnode/grid/xmlrpc/XmlRpcUtil.h"
#include "tessnode/grid/xmlrpc/XmlRpcValue.h"
#include "tests/support/ProcessLog.h"

namespace {

using testing::HasSubstr;
using XmlRpc::XmlRpcException;
using XmlRpc::XmlRpcUtil;
using XmlRpc::XmlRpcValue;
using Array = XmlRpcValue::Array;
using Binary = XmlRpcValue::Binary;
using Struct = XmlRpcValue::Struct;

/// Reads what stands inside a value element.
XmlRpcValue read(const std::string& content) {
    const std::string xml = " <value>" + content + "</value>";
    // Not empty at first, so that a failed read is seen to invalidate what was there.
    XmlRpcValue value = "old";
    size_t offset = 0;
    const bool isRead = value.fromXml(xml, offset);
    // After success the offset stands behind the closing tag; after a failure it is back where it
    // began.
    EXPECT_EQ(offset, isRead ? xml.size() : 0) << content;
    return value;
}

std::string repeated(const std::string& text, size_t count) {
    std::string result;
    while (count-- > 0) result += text;
    return result;
}

auto fails(const std::string& message) {
    return testing::ThrowsMessage<XmlRpcException>(message);
}

TEST(XmlRpcValue, IsWrittenInOneFormAndReadBack) {
    // 18 groups of 4 characters hold 54 bytes, which is one full line of base64. A full line ends
    // in a line break, even as the last one, but the rest that the 55th byte starts does not.
    const std::string line = repeated("YWFh", 18) + "\n";
    const std::pair<XmlRpcValue, std::string> cases[] = {
        {true, "<boolean>1</boolean>"},
        {-5, "<i4>-5</i4>"},
        {0.5, "<double>0.500000</double>"},
        {" <>&'\" ", " &lt;&gt;&amp;&apos;&quot; "},
        {"", ""},
        {XmlRpcValue::DateTime{2024, 2, 9, 1, 5, 7}, "<dateTime.iso8601>20240209T01:05:07</dateTime.iso8601>"},
        {Binary{std::string(54, 'a')}, "<base64>" + line + "</base64>"},
        {Binary{std::string(55, 'a')}, "<base64>" + line + "YQ==</base64>"},
        {Array{1, "a"}, "<array><data><value><i4>1</i4></value><value>a</value></data></array>"},
        {Array{}, "<array><data></data></array>"},
        {Struct{{"b", "1"}, {"B", "2"}},
         "<struct><member><name>B</name><value>2</value></member><member><name>b</name><value>1</value></member></"
         "struct>"},
    };
    for (const auto& [value, content] : cases) {
        EXPECT_EQ(value.toXml(), "<value>" + content + "</value>");
        EXPECT_EQ(read(content), value);
    }
    // Cuts out the content behind the 7 characters of the opening value tag: 8 for the double tag,
    // 308 for the number (301 digits, the point and 6 decimals) and 9 for the closing tag.
    EXPECT_EQ(read(XmlRpcValue(1e300).toXml().substr(7, 8 + 308 + 9)), 1e300);
}

TEST(XmlRpcValue, ReadsWhatOthersWrite) {
    // Entities are decoded once, so "&amp;lt;" gives "&lt;", and numeric references stay as they
    // are. Base64 skips foreign characters, stops at the first padding and drops a last group that
    // is too short. Of two members with the same name the first one counts.
    const std::pair<std::string, XmlRpcValue> cases[] = {
        {"\n<int> +7</int>\n", 7},
        {"<i4>-2147483648</i4>", std::numeric_limits<int32_t>::min()},
        {"<double>-.5e1</double>", -5.0},
        {"<string>a&amp;lt; &#65; &</string>", "a&lt; &#65; &"},
        {"  ", "  "},
        {"<base64>\r\nY W*Fh\nYQ==YWFh</base64>", Binary{"aaaa"}},
        {"<base64>YWFhYW</base64>", Binary{"aaa"}},
        {"<base64>YWFhY===</base64>", Binary{"aaa"}},
        {"<struct> <member> <name>a</name> <value>1</value> "
         "</member><member><name>a</name><value>2</value></member></struct>",
         Struct{{"a", "1"}}},
    };
    for (const auto& [content, value] : cases) EXPECT_EQ(read(content), value) << content;
}

TEST(XmlRpcValue, WhatCannotBeReadIsInvalidAsAWhole) {
    for (const char* content :
         {"<boolean>2</boolean>", "<i4>x</i4>", "<i4>2147483648</i4>", "<int>99999999999999999999</int>",
          "<i4>12abc</i4>", "<i4>+-1</i4>", "<i4></i4>", "<double></double>", "<nil/>", "<array></array>",
          "<dateTime.iso8601>20240209</dateTime.iso8601>",
          "<array><data><value>a</value><value><i4>x</i4></value></data></array>",
          "<struct><member><name>a</name></member></struct>"})
        EXPECT_FALSE(read(content).valid()) << content;

    // Puts arrays into each other, the innermost holding an empty value. Going one level past the
    // limit throws, unlike other unreadable content, which only gives an invalid value.
    const auto nested = [](size_t depth) {
        return repeated("<array><data><value>", depth) + repeated("</value></data></array>", depth);
    };
    EXPECT_TRUE(read(nested(XmlRpcValue::kMaxNesting)).valid());
    EXPECT_THROW(read(nested(XmlRpcValue::kMaxNesting + 1)), XmlRpcException);
}

TEST(XmlRpcValue, AnInvalidValueTakesTheTypeAskedForAndOthersRefuse) {
    XmlRpcValue value;
    EXPECT_FALSE(value.hasMember("a") || value.valid());
    // The invalid value becomes a struct and its new member an array, which grows to three
    // elements. The two that were skipped stay invalid and are printed as nothing.
    value["a"][2] = 1.5;
    // A number made this way starts at 0.
    value["b"].as<int32_t>() += 1;
    EXPECT_EQ(testing::PrintToString(value), "[a:{,,1.5},b:1]");
    EXPECT_NE(XmlRpcValue(Struct{{"a", 1}}), XmlRpcValue(Struct{{"b", 1}}));

    EXPECT_THAT([&] { value.as<std::string>(); }, fails("type error (string)"));
    EXPECT_THAT([&] { value.as<bool>(); }, fails("type error (binary)"));
    EXPECT_THAT([&] { value[0]; }, fails("type error: expected an array"));
    EXPECT_THAT([&] { value["a"]["c"]; }, fails("type error: expected a struct"));
    EXPECT_THAT([&] { value["b"].size(); }, fails("type error"));
    // Only access through a non-const value lets an array grow; a const one of three elements
    // refuses index 3.
    EXPECT_THAT([&] { std::as_const(value)["a"][3]; }, fails("range error: array index too large"));
    EXPECT_THAT([&] { value.assertElement("c"); },
                fails("Struct Error: Invalid element name 'c'. Must be one of 'a, b'."));
}

TEST(XmlRpcUtil, MessagesPassTwoGatesAndErrorsNone) {
    const auto logged = [](int verbosity, int16_t traceLevel) {
        const test::ProcessLog log(traceLevel);
        XmlRpc::setVerbosity(verbosity);
        XmlRpcUtil::log(3, "message %d", 1);
        // The verbosity outlives the ProcessLog, so it is put back for the checks that follow.
        XmlRpc::setVerbosity(0);
        return log.text().find("message 1") != std::string::npos;
    };
    // A message of level 3 needs a verbosity of at least 3 and also a trace level above 1; a
    // verbosity of 5 does not make up for the lower trace level.
    EXPECT_TRUE(logged(3, 2));
    EXPECT_FALSE(logged(2, 2));
    EXPECT_FALSE(logged(5, 1));

    const test::ProcessLog log;
    XmlRpcUtil::error("%s", std::string(2000, 'x') + "y");
    EXPECT_THAT(log.text(), HasSubstr("ERROR rpcshim"));
    EXPECT_THAT(log.text(), HasSubstr("x [... cut ...] x"));  // the log quotes a few hundred bytes of 1023
    // The "y" behind the 2000 characters is gone, which shows that the message was cut before it
    // was logged.
    EXPECT_THAT(log.text(), testing::EndsWith("x\n"));
    EXPECT_LT(log.text().size(), 2 * kes::kMaxQuoted);
}

}  // namespace
