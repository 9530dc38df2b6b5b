// How an XmlRpcValue is read from its text.

#include <algorithm>
#include <charconv>

#include "kesbase/foundation/text/Numbers.h"
#include "kesbase/foundation/util/crypto/Base64.h"
#include "platform/Ascii.h"
#include "tessnode/grid/xmlrpc/XmlRpcUtil.h"
#include "tessnode/grid/xmlrpc/XmlRpcValue.h"

namespace XmlRpc {
namespace {

// Whatever reads a value answers an invalid one when it cannot.

/// A number may be followed by anything, but it has to be there.
bool startsWithNumber(std::string_view text) {
    text = platform::ascii::trim(text);
    if (text.starts_with('+') || text.starts_with('-')) text.remove_prefix(1);
    // Lets "-.5" through, while "." and "inf" fail for want of a digit.
    if (text.starts_with('.')) text.remove_prefix(1);
    return !text.empty() && platform::ascii::isDigit(text.front());
}

/// The whole text is the number, and it fits 32 bits.
XmlRpcValue intFromXml(std::string_view text) {
    text = platform::ascii::trim(text);
    // std::from_chars() takes no plus sign. It is removed just before a digit, or else "+-5" would
    // pass as -5.
    if (text.starts_with('+') && text.size() > 1 && platform::ascii::isDigit(text[1])) text.remove_prefix(1);
    int32_t number = 0;
    const auto [end, error] = std::from_chars(text.begin(), text.end(), number);
    return error == std::errc{} && end == text.end() ? XmlRpcValue(number) : XmlRpcValue();
}

// Text that is no int gives an invalid number, which equals neither 0 nor 1, so "true" is refused
// just as "2" is.
XmlRpcValue boolFromXml(std::string_view text) {
    const XmlRpcValue number = intFromXml(text);
    return number == 0 || number == 1 ? XmlRpcValue(number == 1) : XmlRpcValue();
}

XmlRpcValue doubleFromXml(std::string_view text) {
    if (startsWithNumber(text)) return kes::leadingDouble(text);
    double infinityOrNan = 0;
    text = platform::ascii::trim(text);
    // Without a leading digit, what std::from_chars() can still read is an infinity or a NaN, such
    // as "-inf". Text behind it is ignored, as it is behind a number.
    const bool isRead = std::from_chars(text.begin(), text.end(), infinityOrNan).ec == std::errc{};
    return isRead ? XmlRpcValue(infinityOrNan) : XmlRpcValue();
}

XmlRpcValue stringFromXml(std::string_view text) {
    return XmlRpcUtil::xmlDecode(text);
}

XmlRpcValue timeFromXml(std::string_view text) {
    constexpr size_t kYearDigits = 4;
    // Each call consumes its separator and digits from the front of `text`, so the order of the
    // calls below is the order of the fields. "19980717T14:08:55" gives 1998, 7, 17, 14, 8 and 55;
    // whatever follows the seconds is ignored.
    const auto take = [&text](std::string_view separator, int& field, size_t maxDigits = 2) {
        if (!text.starts_with(separator)) return false;
        text = platform::ascii::trim(text.substr(separator.size()));
        const std::string_view digits = text.substr(0, maxDigits);
        const auto [end, error] = std::from_chars(digits.begin(), digits.end(), field);
        text.remove_prefix(end - digits.begin());
        return error == std::errc{};
    };
    XmlRpcValue::DateTime time{};
    const bool isComplete = take("", time.year, kYearDigits) && take("", time.month) && take("", time.day) &&
                            take("T", time.hour) && take(":", time.minute) && take(":", time.second);
    return isComplete ? XmlRpcValue(time) : XmlRpcValue();
}

/// Skips what is foreign to Base64, and keeps the whole groups up to the padding or the end.
XmlRpcValue binaryFromXml(std::string_view text) {
    constexpr size_t kGroupLength = 4;
    const size_t padding = text.find('=');
    std::string groups(text.substr(0, padding));
    std::erase_if(groups, [](char c) { return !platform::ascii::isLetterOrDigit(c) && c != '+' && c != '/'; });
    const size_t rest = groups.size() % kGroupLength;
    // A single left-over character holds 6 bits, less than a byte, so it is dropped even before
    // padding.
    const bool endsInPaddedGroup = padding != std::string_view::npos && rest > 1;
    // With padding, "QUJD RA==" has become "QUJDRA" with a rest of 2, and is filled up to
    // "QUJDRA==". Without padding the rest is cut off, leaving "QUJD".
    groups.resize(groups.size() - rest + (endsInPaddedGroup ? kGroupLength : 0), '=');
    // If decoding yields nothing, the result is an empty binary, which is still a valid value.
    return XmlRpcValue::Binary{kes::fromBase64(groups).value_or("")};
}

struct ScalarElement {
    std::string_view tag;
    XmlRpcValue (*fromXml)(std::string_view text);
};

// The empty tag stands for text directly inside <value>, which is a string. Tags are compared
// whole, so one with attributes matches no entry.
constexpr ScalarElement kScalarElements[] = {
    {"", stringFromXml},         {"<string>", stringFromXml},         {"<i4>", intFromXml},
    {"<int>", intFromXml},       {"<boolean>", boolFromXml},          {"<double>", doubleFromXml},
    {"<base64>", binaryFromXml}, {"<dateTime.iso8601>", timeFromXml},
};

/// Reads one value with all that is in it. It only moves forward, so the time is linear whatever the text.
class ValueReader {
public:
    ValueReader(std::string_view xml, size_t offset) : m_xml(xml), m_offset(offset) {}

    size_t offset() const { return m_offset; }

    XmlRpcValue readValue(int depth) {
        if (!skip("<value>")) return {};
        XmlRpcValue value = readContent(depth);
        // Searches ahead instead of expecting the tag right here, because the readers of the
        // content stop before their own end tags, such as "</string>" or "</data></array>".
        if (!XmlRpcUtil::findTag("</value>", m_xml, m_offset)) value.clear();
        return value;
    }

private:
    bool skip(std::string_view tag) { return XmlRpcUtil::nextTagIs(tag, m_xml, m_offset); }

    bool isAt(std::string_view tag) const {
        size_t ahead = m_offset;
        return XmlRpcUtil::nextTagIs(tag, m_xml, ahead);
    }

    /// Up to the next tag.
    std::string_view readText() {
        // Without a further tag the text runs to the end of the XML; min() turns the failed search
        // into that position.
        const size_t start = std::exchange(m_offset, std::min(m_xml.find('<', m_offset), m_xml.size()));
        return m_xml.substr(start, m_offset - start);
    }

    XmlRpcValue readContent(int depth) {
        // getNextTag() would take the "</value>" of an empty element for an unknown type and move
        // past it. Checked beforehand, "<value></value>" reads as an empty string.
        const std::string_view tag = isAt("</value>") ? "" : XmlRpcUtil::getNextTag(m_xml, m_offset);
        for (const ScalarElement& element : kScalarElements) {
            if (tag == element.tag) return element.fromXml(readText());
        }
        if (tag != "<array>" && tag != "<struct>") return {};
        // Bounds the recursion, and so the use of the stack. The outermost value has depth 0, so
        // 64 containers may be open and the 65th throws; a scalar inside the 64th is still read.
        if (depth == XmlRpcValue::kMaxNesting) throw XmlRpcException("range error: values are nested too deeply");
        return tag == "<array>" ? arrayFromXml(depth + 1) : structFromXml(depth + 1);
    }

    XmlRpcValue arrayFromXml(int depth) {
        if (!skip("<data>")) return {};
        XmlRpcValue::Array elements;
        while (isAt("<value>")) {
            // One unreadable element makes the whole array invalid, and through it every container
            // around it.
            if (!elements.emplace_back(readValue(depth)).valid()) return {};
        }
        return elements;
    }

    XmlRpcValue structFromXml(int depth) {
        XmlRpcValue::Struct members;
        while (skip("<member>")) {
            // parseTag() searches anywhere ahead, so without this check a member lacking a name
            // would take that of a later one.
            if (!isAt("<name>")) return {};
            const std::string_view name = XmlRpcUtil::parseTag("<name>", m_xml, m_offset);
            XmlRpcValue value = readValue(depth);
            if (!value.valid()) return {};
            // With duplicate names the first member stays, as emplace() does not overwrite.
            members.emplace(name, std::move(value));
            // The end tag may be absent; the loop goes on with the next "<member>" either way.
            skip("</member>");
        }
        return members;
    }

    std::string_view m_xml;
    size_t m_offset;
};

}  // namespace

bool XmlRpcValue::fromXml(std::string_view xml, size_t& offset) {
    // `xml` must not view a string held by this value, as that is destroyed here. Clearing first
    // also leaves the value invalid if the reader throws.
    clear();
    ValueReader reader(xml, offset);
    *this = reader.readValue(0);
    // The reader may have advanced before it failed, so its position is handed on after success
    // alone.
    if (valid()) offset = reader.offset();
    return valid();
}

}  // namespace XmlRpc
