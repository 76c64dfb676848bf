// The appraisal window: the player's item window, titled "APPRAISAL", whose menu offers an
// appraisal only for unequipped items that have an appraised form. An appraisal replaces the item
// in its slot, sends the appraiser's script to "*鑑定してもらった" and costs 50 coins.
#pragma once

#include "ui/ItemWindow.h"

#include <string>
#include <utility>
#include <vector>

class TaskListFactory;

class AppraisalWindow : public ItemWindow {
public:
    // (item id, appraised id) in table order.
    using AppraisalTable = std::vector<std::pair<std::u16string, std::u16string>>;
    enum Choice : int32_t { kAppraise = 0, kStop = 1 };

    explicit AppraisalWindow(Heroine* heroine);
    ~AppraisalWindow() override;

    // "鑑定してもらう" and "やめる" for an item of the table that is not equipped; nothing (so
    // no menu) for another.
    void OpenCommandMenu(int32_t bits, std::vector<CommandItem>& items) override;
    void OnCommandSelected(bool cancelled, int32_t command) override;

    const AppraisalTable& GetAppraisalTable() const { return table_; }

private:
    // The appraised id of the first pair of the item's id; null when it has none.
    const std::u16string* FindAppraised(const std::u16string& id) const;
    void Appraise();

    AppraisalTable table_;
};

// The (id, after_appraised) pairs of the "#item" rows of "アイテム一覧" whose after_appraised is
// not empty, in row order.
void LoadAppraisalTable(const TaskListFactory& store, AppraisalWindow::AppraisalTable& out);
