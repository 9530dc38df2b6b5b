#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "runtime/desktop/dialogs/FileDialogs.h"

namespace pardo::interop {

/// The picture formats that pasting from a file offers after text files: the built-in ones, then the import types
/// of the plug-ins, in their libraries' order. A plug-in's picture kind is its library number and its format code
/// its component number.
std::vector<PasteFormat> pasteFormats();

/// What the chosen file becomes, by the filter chosen: text and the built-in pictures go to the clipboard, and the
/// paste command follows them; a plug-in's file becomes the value of the current component field through its
/// plug-in. 0, or the command's result: 1 when nothing could be read, a message number when the plug-in refused it.
int16_t pasteFile(const std::filesystem::path& file, int filter, const std::vector<PasteFormat>& formats);

/// Command 65: asks for a file and pastes it, starting from the filter that suits the current field.
int16_t pasteFromFile();

}  // namespace pardo::interop
