// The registered classes that the code makes by name, or that a script statement makes without
// naming them, registered beside that code so that the data checker counts them as met:
//   static const ClassUses kGameover(u"EventGameover");
//   static const ClassUses kScene(u"ExcreteScene", u"#generate_excrete_scene");
#pragma once

#include <string>
#include <vector>

struct ClassUse {
    std::u16string className;
    // The script command that makes it: met only where a script holds that command. Empty when
    // the code makes it by itself.
    std::u16string command;
};

class ClassUses {
public:
    explicit ClassUses(const std::u16string& className, const std::u16string& command = {});
    static const std::vector<ClassUse>& All();

private:
    static std::vector<ClassUse>& Registry();
};
