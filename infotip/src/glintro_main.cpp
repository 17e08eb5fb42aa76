// glintro FILE: prints the info tip of a book file as UTF-8.
//
// Exit status: 0 with the tip on standard output (nothing for a file whose
// extension is not ".cvb"), 1 when the file cannot be opened, 2 on wrong use.
#include "tiptext.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fprintf(argc == 2 ? stdout : stderr, "usage: glintro FILE\n");
        return argc == 2 ? 0 : 2;
    }
    const auto tip = glintro::TipForFile(argv[1]);
    if (!tip) {
        std::fprintf(stderr, "glintro: cannot open %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    if (!tip->empty()) {
        const std::string text = glintro::Cp1251ToUtf8(*tip) + '\n';
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size())
            return 1;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
