// The player's keys: the directions and the attack, jump and item keys turn into her action
// modes, speeds and the item window; the scene-skip offer of scripted scenes.
#include "characters/HeroineInput.h"

#include "base/Log.h"
#include "data/Sound.h"
#include "framework/CommonUse.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/MapBase.h"
#include "framework/SceneChange.h"
#include "kit/kit.h"
#include "ui/FaceWindow.h"
#include "ui/ItemWindow.h"
#include "ui/MessageDrawer.h"
#include "ui/MessageWindow.h"
#include "ui/StatusMeter.h"

#include <typeinfo>
#include <utility>
#include <vector>

namespace {

// The key-configuration entries.
enum ConfigKey : int { kAttackKey = 0, kJumpKey = 1, kItemKey = 2, kCheckKey = 3 };

bool IsAnyConfigKeyDown() {
    return CommonUse::IsConfiguredButtonDown(kAttackKey) ||
           CommonUse::IsConfiguredButtonDown(kJumpKey) ||
           CommonUse::IsConfiguredButtonDown(kItemKey) ||
           CommonUse::IsConfiguredButtonDown(kCheckKey);
}

// A configured key outside the input word held on the keyboard: it is input of its own. The
// word's own keys keep the word's timing (it is stored after the map has run, so a key shows in
// it a frame late), which every recorded play depends on.
bool IsKeyOutsideTheWordDown() {
    for (int entry : {kAttackKey, kJumpKey, kItemKey, kCheckKey}) {
        const int code = KeyConfigKeys[entry];
        // The key configuration offers keys (J, the space bar) that leave the word empty.
        if (kit::PadBitsOfKey(code) == 0 && IsKeyDown(code) == 1) {
            return true;
        }
    }
    return false;
}

// Which attack a held direction picks, in the order the directions are tried; bit 0 is the
// fallback.
struct AttackChoice {
    int32_t bit;
    int32_t mode;
};
using AttackTable = AttackChoice[3];

// Starting an attack, down wins over up; cancelling one into another, up wins over down.
constexpr AttackTable kGroundAttack = {{Heroine::kInputDown, Heroine::kSquatAttack},
                                       {Heroine::kInputUp, Heroine::kSnipeAirAttack},
                                       {0, Heroine::kStandAttack}};
constexpr AttackTable kAirAttack = {{Heroine::kInputDown, Heroine::kJumpSnipeGroundAttack},
                                    {Heroine::kInputUp, Heroine::kJumpSnipeSkyAttack},
                                    {0, Heroine::kJumpAttack}};
constexpr AttackTable kGroundCancel = {{Heroine::kInputUp, Heroine::kSnipeAirAttack},
                                       {Heroine::kInputDown, Heroine::kSquatAttack},
                                       {0, Heroine::kStandAttack}};
constexpr AttackTable kAirCancel = {{Heroine::kInputUp, Heroine::kJumpSnipeSkyAttack},
                                    {Heroine::kInputDown, Heroine::kJumpSnipeGroundAttack},
                                    {0, Heroine::kJumpAttack}};

int32_t ChooseAttack(const AttackTable& table, int32_t bits) {
    for (const AttackChoice& choice : table) {
        if (choice.bit == 0 || (bits & choice.bit) != 0) {
            return choice.mode;
        }
    }
    return table[2].mode;
}

bool IsAirAttack(int32_t mode) {
    return mode >= Heroine::kJumpAttack && mode <= Heroine::kJumpSnipeSkyAttack;
}

bool IsAttack(int32_t mode) {
    return mode >= Heroine::kStandAttack && mode <= Heroine::kJumpSnipeSkyAttack;
}

void RequestItemWindow(Heroine& heroine) {
    OpenItemWindow(&heroine);
}

} // namespace

void Heroine::HandleInput() {
    int32_t bits = MenuInputWord;
    // She cannot act while a need is at its limit.
    const bool atLimit = water_ <= 0.0 || food_ <= 0.0 || pee_ >= peeMax_ || poo_ >= pooMax_;
    const bool frozen = actionMode_ != kGameOver && atLimit;
    if (frozen) {
        bits = 0;
    }
    const bool input = bits != 0 || (!frozen && IsKeyOutsideTheWordDown());
    const bool attackPress = CommonUse::IsConfiguredButtonDown(kAttackKey) && !keyLatch_;
    const bool itemPress = IsItemKeyDown() && !keyLatch_ && !SceneChangePending;
    switch (actionMode_) {
    case kStand:
    case kMove:
    case kSquat:
    case kSquatStand:
        if (input && attackPress) {
            cancelAllowed_ = false;
            firstFrame_ = true;
            actionMode_ = ChooseAttack(kGroundAttack, bits);
        } else if (input && CommonUse::IsConfiguredButtonDown(kJumpKey) && !keyLatch_) {
            vx_ = (bits & kInputLeft) ? -walkSpeed_ : (bits & kInputRight) ? walkSpeed_ : 0.0;
            actionMode_ = kJump;
            vy_ = -jumpSpeed_;
            firstFrame_ = true;
        } else if (input && itemPress) {
            actionMode_ = kStand;
            RequestItemWindow(*this);
        } else if (bits & kInputDown) {
            if (actionMode_ != kSquat && actionMode_ != kSquatStand) {
                actionMode_ = kSquat;
            }
        } else if (bits & (kInputLeft | kInputRight)) {
            actionMode_ = kMove;
            vx_ = (bits & kInputLeft) ? -walkSpeed_ : walkSpeed_;
        } else if (actionMode_ == kSquat) {
            actionMode_ = kSquatStand;
        } else if (actionMode_ != kSquatStand) {
            actionMode_ = kStand;
        }
        break;
    case kJump:
        if (input && attackPress) {
            cancelAllowed_ = false;
            actionMode_ = ChooseAttack(kAirAttack, bits);
        } else if (input && itemPress) {
            RequestItemWindow(*this);
        }
        break;
    case kGameOver:
        if (input) {
            HandleGameOverInput();
        }
        break;
    default:
        if (!IsAttack(actionMode_) || !input) {
            break;
        }
        if (attackPress && cancelAllowed_) {
            firstFrame_ = true;
            cancelAllowed_ = false;
            actionMode_ = ChooseAttack(IsAirAttack(actionMode_) ? kAirCancel : kGroundCancel, bits);
        } else if (itemPress) {
            RequestItemWindow(*this);
        }
        break;
    }
    // Every action is a press: it needs a frame without a key before it.
    keyLatch_ = input && IsAnyConfigKeyDown();
}

// ---- the scene skip ----

Heroine::SceneSkipChecker::SceneSkipChecker(Heroine* heroine, std::u16string label)
    : heroine_(heroine), label_(std::move(label)) {
    MapBase* map = CurrentMap.Get();
    std::vector<Sprite*> meters;
    if (map) {
        map->CollectSpritesByType(meters, typeid(StatusMeter), true, true);
    }
    textY_ = meters.empty() ? 560.0 : 490.0;
    if (MessageDrawer* drawer = GetMessageDrawer()) {
        drawer->AddText(textId_, u"スキップ:アイテムボタン", this, 16, map, fontSize_, 255, 255,
                        255, 6, textX_, textY_, -0.1);
    }
}

Heroine::SceneSkipChecker::~SceneSkipChecker() = default;

void Heroine::SceneSkipChecker::Draw(int32_t, int32_t, int32_t, int32_t, double, double, int32_t,
                                     int32_t, int32_t) {
    int savedMode = 0, savedParam = 0;
    if (GetDrawBlendMode(&savedMode, &savedParam) == -1) {
        LogError(u"Heroine::SceneSkipChecker::Draw GetDrawBlendMode error");
    }
    SetDrawBlendMode(kBlendAlpha, 120);
    FillRectangle(static_cast<int>(textX_ - 10.0), static_cast<int>(textY_ - 10.0), 800,
                  static_cast<int>(textY_ + fontSize_ + 10.0), PackColor(1, 1, 1));
    SetDrawBlendMode(savedMode, savedParam);
}

void Heroine::SceneSkipChecker::Update() {
    if (SceneChangePending) {
        return;
    }
    const bool down = IsItemKeyDown();
    if (down && !keyLatch_) {
        MapBase* map = CurrentMap.Get();
        const MessageWindow* shared = CurrentMessageWindow.Get();
        if (map) {
            // A copy: closing a window may change the list.
            std::vector<GeneralWindow*> windows;
            for (const SpriteBox& box : map->GetLiveList()) {
                auto* message = dynamic_cast<MessageWindow*>(box.sprite);
                auto* face = dynamic_cast<FaceWindow*>(box.sprite);
                if (message && message != shared) {
                    windows.push_back(message);
                } else if (face) {
                    windows.push_back(face);
                }
            }
            for (GeneralWindow* window : windows) {
                window->CloseAndRemove();
            }
        }
        if (heroine_) {
            TextFactoryCmdInfo& info = heroine_->cmdInfo_;
            info.index = heroine_->GetStore().FindLabel(info.scriptKey, label_);
            heroine_->FetchNextCommand();
        }
        if (MessageDrawer* drawer = GetMessageDrawer()) {
            drawer->RemoveText(textId_);
        }
        if (map) {
            map->RemoveSprite(this);
        }
        PlaySoundOnce(SETable.Get(u"cancel"));
    }
    keyLatch_ = down;
}

void Heroine::SceneSkipChecker::RemoveAll() {
    MapBase* map = CurrentMap.Get();
    if (!map) {
        return;
    }
    std::vector<Sprite*> checkers;
    map->CollectSpritesByType(checkers, typeid(SceneSkipChecker), true, false);
    for (Sprite* checker : checkers) {
        map->RemoveSprite(checker);
    }
}
