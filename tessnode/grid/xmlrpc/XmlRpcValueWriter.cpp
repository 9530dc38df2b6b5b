// How an XmlRpcValue is written as text.

#include <fmt/printf.h>

#include <ostream>

#include "kesbase/foundation/util/crypto/Base64.h"
#include "tessnode/grid/xmlrpc/XmlRpcUtil.h"
#include "tessnode/grid/xmlrpc/XmlRpcValue.h"

namespace XmlRpc {
namespace {

// 54 bytes are 18 groups of three, so a full line becomes 72 base64 characters without padding,
// and the lines together still read as one encoding.
constexpr size_t kBytesPerBase64Line = 54;

// One format serves the whole process. It is handed out by reference so that setDoubleFormat can
// replace it for later calls of toXml.
std::string& doubleFormat() {
    static std::string format = "%f";
    return format;
}

// Month to second are filled with zeros to two digits: 7 March 2026, 9:05:00 becomes
// "20260307T09:05:00".
std::string textOf(const XmlRpcValue::DateTime& time) {
    return fmt::format("{:4}{:02}{:02}T{:02}:{:02}:{:02}", time.year, time.month, time.day, time.hour, time.minute,
                       time.second);
}

/// Every full line ends with a line feed, even the last.
std::string textOf(const XmlRpcValue::Binary& binary) {
    std::string text;
    for (size_t start = 0; start < binary.bytes.size(); start += kBytesPerBase64Line) {
        const std::string_view line = std::string_view(binary.bytes).substr(start, kBytesPerBase64Line);
        text += kes::toBase64(line, kes::Base64Form::Unbroken);
        // 60 bytes give 72 characters, a line feed and 8 characters more; empty data gives an
        // empty text.
        if (line.size() == kBytesPerBase64Line) text += '\n';
    }
    return text;
}

/// Appends what stands between <value> and </value>.
class ContentWriter {
public:
    explicit ContentWriter(std::string& xml) : m_xml(xml) {}

    void operator()(std::monostate /*nothing*/) const {}
    void operator()(bool value) const { element("boolean", value ? "1" : "0"); }
    void operator()(int32_t value) const { element("i4", fmt::format_int(value).c_str()); }
    // The format is applied at run time, so it must suit exactly one double. With "%f", 1.5
    // becomes "1.500000".
    void operator()(double value) const { element("double", fmt::sprintf(doubleFormat(), value)); }
    // Text stands in <value> without a type element, which XML-RPC reads as a string.
    void operator()(const std::string& text) const { m_xml += XmlRpcUtil::xmlEncode(text); }
    void operator()(const XmlRpcValue::DateTime& time) const { element("dateTime.iso8601", textOf(time)); }
    void operator()(const XmlRpcValue::Binary& binary) const { element("base64", textOf(binary)); }

    void operator()(const XmlRpcValue::Array& elements) const {
        m_xml += "<array><data>";
        // Nested values append to the same string through appendXml, so no text is built per
        // level.
        for (const XmlRpcValue& value : elements) value.appendXml(m_xml);
        m_xml += "</data></array>";
    }

    void operator()(const XmlRpcValue::Struct& members) const {
        m_xml += "<struct>";
        for (const auto& [name, value] : members) {
            m_xml += "<member>";
            element("name", XmlRpcUtil::xmlEncode(name));
            value.appendXml(m_xml);
            m_xml += "</member>";
        }
        m_xml += "</struct>";
    }

private:
    // Writes the content as it stands; callers must encode whatever may hold markup, as the
    // struct's names are.
    void element(std::string_view name, std::string_view content) const {
        m_xml.append("<").append(name).append(">").append(content).append("</").append(name).append(">");
    }

    std::string& m_xml;
};

/// Writes the form for diagnostics.
class StreamWriter {
public:
    explicit StreamWriter(std::ostream& stream) : m_stream(stream) {}

    void operator()(std::monostate /*nothing*/) const {}
    // Takes bool, int32_t, double and std::string. Doubles follow the stream's own settings here,
    // not doubleFormat.
    void operator()(const auto& numberOrText) const { m_stream << numberOrText; }
    void operator()(const XmlRpcValue::DateTime& time) const { m_stream << textOf(time); }
    void operator()(const XmlRpcValue::Binary& binary) const { m_stream << textOf(binary); }

    void operator()(const XmlRpcValue::Array& elements) const {
        const char* separator = "";
        m_stream << '{';
        // The exchange gives "" for the first element and "," from then on: {1,2,3}.
        for (const XmlRpcValue& value : elements) m_stream << std::exchange(separator, ",") << value;
        m_stream << '}';
    }

    void operator()(const XmlRpcValue::Struct& members) const {
        const char* separator = "";
        m_stream << '[';
        for (const auto& [name, value] : members) m_stream << std::exchange(separator, ",") << name << ':' << value;
        m_stream << ']';
    }

private:
    std::ostream& m_stream;
};

}  // namespace

std::string XmlRpcValue::toXml() const {
    std::string xml;
    appendXml(xml);
    return xml;
}

void XmlRpcValue::appendXml(std::string& xml) const {
    // An invalid value adds nothing, not even the tags, so toXml returns an empty string for it.
    if (!valid()) return;
    xml += "<value>";
    std::visit(ContentWriter(xml), m_value);
    xml += "</value>";
}

std::ostream& XmlRpcValue::write(std::ostream& stream) const {
    std::visit(StreamWriter(stream), m_value);
    return stream;
}

const std::string& XmlRpcValue::getDoubleFormat() {
    return doubleFormat();
}

// Copies the characters, so the caller's buffer may go afterwards; the pointer must not be null.
void XmlRpcValue::setDoubleFormat(const char* format) {
    doubleFormat() = format;
}

}  // namespace XmlRpc
