/*
 * Runs the XSLT plug-in through the external-function harness and checks its output, its error
 * codes and which files it will load. transform() puts "kept" into the result variable before it
 * runs the function and then returns that variable, so a call that fails without writing shows
 * itself by the old text. The last test calls xsltTransformation() directly and compares its bytes
 * with what the plug-in delivers.
 */
#include <gtest/gtest.h>

#include "externals/xsltshim/XsltShim.h"
#include "tests/externals/ExternalTesting.h"
#include "tests/support/Files.h"

namespace {

using externals::testing::ExternalTest;
using externals::testing::text;

constexpr int16_t kTransformation = 2;

// The body stands in a single template for the root, so it is applied once per document. The
// default method "text" writes no markup; a test that wants elements in its output passes "xml".
std::string stylesheet(const std::string& body, const std::string& method = "text") {
    return "<?xml version=\"1.0\"?><xsl:stylesheet version=\"1.0\" "
           "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"><xsl:output method=\"" +
           method + "\"/><xsl:template match=\"/\">" + body + "</xsl:template></xsl:stylesheet>";
}

const std::string kDocument = "<?xml version=\"1.0\"?><v><w>a</w><w>b</w></v>";
const std::string kJoin = stylesheet("<xsl:for-each select=\"//w\">(<xsl:value-of select=\".\"/>)</xsl:for-each>");

class Xslt : public ExternalTest {
protected:
    Xslt() : ExternalTest(test::installedPath("external/xsltlink.so")) {}

    std::string transform(const std::string& document, const std::string& sheet) {
        runtime.value("result").setText("kept");
        run(kTransformation, {text(document), text(sheet), runtime.passVariable("result")});
        return variable("result");
    }

    // The test framework builds the fixture anew for each test, so files of one test are never
    // seen by another.
    test::TempDir folder;
};

TEST_F(Xslt, TransformsTextsAndFiles) {
    EXPECT_EQ(transform(kDocument, kJoin), "(a)(b)");
    expectSuccess();
    const std::string document = folder / "document.xml";
    const std::string sheet = folder / "sheet.xsl";
    test::writeFile(document, "<v><w>x</w></v>");
    test::writeFile(sheet, kJoin);
    // Paths go in through the same two parameters as XML text, so the function itself has to tell
    // them apart.
    EXPECT_EQ(transform(document, sheet), "(x)");
    EXPECT_EQ(transform(kDocument, stylesheet("")), "");
    // Texts of the runtime are Windows-1252.
    EXPECT_EQ(transform(kDocument, stylesheet("<xsl:text>gr\xFC\xDF \x80</xsl:text>")), "gr\xFC\xDF \x80");
}

TEST_F(Xslt, FailsWithCode100AndKeepsTheResult) {
    // An XML declaration may stand only at the very start, so the space in front makes the
    // document malformed.
    EXPECT_EQ(transform(" " + kDocument, kJoin), "kept");
    EXPECT_EQ(errorCode(), 100);
    EXPECT_EQ(transform(kDocument, (folder / "missing.xsl").string()), "kept");
    EXPECT_EQ(errorCode(), 100);
    EXPECT_NE(errorText().find("missing.xsl"), std::string::npos) << errorText();
    EXPECT_EQ(transform("<?xml version=\"1.0\"?><v>", kJoin), "kept");
    EXPECT_EQ(errorCode(), 100);
    // The file exists and is readable, so error 100 below comes from the entity not being loaded,
    // not from a missing file.
    const std::string secret = folder / "secret.txt";
    test::writeFile(secret, "SECRET");
    transform("<?xml version=\"1.0\"?><!DOCTYPE v [<!ENTITY s SYSTEM \"file://" + secret + "\">]><v>&s;</v>",
              stylesheet("<xsl:value-of select=\"v\"/>"));
    EXPECT_EQ(errorCode(), 100);
    run(kTransformation, {text(kDocument), text(kJoin)});
    expectError(1011, "3 parameters expected, but only 2 given.");
}

// The document() function of XSLT is a second way to read files, apart from the two parameters.
// The plain file comes first to prove that document() works at all; without it the check on the
// entity would also pass if nothing could be read.
TEST_F(Xslt, DocumentsThatAStylesheetReadsLoadNoExternalEntities) {
    const std::string secret = folder / "secret.txt";
    test::writeFile(secret, "SECRET");
    const std::string plain = folder / "plain.xml";
    test::writeFile(plain, "<v>shown</v>");
    const std::string hostile = folder / "hostile.xml";
    test::writeFile(hostile, "<!DOCTYPE v [<!ENTITY s SYSTEM \"file://" + secret + "\">]><v>[&s;]</v>");
    const auto valueOf = [](const std::string& file) {
        return stylesheet("<xsl:value-of select=\"document('file://" + file + "')/v\"/>");
    };
    EXPECT_EQ(transform(kDocument, valueOf(plain)), "shown");
    EXPECT_EQ(transform(kDocument, valueOf(hostile)).find("SECRET"), std::string::npos);

    // Each level names the one below ten times: a1 stands for 10 times "ha", a2 for 100, and a7
    // for 10,000,000, all from a file of a few hundred bytes.
    std::string laughs = "<!DOCTYPE v [<!ENTITY a0 \"ha\">";
    for (int n = 1; n <= 7; ++n) {
        laughs += "<!ENTITY a" + std::to_string(n) + " \"";
        for (int k = 0; k < 10; ++k) laughs += "&a" + std::to_string(n - 1) + ";";
        laughs += "\">";
    }
    const std::string expanding = folder / "expanding.xml";
    test::writeFile(expanding, laughs + "]><v>&a7;</v>");
    // Refused, it reads as no document: the output is empty, not ten million copies.
    EXPECT_EQ(transform(kDocument, valueOf(expanding)), "");
}

TEST_F(Xslt, TheLibraryGivesTheSameBytes) {
    for (const std::string& sheet : {kJoin, stylesheet("<r><xsl:copy-of select=\"//w\"/></r>", "xml")}) {
        KesString result;
        KesString error;
        ASSERT_TRUE(xsltTransformation(KesString(kDocument), KesString(sheet), result, error)) << error.toUtf8();
        EXPECT_EQ(transform(kDocument, sheet), std::string(result.bytes()));
    }
    KesString result;
    KesString error;
    // The element is never closed. With no runtime to hold an error code, the failure shows in the
    // return value and in error.
    EXPECT_FALSE(xsltTransformation(KesString(std::string("<v>")), KesString(kJoin), result, error));
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
