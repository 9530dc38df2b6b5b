#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/app/ModuleInfoRecord.h"

/// Reads the module-info record of a module file, or of the class library itself. The texts that it answers stay
/// valid until the next setFileName().
class KES_API CKesVersionInfo {
public:
    /// The class library's own record.
    CKesVersionInfo();
    explicit CKesVersionInfo(const std::filesystem::path& file);

    /// Reads the record of a module, also of one whose dependencies are missing. False, with an all-zero record,
    /// when the file is no product module.
    bool setFileName(const std::filesystem::path& file);

    /// Whether the module could be loaded with all its dependencies.
    [[nodiscard]] bool isLoadable() const { return m_loadable; }
    [[nodiscard]] bool isGroup(std::string_view group) const { return group == getGroup(); }

    [[nodiscard]] const ModuleInfoRecord& record() const { return m_record; }
    [[nodiscard]] const char* getGroup() const { return m_record.group.data(); }
    [[nodiscard]] const char* getName() const { return m_record.moduleName.data(); }
    [[nodiscard]] const char* getDesc() const { return m_record.description.data(); }
    [[nodiscard]] const char* getCopyright() const { return m_record.copyright.data(); }
    [[nodiscard]] const char* getFileName() const { return m_record.fileName.data(); }
    [[nodiscard]] const char* getFileVersion() const { return m_record.fileVersion.data(); }
    [[nodiscard]] int getDebug() const { return static_cast<int>(m_record.debug); }
    [[nodiscard]] int getHidden() const { return static_cast<int>(m_record.hidden); }

    /// The parts of the module's path: no drive, the folder with its final separator, the name, and the extension
    /// with its point.
    [[nodiscard]] static const char* getDrive() { return ""; }
    [[nodiscard]] const char* getPath() const { return m_folder.c_str(); }
    [[nodiscard]] const char* getFName() const { return m_stem.c_str(); }
    [[nodiscard]] const char* getExt() const { return m_extension.c_str(); }

private:
    ModuleInfoRecord m_record;
    bool m_loadable = false;
    std::string m_folder;
    std::string m_stem;
    std::string m_extension;
};
