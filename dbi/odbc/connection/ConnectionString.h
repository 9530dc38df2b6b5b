#pragma once

#include <vector>

#include "kesbase/foundation/text/KesString.h"

namespace dqodbc {

/// One item of a connection string. Without a value, the key enters the string as it is and may hold whole items.
struct ConnectionParameter {
    KesString key;
    KesString value;
};

using ConnectionParameters = std::vector<ConnectionParameter>;

/// "DSN=source;key=value;...". A value that could end its item or be misread stands in braces.
KesString connectionString(const KesString& source, const ConnectionParameters& parameters);
/// The items behind the source as they may be logged.
KesString showableParameters(const ConnectionParameters& parameters);

}  // namespace dqodbc
