/*
 * Feeds small XML documents to the project reader and checks what comes out: a loaded project, an
 * error text, or the parameter values a component ends up with. Failing documents go through
 * failureOf, which turns the reader's exception into text to compare. Parameter tests mostly go
 * through bound, which runs a project around one custom component and hands that component back,
 * so its options can be read after the parameters were applied. Temporary folders stand in for
 * files that a document might reach for, and for signals between threads.
 */
#include <gmock/gmock.h>

#include <filesystem>
#include <future>

#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/util/crypto/CKesCrypto.h"
#include "tessnode/components/ComponentCatalog.h"
#include "tessnode/engine/config/CProjectConfigXML.h"
#include "tests/support/Files.h"
#include "tests/support/ProcessLog.h"
#include "tests/support/Subprocess.h"
#include "tests/tessnode/support/TestProject.h"

namespace QRNClasses {
namespace {

using namespace test;
using testing::HasSubstr;

// Gives the text of the KesException that parsing threw, or "no failure". Other exception types
// are not caught and fail the calling test. Each call parses into a fresh project, so one document
// cannot influence the next.
std::string failureOf(const std::string& document) {
    CProject project;
    try {
        CProjectConfigXML(createComponent).parse(&project, document);
    } catch (const KesException& error) {
        return error.what();
    }
    return "no failure";
}

/// A component without ports that has been bound with these parameters.
const CComponent& bound(TestProject& project, const std::string& parameters) {
    // The step returns false at once, so the run ends as soon as the parameters are in place. The
    // returned reference points to a component that the project owns, so the caller must keep its
    // TestProject alive while using it.
    project.custom("it", parameters, [](CComponent&) { return false; });
    EXPECT_TRUE(project.run()) << project.error();
    return *project.load().getComponent("it");
}

TEST(Configuration, IsReadWhateverItsCaseEncodingAndWrapping) {
    const TempDir folder;
    // The file is written in ISO-8859-1, where \xF6 and \xDF are ö and ß, while the euro sign has
    // no place in that encoding and comes as a character reference. In the name, the line feed and
    // carriage return together end up as one space and the tab as another, which gives "größ e €".
    // The stray text and the unknown elements any and group must not hide the INSTANCE inside
    // them.
    writeFile(folder / "größe.xml",
              "<?xml version='1.0' encoding='ISO-8859-1'?><!-- first --><any><project name='p'>text"
              "<group><Instance component='DATAMAPPER' Name='gr\xF6\xDF&#10;&#13;e&#9;&#8364;'/></group>"
              "</project></any>");
    CProject project;
    CProjectConfigXML reader(createComponent);
    ASSERT_TRUE(reader.loadFile(&project, KesString::fromUtf8((folder / "größe.xml").native())));
    EXPECT_EQ(project.getName(), "p");
    EXPECT_TRUE(project.getComponent(u"größ e €"));

    // Unlike parse, loadFile reports a failure by returning false and keeps the reason in
    // getLastErrorText.
    EXPECT_FALSE(reader.loadFile(&project, "/no/such.xml"));
    EXPECT_THAT(reader.getLastErrorText().toUtf8(), HasSubstr("No such file or directory /no/such.xml"));
}

TEST(Configuration, SaysWhatIsWrong) {
    // Left open on purpose: a case adds its own faulty child and closes the INSTANCE itself, so
    // the fault under test is the first thing wrong in the document.
    const std::string mapper = "<INSTANCE COMPONENT='DATAMAPPER' NAME='m'><PORT ID='in' CLASS='in'/><PORT ID='out'/>";
    const std::pair<std::string, const char*> cases[] = {
        {"", "Invalid project file format."},
        {"<PROJECT>\n  <INSTANCE>\n</PROJECT>", "Line 3, column 3"},
        {"<PROJECT COLOUR='red'/>", "COLOUR is no valid option name."},
        {"<P><PARAMETER NAME='Colour'/></P>", "'Colour' is no valid option name."},
        {"<INSTANCE COMPONENT='datamapper'/>", "Unsupported component type (datamapper)"},
        {"<INSTANCE COMPONENT='DATAMAPPER' NAME='m' TYPE='t' X='1'/>", "Cannot set options for component 'm (t)'."},
        {"<CONNECTION OUTPORT='out' INPORT='in'/>", "Invalid OutputPort ID (out)"},
        {mapper + "<CONNECTION OUTPORT='out' INPORT='x'/></INSTANCE>", "Invalid InputPort ID (x)"},
        {mapper + "<CONNECTION OUTPORT='in' INPORT='in'/></INSTANCE>", "Invalid output port number '0'."},
        {mapper + "<CONNECTION OUTPORT='out' INPORT='in'><MAP FROM='a' TO='1'/></CONNECTION></INSTANCE>",
         "column numbers from 1"},
        {mapper + "<RULE PORT='out'/></INSTANCE>", "'m' takes no RULE with a PORT"},
        {mapper + "<RULE CALCULATION='1'/></INSTANCE>", "'m' takes no RULE with a VARIABLE"},
        {mapper + "<PARAMETER NAME='Rule' ENCRYPT='1' VALUE='*'/></INSTANCE>", "Could not decrypt property: Rule"},
        {"<P><PORT ID='p'/></P>", "PORT 'p' does not stand in an INSTANCE."},
        {mapper + "<MAP FROM='1' TO='1'/></INSTANCE>", "not directly in 'm'"},
        {"<P><MAP FROM='1' TO='1'/></P>", "A MAP belongs in a CONNECTION"},
        {"<P><RULE PORT='p'/></P>", "A RULE must stand directly in an INSTANCE."},
    };
    for (const auto& [document, reason] : cases) EXPECT_THAT(failureOf(document), HasSubstr(reason)) << document;
}

TEST(Configuration, ReachesNothingOutsideItselfAndCannotExplode) {
    const TempDir folder;
    // If the entity were read, the document would be well formed and a complaint could come only
    // from its INSTANCE. The expected parser error therefore shows that the file was not pulled
    // in.
    writeFile(folder / "outside.xml", "<INSTANCE COMPONENT='OUTSIDE'/>");
    // Applied, this would give PROJECT a default attribute OUTSIDE, which would be refused as an
    // unknown option just as COLOUR is. "no failure" below thus means that the DTD had no effect.
    writeFile(folder / "outside.dtd", "<!ATTLIST PROJECT OUTSIDE CDATA 'yes'>");
    const std::string external =
        failureOf(fmt::format("<!DOCTYPE P [<!ENTITY e SYSTEM '{}'>]><P>&e;</P>", (folder / "outside.xml").native()));
    EXPECT_THAT(external, HasSubstr("XML DOM parser error."));
    EXPECT_EQ(failureOf(fmt::format("<!DOCTYPE PROJECT SYSTEM '{}'><PROJECT/>", (folder / "outside.dtd").native())),
              "no failure");

    std::string laughs = "<!DOCTYPE P [<!ENTITY e0 'ha'>";
    // Each entity doubles the one before, so e39 would stand for 2^39 copies of "ha", about a
    // terabyte of text from a document of a few kilobytes.
    for (int n = 1; n < 40; ++n) laughs += fmt::format("<!ENTITY e{0} '&e{1};&e{1};'>", n, n - 1);
    EXPECT_THAT(failureOf(laughs + "]><P A='&e39;'/>"), HasSubstr("expands to more than"));
    std::string inTheDtd = "<!DOCTYPE P [<!ENTITY % e0 '<!---->'>";
    // The same doubling with parameter entities. Inside the document's own DTD a % reference may
    // not stand within a declaration, so it is written as &#37; and becomes a reference when the
    // entity is expanded. The innermost value is an empty comment, which is valid wherever it
    // lands in the DTD.
    for (int n = 1; n < 40; ++n) inTheDtd += fmt::format("<!ENTITY % e{0} '&#37;e{1};&#37;e{1};'>", n, n - 1);
    EXPECT_THAT(failureOf(inTheDtd + "%e39;]><P/>"), HasSubstr("expands to more than"));
    // The order of declarations counts even for entities that nobody uses: a mentions b too early,
    // and P refers to neither.
    EXPECT_THAT(failureOf("<!DOCTYPE P [<!ENTITY a '&b;&b;'><!ENTITY b 'ha'>]><P/>"),
                HasSubstr("before it is declared"));

    // The tags are never closed, so the document is also incomplete. Expecting "nested" makes sure
    // that the depth limit strikes before the end of the input is noticed.
    std::string deep;
    for (int n = 0; n < 100'000; ++n) deep += "<a>";
    EXPECT_THAT(failureOf(deep), HasSubstr("nested"));
}

TEST(Parameters, AreAppliedFromTheHighestTypeDownAndCanUseEachOther) {
    TestProject project;
    project.add(R"(<PARAMETER NAME="Shared" VALUE="from the project" TYPE="2"/>)");
    // Extra stands first but needs job.text, which Own sets through its REFERENCE. This works
    // because Own has TYPE 2 and is applied before Extra, which has no TYPE.
    const CComponent& component = bound(project, R"(
        <PARAMETER NAME="Extra" VALUE="[job.text]|LOOKUP|[Lookup][1+1]" EVALUATE="1"/>
        <PARAMETER NAME="Never" VALUE="x" TYPE="-1"/>
        <PARAMETER NAME="Own" VALUE="a&quot;\&#10;€" REFERENCE="job.text" TYPE="2"/>)");
    // Within the expression, [job.text] and [1+1] are replaced while [Lookup] stays as written.
    // The line feed in the inserted value becomes a space here, whereas the option own, read under
    // a lower-case name, keeps it.
    EXPECT_EQ(component.getOption("Extra").toUtf8(), "a\"\\ €|LOOKUP|[Lookup]2");
    EXPECT_EQ(component.getOption("own").toUtf8(), "a\"\\\n€");
    EXPECT_EQ(component.getOption("Shared"), "from the project");
}

TEST(Parameters, AnEncryptedValueIsUsedButNeverShown) {
    KesString cipher;
    ASSERT_TRUE(CKesCrypto::encryptRC4("sesame", cipher));
    TestProject project;
    const CComponent& component =
        bound(project, fmt::format(R"(<PARAMETER NAME="Extra" VALUE="{}" ENCRYPT="1"/>)", cipher));
    EXPECT_EQ(component.getOption("Extra"), "sesame");
    // The component works with the plain value from getOption; the list meant for display has the
    // mask under the upper-case name.
    EXPECT_THAT(rowsOf(component.getShownOptions()), testing::Contains(Row{"EXTRA", "***"}));
}

TEST(Parameters, AnEncryptedValueStaysHiddenWhereverItEndsUp) {
    KesString cipher;
    ASSERT_TRUE(CKesCrypto::encryptRC4("sesame", cipher));
    const ProcessLog log(5);
    TestProject project;
    // The secret takes two hops: decrypted into the variable word, then inserted into the
    // unencrypted Extra. The mask has to follow the value itself, since nothing marks Extra as
    // secret.
    project.custom("it",
                   fmt::format(R"(<PARAMETER NAME="Word" VALUE="{}" ENCRYPT="1" REFERENCE="word" TYPE="2"/>
                                        <PARAMETER NAME="Extra" VALUE="open [word]!" EVALUATE="1"/>)",
                               cipher),
                   [](CComponent& self) { return self.fail(KES_LOG_ERROR("Refused: %s", self.getOption("Extra"))); });
    EXPECT_FALSE(project.run());
    EXPECT_EQ(project.load().getComponent("it")->getOption("Extra"), "open sesame!");
    // Just the secret part is replaced, so "open sesame!" is reported as "open ***!" and the rest
    // of the message stays readable.
    EXPECT_THAT(project.error(), HasSubstr("Refused: open ***!"));
    EXPECT_THAT(log.text(), testing::AllOf(HasSubstr("open ***!"), testing::Not(HasSubstr("sesame"))));
}

TEST(Parameters, ACancelInterruptsAnExpression) {
    const TempDir folder;
    TestProject project;
    // The expression writes a marker file and then loops for ever. The marker shows that
    // evaluation has begun; without it the cancel could arrive before there was an expression to
    // interrupt.
    project.custom("it",
                   fmt::format(R"(<PARAMETER NAME="Extra" EVALUATE="1" VALUE="[uFileWrite('', '{}'); for (;;);]"/>)",
                               (folder / "started").native()),
                   [](CComponent&) { return false; });
    CProject& loaded = project.load();
    // Parameters are evaluated during bind, which therefore needs its own thread. If the cancel
    // did not reach the loop, bound.get() below would never return.
    auto bound = std::async(std::launch::async, [&] { return loaded.bind(); });
    EXPECT_TRUE(eventually([&] { return std::filesystem::exists(folder / "started"); }));
    EXPECT_TRUE(loaded.cancel());
    EXPECT_FALSE(bound.get());
    EXPECT_EQ(loaded.getState(), EProjectState::Cancelled);
}

TEST(Parameters, TableRowsAreAlignedByAttributeName) {
    TestProject project;
    // The attribute names, compared without regard to case, form the columns A, M and Z in that
    // order. The first row has z=1 and m=2*3, so it reads "", "6", "1". A direct child of another
    // name, such as MAP, also counts as a row, but the OPTION nested in other does not.
    const CComponent& component = bound(project, xml::tableParameter("Extra", R"(
        <OPTION z="1" m="[2*3]"/><OPTION Z="2" A="€"/><MAP M="3"/><other><OPTION A="not a row"/></other>)"));
    const CKesMemTable table = component.getOptionTable("Extra");
    EXPECT_EQ(rowsOf(table), (Rows{{"", "6", "1"}, {"€", "", "2"}, {"", "3", ""}}));
    EXPECT_EQ(table.getColPhysName(1), "M");
}

}  // namespace
}  // namespace QRNClasses
