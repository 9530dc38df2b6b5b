// The XML parser and the XSLT processor are shared by every module of a process, and modules are never unloaded:
// both start on first use and end once, with the process.
#include <unicode/uclean.h>

#include <mutex>
#include <xalanc/XalanTransformer/XalanTransformer.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include "kesbase/parse/xml/XmlLibrary.h"
#include "kesbase/parse/xml/XmlReader.h"

namespace kes {
namespace {

/// Made before anything else of the class library, it ends after all of it and after every module loaded later, so
/// after the last user of the libraries: the processor first, then the parser below it, then the ICU data that both
/// and the class library use.
class XmlLibraries {
public:
    XmlLibraries() = default;
    XmlLibraries(const XmlLibraries&) = delete;
    XmlLibraries& operator=(const XmlLibraries&) = delete;

    ~XmlLibraries() {
        if (m_xsltStarted) xalanc::XalanTransformer::terminate();
        if (!m_xmlStarted) return;
        xercesc::XMLPlatformUtils::Terminate();
        u_cleanup();
    }

    void startXml() {
        std::call_once(m_xml, [this] {
            xercesc::XMLPlatformUtils::Initialize();
            m_xmlStarted = true;
        });
    }

    void startXslt() {
        startXml();
        std::call_once(m_xslt, [this] {
            xalanc::XalanTransformer::initialize();
            m_xsltStarted = true;
        });
    }

private:
    std::once_flag m_xml;
    std::once_flag m_xslt;
    bool m_xmlStarted = false;
    bool m_xsltStarted = false;
};

constexpr int kFirstOfTheLibrary = 101;  // the earliest priority open to programs
__attribute__((init_priority(kFirstOfTheLibrary))) XmlLibraries g_libraries;

}  // namespace

void startXmlLibrary() {
    g_libraries.startXml();
}

void ensureXsltInit() {
    g_libraries.startXslt();
}

}  // namespace kes
