#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "tessnode/engine/model/CInterface.h"
#include "tessnode/engine/project/CProject.h"

namespace kes {
struct XmlElement;
}

namespace QRNClasses {

class ConfigElement;

/// Makes the component for an INSTANCE's COMPONENT and FLAVOR; null for a kind that it does not know.
using ComponentFactory = std::function<std::unique_ptr<CComponent>(const KesString& kind, const KesString& flavor)>;

/// Builds a project from its XML configuration, which docs/projects.md describes. What was built before a failure stays
/// in the project. A reader is for one thread, and must not outlive the projects that it has filled.
class TESS_API CProjectConfigXML final : public CInterface {
public:
    explicit CProjectConfigXML(ComponentFactory factory);

    /// False when the file cannot be read; otherwise as parse().
    bool loadFile(CProject* project, const KesString& path);
    /// Takes the document's bytes as a file would hold them. True, or it throws KesException with what is wrong.
    bool parse(CProject* project, std::string_view document);

private:
    /// What the elements around an element have settled for it. A handler changes it for the element's children.
    struct Scope {
        CProject* project;
        CInterface* current;  ///< the object that is being configured
        KesString parameter;  ///< the NAME of the nearest PARAMETER
        bool isInParameter = false;
    };

    bool buildNode(const kes::XmlElement& node, Scope scope);
    bool complete(const ConfigElement& element, const Scope& scope);
    bool rejectCycle();
    bool reject(const KesString& loggedText);
    bool rejectFor(const CInterface& object);

    bool onProject(const ConfigElement& element, Scope& scope);
    bool onInstance(const ConfigElement& element, Scope& scope);
    bool onPort(const ConfigElement& element, Scope& scope);
    bool onConnection(const ConfigElement& element, Scope& scope);
    bool onParameter(const ConfigElement& element, Scope& scope);
    bool onTableRow(const ConfigElement& element, Scope& scope);
    bool onAttribute(const ConfigElement& element, Scope& scope);
    bool onMap(const ConfigElement& element, Scope& scope);
    bool onRule(const ConfigElement& element, Scope& scope);
    bool onColumn(const ConfigElement& element, Scope& scope);

    ComponentFactory m_factory;
    std::map<KesString, CComponent*> m_portOwners;                         ///< by the port's ID
    std::vector<std::pair<const CComponent*, const CComponent*>> m_feeds;  ///< (source, target) of each connection
};

}  // namespace QRNClasses
