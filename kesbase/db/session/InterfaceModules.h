#pragma once

#include <filesystem>
#include <memory>

#include "kesbase/db/plugin/CKesDatabase.h"

/// The plug-in modules of the process. Any thread may call.
namespace kes {

/// A new object of the named interface, whose module is loaded from the folder unless it was loaded before.
/// Throws KesException.
std::unique_ptr<CKesDatabase> createDatabaseInterface(const std::filesystem::path& folder,
                                                      const KesString& interfaceName);

/// Replaces the table by the InterfaceList of the folder that was searched first.
void listDatabaseInterfaces(const std::filesystem::path& folder, CKesMemTable& list);

}  // namespace kes
