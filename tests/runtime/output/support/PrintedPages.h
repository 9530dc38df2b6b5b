#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace test {

/// The pages of a printed text file, cut at its form feeds, each a list of its lines without their CR LF.
inline std::vector<std::vector<std::string>> printedPages(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream whole;
    whole << in.rdbuf();
    std::vector<std::vector<std::string>> result;
    std::stringstream pageTexts(whole.str());
    for (std::string page; std::getline(pageTexts, page, '\f');) {
        std::vector<std::string> lines;
        std::stringstream lineTexts(page);
        for (std::string line; std::getline(lineTexts, line, '\n');) lines.push_back(line.substr(0, line.size() - 1));
        result.push_back(lines);
    }
    return result;
}

/// The home's print folder gives way to a plain file of its name, so that a document being written into it cannot
/// take its name there: the folder and what it held go to `aside`, as aside/print. Once, and only while the folder is
/// there.
inline void blockPrintFolder(const std::filesystem::path& home, const std::filesystem::path& aside) {
    const auto print = home / "print";
    if (std::filesystem::exists(aside) || !std::filesystem::is_directory(print)) return;
    std::filesystem::create_directory(aside);
    std::filesystem::rename(print, aside / "print");
    std::ofstream(print) << "a file where the folder was";
}

/// The documents that the own "PDF" printer made in the home's print folder.
inline std::vector<std::filesystem::path> printedPdfs(const std::filesystem::path& home) {
    std::vector<std::filesystem::path> files;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(home / "print", ignored))
        if (entry.path().extension() == ".pdf") files.push_back(entry.path());
    return files;
}

/// Where pictures for a person to look at go: the folder that the screenshot run names, else none, so that a test
/// run leaves nothing in its working folder.
inline std::optional<std::filesystem::path> shotFile(const std::string& name) {
    const char* folder = std::getenv("QUELVANE_WINDOW_SHOTS");
    if (folder == nullptr) return std::nullopt;
    return std::filesystem::path(folder) / name;
}

}  // namespace test
