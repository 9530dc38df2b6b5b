#include "tessnode/components/ComponentCatalog.h"

#include "tessnode/components/database/CDBLookupComponent.h"
#include "tessnode/components/database/CDBRelated.h"
#include "tessnode/components/database/CDBSinkComponent.h"
#include "tessnode/components/database/CDBSourceComponent.h"
#include "tessnode/components/database/CDBStagingComponent.h"
#include "tessnode/components/database/CSyncComponent.h"
#include "tessnode/components/rows/CCharMapper.h"
#include "tessnode/components/rows/CDataMapper.h"
#include "tessnode/components/rows/CLookupComponent.h"
#include "tessnode/components/script/CJSCalculator.h"
#include "tessnode/components/script/CJSComponent.h"
#include "tessnode/components/text/CTextComponent.h"
#include "tessnode/components/xml/CXMLSQL.h"
#include "tessnode/components/xml/CXSLTComponent.h"

namespace QRNClasses {
namespace {

struct Kind {
    const char* name;
    std::unique_ptr<CComponent> (*create)();
    const char* flavor = nullptr;  ///< null for any
};

template <class Component>
std::unique_ptr<CComponent> make() {
    return std::make_unique<Component>();
}

std::unique_ptr<CComponent> scripted(const char* scriptFile) {
    return std::make_unique<CJSComponent>(scriptFile);
}

/// The first row that fits decides.
constexpr Kind kKinds[] = {
    {"DBDATAPROVIDER", make<CDBSourceComponent>},
    {"DBDATASINK", make<CSyncComponent>, "sync"},
    {"DBDATASINK", make<CDBSinkComponent>},
    {"DBSTAGING", make<CDBStagingComponent>},
    {"DBLOOKUP", make<CDBLookupComponent>},
    {"DBRELATED", make<CDBRelated>},
    {"DBRELATEDPROVIDER", make<CDBRelated>},  // its name in the list of components
    {"DATACALCULATOR", make<CJSCalculator>},
    {"EXECUTOR", [] { return scripted("Executor.js"); }},
    {"DATASPLITTER", [] { return scripted("Splitter.js"); }},
    {"DATATRANSPOSER", [] { return scripted("Transposer.js"); }},
    {"DATAMAPPER", make<CDataMapper>},
    {"DATALOOKUP", make<CLookupComponent>},
    {"CHARMAPPER", make<CCharMapper>},
    {"TEXTDATAPROVIDER", make<CTextComponent>},
    {"TEXTDATASINK", make<CTextComponent>},
    {"FFDATAPROVIDER", make<CTextComponent>},
    {"FFDATASINK", make<CTextComponent>},
    {"XMLSQL", make<CXMLSQL>},
    {"XMLXSLT", make<CXSLTComponent>},
};

}  // namespace

std::unique_ptr<CComponent> createComponent(const KesString& kind, const KesString& flavor) {
    for (const Kind& known : kKinds) {
        if (kind == known.name && (!known.flavor || flavor == known.flavor)) return known.create();
    }
    return nullptr;
}

}  // namespace QRNClasses
