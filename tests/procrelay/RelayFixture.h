/*
 * Builds a throwaway installation around the process starter and gives tests the means to run it
 * and read its log. The constructor lays out the folder, command() adds the program and its
 * environment, and run() or a Subprocess starts the result. All paths lie below m_folder, so tests
 * don't disturb each other.
 */
#pragma once

#include <gmock/gmock.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/ServiceManagerStandIn.h"
#include "tests/support/Subprocess.h"

/// A copy of the process starter, in a folder with an awkward name, that hosts HostedApplication.cpp.
class RelayFixture : public testing::Test {
protected:
    RelayFixture() {
        std::filesystem::create_directories(m_library.parent_path());
        // Copied, not linked, so that the program finds its own path inside this folder and a test
        // may replace the file.
        std::filesystem::copy(test::installedPath("ProcRelay"), m_program);
        std::filesystem::create_directory_symlink(test::installedPath("etc"), m_installation / "etc");
        std::filesystem::create_symlink(test::installedPath("lib/libkesbase.so"), m_installation / "lib/libkesbase.so");
        std::filesystem::create_symlink(HOSTED_APPLICATION, m_library);
    }

    test::Command command(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), m_program);
        return {arguments,
                {{"QUELVANE_HOME", m_home}, {"QUELVANE_UNIT_DIR", m_manager.unitFolder()}, {"NOTIFY_SOCKET", ""}}};
    }

    test::Outcome run(std::vector<std::string> arguments) const { return test::run(command(std::move(arguments))); }

    std::string log() const { return test::readFile(m_home / "log/system.log"); }

    // Polls the output so far, so it can be used while the process runs. False means that the text
    // did not come in time.
    [[nodiscard]] static bool says(test::Subprocess& process, const std::string& text) {
        return test::eventually([&] { return process.output().find(text) != std::string::npos; });
    }

    // Must stay ahead of the paths below: members are initialised in the order of declaration, and
    // the paths are built from this one.
    test::TempDir m_folder;
    test::ServiceManagerStandIn m_manager;
    std::filesystem::path m_installation = m_folder / "100% of ${it}";
    std::filesystem::path m_program = m_installation / "ProcRelay";
    std::filesystem::path m_library = m_installation / "lib/ProcRelay.so";
    std::filesystem::path m_home = m_folder / "the \"home\"";
};
