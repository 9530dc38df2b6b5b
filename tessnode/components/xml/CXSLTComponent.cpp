#include "tessnode/components/xml/CXSLTComponent.h"

#include <utility>

#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/Masking.h"
#include "kesbase/parse/xml/XmlDocument.h"

namespace QRNClasses {

CXSLTComponent::CXSLTComponent() {
    declareOption("Source");
    declareOption("XSLTScript");
    declareOption("Flavor", "provide");
}

bool CXSLTComponent::prepare() {
    if (isDestination()) return fail(KES_LOG_ERROR("An XSLT component is a SOURCE or a TRANSFORM."));
    if (!(isSource() ? checkPorts(0, kAnyNumber, 1, 1) : checkPorts(1, 1, 1, 1))) return false;
    if (isSource()) {
        if (getOption("Source").isEmpty()) return fail(KES_LOG_ERROR("XML source missing."));
        m_source = load(getOption("Source"));
        if (!m_source) return false;
    }
    if (getOption("XSLTScript").isEmpty()) return fail(KES_LOG_ERROR("XSLT content missing."));
    const auto script = load(getOption("XSLTScript"));
    if (!script) return false;
    KES_TRACE(4, "XSLT        : %s", kes::maskSecretsUtf8(script->bytes));
    try {
        m_stylesheet.emplace(*script);
    } catch (const kes::XmlError& error) {
        return fail(KES_LOG_ERROR("Cannot compile the stylesheet. %s", KesString::fromUtf8(error.what())));
    }
    return true;
}

bool CXSLTComponent::step() {
    if (isTransform()) {
        return transformBlock(
            [this](CKesTableView& input, CKesMemTable& output) { return transformColumn(input, output); });
    }
    const auto document = std::exchange(m_source, std::nullopt);
    return document && produceBlock([&](CKesMemTable& output) {
               startResultColumn(output);
               return transformInto(output, 0, *document);
           });
}

/// The cells hold the output's bytes as they are, and the column says what they mean.
void CXSLTComponent::startResultColumn(CKesMemTable& output) const {
    output.attachColumn(0, std::make_unique<CKesTableColumn>());
    output.setPhysEncoding(0, m_stylesheet->outputEncoding());
}

bool CXSLTComponent::transformColumn(CKesTableView& input, CKesMemTable& output) {
    if (input.getColumnCount() == 0) return fail(KES_LOG_ERROR("The input port needs a column for the documents."));
    output.assign(&input);
    startResultColumn(output);
    output.setColPhysName(0, input.getColPhysName(0));
    output.setColLogName(0, input.getColLogName(0));
    for (size_t row = 0; row < input.getRowCount(); ++row) {
        const auto document = load(input.getKesStringValue(0, row));
        if (!document || isCancelled() || !transformInto(output, row, *document)) return false;
    }
    return true;
}

bool CXSLTComponent::transformInto(CKesMemTable& output, size_t row, const kes::XmlSource& document) {
    KES_TRACE(4, "XML Source  : %s", kes::maskSecretsUtf8(document.bytes));
    try {
        const std::string result = m_stylesheet->apply(document);
        KES_TRACE(4, "XSLT Result : %s", kes::maskSecretsUtf8(result));
        if (result.find('\0') != std::string::npos) {
            return fail(KES_LOG_ERROR("A cell cannot hold the zero bytes of this output encoding; ask for UTF-8."));
        }
        output.setValue(0, row, "");  // An empty result is not null.
        output.setValue(0, row, result.data(), result.size());
    } catch (const kes::XmlError& error) {
        return fail(KesString::fromUtf8(error.what()));
    }
    return true;
}

std::optional<kes::XmlSource> CXSLTComponent::load(const KesString& textOrName) {
    try {
        return kes::XmlSource::fromTextOrFile(textOrName, "<?xml");
    } catch (const kes::Exception& error) {
        fail(KES_LOG_ERROR("Error reading file '%s'. %s", kes::maskSecrets(textOrName), error.text()));
        return std::nullopt;
    }
}

}  // namespace QRNClasses
