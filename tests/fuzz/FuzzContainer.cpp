// Containers as decoded bytes: the entry table read, every body cut into statements and every
// statement converted into its command and arguments, and every "#item" row read as the item
// table reads it.
#include "FuzzSupport.h"
#include "data/TaskListFactory.h"
#include "items/ItemDefinition.h"

// In a folder of its own: the readers' complaints go to the game log in the working directory.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::WorkFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Tidy();
    std::vector<TaskListFactory::ContainerEntry> entries;
    if (!TaskListFactory::ReadContainer(data, size, entries)) {
        return 0;
    }
    const TaskListSeparators separators;
    for (const auto& entry : entries) {
        for (const std::u16string& statement : TaskListFactory::CutStatements(entry.body)) {
            std::u16string command;
            ParamMap arguments;
            if (TaskListFactory::ConvertStatement(statement, separators, command, arguments) &&
                command == u"#item") {
                ItemDefinition definition;
                std::u16string missing;
                ReadItemDefinition(arguments, definition, missing);
            }
        }
    }
    return 0;
}
