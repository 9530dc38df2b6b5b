#pragma once

#include <string>

#include "platform/ByteOrder.h"

/// The names of the machine and the user; each is empty when the system does not tell.
namespace platform {

std::string userName();
/// The home folder that the user's account names.
std::string accountFolder();
std::string hostName();
/// The id that the machine was given at its installation. It is confidential: publish only a digest of it.
std::string installationId();

/// Such as "Linux", "6.1.0-18-amd64" and "x86_64".
std::string systemName();
std::string systemRelease();
std::string machineName();

/// Bytes that are fit for keys. Throws std::system_error.
void fillRandom(MutableBytes bytes);

}  // namespace platform
