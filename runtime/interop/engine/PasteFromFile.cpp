#include "runtime/interop/engine/PasteFromFile.h"

#include <string>

#include "platform/File.h"
#include "runtime/fieldkinds/ComponentObjectField.h"
#include "runtime/interop/plugins/PluginHost.h"
#include "runtime/interop/plugins/PluginManager.h"
#include "runtime/methods/execution/ClipboardCommands.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/Focus.h"

namespace pardo::interop {
namespace {

constexpr int32_t kPasteCommand = 4;
constexpr int16_t kNothingRead = 1;

/// The filter that the dialog starts from: the first picture format for a component field, else text files.
int initialFilter() {
    constexpr int kTextFilter = 0;
    constexpr int kFirstPictureFilter = 1;
    const ScreenObject* field = currentField();
    return field && field->objectKind() == ScreenObject::kComponentField ? kFirstPictureFilter : kTextFilter;
}

int16_t importThroughPlugin(const std::filesystem::path& file, const PasteFormat& format) {
    PluginManager* plugins = PluginManager::installed();
    if (!plugins) return kNothingRead;
    std::string content;
    try {
        content = platform::readFile(file);
    } catch (const std::exception&) {
        return kNothingRead;
    }
    const std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(content.data()), content.size());
    std::vector<uint8_t> value;
    const int16_t result = plugins->importComponentFile(data, format.kind, static_cast<int16_t>(format.code), value);
    if (result == 0 && !value.empty()) pluginHost().setComponentValue(value, 0, 0, true);
    return result;
}

}  // namespace

std::vector<PasteFormat> pasteFormats() {
    std::vector<PasteFormat> formats = builtInPasteFormats();
    const PluginManager* plugins = PluginManager::installed();
    if (!plugins) return formats;
    for (const auto& library : plugins->libraries())
        for (const ComponentLibrary::ImportType& type : library->importTypes)
            formats.push_back({type.name, type.extension, static_cast<uint8_t>(library->library),
                               static_cast<uint16_t>(library->component)});
    return formats;
}

int16_t pasteFile(const std::filesystem::path& file, int filter, const std::vector<PasteFormat>& formats) {
    const size_t builtIn = builtInPasteFormats().size();
    if (filter > static_cast<int>(builtIn) && static_cast<size_t>(filter) <= formats.size())
        return importThroughPlugin(file, formats[static_cast<size_t>(filter) - 1]);
    const std::optional<PastedData> pasted = readPastedFile(file, filter, formats);
    if (!pasted) return kNothingRead;
    if (const int16_t error = pendingTransfers().queueClipboardBytes(pasted->kind, pasted->block, true)) return error;
    mainEventQueue().postBack(std::make_unique<MenuCommandEvent>(kPasteCommand));
    return 0;
}

int16_t pasteFromFile() {
    const std::vector<PasteFormat> formats = pasteFormats();
    FileDialogSetup setup = fileDialogSetup(FileDialogUse::PasteFromFile);
    setup.filter = pasteFilter(formats);
    setup.filterIndex = initialFilter();
    std::string name;
    FileDialogChoice choice;
    if (!runFileDialog(setup, name, &choice)) return kNothingRead;
    return pasteFile(name, choice.filter, formats);
}

}  // namespace pardo::interop
