// qmcontent: builds the game's data folder from the sources under content/ and checks it.
//   qmcontent build CONTENT OUT [SHEETS]
#include "ContentBuild.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 3 || args.size() > 4 || args[0] != "build") {
        std::fprintf(stderr, "usage: qmcontent build CONTENT_FOLDER GAME_FOLDER [SHEET_FOLDER]\n");
        return 2;
    }
    contentgen::BuildOptions options{args[1], args[2], args.size() == 4 ? args[3] : ""};
    std::vector<std::string> errors;
    const bool ok = contentgen::BuildContent(options, errors);
    for (const std::string& error : errors) {
        std::fprintf(stderr, "%s\n", error.c_str());
    }
    return ok ? 0 : 1;
}
