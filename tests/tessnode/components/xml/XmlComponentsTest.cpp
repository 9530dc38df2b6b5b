/*
 * Tests two XML components in small projects: one applies a stylesheet to documents, the other
 * answers SQL queries over a document's elements. Free functions build the stylesheets, documents
 * and projects, and the tests compare the sinks' rows or the error text. Both components take a
 * document either as text or as the path of a file, and the tests use both forms. Expected rows
 * come from the same numbering as the generated documents, so the two have to change together.
 */
#include <gmock/gmock.h>

#include "kesbase/parse/xml/Stylesheet.h"
#include "tests/support/Files.h"
#include "tests/tessnode/support/TestProject.h"

namespace {

using namespace test;
using testing::HasSubstr;

const Names kTwo = {"a", "b"};

// The doctype goes between the XML declaration, which must come first, and the root element. The
// output encoding is declared as ISO-8859-1 on purpose of contrast: the rows that the tests expect
// are UTF-8 all the same.
std::string stylesheet(const std::string& body, const std::string& doctype = "") {
    return "<?xml version='1.0'?>" + doctype +
           "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform' xmlns:n='urn:n'>"
           "<xsl:output method='text' encoding='ISO-8859-1'/><xsl:template match='/'>" +
           body + "</xsl:template></xsl:stylesheet>";
}

std::string repeated(const std::string& text, size_t count) {
    std::string result;
    while (count-- > 0) result += text;
    return result;
}

// The union selects the root v without a namespace or in urn:n, so one stylesheet serves both
// kinds of document: <v>ä0</v> becomes (ä0).
const std::string kBracketed = stylesheet("(<xsl:value-of select='/v | /n:v'/>)");

// Column a holds the document and is replaced by the result; column b passes through. The script
// may be the stylesheet itself or the path of its file.
void addXslt(TestProject& project, const std::string& script, const Rows& documents) {
    project.source("documents", kTwo, documents).sink("result", kTwo);
    project.add(
        xml::instance("style", "XMLXSLT", "TRANSFORM",
                      xml::parameter("XSLTScript", script) + xml::input("in", kTwo) + xml::output("out", kTwo)));
    project.connect("documents", "in").connect("out", "result");
}

TEST(Xslt, ReplacesTheDocumentOfEveryRow) {
    for (const size_t count : {0, 1, 1000, 1001, 3000}) {
        TestProject project;
        addXslt(project, kBracketed, makeRows(count, [](size_t n) {
                    // The space before the XML declaration breaks strict XML, yet the document has
                    // to be accepted. The euro sign in column b must survive although the
                    // stylesheet's output encoding lacks it.
                    return Row{fmt::format(" <?xml version='1.0'?><v>ä{}</v>", n), "€"};
                }));
        ASSERT_TRUE(project.run()) << project.error();
        EXPECT_EQ(project.collected("result"), makeRows(count, [](size_t n) {
                      return Row{fmt::format("(ä{})", n), "€"};
                  }));
    }
}

TEST(Xslt, ReadsFilesInTheirOwnEncodingAndTextsAsTheyAre) {
    const TempDir folder;
    writeFile(folder / "ä.xsl", kBracketed);
    writeFile(folder / "utf8.xml", "<v xmlns='urn:n'>größe</v>");
    // The file's bytes match its declaration and must be decoded by it. The third document below
    // declares the same encoding but is passed as UTF-8 text, so there the declaration must be
    // ignored.
    writeFile(folder / "latin1.xml",
              "<?xml version='1.0' encoding='ISO-8859-1'?><v>gr\xF6\xDF"
              "e</v>");
    TestProject project;
    addXslt(project, folder / "ä.xsl",
            {{folder / "utf8.xml", "1"},
             {folder / "latin1.xml", "2"},
             {"<?xml version='1.0' encoding='ISO-8859-1'?><v>größe</v>", "3"}});
    // As a SOURCE the component has no input: it takes its one document from a parameter and sends
    // one row.
    project.add(xml::instance("single", "XMLXSLT", "SOURCE",
                              xml::parameter("Source", folder / "utf8.xml") + xml::parameter("XSLTScript", kBracketed) +
                                  xml::output("one", {"a"})));
    project.sink("alone", {"a"}).connect("one", "alone");
    ASSERT_TRUE(project.run()) << project.error();
    EXPECT_EQ(project.collected("result"), (Rows{{"(größe)", "1"}, {"(größe)", "2"}, {"(größe)", "3"}}));
    EXPECT_EQ(project.collected("alone"), (Rows{{"(größe)"}}));
}

TEST(Xslt, SaysWhatIsWrongAndLoadsNoExternalEntity) {
    const std::string fine = "<?xml version='1.0'?><v/>";
    // The entity refers to a local file. It is tried in the stylesheet and in the document, and
    // either must end the run with an error instead of bringing in the file's content.
    const std::string entity = "<!DOCTYPE v [<!ENTITY e SYSTEM '/etc/hostname'>]>";
    // The document of 100000 open tags is also unfinished, but the depth limit has to be what
    // stops it.
    const std::tuple<std::string, std::string, const char*> cases[] = {
        {"", fine, "XSLT content missing."},
        {stylesheet("<xsl:nonsense/>"), fine, "Cannot compile the stylesheet."},
        {stylesheet("<xsl:message terminate='yes'>stop here</xsl:message>"), fine, "stop here"},
        {stylesheet("&e;", entity), fine, "external entity"},
        {kBracketed, "<?xml version='1.0'?>" + entity + "<v>&e;</v>", "external entity"},
        {kBracketed, "<?xml version='1.0'?><v>", "Line 1, column"},
        {kBracketed, "<?xml version='1.0'?>" + repeated("<v>", 100'000), "nested more than 500 deep"},
        {kBracketed, "/no/such.xml", "Error reading file '/no/such.xml'."},
    };
    for (const auto& [script, document, reason] : cases) {
        TestProject project;
        addXslt(project, script, {{document, ""}});
        EXPECT_FALSE(project.run());
        EXPECT_THAT(project.error(), HasSubstr(reason));
    }
}

std::string orders(size_t count) {
    // Odd orders carry an attribute that even ones lack, so elements of one name differ in their
    // attributes. For a count of zero an order without text stays in the document: the query needs
    // the table to exist, and its WHERE clause then drops the row.
    std::string document = "<shop id='s€'>\n";
    for (size_t n = 0; n < count; ++n) document += fmt::format("  <order{}>ä{}</order>\n", n % 2 ? " id='odd'" : "", n);
    return document + (count == 0 ? "<order id='none'/></shop>" : "</shop>");
}

Rows expectedOrders(size_t count) {
    return makeRows(count, [](size_t n) { return Row{fmt::format("ä{}", n), "s€"}; });
}

void addQueries(TestProject& project, const std::string& componentClass, const std::string& content) {
    // Query 1 finds each order's shop through _parent and sorts by _id, which gives document
    // order. The table name order is an SQL keyword and needs quotes, written as &quot; inside the
    // attribute. As `content` comes after the queries, a caller can replace them.
    const std::string queries = xml::tableParameter("DataOutput", R"(
        <OUTPUT NAME="1" SQL="SELECT o._text, s.id FROM &quot;order&quot; o JOIN shop s ON s._id = o._parent
                              WHERE o._text != '' ORDER BY o._id"/>
        <OUTPUT NAME="2" SQL="SELECT _id, _parent FROM shop"/>)");
    project.add(xml::instance("query", "XMLSQL", componentClass,
                              queries + content + xml::output("out1", kTwo) + xml::output("out2", kTwo)));
    project.sink("orders", kTwo).sink("shops", kTwo).connect("out1", "orders").connect("out2", "shops");
}

TEST(XmlSql, ASourceSendsEachQuerysRowsToItsPort) {
    const TempDir folder;
    for (const size_t count : kRowCounts) {
        writeFile(folder / "shop.xml", orders(count));
        TestProject project;
        addQueries(project, "SOURCE",
                   xml::parameter("Source", folder / "shop.xml") + xml::parameter("Validation", "0"));
        ASSERT_TRUE(project.run()) << project.error();
        EXPECT_EQ(project.collected("orders"), expectedOrders(count));
        // The root element has the _id 1 and no parent, so its second cell is null.
        EXPECT_EQ(project.collected("shops"), (Rows{{"1", {}}}));
    }
}

TEST(XmlSql, ATransformDeliversAllRowsOfEveryDocumentAndKeepsNoneOpen) {
    // Reading the directory opens a descriptor itself, but it does so in both counts and cancels
    // out.
    const auto openFiles = [] { return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}); };
    const auto before = openFiles();
    Rows documents(30, {orders(2)});
    documents.push_back({orders(2500)});
    TestProject project;
    addQueries(project, "TRANSFORM", xml::input("in", {"a"}));
    project.source("documents", {"a"}, documents).connect("documents", "in");
    ASSERT_TRUE(project.run()) << project.error();
    const Rows& rows = project.collected("orders");
    // Thirty documents of two orders and one of 2500 give 2560 rows. The large document came last,
    // so its rows must be the last 2500.
    ASSERT_EQ(rows.size(), 30 * 2 + 2500U);
    EXPECT_EQ(Rows(rows.end() - 2500, rows.end()), expectedOrders(2500));
    // The project still exists here, so files must be closed as the documents are finished. One
    // file left open for each of the 31 documents would exceed the margin.
    EXPECT_LT(openFiles(), before + 5);
}

TEST(XmlSql, KeepsNamesApartThatSqlWouldConfuse) {
    TestProject project;
    // SQL ignores case in names, so x and X, or A and a, would collide, and the attribute _id
    // would collide with the generated column. The later name gets an underscore: X_ holds 2 and
    // _id_ in a_ holds 3.
    project.add(
        xml::instance("query", "XMLSQL", "SOURCE",
                      xml::parameter("Source", "<A x='1' X='2'><a _id='3'/></A>") + xml::output("out", kTwo) +
                          xml::tableParameter("DataOutput", R"(<OUTPUT N="1" SQL="SELECT X_, _id_ FROM A, a_"/>)")));
    project.sink("result", kTwo).connect("out", "result");
    ASSERT_TRUE(project.run()) << project.error();
    EXPECT_EQ(project.collected("result"), (Rows{{"2", "3"}}));
}

TEST(XmlSql, ReadsALongTextWithManyEntitiesWhole) {
    const TempDir folder;
    // The text has 1 + 600000 + 1000 * 2 = 602001 characters, as each &xx; expands to two x.
    // Without the x, the 600000 emoji remain; at four bytes each they also show that length counts
    // characters.
    writeFile(folder / "long.xml", "<!DOCTYPE a [<!ENTITY x 'x'><!ENTITY xx '&x;&x;'>]><a>x" + repeated("😀", 600'000) +
                                       repeated("&xx;", 1000) + "</a>");
    const std::string query = R"(<OUTPUT N="1" SQL="SELECT length(_text), length(replace(_text, 'x', '')) FROM a"/>)";
    TestProject project;
    project.add(xml::instance("query", "XMLSQL", "SOURCE",
                              xml::parameter("Source", folder / "long.xml") + xml::output("out", kTwo) +
                                  xml::tableParameter("DataOutput", query)));
    ASSERT_TRUE(project.sink("result", kTwo).connect("out", "result").run()) << project.error();
    EXPECT_EQ(project.collected("result"), (Rows{{"602001", "600000"}}));
}

TEST(XmlSql, SaysWhatIsWrong) {
    // Each case follows a valid source and valid queries and replaces or adds one setting. The
    // single statement named 3, for instance, stands against two output ports, and <other/> has
    // neither of the tables that the queries name.
    const std::pair<std::string, const char*> cases[] = {
        {xml::parameter("Source", "<shop>"), "Line 1, column"},
        {xml::parameter("Source", "/no/such.xml"), "/no/such.xml"},
        {xml::parameter("Source", "<other/>"), "no such table"},
        {xml::parameter("XMLSchema", "shop.xsd"), "'External schema' is not supported"},
        {xml::parameter("Validation", "1"), "'Validate schema' is not supported"},
        {xml::tableParameter("DataOutput", "<OUTPUT NAME='3' SQL='SELECT 1'/>"),
         "number of SQL statements does not match"},
        {xml::parameter("Class", "DESTINATION"), "Invalid component flavor."},
    };
    for (const auto& [parameters, reason] : cases) {
        TestProject project;
        addQueries(project, "SOURCE", xml::parameter("Source", orders(2)) + parameters);
        EXPECT_FALSE(project.run());
        EXPECT_THAT(project.error(), HasSubstr(reason));
    }
}

}  // namespace
