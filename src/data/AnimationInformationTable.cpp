/*
 * Looks up animations by name: the member lookup hands its own table to the static one, where a
 * null table and a missing name alike are logged and thrown as NotFoundException.
 */
#include "data/AnimationInformationTable.h"

#include "base/Log.h"

const AnimationInformation& AnimationInformationTable::getVal(const std::u16string& name) const {
    return getVal(this, name);
}

const AnimationInformation&
AnimationInformationTable::getVal(const AnimationInformationTable* table,
                                  const std::u16string& name) {
    if (table) {
        auto it = table->entries_.find(name);
        if (it != table->entries_.end()) {
            return it->second;
        }
    }
    LogError(u"AnimationInformationTable::getVal animation not found,  animation name = \"%s\"",
             name.c_str());
    throw NotFoundException();
}

bool AnimationInformationTable::Insert(const std::u16string& name, AnimationInformation animation) {
    // emplace leaves an existing name's animation in place and reports that through its false
    // second member.
    return entries_.emplace(name, std::move(animation)).second;
}
