#pragma once

#include <span>

/// One option that a program accepts on its command line. "--help"/"-h" and "--version"/"-V" are built in.
struct CmdLineOption {
    const char* longName;     ///< Given as "--name", and the name that the value is stored under.
    const char* description;  ///< Shown by the usage text.
    const char* shortName;    ///< Given as "-name"; may be null.
    bool hasArgument;         ///< Without an argument the option's value is "1".
};

/// The options of a program, in the order of its usage text.
using CmdLineOptions = std::span<const CmdLineOption>;
