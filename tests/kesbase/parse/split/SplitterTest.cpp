/*
 * Checks how delimited and fixed-width splitters cut text into fields and join fields into text.
 * The same field lists are expected from a text in memory and from UTF-8 bytes read in tiny
 * blocks, so the block size must not influence the result. DelimitedLayout, which works on one
 * record at a time, is held to much the same cases as CKesToken. A splitter is bound to its source
 * by open and released by close, after which writing fails.
 */
#include <gtest/gtest.h>

#include "kesbase/foundation/text/Utf.h"
#include "kesbase/parse/split/CKesFixed.h"
#include "kesbase/parse/split/CKesToken.h"
#include "kesbase/parse/split/DelimitedLayout.h"
#include "tests/support/Files.h"

namespace {

using Fields = std::vector<std::string>;
using Options = std::vector<std::pair<const char*, const char*>>;

void configure(CKesSplitter& splitter, const Options& options) {
    for (const auto& [name, value] : options) splitter.setOption(name, KesString::fromUtf8(value));
}

Fields remainingFields(CKesSplitter& splitter) {
    Fields fields;
    for (KesString field; splitter.getNext(field);) fields.push_back(field.toUtf8());
    return fields;
}

/// Splits the text whole and in blocks of every small size, which must all agree.
void expectFields(CKesSplitter& splitter, const std::string& text, const Fields& fields) {
    KesString whole = KesString::fromUtf8(text);
    splitter.open(whole);
    EXPECT_EQ(remainingFields(splitter), fields) << text;

    const CKesBuffer bytes(text);
    for (const char* blockSize : {"1", "2", "3", "5"}) {
        // Blocks this small end in the middle of marks such as "||" and "<>", which must still be
        // recognised. The options stay set on the splitter for later calls.
        configure(splitter, {{"encoding", "UTF-8"}, {"blocksize", blockSize}});
        splitter.open(bytes);
        EXPECT_EQ(remainingFields(splitter), fields) << text << " in blocks of " << blockSize;
    }
    splitter.close();
}

std::string written(CKesSplitter& splitter, const std::vector<KesString>& fields) {
    KesString text;
    splitter.open(text);
    for (const KesString& field : fields) EXPECT_TRUE(splitter.writeNext(field));
    // The text is read after close, when the splitter no longer works on it.
    splitter.close();
    return text.toUtf8();
}

TEST(DelimitedSplitter, CutsFields) {
    const Options quoted = {{"usequotes", "1"}, {"quote", "'"}};
    // A delimiter at the very end adds no field, so "a;b;" gives two and "a;b;;" three. A quote
    // also protects delimiters from the middle of a field, as in "ab'c;'d", but the marks are
    // stripped only where they enclose the whole field. Doubled quotes stay doubled, and a quote
    // that is never closed runs to the end and keeps its mark.
    const struct {
        Options options;
        std::string text;
        Fields fields;
    } cases[] = {
        {{}, "", {}},
        {{}, ";a;;€😀", {"", "a", "", "€😀"}},
        {{}, "a;b;", {"a", "b"}},
        {{}, "a;b;;", {"a", "b", ""}},
        {{}, "\"x;y\";z", {"\"x", "y\"", "z"}},
        {{}, "a field of more than sixteen units;next", {"a field of more than sixteen units", "next"}},
        {{{"delimiter", "||"}}, "abc||d|f|||", {"abc", "d|f", "|"}},
        {{{"delimiter", ""}}, "a;b", {"a;b"}},
        {quoted, "'x;y';z;''", {"x;y", "z", ""}},
        {quoted, "'it''s';'a;b", {"it''s", "'a;b"}},
        {quoted, "ab'c;'d;'a'b", {"ab'c;'d", "'a'b"}},
        {{{"usequotes", "1"}, {"stripquotes", "0"}}, "\"x;y\";z", {"\"x;y\"", "z"}},
        {{{"usequotes", "1"}, {"quote", "<>"}}, "<>x;<y<>;z", {"x;<y", "z"}},
    };
    for (const auto& [options, text, fields] : cases) {
        CKesToken splitter;
        configure(splitter, options);
        expectFields(splitter, text, fields);
        EXPECT_TRUE(splitter.eot());
    }
}

/// What the file splitter makes of each record; marks of one unit take a path of their own.
TEST(DelimitedLayout, SplitsRecords) {
    // An empty quote switches quoting off, and where quote and delimiter are the same, the
    // delimiter wins.
    const struct {
        std::u16string delimiter;
        std::u16string quote;
        bool strip;
        std::u16string_view record;
        std::vector<std::u16string_view> fields;
    } cases[] = {
        {u";", u"'", true, u"", {}},
        {u";", u"'", true, u";a;;€😀", {u"", u"a", u"", u"€😀"}},
        {u";", u"'", true, u"a;b;", {u"a", u"b"}},
        {u";", u"'", true, u"a;b;;", {u"a", u"b", u""}},
        {u";",
         u"'",
         true,
         u"a field of more than sixteen units;next",
         {u"a field of more than sixteen units", u"next"}},
        {u";", u"'", true, u"'x;y';z;''", {u"x;y", u"z", u""}},
        {u";", u"'", true, u"'it''s';'a;b", {u"it''s", u"'a;b"}},
        {u";", u"'", true, u"ab'c;'d;'a'b", {u"ab'c;'d", u"'a'b"}},
        {u";", u"'", false, u"'x;y';z", {u"'x;y'", u"z"}},
        {u";", u"", true, u"'x;y';z", {u"'x", u"y'", u"z"}},
        {u";", u";", true, u"a;b", {u"a", u"b"}},
        {u"||", u"'", true, u"abc||d|f|||", {u"abc", u"d|f", u"|"}},
        {u";", u"<>", true, u"<>x;<y<>;z", {u"x;<y", u"z"}},
        {u"", u"'", true, u"a;b", {u"a;b"}},
    };
    for (const auto& [delimiter, quote, strip, record, fields] : cases) {
        std::vector<std::u16string_view> cut;
        // The layout is gone after this statement, so the views in cut must point into the record,
        // not into the layout.
        kes::DelimitedLayout(delimiter, quote, strip).split(record, cut);
        EXPECT_EQ(cut, fields) << kes::toUtf8(record);
    }
}

TEST(DelimitedSplitter, JoinsFields) {
    // A quote inside a field is written as it stands, so b"c becomes "b"c", and delimappend puts a
    // delimiter behind the last field too.
    const std::pair<Options, std::string> cases[] = {
        {{}, "a;;b\"c"},
        {{{"delimappend", "1"}}, "a;;b\"c;"},
        {{{"usequotes", "1"}}, "\"a\";\"\";\"b\"c\""},
    };
    for (const auto& [options, text] : cases) {
        CKesToken splitter;
        configure(splitter, options);
        EXPECT_EQ(written(splitter, {"a", "", "b\"c"}), text);
        EXPECT_FALSE(splitter.writeNext(KesString("no source")));
    }
}

TEST(FixedSplitter, CutsLinesAndColumns) {
    CKesFixed lines;
    // One length repeats to the end of the text, and the last piece may be shorter.
    lines.setOption("linelength", "3");
    expectFields(lines, "ab€defgh", {"ab€", "def", "gh"});

    CKesFixed columns;
    // Columns given by addColumn count from 0 and include both ends: 4 to 6 is EFG. A text that
    // ends inside a column gives a short field, and one that ends before it gives no field.
    columns.addColumn(0, 1);
    columns.addColumn(4, 6);
    expectFields(columns, "ABCDEFGH", {"AB", "EFG"});
    expectFields(columns, "ABCDE", {"AB", "E"});
    expectFields(columns, "ABCD", {"AB"});

    KesString text = "ABCDEFGH";
    KesString field;
    columns.open(text);
    // Goes straight to the second column, without reading the first.
    ASSERT_TRUE(columns.getAt(1, field));
    EXPECT_EQ(field, "EFG");
}

TEST(FixedSplitter, PadsAndCutsWhatItWrites) {
    CKesFixed splitter;
    for (const size_t first : {0U, 3U, 6U, 9U}) splitter.addColumn(first, first + 2);
    // Each column is three units wide: "ab" is padded, null becomes three blanks and "xyzzy" is
    // cut. Only half of 😀, a pair of two units, would fit behind "ab", so a blank takes its place.
    EXPECT_EQ(written(splitter, {"ab", KesString::null(), "xyzzy", u"ab😀"}), "ab    xyzab ");
    EXPECT_TRUE(splitter.EOD());
}

TEST(Splitter, StopsAtBytesThatItCannotDecode) {
    // The first text holds a byte that UTF-8 never uses, the second ends in the middle of a €.
    // With a length of 3 the fixed splitter also has two good pieces, "ab;" and "cd;", before the
    // bad one.
    for (const char* text : {"ab;cd;e\xFF;gh", "ab;cd;e\xE2\x82"}) {
        const CKesBuffer bytes{std::string(text)};
        CKesToken delimited;
        CKesFixed fixed;
        fixed.setOption("linelength", "3");
        for (CKesSplitter* splitter : std::initializer_list<CKesSplitter*>{&delimited, &fixed}) {
            splitter->setOption("encoding", "UTF-8");
            splitter->open(bytes);
            EXPECT_EQ(remainingFields(*splitter).size(), 2U);
            // Without this flag the early stop would look like the end of the text.
            EXPECT_TRUE(splitter->hasFailed());
        }
    }
}

TEST(Splitter, ReadsAndRewindsAPlainFileAsText) {
    const test::TempDir folder;
    test::writeFile(folder / "lines", "a\r\nb\rc\r\n\r");
    CKesToken splitter;
    // A block size of 2 separates the first \r from its \n, and the pair must still count as one
    // line end. A \r without \n stays in the field, even as the last character of the file.
    configure(splitter, {{"delimiter", "\n"}, {"blocksize", "2"}});
    EXPECT_FALSE(splitter.openFile(KesString::fromUtf8((folder / "missing").string())));
    ASSERT_TRUE(splitter.openFile(KesString::fromUtf8((folder / "lines").string())));
    EXPECT_EQ(remainingFields(splitter), (Fields{"a", "b\rc", "\r"}));
    ASSERT_TRUE(splitter.rewind());
    EXPECT_EQ(remainingFields(splitter).size(), 3U);
    EXPECT_FALSE(splitter.writeNext(KesString("read only")));
}

}  // namespace
