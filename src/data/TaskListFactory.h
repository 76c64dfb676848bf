// The store of one encoded container of named text entries: tables and scenario scripts, each
// cut into statements, with the command statements pre-parsed into argument maps.
#pragma once

#include "data/ThreeTypesHolder.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

struct TaskListSeparators {
    std::u16string command = u"\\:";
    std::u16string argument = u"\\,";
    std::u16string value = u"\\=";
};

class TaskListFactory {
public:
    struct ConvertedTaskList {
        std::u16string entryName;
        int32_t index = 0;
        std::u16string command;
        ParamMap arguments;
    };

    // One entry of a container as it is stored: its name and its whole body.
    struct ContainerEntry {
        std::u16string name;
        std::u16string body;
    };

    // Decodes the container with the running controller's data key and cuts its entries into
    // statements.
    void Load(const std::u16string& fileName);
    // The same with a given key.
    void Load(const std::u16string& fileName, const std::u16string& key);
    // Fills the converted list on one worker thread per hardware thread.
    void Convert();
    // The same on a chosen number of workers (0 counts as 1).
    void Convert(unsigned workerCount);
    // Empties the statement map and the converted list before a new load.
    void Clear();
    // Cuts the entries of decoded container bytes into statements, as Load does after decoding.
    void FillFromBytes(const std::u16string& fileName, const uint8_t* data, size_t size);

    int GetStatementCount(const std::u16string& entryName) const;
    bool GetCommand(const std::u16string& entryName, int index, std::u16string& command,
                    ParamMap& arguments) const;
    int FindLabel(const std::u16string& entryName, const std::u16string& label) const;

    const std::map<std::u16string, std::vector<std::u16string>>& Statements() const {
        return statements_;
    }
    const std::vector<ConvertedTaskList>& ConvertedList() const { return converted_; }

    // The entries of decoded container bytes in table order; false when the count, an offset or
    // a length reaches outside the bytes (nothing outside them is read), or when the texts
    // together hold more units than the bytes do.
    static bool ReadContainer(const uint8_t* data, size_t size,
                              std::vector<ContainerEntry>& entries);
    // A body cut at "\\" into statements, each without its empty and "//" lines, trimmed.
    static std::vector<std::u16string> CutStatements(std::u16string_view body);
    // The command and arguments of a "#" statement; false when it has no "\:".
    static bool ConvertStatement(std::u16string_view statement,
                                 const TaskListSeparators& separators, std::u16string& command,
                                 ParamMap& arguments);

private:
    void RebuildIndex();

    std::map<std::u16string, std::vector<std::u16string>> statements_;
    std::vector<ConvertedTaskList> converted_;
    TaskListSeparators separators_;
    // Entry name to the converted record of each statement (-1: none), in place of a linear
    // search of the converted list.
    std::unordered_map<std::u16string, std::vector<int32_t>> index_;
};

// The two stores: "data\common.dat" and "data\battle.dat".
extern TaskListFactory CommonStore;
extern TaskListFactory BattleStore;

// Appends to rows every statement of the CommonStore entry whose command equals command and
// whose arguments hold each filter name with exactly the filter's text; firstOnly stops at the
// first. True when rows is not empty afterwards.
bool SelectTableRows(const std::u16string& entryName, const std::u16string& command,
                     const std::map<std::u16string, std::u16string>& filter,
                     std::vector<ParamMap>& rows, bool firstOnly);
