#pragma once

struct sqlite3;

namespace kes {

/// Replaces the connection's SQL function strftime by one that also knows %A, %a (weekday name), %B, %b (month name),
/// %Z and %z (the local time zone's standard name and offset). Returns SQLite's result code.
int registerStrftime(sqlite3* connection);

}  // namespace kes
