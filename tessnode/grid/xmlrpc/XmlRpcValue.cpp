/*
 * Gives checked access to the variant that holds a value. Accessors go through as(), which throws
 * for a wrong type and treats an invalid value as empty; the modifying ones thereby turn a new
 * value into an array or a struct, while the const ones leave it as it is.
 */
#include "tessnode/grid/xmlrpc/XmlRpcValue.h"

#include <fmt/format.h>

namespace XmlRpc {

bool XmlRpcValue::operator==(const XmlRpcValue& other) const {
    // The types must match too: the int 1 differs from the double 1.0.
    return m_value == other.m_value;
}

/// Peers know "binary" as the name of the three number types too.
const char* XmlRpcValue::getTypeName(Type type) {
    switch (type) {
        case Type::String: return "string";
        case Type::DateTime: return "datetime";
        case Type::Array: return "array";
        case Type::Struct: return "struct";
        default: return "binary";
    }
}

// Names the type that was asked for, not the one held; asking for an int gives "type error
// (binary)".
void XmlRpcValue::throwTypeError(Type expected) {
    if (expected == Type::Array) throw XmlRpcException("type error: expected an array");
    if (expected == Type::Struct) throw XmlRpcException("type error: expected a struct");
    throw XmlRpcException(fmt::format("type error ({})", getTypeName(expected)));
}

size_t XmlRpcValue::size() const {
    switch (getType()) {
        case Type::String: return as<std::string>().size();
        case Type::Binary: return as<Binary>().bytes.size();
        case Type::Array: return as<Array>().size();
        case Type::Struct: return as<Struct>().size();
        default: throw XmlRpcException("type error");
    }
}

void XmlRpcValue::setSize(size_t count) {
    auto& elements = as<Array>();
    // Never shrinks. New elements are invalid, and growing may move the old ones, so earlier
    // references to elements may dangle.
    if (elements.size() < count) elements.resize(count);
}

XmlRpcValue& XmlRpcValue::operator[](size_t index) {
    setSize(index + 1);
    return as<Array>()[index];
}

const XmlRpcValue& XmlRpcValue::operator[](size_t index) const {
    // Checked first because size() also accepts strings, binaries and structs.
    if (getType() != Type::Array) throwTypeError(Type::Array);
    if (index >= size()) throw XmlRpcException("range error: array index too large");
    return as<Array>()[index];
}

bool XmlRpcValue::hasMember(std::string_view name) const {
    return getType() == Type::Struct && as<Struct>().contains(name);
}

void XmlRpcValue::assertElement(std::string_view name) const {
    if (hasMember(name)) return;
    std::vector<std::string_view> names;
    // An invalid value reads as an empty struct here, so the list in the message is then empty.
    for (const auto& member : as<Struct>()) names.push_back(member.first);
    throw XmlRpcException(
        fmt::format("Struct Error: Invalid element name '{}'. Must be one of '{}'.", name, fmt::join(names, ", ")));
}

XmlRpcValue& XmlRpcValue::operator[](std::string_view name) {
    return as<Struct>()[std::string(name)];
}

const XmlRpcValue& XmlRpcValue::operator[](std::string_view name) const {
    // Static, so that the returned reference stays good after the call.
    static const XmlRpcValue kMissing;
    const auto& members = as<Struct>();
    const auto found = members.find(name);
    return found == members.end() ? kMissing : found->second;
}

}  // namespace XmlRpc
