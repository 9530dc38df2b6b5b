#pragma once

#include <string_view>

namespace pardo {

/// Whether the file lies on a drive of another machine. False when that cannot be found out.
bool isOnRemoteDrive(std::string_view path);

/// Whether the machine may be suspended: not while the program or an open file lies on a remote drive, whose locks
/// would be lost. With `mayInteract` a refusal is explained to the user.
bool querySuspend(bool mayInteract);

}  // namespace pardo
