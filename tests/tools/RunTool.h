// Runs the data tool in the working folder; its messages go to "qmdata.err".
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

inline int RunTool(const std::string& arguments) {
    const std::string command = std::string(QMDATA_PATH) + " " + arguments + " 2>qmdata.err";
    return WEXITSTATUS(std::system(command.c_str()));
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}
