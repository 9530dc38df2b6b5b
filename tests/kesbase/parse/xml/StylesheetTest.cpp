/*
 * Runs small stylesheets whose document() call fetches XML over HTTP or FTP, and checks what text
 * arrives. Documents are first written below the served folder, then valueAt builds a text-output
 * stylesheet around the URL and applies it to a dummy input. Since the output is the bare text of
 * element v, an empty string means that nothing was delivered.
 */
#include "kesbase/parse/xml/Stylesheet.h"

#include <gtest/gtest.h>

#include <string>

#include "kesbase/parse/xml/XmlReader.h"
#include "tests/support/FileTesting.h"

namespace {

/// Documents that a stylesheet fetches from a web or FTP server.
class RemoteDocuments : public test::WithPeers {
protected:
    /// The text of element `v` in the document at `url`, or empty when the document is refused.
    static std::string valueAt(const KesString& url) {
        const std::string sheet =
            "<?xml version=\"1.0\"?><xsl:stylesheet version=\"1.0\" "
            "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"><xsl:output method=\"text\"/>"
            "<xsl:template match=\"/\"><xsl:value-of select=\"document('" +
            url.toUtf8() + "')/v\"/></xsl:template></xsl:stylesheet>";
        QRNClasses::Stylesheet stylesheet({sheet, u"UTF-8"});
        return stylesheet.apply({"<?xml version=\"1.0\"?><d/>", u"UTF-8"});
    }

    void serve(const std::string& name, const std::string& content) { test::writeFile(m_root / name, content); }
};

TEST_F(RemoteDocuments, AreReadAndBoundedByOurOwnReader) {
    serve("plain.xml", "<v>shown</v>");
    std::string laughs = "<!DOCTYPE v [<!ENTITY a0 \"ha\">";
    // Each entity repeats the one before it ten times, so a7 would expand to 10^7 copies of "ha",
    // 20 million characters from a file of a few hundred bytes.
    for (int n = 1; n <= 7; ++n) {
        laughs += "<!ENTITY a" + std::to_string(n) + " \"";
        for (int k = 0; k < 10; ++k) laughs += "&a" + std::to_string(n - 1) + ";";
        laughs += "\">";
    }
    serve("expanding.xml", laughs + "]><v>&a7;</v>");
    const std::string secret = (m_root / "secret.txt").string();
    test::writeFile(secret, "SECRET");
    serve("hostile.xml", "<!DOCTYPE v [<!ENTITY s SYSTEM \"file://" + secret + "\">]><v>[&s;]</v>");

    EXPECT_EQ(valueAt(http("plain.xml")), "shown");
    EXPECT_EQ(valueAt(ftp("plain.xml")), "shown");
    EXPECT_EQ(valueAt(http("expanding.xml")), "");
    // The brackets may survive or the document may be refused as a whole; the test accepts both,
    // as long as the local file's text stays out.
    EXPECT_EQ(valueAt(http("hostile.xml")).find("SECRET"), std::string::npos);
    EXPECT_EQ(valueAt(http("missing.xml")), "");
}

}  // namespace
