// Writes the page of the method language, docs/language.md, from the export of the commands' syntax.
//
//   make_language_doc docs/language.md

#include <fstream>
#include <iostream>

#include "runtime/methods/compiler/LanguageDocument.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_language_doc FILE\n";
        return 2;
    }
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file << pardo::languageDocument();
    file.close();
    return file ? 0 : 1;
}
