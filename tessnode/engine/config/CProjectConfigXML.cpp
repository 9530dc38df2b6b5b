#include "tessnode/engine/config/CProjectConfigXML.h"

#include <algorithm>
#include <set>
#include <system_error>

#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/LetterCase.h"
#include "kesbase/foundation/text/Numbers.h"
#include "kesbase/parse/xml/XmlDocument.h"
#include "platform/Ascii.h"
#include "platform/File.h"
#include "platform/Path.h"
#include "tessnode/engine/config/ConfigElement.h"

namespace QRNClasses {
namespace {

constexpr int32_t kProjectFileCode = 123;

kes::XmlElement readDocument(std::string_view document) {
    if (platform::ascii::trim(document).empty()) KES_THROW_CODE(kProjectFileCode, "Invalid project file format.");
    try {
        return kes::parseXml(document);
    } catch (const kes::XmlError& error) {
        KES_THROW("XML DOM parser error. %s", KesString::fromUtf8(error.what()));
    }
}

size_t columnNumber(const KesString& text) {
    return std::max<int64_t>(kes::leadingInteger(text.toUtf8()), 0);
}

using Feed = std::pair<const CComponent*, const CComponent*>;

/// A component on a cycle of connections, or null when there is none. It takes away the components that nothing
/// feeds, again and again; each of those that remain is fed by another that remains, so going back from one of them
/// comes round to a component on a cycle.
const CComponent* findCycle(const std::vector<Feed>& feeds) {
    std::map<const CComponent*, size_t> feedsLeft;
    std::multimap<const CComponent*, const CComponent*> targets;
    for (const auto& [source, target] : feeds) {
        feedsLeft[source];
        ++feedsLeft[target];
        targets.emplace(source, target);
    }
    std::vector<const CComponent*> unfed;
    for (const auto& [component, count] : feedsLeft) {
        if (count == 0) unfed.push_back(component);
    }
    while (!unfed.empty()) {
        const CComponent* component = unfed.back();
        unfed.pop_back();
        feedsLeft.erase(component);
        for (auto [target, end] = targets.equal_range(component); target != end; ++target) {
            if (--feedsLeft[target->second] == 0) unfed.push_back(target->second);
        }
    }
    if (feedsLeft.empty()) return nullptr;

    std::set<const CComponent*> visited;
    const CComponent* component = feedsLeft.begin()->first;
    while (visited.insert(component).second) {
        const auto source = std::find_if(feeds.begin(), feeds.end(), [&](const Feed& feed) {
            return feed.second == component && feedsLeft.contains(feed.first);
        });
        component = source->first;
    }
    return component;
}

}  // namespace

CProjectConfigXML::CProjectConfigXML(ComponentFactory factory) : m_factory(std::move(factory)) {
    declareOption("TYPE", "Project");
    declareOption("NAME", "Parser");
}

bool CProjectConfigXML::loadFile(CProject* project, const KesString& path) {
    std::string document;
    try {
        document = platform::readFile(platform::toPath(path.toUtf8()));
    } catch (const std::system_error& error) {
        return reject(KES_LOG_ERROR("%s %s", error.code().message(), path));
    }
    return parse(project, document);
}

bool CProjectConfigXML::parse(CProject* project, std::string_view document) {
    m_feeds.clear();
    const bool built = buildNode(readDocument(document), {project, project}) && rejectCycle() &&
                       (project->parseProperties() || rejectFor(*project));
    if (!built) KES_THROW_CODE(kProjectFileCode, "Error reading project file. %s", getLastErrorText());
    return true;
}

bool CProjectConfigXML::buildNode(const kes::XmlElement& node, Scope scope) {
    using Self = CProjectConfigXML;
    static const std::map<KesString, bool (Self::*)(const ConfigElement&, Scope&)> kHandlers = {
        {"PROJECT", &Self::onProject},     {"INSTANCE", &Self::onInstance},
        {"PORT", &Self::onPort},           {"CONNECTION", &Self::onConnection},
        {"PARAMETER", &Self::onParameter}, {"OPTION", &Self::onTableRow},
        {"OUTPUT", &Self::onTableRow},     {"COLDEF", &Self::onTableRow},
        {"ATTRIBUTE", &Self::onAttribute}, {"MAP", &Self::onMap},
        {"RULE", &Self::onRule},           {"COLUMN", &Self::onColumn},
    };
    const ConfigElement element(node);
    const auto handler = kHandlers.find(element.name());
    if (handler != kHandlers.end() && !(this->*handler->second)(element, scope)) return false;

    scope.isInParameter = element.name() == "PARAMETER";
    for (const kes::XmlElement& child : node.children) {
        if (!buildNode(child, scope)) return false;
    }
    return complete(element, scope);
}

/// Ports and connections take no part in the bind phase, so their parameters are applied at their end tag.
bool CProjectConfigXML::complete(const ConfigElement& element, const Scope& scope) {
    if (element.name() == "PORT") scope.current->parseProperties();  // Like a refused attribute, this only logs.
    if (element.name() != "CONNECTION") return true;
    auto& connection = static_cast<CConnection&>(*scope.current);
    return (connection.parseProperties() && connection.prepare()) || rejectFor(connection);
}

bool CProjectConfigXML::rejectCycle() {
    const CComponent* onCycle = findCycle(m_feeds);
    return !onCycle ||
           reject(KES_LOG_ERROR("The connections form a cycle through component '%s': its rows would come back to it "
                                "for ever.",
                                onCycle->getName()));
}

bool CProjectConfigXML::reject(const KesString& loggedText) {
    setError(loggedText);
    return false;
}

bool CProjectConfigXML::rejectFor(const CInterface& object) {
    return reject(KES_LOG_ERROR("Component %s: %s", object.getName(), object.getLastErrorText()));
}

bool CProjectConfigXML::onProject(const ConfigElement& element, Scope& scope) {
    CProject& project = *scope.project;
    if (!project.init())
        KES_THROW("Cannot initialize project '%s'", kes::format("{}({})", element["NAME"], element["ID"]));
    if (!project.setOptions(element.attributeTable()))
        KES_THROW("Cannot set options for project. %s", project.getLastErrorText());
    return true;
}

bool CProjectConfigXML::onInstance(const ConfigElement& element, Scope& scope) {
    std::unique_ptr<CComponent> component = m_factory(element["COMPONENT"], element["FLAVOR"]);
    if (!component) KES_THROW("Unsupported component type (%s)", element["COMPONENT"]);
    const KesString description = kes::format("{} ({})", element["NAME"], element["TYPE"]);
    if (!component->init()) KES_THROW("Cannot initialize component '%s'", description);
    if (!component->setOptions(element.attributeTable())) {
        KES_THROW("Cannot set options for component '%s'. %s", description, component->getLastErrorText());
    }
    scope.current = scope.project->addComponent(std::move(component));
    return true;
}

bool CProjectConfigXML::onPort(const ConfigElement& element, Scope& scope) {
    auto* component = dynamic_cast<CComponent*>(scope.current);
    if (!component) return reject(KES_LOG_ERROR("PORT '%s' does not stand in an INSTANCE.", element["ID"]));

    const bool isInput = element["CLASS"].equalsIgnoreCase("IN") || element["CLASS"].equalsIgnoreCase("LOOKUP");
    const KesString reference = kes::upperCased(element["REF"]);
    CPort* port = component->addPort(element["ID"], reference, isInput ? PortDirection::Input : PortDirection::Output);
    port->setOptions(element.attributeTable());  // A refused attribute is logged, and the load goes on.
    port->setProperty("REF", reference);
    port->setProperty("TYPE", element["TYPE"]);
    m_portOwners[element["ID"]] = component;
    scope.current = port;
    return true;
}

bool CProjectConfigXML::onConnection(const ConfigElement& element, Scope& scope) {
    const KesString outPort = element["OUTPORT"];
    const KesString inPort = element["INPORT"];
    KES_TRACE(1, "Connecting ports: %s <--> %s", outPort, inPort);
    if (!m_portOwners.contains(outPort)) return reject(KES_LOG_ERROR("Invalid OutputPort ID (%s)", outPort));
    if (!m_portOwners.contains(inPort)) return reject(KES_LOG_ERROR("Invalid InputPort ID (%s)", inPort));

    CComponent& source = *m_portOwners[outPort];
    CComponent& target = *m_portOwners[inPort];
    scope.current =
        scope.project->connect(source, source.getOutputPortNumber(outPort), target, target.getInputPortNumber(inPort));
    if (scope.current) m_feeds.emplace_back(&source, &target);
    return scope.current || reject(KES_LOG_ERROR("Ports '%s' and '%s' do not fit together.", outPort, inPort));
}

bool CProjectConfigXML::onParameter(const ConfigElement& element, Scope& scope) {
    if (!element.hasAttributes()) return true;
    scope.parameter = element["NAME"];
    return scope.current->setTypedProperty({.name = element["NAME"],
                                            .value = element["VALUE"],
                                            .evaluate = element["EVALUATE"] == "1",
                                            .reference = element["REFERENCE"],
                                            .encrypted = element["ENCRYPT"] == "1",
                                            .type = element["TYPE"]}) ||
           rejectFor(*scope.current);
}

bool CProjectConfigXML::onTableRow(const ConfigElement& element, Scope& scope) {
    if (!scope.isInParameter) return true;
    KES_TRACE(2, "XML: %s", element.name());
    return scope.current->addAttributeTable(scope.parameter, element.sortedAttributeTable()) ||
           rejectFor(*scope.current);
}

bool CProjectConfigXML::onAttribute(const ConfigElement& element, Scope& scope) {
    KES_TRACE(2, "XML: Attribute: %s ", element["NAME"]);
    if (scope.isInParameter) return onTableRow(element, scope);
    if (element.hasAttributes()) scope.current->mapColumn(element["NAME"]);
    return true;
}

bool CProjectConfigXML::onMap(const ConfigElement& element, Scope& scope) {
    if (!scope.parameter.isEmpty() && dynamic_cast<CComponent*>(scope.current))
        return scope.current->addAttributeTable(scope.parameter, element.sortedAttributeTable());

    const auto* connection = dynamic_cast<CConnection*>(scope.current);
    if (!connection) {
        return reject(
            KES_LOG_ERROR("A MAP belongs in a CONNECTION or in a component's PARAMETER, not directly in '%s'.",
                          scope.current->getName()));
    }
    KES_TRACE(2, "MAP: %s Parent: %s", element["TO"], connection->getName(Naming::Class));
    if (!element.hasAttributes()) return true;
    return connection->getTargetPort()->mapColumn(columnNumber(element["FROM"]), columnNumber(element["TO"])) ||
           reject(KES_LOG_ERROR("A MAP needs column numbers from 1, not FROM '%s' and TO '%s'.", element["FROM"],
                                element["TO"]));
}

bool CProjectConfigXML::onRule(const ConfigElement& element, Scope& scope) {
    auto* component = dynamic_cast<CComponent*>(scope.current);
    if (!component) return reject(KES_LOG_ERROR("A RULE must stand directly in an INSTANCE."));

    const KesString port = kes::upperCased(element["PORT"]);  // as the port's REF is
    if (!port.isEmpty() && !component->addCondition(port, element["CONDITION"])) {
        return reject(KES_LOG_ERROR("Component '%s' takes no RULE with a PORT.", component->getName()));
    }
    const bool isCalculation = !element["VARIABLE"].isEmpty() || !element["CALCULATION"].isEmpty();
    if (isCalculation && !component->addCalculation(element["VARIABLE"], element["CALCULATION"])) {
        return reject(
            KES_LOG_ERROR("Component '%s' takes no RULE with a VARIABLE or CALCULATION.", component->getName()));
    }
    return true;
}

bool CProjectConfigXML::onColumn(const ConfigElement& element, Scope& /*scope*/) {
    KES_TRACE(2, "XML: Column: %s ", element["NAME"]);
    return true;
}

}  // namespace QRNClasses
