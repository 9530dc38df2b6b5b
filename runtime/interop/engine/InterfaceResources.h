#pragma once

#include <filesystem>

namespace pardo::interop {

/// The interface resources of the run: the component plug-ins' manager, with the modules of the plug-in folder
/// loaded and started, and what the plug-ins hear of the windows. They are set up as the platform starts, before
/// the externals are scanned, and released at the end of the run. The desktop layer keeps the colour table that
/// serves as the palette, the frames' pens and the scroll-bar size; this platform has no 3-D controls library.

/// Sets the resources up once; a second call changes nothing.
void initInterfaceResources(const std::filesystem::path& pluginFolder);
/// Tells the plug-ins that the application closes and deletes their manager, when it still exists.
void releaseInterfaceResources();

}  // namespace pardo::interop
