/*
 * Loads a decoded container of named UTF-16 text entries, cuts each body into statements and
 * parses the "#" command statements into a command and an argument map. Load decodes the file and
 * hands the bytes to FillFromBytes, which reads the record table with ReadContainer and stores
 * each entry's statements by name. Convert then parses every entry on worker threads into
 * converted_, and RebuildIndex maps each statement position to its record. GetCommand reads
 * through that index, so it finds nothing until Convert has run, while GetStatementCount and
 * FindLabel read the statements alone.
 */
#include "data/TaskListFactory.h"

#include "base/Log.h"
#include "base/StringUtility.h"
#include "data/ByteReader.h"
#include "data/DataGlobals.h"
#include "data/DataHangar.h"
#include "data/USDecode.h"

#include <algorithm>
#include <thread>

namespace {

// After kCountOffset skipped bytes come a 32-bit record count and then count records of three
// 32-bit integers (text offset, name length, body length), hence 12 bytes a record.
constexpr size_t kCountOffset = 998;
constexpr size_t kRecordSize = 12;
constexpr char16_t kBlanks[] = u" \t\v\r\n";

} // namespace

bool TaskListFactory::ReadContainer(const uint8_t* data, size_t size,
                                    std::vector<ContainerEntry>& entries) {
    entries.clear();
    ByteReader table(data, size);
    int32_t count = 0;
    if (!table.Skip(kCountOffset) || !table.I32(count)) {
        return false;
    }
    if (count < 1) {
        return true;
    }
    // Checked before reserving, so that a damaged count cannot ask for a huge table.
    if (static_cast<uint64_t>(count) * kRecordSize > table.Remaining()) {
        return false;
    }
    entries.reserve(static_cast<size_t>(count));
    // A writer lays each text down once, so all of them fit in the bytes. Texts that overlap
    // again and again would turn a small file into gigabytes of entries.
    uint64_t totalUnits = 0;
    for (int32_t i = 0; i < count; ++i) {
        int32_t offset = 0, nameLength = 0, bodyLength = 0;
        table.I32(offset);
        table.I32(nameLength);
        table.I32(bodyLength);
        // Lengths are in two-byte UTF-16 units, so names and bodies together may hold at most size
        // / 2 units: 500 for a 1000-byte container. A negative length counts as zero here and when
        // reading.
        totalUnits += static_cast<uint64_t>(std::max(nameLength, 0)) +
                      static_cast<uint64_t>(std::max(bodyLength, 0));
        if (offset < 0 || static_cast<size_t>(offset) > size || totalUnits > size / 2) {
            return false;
        }
        ByteReader text(data + offset, size - static_cast<size_t>(offset));
        ContainerEntry entry;
        if (!text.Units(static_cast<size_t>(std::max(nameLength, 0)), entry.name) ||
            !text.Units(static_cast<size_t>(std::max(bodyLength, 0)), entry.body)) {
            return false;
        }
        entries.push_back(std::move(entry));
    }
    return true;
}

std::vector<std::u16string> TaskListFactory::CutStatements(std::u16string_view body) {
    // An empty body splits into one empty statement, so an empty entry still counts one.
    std::vector<std::u16string> statements = SplitString(body, u"\\\\");
    // Lines are joined again with CR LF after dropping empty ones and ones whose very first units
    // are "//". An indented "//" line is kept, since trimming comes only after joining. Lines "A",
    // "//x", "B", then two backslashes and "C", give the statements "A\r\nB" and "C".
    for (std::u16string& statement : statements) {
        std::u16string joined;
        bool first = true;
        for (const std::u16string& line : SplitString(statement, u"\r\n")) {
            if (line.empty() || line.starts_with(u"//")) {
                continue;
            }
            if (!first) {
                joined += u"\r\n";
            }
            joined += line;
            first = false;
        }
        statement = TrimChars(joined, kBlanks);
    }
    return statements;
}

bool TaskListFactory::ConvertStatement(std::u16string_view statement,
                                       const TaskListSeparators& separators,
                                       std::u16string& command, ParamMap& arguments) {
    command.clear();
    arguments.clear();
    if (statement.empty() || statement[0] != u'#') {
        return false;
    }
    // For "#Move\:x\=3\,y\=4" the command is "#Move", with its "#", and the arguments are x "3"
    // and y "4". Text after a second command separator is not read, and an argument like "flag" or
    // "a\=b\=c" is skipped.
    std::vector<std::u16string> pieces = SplitString(statement, separators.command);
    if (pieces.size() < 2) {
        return false;
    }
    command = std::move(pieces[0]);
    for (const std::u16string& argument : SplitString(pieces[1], separators.argument)) {
        std::vector<std::u16string> pair = SplitString(argument, separators.value);
        if (pair.size() != 2) {
            continue;
        }
        // emplace keeps the first of two arguments with one name.
        arguments.emplace(TrimChars(pair[0], kBlanks),
                          ThreeTypesHolder(TrimChars(pair[1], kBlanks)));
    }
    return true;
}

void TaskListFactory::Load(const std::u16string& fileName) {
    Load(fileName, CurrentDataKeySource()->GetDataKey());
}

void TaskListFactory::Load(const std::u16string& fileName, const std::u16string& key) {
    DataHangar<unsigned char> bytes;
    USDecode::DecodeData(fileName, bytes, key);
    FillFromBytes(fileName, bytes.Data(), bytes.Size());
}

void TaskListFactory::FillFromBytes(const std::u16string& fileName, const uint8_t* data,
                                    size_t size) {
    std::vector<ContainerEntry> entries;
    if (!ReadContainer(data, size, entries)) {
        LogFatal(u"TaskListFactory::Load  データ不正 filename='%s'", fileName.c_str());
    }
    for (ContainerEntry& entry : entries) {
        // A name already stored keeps its first statements, whether the repeat comes later in this
        // container or from a later Load. A reload replaces entries only after Clear.
        if (!statements_.contains(entry.name)) {
            statements_.emplace(std::move(entry.name), CutStatements(entry.body));
        }
    }
}

void TaskListFactory::Convert() {
    Convert(std::thread::hardware_concurrency());
}

void TaskListFactory::Convert(unsigned workerCount) {
    const unsigned n = std::max(workerCount, 1u);
    std::vector<std::vector<ConvertedTaskList>> results(n);
    // Entries are dealt out by position in the name-ordered map: entry k goes to worker k % n, so
    // with 3 workers worker 0 takes entries 0, 3 and 6. Each worker only reads statements_ and
    // writes its own results[w], so no lock is needed.
    auto worker = [this, n, &results](unsigned w) {
        unsigned ordinal = 0;
        for (const auto& [name, statements] : statements_) {
            if (ordinal++ % n != w) {
                continue;
            }
            for (size_t i = 0; i < statements.size(); ++i) {
                ConvertedTaskList record;
                if (ConvertStatement(statements[i], separators_, record.command,
                                     record.arguments)) {
                    record.entryName = name;
                    record.index = static_cast<int32_t>(i);
                    results[w].push_back(std::move(record));
                }
            }
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(n);
    for (unsigned w = 0; w < n; ++w) {
        threads.emplace_back(worker, w);
    }
    // converted_ is appended to, so records from an earlier Convert stay in front. Every thread is
    // joined before its results are read.
    size_t total = converted_.size();
    for (unsigned w = 0; w < n; ++w) {
        threads[w].join();
        total += results[w].size();
    }
    converted_.reserve(total);
    for (auto& result : results) {
        std::move(result.begin(), result.end(), std::back_inserter(converted_));
    }
    RebuildIndex();
}

void TaskListFactory::RebuildIndex() {
    index_.clear();
    // Each record fills the slot of its statement. Records whose entry is gone or whose position
    // lies past the entry's statements are skipped, and when two records claim one slot, the
    // earlier one in converted_ wins.
    for (size_t i = 0; i < converted_.size(); ++i) {
        const ConvertedTaskList& record = converted_[i];
        auto entry = statements_.find(record.entryName);
        if (entry == statements_.end() || record.index < 0 ||
            static_cast<size_t>(record.index) >= entry->second.size()) {
            continue;
        }
        std::vector<int32_t>& slots = index_[record.entryName];
        slots.resize(entry->second.size(), -1);
        if (slots[record.index] < 0) {
            slots[record.index] = static_cast<int32_t>(i);
        }
    }
}

void TaskListFactory::Clear() {
    statements_.clear();
    converted_.clear();
    index_.clear();
}

int TaskListFactory::GetStatementCount(const std::u16string& entryName) const {
    auto it = statements_.find(entryName);
    return it == statements_.end() ? 0 : static_cast<int>(it->second.size());
}

bool TaskListFactory::GetCommand(const std::u16string& entryName, int index,
                                 std::u16string& command, ParamMap& arguments) const {
    command.clear();
    arguments.clear();
    auto it = index_.find(entryName);
    // Before any Convert, and for a statement without a record such as a label or an empty
    // statement, this gives false with command and arguments empty.
    if (it == index_.end() || index < 0 || static_cast<size_t>(index) >= it->second.size() ||
        it->second[index] < 0) {
        return false;
    }
    const ConvertedTaskList& record = converted_[it->second[index]];
    command = record.command;
    arguments = record.arguments;
    return true;
}

// The label is compared with the whole trimmed statement, and the first equal statement gives its
// position; -1 when the entry or the label is missing.
int TaskListFactory::FindLabel(const std::u16string& entryName, const std::u16string& label) const {
    auto it = statements_.find(entryName);
    if (it == statements_.end()) {
        return -1;
    }
    for (size_t i = 0; i < it->second.size(); ++i) {
        if (it->second[i] == label) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool SelectTableRows(const std::u16string& entryName, const std::u16string& command,
                     const std::map<std::u16string, std::u16string>& filter,
                     std::vector<ParamMap>& rows, bool firstOnly) {
    const int count = CommonStore.GetStatementCount(entryName);
    std::u16string rowCommand;
    ParamMap arguments;
    for (int i = 0; i < count; ++i) {
        CommonStore.GetCommand(entryName, i, rowCommand, arguments);
        if (rowCommand != command) {
            continue;
        }
        bool match = true;
        // A filter text must equal the stored, already trimmed text exactly: a filter id "3" does
        // not match "03". An empty filter matches every row with the command.
        for (const auto& [name, text] : filter) {
            const ThreeTypesHolder* value = FindParam(arguments, name);
            if (value == nullptr || value->GetString() != text) {
                match = false;
                break;
            }
        }
        if (match) {
            rows.push_back(arguments);
            if (firstOnly) {
                break;
            }
        }
    }
    // rows is not cleared first, so rows already in it also make the result true.
    return !rows.empty();
}
