/*
 * Cuts path text into segments and builds a chain of items that is held by its last item.
 * PathParser::run drives the work: scanSegment finds where a segment ends, finishSegment chooses
 * how it joins the chain, and readArguments adds the parenthesised lists behind it. While the
 * chain so far can be read, names and numbers are looked up as members; otherwise, or when the
 * lookup finds nothing, they are kept as plain segments. The first failure is stored in m_error
 * and ends the loop. An argument-count failure also leaves its message in a string that every
 * parse shares.
 */
#include "runtime/notation/PathParser.h"

#include <charconv>

#include "runtime/foundation/core/Settings.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/text/NumberText.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/methods/calculation/MultiPart.h"
#include "runtime/methods/calculation/ParameterKind.h"
#include "runtime/methods/calculation/ParameterText.h"
#include "runtime/methods/calculation/TokenBuffer.h"
#include "runtime/notation/IndirectSegmentItem.h"
#include "runtime/notation/MemberLookup.h"
#include "runtime/notation/PathText.h"
#include "runtime/notation/PropertyNames.h"
#include "runtime/notation/RootItem.h"
#include "runtime/notation/SegmentItems.h"

namespace pardo::paths {
namespace {

// Within a terminator set this byte stands for two dots in a row. Directly behind an opening
// escape marker it means that the closing marker must be followed by the same byte.
constexpr char kDotsMark = 31;
// readArguments picks among these three: no arguments allowed, one exact count, or a lowest and a
// highest count. The counts replace the "$" marks.
constexpr TextId kNoArgumentsText{827};
constexpr TextId kArgumentsExactlyText{828};
constexpr TextId kArgumentsBetweenText{829};
/// One or two names that nothing resolves are not taken for a path.
constexpr int kLeastUnresolvedNames = 3;

// The error itself carries just a code and a span, so the wording waits here. A later parse that
// succeeds does not clear it, so it belongs to the last count error, not to the last parse.
std::string s_argumentCountMessage;

/// One segment as the scanner cut it from the text.
struct Segment {
    // Spaces at the end are dropped, leading and inner ones stay. Escape markers are taken off,
    // except in a computed segment, where they are kept as text.
    std::string text;
    size_t start = 0;
    // Behind the separator when one ended the segment, otherwise at the "(" or the terminator,
    // which is not consumed.
    size_t end = 0;
    // Set by a digit at the very first position, so " 12" with a leading space is read as a name.
    bool number = false;
    bool computed = false;
    bool escaped = false;
    bool arguments = false;  ///< "(" follows.
    bool last = false;       ///< The path ends behind it.
};

// Sends a request without arguments and reads the answer as an integer. The fallback is used when
// there is no item or its chain is not available, and nothing is sent then.
int32_t integerAnswer(NotationItem* item, int16_t request, int32_t fallback) {
    if (!item || !item->chainAvailable()) return fallback;
    Value answer;
    item->sendRequest(Request{{request}}, CallRecord{}, answer);
    return answer.getInt();
}

// State for one parse. Steps that return bool record their error through fail before they return
// false, so run needs no other report.
class PathParser {
public:
    PathParser(std::unique_ptr<NotationItem> start, const ItemScope& scope, std::string_view text, ParseOptions options)
        : m_scope(scope),
          m_text(text),
          m_options(options),
          m_marker(settings().nameEscapeMarker.view()),
          m_start(start.get()),
          m_current(std::move(start)) {}

    ParsedPath run(size_t position);

private:
    bool isTerminator(size_t at) const;
    bool startsWith(size_t at, std::string_view prefix) const { return m_text.substr(at).starts_with(prefix); }
    bool scanSegment(size_t from, Segment& segment);
    bool scanEscape(size_t& at, Segment& segment);
    bool scanCalculation(size_t& at, Segment& segment);
    bool readArguments(size_t& at);
    bool finishSegment(const Segment& segment);
    bool finishNumber(const Segment& segment);
    bool finishName(const Segment& segment);
    bool finishFree(const Segment& segment);
    void append(std::unique_ptr<NotationItem> item);
    bool fail(ErrorCode code, size_t start, size_t end);
    bool tooFewNames() const;

    ItemScope m_scope;
    std::string_view m_text;
    ParseOptions m_options;
    std::string_view m_marker;
    // Used for comparison only, to tell whether anything was added behind the start. It must stay
    // declared ahead of m_current: members are initialised in declaration order, and the pointer
    // has to be read before the start is moved.
    NotationItem* m_start;
    std::unique_ptr<NotationItem> m_current;
    // True for the first segment, then set anew by run after each segment from the state of the
    // chain.
    bool m_resolving = true;
    bool m_unresolved = false;
    // The span of the first name that was not found; later ones do not move it. tooFewNames errors
    // point here.
    size_t m_unresolvedStart = 0;
    size_t m_unresolvedEnd = 0;
    int m_segments = 0;
    Notation::TextError m_error;
};

// Needs `at` inside the text. scanSegment asks this before it looks for a separator, so with the
// dots byte in the set "a..b" ends behind "a" even when the separator is a dot.
bool PathParser::isTerminator(size_t at) const {
    if (m_options.terminators.find(m_text[at]) != std::string_view::npos) return true;
    return m_options.terminators.find(kDotsMark) != std::string_view::npos && startsWith(at, "..");
}

bool PathParser::fail(ErrorCode code, size_t start, size_t end) {
    m_error = {code, start, end};
    return false;
}

// Takes everything up to the closing marker as it stands, so separators, brackets and terminators
// inside have no effect. The escaped flag later keeps the name from being read as a root name or a
// "$" property, and lets it be empty.
bool PathParser::scanEscape(size_t& at, Segment& segment) {
    std::string closing(m_marker);
    size_t from = at + m_marker.size();
    if (from < m_text.size() && m_text[from] == kDotsMark) {
        closing += kDotsMark;
        ++from;
    }
    const size_t close = m_text.find(closing, from);
    if (close == std::string_view::npos) return fail(path_error::kUnclosedEscape, segment.start, m_text.size());
    segment.text += m_text.substr(from, close - from);
    segment.escaped = true;
    at = close + closing.size();
    return true;
}

// Stores a calculation as the mark byte, its tokens and "]", between whatever literal text
// surrounds it. `at` is on the "[" and ends behind the "]".
bool PathParser::scanCalculation(size_t& at, Segment& segment) {
    segment.text += kCalculationMark;
    size_t start = at + 1;
    // A marker directly behind the bracket is copied in front of the tokens, and the tokenizer
    // starts after it.
    if (!m_marker.empty() && startsWith(start, m_marker)) {
        segment.text += m_marker;
        start += m_marker.size();
    }
    MemHandle block;
    TokenBuffer out(block);
    size_t end = m_text.size();
    const Notation::TextError error = tokenizeCalculation(m_scope, m_text, start, end, "]", out, false);
    if (error.code != ErrorCode::None) return fail(error.code, error.start, error.end);
    if (end >= m_text.size() || m_text[end] != ']') return fail(path_error::kUnclosedCalculation, end, end);
    segment.text += out.written();
    segment.text += kCalculationEnd;
    at = end + 1;
    return true;
}

bool PathParser::scanSegment(size_t from, Segment& segment) {
    segment.start = from;
    std::string spaces;
    size_t at = from;
    while (true) {
        if (at >= m_text.size() || isTerminator(at)) {
            segment.last = true;
            break;
        }
        const char c = m_text[at];
        if (c == settings().pathSeparator) {
            ++at;
            break;
        }
        if (c == '(') {
            segment.arguments = true;
            break;
        }
        // The first bracket shows that the whole segment is computed. Scanning restarts from its
        // beginning because text already taken may have lost its escape markers, which a computed
        // segment keeps. The computed flag stops a second restart.
        if (c == '[' && !segment.computed) {
            segment = Segment{.start = from, .computed = true};
            spaces.clear();
            at = from;
            continue;
        }
        // Held back until another character follows, so "a b ." gives "a b".
        if (c == ' ') {
            spaces += c;
            ++at;
            continue;
        }
        segment.text += spaces;
        spaces.clear();
        if (c == '[') {
            if (!scanCalculation(at, segment)) return false;
        } else if (!m_marker.empty() && startsWith(at, m_marker)) {
            if (segment.computed) {
                segment.text += m_marker;
                at += m_marker.size();
            } else if (!scanEscape(at, segment)) {
                return false;
            }
        } else {
            if (at == from && !segment.computed && c >= '0' && c <= '9') segment.number = true;
            segment.text += c;
            ++at;
        }
    }
    segment.end = at;
    return true;
}

// Reads one list, with `at` on its "(", and leaves `at` behind the ")". The limits are asked of
// the item the list is applied to, so this must run before the list itself becomes the current
// item.
bool PathParser::readArguments(size_t& at) {
    const int32_t least = integerAnswer(m_current.get(), property::kMinArguments, 0);
    const int32_t most = integerAnswer(m_current.get(), property::kMaxArguments, kAnyArgumentCount);
    MemHandle block;
    TokenBuffer out(block);
    size_t end = m_text.size();
    const Notation::TextError error =
        tokenizeMultiPart(m_scope, kindByte(ParameterKind::CalculationList), m_text, at + 1, end, ")", out);
    if (error.code != ErrorCode::None) return fail(error.code, error.start, error.end);
    if (end >= m_text.size() || m_text[end] != ')') return fail(path_error::kUnclosedArguments, end, end);
    const int count = parameterPartCount(block.bytes());
    // Without an available chain the limits are mere fallbacks, so the count goes unchecked. With
    // limits 1 and 2, a list of three parts fails, and the error span covers both parentheses.
    if (m_current && m_current->chainAvailable() && (count < least || (most != kAnyArgumentCount && count > most))) {
        const CountedString lowest = intToText(least);
        const CountedString highest = intToText(most);
        s_argumentCountMessage = least == 0 && most == 0 ? std::string(resourceText(kNoArgumentsText))
                                 : least == most ? fillMarks(resourceText(kArgumentsExactlyText), {lowest.view()})
                                                 : fillMarks(resourceText(kArgumentsBetweenText), {lowest, highest});
        return fail(path_error::kArgumentCount, at, end + 1);
    }
    append(std::make_unique<ArgumentSegmentItem>(block.bytes()));
    at = end + 1;
    return true;
}

// Hands the chain so far to the new item as its parent. An item that already has a parent replaces
// the current chain instead.
void PathParser::append(std::unique_ptr<NotationItem> item) {
    if (!item->parent()) item->setParent(std::move(m_current));
    m_current = std::move(item);
}

// The whole text must be one number that fits 32 bits: "12" passes, while "12a" and "99999999999"
// fail. A number also needs an item before it, so it cannot open a path that has no start.
bool PathParser::finishNumber(const Segment& segment) {
    int32_t number = 0;
    const char* first = segment.text.data();
    const char* last = first + segment.text.size();
    const auto [stop, error] = std::from_chars(first, last, number);
    if (!m_current || error != std::errc() || stop != last)
        return fail(path_error::kBadNumber, segment.start, segment.end);
    if (m_resolving) {
        if (auto member = askForMember(*m_current, m_scope, property::kMemberAt, Value::ofInt(number))) {
            member->setByNumber(true);
            m_current = std::move(member);
            return true;
        }
    }
    append(std::make_unique<NumberSegmentItem>(number));
    return true;
}

// Looks a name up below the current item. With no item yet, the name may itself be the root or the
// current object; for any other name an implicit root is put in front and the lookup goes on from
// there.
bool PathParser::finishName(const Segment& segment) {
    if (!m_current) {
        if (isProperty13Name(segment.text) && !segment.escaped) {
            m_current = std::make_unique<PropertyItem>(property::kCurrentObject);
            return true;
        }
        m_current = std::make_unique<RootItem>();
        if (isRootName(segment.text) && !segment.escaped) return true;
        m_current->setImplicit(true);
    }
    const bool dollar = segment.text.starts_with('$') && !segment.escaped;
    // m_segments already includes this segment, so 1 together with `last` means that it is the
    // entire path.
    if (m_options.oneSegmentNeedsProperty && segment.last && m_segments == 1 && !dollar)
        return fail(path_error::kNoPath, segment.start, segment.end);
    if (auto found = findMemberByName(m_current, m_scope, segment.text, {true, segment.escaped, true})) {
        m_current = std::move(found);
        return true;
    }
    if (dollar) return fail(path_error::kUnknownProperty, segment.start, segment.end);
    if (!m_unresolved) {
        m_unresolved = true;
        m_unresolvedStart = segment.start;
        m_unresolvedEnd = segment.end;
    }
    append(std::make_unique<NameSegmentItem>(segment.text));
    return true;
}

// Adds a segment behind a chain that cannot be read now. Plain names are accepted unchecked, but a
// "$" name must still be a known property.
bool PathParser::finishFree(const Segment& segment) {
    if (segment.text.starts_with('$') && !segment.escaped) {
        // Names that the segment before can be asked for; only the common ones follow a segment read as it stands.
        const int16_t code = m_current ? findPropertyByName(m_current->properties(), segment.text)
                                       : findCommonPropertyByName(segment.text);
        if (code == property::kNone) return fail(path_error::kUnknownProperty, segment.start, segment.end);
        append(std::make_unique<PropertyItem>(code));
        return true;
    }
    append(std::make_unique<NameSegmentItem>(segment.text));
    return true;
}

// The order matters: a number or a computed segment is settled before the empty test, which
// rejects the gap in "a..b" and the end of "a." when dots separate.
bool PathParser::finishSegment(const Segment& segment) {
    ++m_segments;
    if (segment.number) return finishNumber(segment);
    if (segment.computed) {
        append(std::make_unique<IndirectSegmentItem>(asBytes(segment.text)));
        return true;
    }
    if (segment.text.empty() && !segment.escaped) return fail(path_error::kNoPath, segment.start, segment.end);
    return m_resolving ? finishName(segment) : finishFree(segment);
}

// Walks from the last item to the first and counts those without a property code. One property
// that is not implicit is enough to make the text a path, whatever the count. Two unresolved names
// below an implicit property give 2, less than 3, and are refused.
bool PathParser::tooFewNames() const {
    if (!m_unresolved) return false;
    int names = 0;
    for (const NotationItem* item = m_current.get(); item; item = item->parent()) {
        if (item->propertyCode() == property::kNone) {
            ++names;
        } else if (!item->flags().implicit) {
            return false;
        }
    }
    return names < kLeastUnresolvedNames;
}

ParsedPath PathParser::run(size_t position) {
    size_t at = position;
    bool done = false;
    while (!done) {
        Segment segment;
        if (!scanSegment(at, segment)) break;
        at = segment.end;
        // A "(" straight after a separator, as in "name.(1)", applies to the item already there,
        // so no segment is added. Directly behind the start this does not hold, and the empty
        // segment becomes an error.
        const bool argumentsOnly = segment.arguments && m_current && m_current.get() != m_start &&
                                   segment.text.empty() && !segment.escaped && !segment.computed;
        if (!argumentsOnly && !finishSegment(segment)) break;
        // Lists may follow one another, as in "a(1)(2)"; each takes the item before it as its
        // parent. Behind the last one only spaces, a separator, a terminator or the end of the
        // text may come.
        while (segment.arguments && m_error.code == ErrorCode::None) {
            if (!readArguments(at)) break;
            const size_t afterList = at;
            while (at < m_text.size() && m_text[at] == ' ') ++at;
            segment.arguments = at < m_text.size() && m_text[at] == '(';
            if (segment.arguments) continue;
            if (at >= m_text.size() || isTerminator(at)) {
                segment.last = true;
            } else if (m_text[at] == settings().pathSeparator) {
                ++at;
            } else {
                fail(path_error::kTextAfterArguments, afterList, at);
            }
        }
        if (m_error.code != ErrorCode::None) break;
        // Decided afresh each time, so lookups can stop behind one segment and resume behind a
        // later one.
        m_resolving = m_current && m_current->chainCanBeRead();
        done = segment.last;
    }
    // Runs before tooFewNames, so a path that added nothing is reported over the whole rest of the
    // text.
    if (m_error.code == ErrorCode::None && (!m_current || m_current.get() == m_start))
        fail(path_error::kNoPath, position, m_text.size());
    if (m_error.code == ErrorCode::None && tooFewNames()) fail(path_error::kNoPath, m_unresolvedStart, m_unresolvedEnd);
    if (m_error.code != ErrorCode::None) return {nullptr, at, m_error};
    return {std::move(m_current), at, {}};
}

}  // namespace

ParsedPath parseNotationPath(std::unique_ptr<NotationItem> start, const ItemScope& scope, std::string_view text,
                             size_t position, ParseOptions options) {
    return PathParser(std::move(start), scope, text, options).run(position);
}

const std::string& argumentCountMessage() {
    return s_argumentCountMessage;
}

}  // namespace pardo::paths
