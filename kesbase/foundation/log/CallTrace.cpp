#include "kesbase/foundation/log/CallTrace.h"

#include <exception>
#include <string>
#include <string_view>

#include "kesbase/foundation/log/CKesLog.h"

namespace kes {
namespace {

/// "Class::operation" from a signature such as "virtual bool space::Class::operation(int) const".
std::string_view qualifiedName(std::string_view signature) {
    constexpr std::string_view kScope = "::";
    std::string_view name = signature.substr(0, signature.find('('));
    name.remove_prefix(name.find_last_of(" *&") + 1);
    while (name.find(kScope) != name.rfind(kScope)) name.remove_prefix(name.find(kScope) + kScope.size());
    return name;
}

}  // namespace

void CallTrace::writeEntry(const LogSite& site, const char* signature, const char* format,
                           std::initializer_list<CKesVariant> arguments) {
    globalLog().message(site, std::string(qualifiedName(signature)) + '(' + format + ')', arguments);
    m_signature = signature;
    m_site = site;
    m_exceptionsAtEntry = std::uncaught_exceptions();
}

void CallTrace::leave() noexcept {
    if (std::uncaught_exceptions() == m_exceptionsAtEntry)
        globalLog().message(m_site, "%s() - exit", {qualifiedName(m_signature)});
}

}  // namespace kes
