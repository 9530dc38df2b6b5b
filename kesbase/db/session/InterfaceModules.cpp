#include "kesbase/db/session/InterfaceModules.h"

#include <cerrno>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "kesbase/db/plugin/Catalog.h"
#include "kesbase/foundation/app/CKesVersionInfo.h"
#include "kesbase/foundation/log/Log.h"
#include "platform/Ascii.h"
#include "platform/Path.h"
#include "platform/SharedLibrary.h"

namespace kes {
namespace {

constexpr const char* kSqliteModule = "dqsqlite";
constexpr const char* kModuleExtension = ".dbi";

std::string moduleNameOf(const KesString& interfaceName) {
    const bool isSqlite = interfaceName == "dqintern" || interfaceName == "dbtemp" || interfaceName == "dbpersistent";
    return isSqlite ? kSqliteModule : interfaceName.toUtf8();
}

platform::SharedLibrary loadModule(const std::filesystem::path& folder, const std::string& module) {
    const std::string file = module + kModuleExtension;
    try {
        if (module.find_first_of("/\\") != std::string::npos || module.find('\0') != std::string::npos) {
            throw std::runtime_error("The name of an interface cannot be a path.");
        }
        KES_TRACE(3, "Trying to load '%s'.", (folder / file).string());
        return platform::SharedLibrary(platform::findIgnoringCase(folder, file).value_or(folder / file));
    } catch (const std::runtime_error& error) {
        KES_THROW("Cannot load database interface '%s'. %s", folder.string() + '/' + file,
                  std::string_view(error.what()));
    }
}

platform::SharedLibrary cachedModule(const std::filesystem::path& folder, const std::string& module) {
    static std::mutex mutex;
    static std::map<std::string, platform::SharedLibrary> modules;
    const std::scoped_lock lock(mutex);
    if (const auto cached = modules.find(module); cached != modules.end()) {
        KES_TRACE(3, "Interface %s already loaded (in cache)", module);
        return cached->second;
    }
    const platform::SharedLibrary library = loadModule(folder, module);
    KES_TRACE(3, "Caching library handle");
    return modules.emplace(module, library).first->second;
}

std::set<std::filesystem::path> moduleFiles(const std::filesystem::path& folder) {
    std::set<std::filesystem::path> files;
    std::error_code unreadable;
    for (const auto& entry : std::filesystem::directory_iterator(folder, unreadable)) {
        if (platform::ascii::equalsNoCase(entry.path().extension().string(), kModuleExtension))
            files.insert(entry.path());
    }
    return files;
}

struct Interface {
    std::string_view name;
    std::string_view module;
    std::string_view description;
    bool loadable;
    int hidden;
};

void appendInterface(CKesMemTable& list, const Interface& interface) {
    const size_t row = list.getRowCount();
    list.setValue(InterfaceList::kName, row, KesString::fromUtf8(interface.name));
    list.setValue(InterfaceList::kModule, row, KesString(interface.module));
    list.setValue(InterfaceList::kDescription, row, KesString(interface.description));
    list.setValue(InterfaceList::kLoadable, row, interface.loadable ? 1 : 0);
    list.setValue(InterfaceList::kPresent, row, 1);
    list.setValue(InterfaceList::kHidden, row, interface.hidden);
}

CKesMemTable searchInterfaces(const std::filesystem::path& folder) {
    CKesMemTable list;
    appendInterface(list, {"dbtemp", kSqliteModule, "SQLite Temporary", true, 1});
    appendInterface(list, {"dbpersistent", kSqliteModule, "SQLite Persistent", true, 0});
    for (const std::filesystem::path& file : moduleFiles(folder)) {
        KES_TRACE(2, "Found database interface: %s.", file.string());
        CKesVersionInfo module;
        const bool isListedAbove = file.stem() == kSqliteModule || file.stem() == "DQIntern";
        if (module.setFileName(file) && !isListedAbove) {
            appendInterface(
                list, {module.getFName(), module.getName(), module.getDesc(), module.isLoadable(), module.getHidden()});
        }
        KES_TRACE(2, "Interfacename: %s", module.getName());
    }
    return list;
}

}  // namespace

std::unique_ptr<CKesDatabase> createDatabaseInterface(const std::filesystem::path& folder,
                                                      const KesString& interfaceName) {
    const std::string module = moduleNameOf(interfaceName);
    const platform::SharedLibrary library = cachedModule(folder, module);

    KES_TRACE(3, "Trying to get function pointer of createDBInstance.");
    auto* factory = library.find<CKesDatabase*()>("createDBInstance");
    if (factory == nullptr)
        KES_THROW("Cannot find library factory function. %s", module + " does not export createDBInstance.");

    KES_TRACE(3, "Trying to create instance.");
    errno = 0;
    std::unique_ptr<CKesDatabase> plugin(factory());
    if (!plugin) KES_THROW("Cannot create new instance. %s", errno == 0 ? "" : std::generic_category().message(errno));
    return plugin;
}

void listDatabaseInterfaces(const std::filesystem::path& folder, CKesMemTable& list) {
    static const CKesMemTable interfaces = searchInterfaces(folder);
    list.assign(&interfaces);
}

}  // namespace kes
