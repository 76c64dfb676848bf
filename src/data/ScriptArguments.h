// The arguments a script command of the code cannot go without, registered beside the code so
// that the data checker can refuse a statement that lacks one and the code can skip it:
//   static const ScriptArguments kFace(u"#set_face", {u"face_name", u"fit_parts"});
#pragma once

#include "data/ThreeTypesHolder.h"

#include <string>
#include <vector>

struct ScriptArgumentNeed {
    std::u16string command;
    std::vector<std::u16string> required;
};

class ScriptArguments {
public:
    ScriptArguments(const std::u16string& command, std::vector<std::u16string> required);
    static const std::vector<ScriptArgumentNeed>& All();
    // The first argument registered for the command that the statement's arguments lack, or an
    // empty text when none is missing.
    static std::u16string FirstMissing(const std::u16string& command, const ParamMap& arguments);

private:
    static std::vector<ScriptArgumentNeed>& Registry();
};
