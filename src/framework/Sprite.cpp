/*
 * Implements the base sprite: it picks the shown picture from the character's animation by a frame
 * counter, turns that picture's hit rectangles and part points into world coordinates from
 * position, scale, angle and direction, and draws it with alpha and brightness while keeping the
 * draw state it found. Animate, AnimateLoop, AnimateHold, ShownFrameFlag and IsFirstFrameOfImage
 * share one counter rule: image = counter / rate, tested before the counter advances. Step runs
 * the start hooks around InitOnStage once. SetId reports the new id to every callback registered
 * through GetId.
 */
#include "framework/Sprite.h"

#include "base/Log.h"
#include "base/WideNumber.h"
#include "data/SpriteCharacter.h"
#include "kit/kit.h"

#include <cmath>
#include <numbers>

namespace {

// Counts every sprite ever built; never reset.
uint64_t gNextSerial = 0;

// Moves the rectangle by the picture's origin, scales it and places it at the sprite; a nonzero
// direction mirrors it about x. Example: ox 0, r.x 2, width 4, scale 1, x 10 gives left 12, right
// trunc(16) - 1 = 15; mirrored it gives left 8, right trunc(4) + 1 = 5, swapped to 5..8, the same
// four pixels.
WorldRect ToWorld(const SpriteRect& r, int32_t ox, int32_t oy, double scale, double x, double y,
                  int32_t direction) {
    // Truncated first, then moved by one, each held to the 32-bit range.
    auto edge = [](double v, int32_t by) {
        return ClampToInt32(static_cast<double>(ClampToInt32(v)) + by);
    };
    WorldRect w;
    w.top = ClampToInt32((oy + r.y) * scale + y);
    w.bottom = edge((static_cast<double>(oy) + r.y + r.height) * scale + y, -1);
    if (direction == 0) {
        w.left = ClampToInt32((ox + r.x) * scale + x);
        w.right = edge((static_cast<double>(ox) + r.x + r.width) * scale + x, -1);
    } else {
        w.left = ClampToInt32(x - (ox + r.x) * scale);
        w.right = edge(x - (static_cast<double>(ox) + r.x + r.width) * scale, 1);
    }
    // Mirroring, or a negative scale, puts the far edge first; the swaps keep left <= right and
    // top <= bottom.
    if (w.left > w.right) {
        std::swap(w.left, w.right);
    }
    if (w.top > w.bottom) {
        std::swap(w.top, w.bottom);
    }
    return w;
}

} // namespace

// Serials grow in build order, so the earlier built of two sprites has the smaller serial.
Sprite::Sprite() : serial_(gNextSerial++) {}

Sprite::~Sprite() = default;

bool Sprite::SetImage(const std::u16string& animation, uint32_t index) {
    if (!character_ && !animation.empty() && !toldNoCharacter_) {
        // A character row missing from the data: the sprite plays on without pictures.
        toldNoCharacter_ = true;
        LogError(u"Sprite::SetImage キャラクターがありません(%s, animation=\"%s\")",
                 TypeName(typeid(*this)).c_str(), animation.c_str());
    }
    // Clearing definition_ makes GetImageHandle return -1, so Draw skips the sprite.
    if (animation.empty() || !character_) {
        definition_ = nullptr;
        return false;
    }
    const AnimationInformation& info = character_->GetAnimation(animation);
    if (index >= info.FrameCount()) {
        return false;
    }
    // True only when the definition exists and its image handle is not negative, the same test
    // GetImageHandle and Draw use.
    definition_ = character_->GetDefinition(info.definitionNumbers[index]);
    return definition_ && definition_->image.handle >= 0;
}

bool Sprite::IsAnimationEnd(const std::u16string& animation, uint32_t index) const {
    // Without a character every animation has no pictures, so it is always at its end.
    return !character_ || index >= character_->GetAnimation(animation).FrameCount();
}

bool Sprite::Animate(const std::u16string& animation, int32_t& counter, int32_t framesPerPicture,
                     bool advance) {
    // A rate below 1 would divide by zero; it shows one picture a frame.
    const int32_t rate = framesPerPicture > 0 ? framesPerPicture : 1;
    // Example: rate 3 and a two-image animation. Counter 5 shows image 5 / 3 = 1, and (5 + 1) / 3
    // = 2 is past the frames, so the call reports the end.
    SetImage(animation, static_cast<uint32_t>(counter / rate));
    const bool end = IsAnimationEnd(animation, static_cast<uint32_t>((counter + 1) / rate));
    // The counter moves after the end test, so the caller holds the value for the next frame.
    if (advance) {
        ++counter;
    }
    return end;
}

bool Sprite::GetFrameRects(std::array<SpriteRect, 2>& body,
                           std::array<SpriteRect, 4>& attack) const {
    if (!definition_) {
        return false;
    }
    body = definition_->bodyRects;
    attack = definition_->attackRects;
    return true;
}

bool Sprite::GetWorldHitRects(std::array<WorldRect, 2>& body,
                              std::array<WorldRect, 4>& attack) const {
    if (!definition_) {
        return false;
    }
    const int32_t ox = definition_->originX, oy = definition_->originY;
    for (size_t i = 0; i < body.size(); ++i) {
        body[i] = ToWorld(definition_->bodyRects[i], ox, oy, scale_, x_, y_, direction_);
    }
    for (size_t i = 0; i < attack.size(); ++i) {
        attack[i] = ToWorld(definition_->attackRects[i], ox, oy, scale_, x_, y_, direction_);
    }
    return true;
}

void Sprite::Draw(int32_t x, int32_t y, int32_t centerX, int32_t centerY, double scale,
                  double angle, int32_t handle, int32_t transparent, int32_t turn) {
    // Nothing is drawn, and the blend and brightness state is left as it was.
    if (alpha_ == 0 || handle == -1) {
        return;
    }
    int savedMode = 0, savedParam = 0;
    if (GetDrawBlendMode(&savedMode, &savedParam) == -1) {
        LogError(u"Sprite::Draw GetDrawBlendMode error");
    }
    // Partial alpha blends at that alpha. Full alpha switches to no blending only when the saved
    // mode differs, so an earlier blend cannot leak into this image.
    if (alpha_ != 255) {
        if (SetDrawBlendMode(kBlendAlpha, alpha_) == -1) {
            LogError(u"Sprite::Draw SetDrawBlendMode error 2");
        }
    } else if (savedMode != kBlendNone) {
        if (SetDrawBlendMode(kBlendNone, 0) == -1) {
            LogError(u"Sprite::Draw SetDrawBlendMode error 1");
        }
    }
    // Brightness is changed only for a tinted sprite, and afterwards it is set to 255, 255, 255
    // rather than to a saved value.
    const bool bright = red_ != 255 || green_ != 255 || blue_ != 255;
    if (bright && SetDrawBright(red_, green_, blue_) == -1) {
        LogError(u"Sprite::Draw SetDrawBright error 1");
    }
    DrawImageRotatedAbout(x, y, centerX, centerY, scale, angle, handle, transparent, turn);
    if (SetDrawBlendMode(savedMode, savedParam) == -1) {
        LogError(u"Sprite::Draw SetDrawBlendMode error 3");
    }
    if (bright && SetDrawBright(255, 255, 255) == -1) {
        LogError(u"Sprite::Draw SetDrawBright error 2");
    }
}

void Sprite::OnHit(const std::vector<Sprite*>&, const std::vector<HitInfo>&,
                   RefObj<SendValue> payload) {
    // The base sprite ignores hits and only drops its reference to the payload.
    payload.Release();
}

void Sprite::GetPartPosition(int part, double& x, double& y) const {
    if (part < 0 || part >= kSpritePartCount) {
        x = x_;
        y = y_;
        return;
    }
    if (!definition_) {
        x = 0.0;
        y = 0.0;
        return;
    }
    // The point is taken from the origin and scaled, rotated by angle_, mirrored when direction_
    // is nonzero, and moved one pixel left when direction_ is 1. Example: origin (0, 0), point
    // (10, 0), scale 1, angle 0, direction 1, x_ 100 gives x = 100 - 10 - 1 = 89.
    const SpritePoint& p = definition_->partPoints[part];
    const double mx = (static_cast<double>(definition_->originX) + p.x) * scale_;
    const double my = (static_cast<double>(definition_->originY) + p.y) * scale_;
    const double c = std::cos(angle_), s = std::sin(angle_);
    double rx = c * mx - s * my;
    const double ry = c * my + s * mx;
    if (direction_ != 0) {
        rx = -rx;
    }
    x = x_ + rx - (direction_ == 1 ? 1.0 : 0.0);
    y = y_ + ry;
}

void Sprite::AttachToPart(const Sprite& other, int part, bool copyDirection, bool copyAngle,
                          bool mirrorAngle) {
    other.GetPartPosition(part, x_, y_);
    if (copyDirection) {
        direction_ = other.direction_;
    }
    if (copyAngle) {
        if (!other.definition_) {
            angle_ = 0.0;
        } else {
            // The part's own angle is added to the other sprite's angle. When mirrored for
            // direction 1, 3π - angle turns an angle of 0 into 3π, which points the opposite way.
            angle_ = other.definition_->GetPartAngle(part) + other.angle_;
            if (mirrorAngle && other.direction_ == 1) {
                angle_ = 3.0 * std::numbers::pi - angle_;
            }
        }
    }
}

RefObjId Sprite::GetId(IdCallback callback, void* context) {
    if (callback) {
        // Callback and context sit at the same index of two parallel vectors. They are never
        // removed, so a callback repeats on every later SetId.
        idCallbacks_.push_back(callback);
        idContexts_.push_back(context);
    }
    return id_;
}

void Sprite::SetId(RefObjId id) {
    id_ = id;
    // Callbacks run in the order they were registered.
    for (size_t i = 0; i < idCallbacks_.size(); ++i) {
        idCallbacks_[i](id, idContexts_[i]);
    }
}

void Sprite::AddStartHook(int32_t kind, StartHook function, void* context) {
    startHooks_.push_back({kind, function, context});
}

void Sprite::Step() {
    if (!started_) {
        // Only kinds 0 and 1 run. All hooks are dropped after the first Step, and a hook added
        // after that is never run.
        for (const StartHookEntry& hook : startHooks_) {
            if (hook.kind == 0) {
                hook.function(this, hook.context);
            }
        }
        InitOnStage();
        for (const StartHookEntry& hook : startHooks_) {
            if (hook.kind == 1) {
                hook.function(this, hook.context);
            }
        }
        startHooks_.clear();
        started_ = true;
    }
    Update();
}

void Sprite::SetBright(uint8_t red, uint8_t green, uint8_t blue) {
    red_ = red;
    green_ = green;
    blue_ = blue;
}

int32_t Sprite::GetImageHandle() const {
    return definition_ ? definition_->image.handle : -1;
}

int32_t Sprite::GetOriginX() const {
    return definition_ ? definition_->originX : 0;
}

int32_t Sprite::GetOriginY() const {
    return definition_ ? definition_->originY : 0;
}

bool Sprite::AnimateLoop(const std::u16string& animation, int32_t& counter,
                         int32_t framesPerPicture) {
    // Example: rate 3 and two images. At counter 5 the end is reported and the counter returns to
    // 0, so image 0 shows next.
    if (Animate(animation, counter, framesPerPicture, true)) {
        counter = 0;
        return true;
    }
    return false;
}

bool Sprite::AnimateHold(const std::u16string& animation, int32_t& counter,
                         int32_t framesPerPicture) {
    // Stepping back after the advance leaves the counter at 5 in the same example, so each later
    // call shows image 1 again and reports true.
    if (Animate(animation, counter, framesPerPicture, true)) {
        --counter;
        return true;
    }
    return false;
}

int32_t Sprite::ShownFrameFlag(const std::u16string& animation, int32_t counter,
                               int32_t framesPerPicture) const {
    const int32_t rate = framesPerPicture > 0 ? framesPerPicture : 1;
    // Uses counter - 1 because an advancing Animate has already moved the counter past the image
    // it showed. Example: rate 3, counter 4 reads image 1.
    if (!character_ || counter < 1) {
        return 255;
    }
    return character_->GetFrameFlag(animation, static_cast<uint32_t>((counter - 1) / rate));
}

bool Sprite::IsFirstFrameOfImage(int32_t counter, int32_t framesPerPicture) {
    const int32_t rate = framesPerPicture > 0 ? framesPerPicture : 1;
    // Example: with rate 3, counters 1, 4 and 7 are true, the frames just after images 0, 1 and 2
    // are first shown.
    return counter >= 1 && (counter - 1) % rate == 0;
}
