#include "kesbase/parse/xml/Stylesheet.h"

#include <cstring>
#include <functional>
#include <sstream>
#include <xalanc/XSLT/StylesheetRoot.hpp>
#include <xalanc/XalanDOM/XalanDocument.hpp>
#include <xalanc/XalanTransformer/XalanCompiledStylesheet.hpp>
#include <xalanc/XalanTransformer/XalanDocumentBuilder.hpp>
#include <xalanc/XalanTransformer/XalanTransformer.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>

#include "kesbase/foundation/log/Log.h"
#include "kesbase/parse/xml/XmlDocument.h"
#include "kesbase/parse/xml/XmlLibrary.h"
#include "kesbase/parse/xml/XmlReader.h"
#include "kesbase/transport/file/CKesFile.h"

namespace QRNClasses {
namespace {

using xalanc::XalanDocumentBuilder;
using xalanc::XalanTransformer;

}  // namespace

/// The library's side of a stylesheet. The library's own parser is never given a text: ours builds the trees.
class Stylesheet::Processor {
public:
    explicit Processor(const kes::XmlSource& source) {
        m_transformer.setWarningStream(nullptr);
        m_transformer.setXMLEntityResolver(&m_entities);
        const Tree tree = read(source);
        run([&] { return m_transformer.compileStylesheet(xalanc::XSLTInputSource(tree->getDocument()), m_compiled); });
    }

    std::string apply(const kes::XmlSource& document) {
        const Tree tree = read(document);
        std::ostringstream output;
        run([&] { return m_transformer.transform(*tree, m_compiled, xalanc::XSLTResultTarget(output)); });
        return std::move(output).str();
    }

    KesString outputEncoding() const {
        xalanc::XalanDOMString name;
        m_compiled->getStylesheetRoot()->getOutputEncoding(name);
        return name.empty() ? KesString("UTF-8") : KesString(name.c_str());
    }

private:
    using Tree = std::unique_ptr<XalanDocumentBuilder, std::function<void(XalanDocumentBuilder*)>>;

    Tree read(const kes::XmlSource& source) {
        Tree tree(m_transformer.createDocumentBuilder(),
                  [this](XalanDocumentBuilder* done) { m_transformer.destroyDocumentBuilder(done); });
        kes::readXml(source.bytes, source.encoding, {*tree->getContentHandler(), tree->getLexicalHandler(), true});
        return tree;
    }

    /// The library reports most failures by a status, and the rest by exceptions that say nothing.
    void run(const std::function<int()>& call) {
        int status = 0;
        try {
            status = call();
        } catch (...) {
            throw kes::XmlError(KES_LOG_ERROR("Unspecified XSLT Error").toUtf8());
        }
        if (status != 0) throw kes::XmlError(m_transformer.getLastError());
    }

    /// Documents that a stylesheet reads itself (`document()`, includes) are fetched by us, local or remote as CKesFile
    /// reads them, and checked by our reader, which bounds nesting and entity expansion, before the library parses
    /// them. The external entities and DTDs that they name are read as empty, so that no file or URL is read behind
    /// the stylesheet's back. The library asks for such a document itself without a place in a document being read.
    class NoExternalEntities final : public xercesc::XMLEntityResolver {
    public:
        xercesc::InputSource* resolveEntity(xercesc::XMLResourceIdentifier* resource) override {
            if (!resource->getLocator()) return checkedDocument(resource->getSystemId());
            return new xercesc::MemBufInputSource(nullptr, 0, resource->getSystemId());
        }

    private:
        /// Throws when the document cannot be read or is refused; the library then takes it for missing.
        static xercesc::InputSource* checkedDocument(const XMLCh* systemId) {
            KesString content;
            CKesFile(KesString(systemId)).fileToString(content);
            const std::string_view bytes = content.bytes();
            xercesc::DefaultHandler nothing;
            kes::readXml(bytes, {}, {nothing});
            auto* copy = new XMLByte[bytes.size()];
            std::memcpy(copy, bytes.data(), bytes.size());
            return new xercesc::MemBufInputSource(copy, bytes.size(), systemId, true);
        }
    };

    NoExternalEntities m_entities;
    XalanTransformer m_transformer;
    const xalanc::XalanCompiledStylesheet* m_compiled = nullptr;  ///< the transformer's
};

Stylesheet::Stylesheet(const kes::XmlSource& source) {
    kes::ensureXsltInit();
    m_processor = std::make_unique<Processor>(source);
}

Stylesheet::~Stylesheet() = default;

std::string Stylesheet::apply(const kes::XmlSource& document) {
    return m_processor->apply(document);
}

KesString Stylesheet::outputEncoding() const {
    return m_processor->outputEncoding();
}

}  // namespace QRNClasses
