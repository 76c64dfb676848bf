// The named animations of a sprite character: for every frame a definition number and a flag.
#pragma once

#include "data/DataHangar.h"

#include <exception>
#include <map>
#include <string>

struct AnimationInformation {
    DataHangar<short> definitionNumbers;
    DataHangar<unsigned char> frameFlags;

    size_t FrameCount() const { return definitionNumbers.Size(); }
};

class AnimationInformationTable {
public:
    struct NotFoundException : std::exception {
        const char* what() const noexcept override {
            return "AnimationInformationTable::NotFoundException";
        }
    };

    // The animation of the name; a missing name is logged and throws NotFoundException.
    const AnimationInformation& getVal(const std::u16string& name) const;
    // The same for a table that does not exist (an empty character): logged and thrown alike.
    static const AnimationInformation& getVal(const AnimationInformationTable* table,
                                              const std::u16string& name);
    // False, and the table unchanged, when the name is already present.
    bool Insert(const std::u16string& name, AnimationInformation animation);

    const std::map<std::u16string, AnimationInformation>& Entries() const { return entries_; }

private:
    std::map<std::u16string, AnimationInformation> entries_;
};
