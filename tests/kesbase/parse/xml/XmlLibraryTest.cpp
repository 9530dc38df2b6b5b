/*
 * Checks that the XML libraries shut down cleanly by letting a second process use them and exit.
 * The first test starts this same executable with a filter for the child test and an environment
 * variable, then judges its exit code and output.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <xercesc/sax2/DefaultHandler.hpp>

#include "kesbase/parse/xml/Stylesheet.h"
#include "kesbase/parse/xml/XmlReader.h"
#include "tests/support/Subprocess.h"

namespace {

constexpr const char* kChild = "XML_LIBRARY_CHILD";

/// The libraries end with the process, after its last user: a fault there shows as a crash or a sanitizer's report.
TEST(XmlLibrary, EndsWithTheProcessAfterItsLastUser) {
    const test::Outcome child =
        test::run({{std::filesystem::read_symlink("/proc/self/exe").string(), "--gtest_filter=XmlLibraryChild.*"},
                   {{kChild, "1"}}});
    EXPECT_EQ(child.exitCode, 0) << child.output << child.errors;
    // A skipped child also exits with 0, so the count of passed tests proves that the libraries
    // were really used.
    EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
    EXPECT_EQ(child.errors.find("ERROR"), std::string::npos) << child.errors;
}

TEST(XmlLibraryChild, UsesTheParserAndTheProcessor) {
    // In an ordinary run the variable is unset and the test steps aside.
    if (!std::getenv(kChild)) GTEST_SKIP() << "runs as the child of XmlLibrary.EndsWithTheProcessAfterItsLastUser";
    xercesc::DefaultHandler nothing;
    kes::readXml("<a>text</a>", {}, {nothing});
    const std::string sheet =
        "<?xml version=\"1.0\"?><xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:output method=\"text\"/><xsl:template match=\"/\"><xsl:value-of select=\"a\"/></xsl:template>"
        "</xsl:stylesheet>";
    EXPECT_EQ(QRNClasses::Stylesheet({sheet, u"UTF-8"}).apply({"<a>t\xC3\xA9xt</a>", u"UTF-8"}), "t\xC3\xA9xt");
}

}  // namespace
