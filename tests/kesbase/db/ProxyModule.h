#pragma once

#include <functional>
#include <memory>

#include "kesbase/db/plugin/CKesDatabase.h"

namespace test {

/// What proxy.dbi calls for each new object; its export proxyFactory() answers the address of it.
using DatabaseFactory = std::function<std::unique_ptr<CKesDatabase>()>;

}  // namespace test
