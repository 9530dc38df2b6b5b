#pragma once

#include <gmock/gmock.h>

#include <string>

#include "tests/tessnode/support/TestProject.h"

namespace test {

inline const Names kOrderColumns = {"id", "name", "note"};

inline Row order(size_t number) {
    return {std::to_string(number), "größe", number % 3 ? Cell("12 €") : Cell()};
}

/// Orders go into the port SRC of one component, whose port DST ends in the sink "result".
inline void addBetween(TestProject& project, const std::string& kind, const std::string& content, size_t orderCount,
                       const Names& outputColumns = kOrderColumns) {
    project.source("orders", kOrderColumns, makeRows(orderCount, order)).sink("result", outputColumns);
    project.add(xml::instance("script", kind, "TRANSFORM",
                              content + xml::input("SRC", kOrderColumns) + xml::output("DST", outputColumns)));
    project.connect("orders", "SRC").connect("DST", "result");
}

/// What arrives at the sink.
inline Rows resultOf(const std::string& kind, const std::string& content, size_t orderCount,
                     const Names& outputColumns = kOrderColumns) {
    TestProject project;
    addBetween(project, kind, content, orderCount, outputColumns);
    EXPECT_TRUE(project.run()) << project.error();
    return project.collected("result");
}

/// The error of a project that must fail.
inline std::string errorOf(const std::string& kind, const std::string& content) {
    constexpr size_t kManyBlocks = 20000;
    TestProject project;
    addBetween(project, kind, content, kManyBlocks);
    EXPECT_FALSE(project.run()) << content;
    return project.error();
}

}  // namespace test
