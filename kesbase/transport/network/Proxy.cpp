#include "kesbase/transport/network/Proxy.h"

#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/options/CKesINIFile.h"
#include "kesbase/foundation/text/Masking.h"
#include "platform/Ascii.h"
#include "platform/Environment.h"

namespace kes {
namespace {

constexpr std::string_view kUseEnvironment = "explorer";

std::optional<std::string> environmentProxy(std::string_view url) {
    const std::string own = platform::ascii::lower(url.substr(0, url.find("://"))) + "_proxy";
    for (const std::string& name :
         {own, platform::ascii::upper(own), std::string("all_proxy"), std::string("ALL_PROXY")}) {
        // Under a web server, any client can set this one with a request header.
        if (name == "HTTP_PROXY") continue;
        if (std::string value = platform::environmentVariable(name); !value.empty()) {
            KES_TRACE(3, "IE proxy: %s", maskSecretsUtf8(value));
            return value;
        }
    }
    KES_TRACE(3, "No IE proxy found");
    return std::nullopt;
}

}  // namespace

std::optional<std::string> configuredProxy(const std::string& protocol, std::string_view url) {
    KesString setting;
    CKesINIFile().read("network", KesString::fromUtf8(protocol.empty() ? "proxy" : protocol + "_proxy"), "", setting);
    const std::string value = setting.toUtf8();
    if (value.empty()) {
        KES_TRACE(3, "Not using %s proxy", protocol);
        return std::nullopt;
    }
    if (value == kUseEnvironment) {
        KES_TRACE(3, "Using IE %s proxy settings", protocol);
        return environmentProxy(url);
    }
    KES_TRACE(3, "Using %s proxy %s", protocol, maskSecretsUtf8(value));
    return value;
}

}  // namespace kes
