#pragma once

#include <cstdint>
#include <span>

namespace pardo {

/// The runtime's numbered pictures, embedded in the program from data/resources/images as PNG files.
enum class ResourceImageKind : uint8_t { Bitmap, Icon, Cursor };

struct ResourceImage {
    ResourceImageKind kind;
    int32_t number;
    std::span<const uint8_t> png;
    /// The point of a cursor that points, from the top left.
    int hotSpotX = 0;
    int hotSpotY = 0;
};

/// Every picture, by kind, then number.
std::span<const ResourceImage> allResourceImages();
/// Null when there is no such picture. It lasts as long as the process.
const ResourceImage* resourceImage(ResourceImageKind kind, int32_t number);

}  // namespace pardo
