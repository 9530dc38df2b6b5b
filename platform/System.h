#pragma once

#include <string>

#include "platform/ByteOrder.h"

/// Facts about the machine and the user; each is empty when the system does not tell.
namespace platform {

std::string userName();
std::string hostName();

/// Such as "Linux", "6.1.0-18-amd64" and "x86_64".
std::string systemName();
std::string systemRelease();
std::string machineName();

/// Bytes that are fit for keys. Throws std::system_error.
void fillRandom(MutableBytes bytes);

}  // namespace platform
