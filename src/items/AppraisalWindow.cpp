/*
 * Offers appraisal in the player's item window. The (id, after_appraised) table is read from the
 * common store when the window is built, and the command menu appears only for an unequipped item
 * found in it. Choosing to appraise swaps the item for a new one of the appraised id, starts the
 * appraiser's event, closes the window and takes the price.
 */
#include "items/AppraisalWindow.h"

#include "base/Log.h"
#include "data/TaskListFactory.h"
#include "framework/HeroineServices.h"
#include "framework/MapItemServices.h"
#include "items/Appraiser.h"
#include "items/ItemBase.h"
#include "script/TFCommandMoverCommon.h"

namespace {

const std::u16string kItemTable = u"アイテム一覧";

} // namespace

void LoadAppraisalTable(const TaskListFactory& store, AppraisalWindow::AppraisalTable& out) {
    const int count = store.GetStatementCount(kItemTable);
    for (int i = 0; i < count; ++i) {
        std::u16string command;
        ParamMap row;
        // Rows that cannot be read or are not "#item" are passed over silently; only a missing id
        // is logged.
        if (!store.GetCommand(kItemTable, i, command, row) || command != u"#item") {
            continue;
        }
        const ThreeTypesHolder* id = FindParam(row, u"id");
        if (!id) {
            LogError(u"LoadAppraisalTable  \"%s\" statement %d has no \"id\"; the row is skipped",
                     kItemTable.c_str(), i);
            continue;
        }
        const ThreeTypesHolder* after = FindParam(row, u"after_appraised");
        // An absent or empty after_appraised means the item has no appraised form, so it adds no
        // pair.
        if (after && !after->GetString().empty()) {
            out.emplace_back(id->GetString(), after->GetString());
        }
    }
}

AppraisalWindow::AppraisalWindow(Heroine* heroine) : ItemWindow(heroine) {
    SetTitle(u"APPRAISAL");
    LoadAppraisalTable(CommonStore, table_);
}

AppraisalWindow::~AppraisalWindow() = default;

const std::u16string* AppraisalWindow::FindAppraised(const std::u16string& id) const {
    // Linear scan in table order; with a duplicate id the first pair wins.
    for (const auto& [from, to] : table_) {
        if (from == id) {
            return &to;
        }
    }
    return nullptr;
}

void AppraisalWindow::OpenCommandMenu(int32_t /*bits*/, std::vector<CommandItem>& items) {
    ItemBase* item = GetSelectedItem();
    if (!item || !FindAppraised(item->GetId())) {
        return;
    }
    // The replacement takes the item's place in the bag only: a worn or held item would leave
    // its slot pointing at the freed one.
    if (const Heroine* heroine = GetHeroine();
        heroine && (HeroineWeapon(*heroine) == item || HeroineProtector(*heroine) == item)) {
        return;
    }
    items.emplace_back(kAppraise, u"鑑定してもらう");
    items.emplace_back(kStop, u"やめる");
}

void AppraisalWindow::OnCommandSelected(bool cancelled, int32_t command) {
    // The menu closes whatever was chosen; only kAppraise goes on.
    SetMenuOpen(false);
    if (cancelled || command != kAppraise) {
        return;
    }
    Appraise();
}

void AppraisalWindow::Appraise() {
    ItemBase* old = GetSelectedItem();
    Heroine* heroine = GetHeroine();
    // The item, its pair and the heroine are looked up again at choice time, so a missing one ends
    // the step with nothing changed.
    const std::u16string* appraised = old ? FindAppraised(old->GetId()) : nullptr;
    if (!heroine || !appraised) {
        return;
    }
    if (!FindItemDefinition(*appraised)) {
        // The item cannot be made: she keeps hers and her coins.
        LogError(u"AppraisalWindow  \"%s\" appraises to \"%s\", which the item table lacks",
                 old->GetId().c_str(), appraised->c_str());
        return;
    }
    RefObj<ItemBase> item(new ItemBase(*appraised));
    // The name is read here because item is moved away into HeroineReplaceItem on the next line.
    const std::u16string name = item.Get()->GetDefinition()->name;
    HeroineReplaceItem(*heroine, old, std::move(item));
    if (TFCommandMoverCommon* appraiser = FindSpriteByClassName(u"Appraiser")) {
        appraiser->SetVariable(u"new_item_name", ThreeTypesHolder(name));
        appraiser->StartEvent(u"鑑定人_イベント実行表", u"*鑑定してもらった");
    } else {
        LogError(u"AppraisalWindow  no Appraiser on the map; the appraisal of \"%s\" goes on "
                 u"without his words",
                 name.c_str());
    }
    // The price is taken after the window closes and whether or not the appraiser was found; the
    // coin check itself is made by Appraiser before it opens the window.
    CloseAndRemove();
    AddHeroineCoins(*heroine, -Appraiser::kPrice);
}
