#pragma once

#include <string>

#include "tests/support/PostgresServer.h"

namespace tessbridge_test {

/// A grid project that reads the table items of the data source `source` and writes its rows into the table copies.
inline std::string copyProject(const std::string& source) {
    const std::string connection = std::string(R"(<PARAMETER NAME="Interface" VALUE="dqodbc"/>
    <PARAMETER NAME="Host" VALUE=")") +
                                   source + R"("/>
    <PARAMETER NAME="User" VALUE=")" +
                                   test::PostgresServer::kUser + R"("/>
    <PARAMETER NAME="Password" VALUE=")" +
                                   test::PostgresServer::kPassword + R"("/>)";
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<PROJECT NAME="copy">
  <INSTANCE NAME="read" COMPONENT="DBDATAPROVIDER" TYPE="DBDATAPROVIDER" CLASS="SOURCE">
    )" + connection +
           R"(
    <PARAMETER NAME="Query" VALUE="SELECT id, name FROM items ORDER BY id"/>
    <PORT ID="read.out" CLASS="OUT" REF="DST"><ATTRIBUTE NAME="id"/><ATTRIBUTE NAME="name"/></PORT>
  </INSTANCE>
  <INSTANCE NAME="write" COMPONENT="DBDATASINK" TYPE="DBDATASINK" CLASS="DESTINATION" FLAVOR="ins">
    )" + connection +
           R"(
    <PARAMETER NAME="PrepareScript" VALUE="DROP TABLE IF EXISTS copies; CREATE TABLE copies (id INTEGER, name TEXT);"/>
    <PARAMETER NAME="Destination" VALUE="copies"/>
    <PORT ID="write.in" CLASS="IN" REF="SRC"><ATTRIBUTE NAME="id"/><ATTRIBUTE NAME="name"/></PORT>
  </INSTANCE>
  <CONNECTION OUTPORT="read.out" INPORT="write.in"/>
</PROJECT>)";
}

}  // namespace tessbridge_test
