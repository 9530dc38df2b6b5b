#pragma once

#include <filesystem>
#include <fstream>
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

}  // namespace test
