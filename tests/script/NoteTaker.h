// An executer for the script tests: its commands write notes as they run, and Run returns each
// frame's notes.
#pragma once

#include "script/TFCommandExecuter.h"

#include <string>
#include <vector>

class NoteTaker : public Pelmora::TFCommandExecuter {
public:
    // Each frame's notes, joined by blanks.
    std::vector<std::string> Run(int frames) {
        std::vector<std::string> trace;
        for (int f = 0; f < frames; ++f) {
            notes_.clear();
            DoTFCmd();
            trace.push_back(notes_);
        }
        return trace;
    }

protected:
    void AddNote(const std::string& note) { notes_ += (notes_.empty() ? "" : " ") + note; }

private:
    std::string notes_;
};
