/*
 * An attention balloon tied to a map event. The constructor parses two flag texts, one as a
 * condition and one as settings; an invalid text makes the balloon stay hidden. Each update checks
 * the condition (once, or every frame), bobs the balloon and waits for a fresh check-key press
 * while the player touches it. On that press it writes the settings into the game flags and hands
 * control to the player's event.
 */
#include "ui/InfoAttentionBalloon.h"

#include "base/Log.h"
#include "base/StringUtility.h"
#include "data/AnimationUses.h"
#include "data/GameFlagDef.h"
#include "data/HeroineMode.h"
#include "data/SpriteCharacter.h"
#include "framework/Globals.h"
#include "framework/HeroineServices.h"
#include "framework/HitChecker.h"
#include "kit/kit.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace {

const AnimationUses kAnimations(u"info", {u"イベントアテンション"}, AnimationUses::kTouching);

constexpr char16_t kPicture[] = u"イベントアテンション";
constexpr char16_t kTrimmed[] = u" \t\v\r\n";
constexpr double kDepth = 0.0001;
constexpr int32_t kAngleStep = 20;

} // namespace

InfoAttentionBalloon::InfoAttentionBalloon(bool evaluateOnce, const std::u16string& flagCase,
                                           const std::u16string& flagSet, std::u16string scriptKey,
                                           std::u16string scriptLabel)
    : scriptKey_(std::move(scriptKey)), scriptLabel_(std::move(scriptLabel)),
      evaluateOnce_(evaluateOnce) {
    // The && stops early: when the condition text is invalid, the settings text is not parsed.
    valid_ = ParseFlagCondition(flagCase, condition_) && ParseFlagCondition(flagSet, settings_);
    SetCharacter(FindSpriteCharacter(u"info"));
    SetZ(kDepth);
    // The balloon updates on layer 0.
    SetUpdateLayer(0);
}

bool InfoAttentionBalloon::ParseFlagCondition(const std::u16string& text,
                                              std::vector<FlagPair>& pairs) {
    if (text.empty()) {
        // An empty text is valid and yields no pairs, so an empty condition always holds.
        return true;
    }
    for (const std::u16string& piece : SplitString(text, u" and ")) {
        const size_t eq = piece.find(u" eq ");
        if (eq == std::u16string::npos) {
            LogError(u"InfoAttentionBalloon: the flag text \"%s\" has a piece without \" eq \"; "
                     u"its row is rejected",
                     text.c_str());
            return false;
        }
        const std::u16string name = TrimChars(piece.substr(0, eq), kTrimmed);
        const std::u16string value = TrimChars(piece.substr(eq + 4), kTrimmed);
        // Any value other than "1" counts as off. "A eq 1 and B eq 0" appends {A, on} and {B,
        // off]. The pairs are appended, not replaced.
        pairs.push_back({FlagInfo::GetSceneFlagID(name), value == u"1"});
    }
    return true;
}

bool InfoAttentionBalloon::Evaluate() const {
    // Every pair must match the current flags; the first mismatch fails.
    for (const FlagPair& pair : condition_) {
        if (IsFlagOn(GameFlags, pair.flagId) != pair.on) {
            return false;
        }
    }
    return true;
}

void InfoAttentionBalloon::Update() {
    // The picture is set every update, even when the balloon is hidden.
    SetImage(kPicture, 0);
    if (!valid_) {
        SetVisible(false);
        return;
    }
    // With evaluateOnce the first result is kept for the balloon's whole life.
    if (!evaluateOnce_ || !evaluated_) {
        active_ = Evaluate();
        evaluated_ = true;
    }
    if (!active_) {
        SetVisible(false);
        return;
    }
    SetVisible(true);
    // The angle steps 20 degrees at a time through a full turn of 18 updates. The sines of that
    // turn sum to zero, so the balloon ends each turn at the height it started from.
    SetY(GetY() + std::sin(angle_ * std::numbers::pi / 180.0));
    angle_ += kAngleStep;
    if (angle_ >= 360) {
        angle_ = 0;
    }
    const bool held = IsCheckKeyDown();
    Heroine* player = PlayerHeroine;
    // The latch starts true, so a key already held when the balloon appears does nothing until it
    // is released and pressed again.
    if (player && held && !checkLatch_) {
        const int32_t mode = HeroineActionMode(*player);
        Sprite* body = &HeroineSprite(*player);
        if ((mode == HeroineMode::kStand || mode == HeroineMode::kMove) &&
            HitChecker::Intersect(this, body, kHitAttackRects, kHitAttackRects,
                                  body->GetSpriteGroup(), nullptr, std::nullopt, std::nullopt,
                                  1.0)) {
            for (const FlagPair& pair : settings_) {
                // A flag id outside the flag table is skipped.
                if (pair.flagId >= 0 && static_cast<size_t>(pair.flagId) < GameFlags.Size()) {
                    GameFlags[static_cast<size_t>(pair.flagId)] = pair.on ? 1 : 0;
                }
            }
            // The event may end this scene's sprites; nothing of this balloon is read after it.
            checkLatch_ = held;
            StartPlayerEvent(scriptKey_, scriptLabel_);
            return;
        }
    }
    checkLatch_ = held;
}
