// The base of everything that lives in a map and is drawn: position and depth, drawing state,
// the character whose pictures it shows and the one picture shown now, the flags the root map
// and the hit checker test, and its id in the map.
#pragma once

#include "base/RefObj.h"
#include "framework/SendValue.h"

#include <array>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

class HitChecker;
class SpriteCharacter;
class SpriteDefinition;
struct SpriteRect;

// The contact point of one hit: x, y in world pixels, z the mean depth of the two sprites.
struct HitInfo {
    double x = 0.0, y = 0.0, z = 0.0;
};

// An inclusive world rectangle.
struct WorldRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const WorldRect&, const WorldRect&) = default;
};

class Sprite {
public:
    using IdCallback = void (*)(RefObjId id, void* context);
    using StartHook = void (*)(Sprite* sprite, void* context);
    // Start hooks of kind 0 run before InitOnStage, kind 1 after it.
    struct StartHookEntry {
        int32_t kind = 0;
        StartHook function = nullptr;
        void* context = nullptr;
    };

    Sprite();
    virtual ~Sprite();
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    // ---- virtual operations, in their order ----
    // Shows frame index of the named animation. An empty name clears the picture (false); an
    // index past the frames keeps the picture (false); true when the picture has an image. A
    // sprite without a character shows nothing, as with an empty name, and says so in the log
    // once.
    virtual bool SetImage(const std::u16string& animation, uint32_t index);
    // Shows counter / framesPerPicture; true on the last counter value of the animation.
    virtual bool Animate(const std::u16string& animation, int32_t& counter,
                         int32_t framesPerPicture, bool advance);
    virtual bool GetFrameRects(std::array<SpriteRect, 2>& body,
                               std::array<SpriteRect, 4>& attack) const;
    virtual void Draw(int32_t x, int32_t y, int32_t centerX, int32_t centerY, double scale,
                      double angle, int32_t handle, int32_t transparent, int32_t turn);
    virtual void OnHit(const std::vector<Sprite*>& sprites, const std::vector<HitInfo>& infos,
                       RefObj<SendValue> payload);
    virtual void DrawDebugInfo() {}
    virtual void SetActive(bool on) { active_ = on; }
    virtual void SetVisible(bool on) { visible_ = on; }
    virtual void SetHittable(bool on) { hittable_ = on; }
    virtual int32_t GetSpriteGroup() const { return 0; }
    virtual void Update() = 0;
    virtual void InitOnStage() {}

    bool IsAnimationEnd(const std::u16string& animation, uint32_t index) const;
    // The two body and four attack rectangles of the shown picture in world pixels.
    bool GetWorldHitRects(std::array<WorldRect, 2>& body, std::array<WorldRect, 4>& attack) const;
    // A part point of the shown picture in world pixels; (0, 0) without a picture, the sprite's
    // own position for a part outside 0 to 6.
    void GetPartPosition(int part, double& x, double& y) const;
    void AttachToPart(const Sprite& other, int part, bool copyDirection, bool copyAngle,
                      bool mirrorAngle);

    // The id; a given callback is kept for every later SetId.
    RefObjId GetId(IdCallback callback = nullptr, void* context = nullptr);
    void SetId(RefObjId id);
    void AddStartHook(int32_t kind, StartHook function, void* context);
    // First call: start hooks and InitOnStage; every call: Update.
    void Step();

    uint64_t GetSerial() const { return serial_; }
    double GetX() const { return x_; }
    double GetY() const { return y_; }
    double GetZ() const { return z_; }
    void SetX(double x) { x_ = x; }
    void SetY(double y) { y_ = y; }
    void SetZ(double z) { z_ = z; }
    double GetScale() const { return scale_; }
    void SetScale(double scale) { scale_ = scale; }
    double GetAngle() const { return angle_; }
    void SetAngle(double angle) { angle_ = angle; }
    uint8_t GetAlpha() const { return alpha_; }
    void SetAlpha(uint8_t alpha) { alpha_ = alpha; }
    void SetBright(uint8_t red, uint8_t green, uint8_t blue);
    int32_t GetDirection() const { return direction_; }
    void SetDirection(int32_t direction) { direction_ = direction; }
    Sprite* GetOwner() const { return owner_; }
    void SetOwner(Sprite* owner) { owner_ = owner; }
    SpriteCharacter* GetCharacter() const { return character_; }
    void SetCharacter(SpriteCharacter* character) { character_ = character; }
    const SpriteDefinition* GetCurrentDefinition() const { return definition_; }
    // -1 without a picture.
    int32_t GetImageHandle() const;
    int32_t GetOriginX() const;
    int32_t GetOriginY() const;
    bool IsActive() const { return active_; }
    bool IsVisible() const { return visible_; }
    bool IsHittable() const { return hittable_; }
    bool IsStarted() const { return started_; }
    int32_t GetUpdateLayer() const { return updateLayer_; }
    void SetUpdateLayer(int32_t layer) { updateLayer_ = layer; }
    bool IsRemoved() const { return removed_; }
    void SetRemoved() { removed_ = true; }

    // Written by the hit checker while it files the sprite.
    std::vector<int32_t>& GridCells() { return gridCells_; }
    HitChecker* GetFilingHitChecker() const { return filingHitChecker_; }
    void SetFilingHitChecker(HitChecker* checker) { filingHitChecker_ = checker; }

    // ---- the animation steps that enemies and their shots share ----
    // Animate and advance; after the last image the counter starts over. True when it did.
    bool AnimateLoop(const std::u16string& animation, int32_t& counter, int32_t framesPerPicture);
    // Animate and advance; once past the end the counter steps back, so the last image holds.
    // True while it holds.
    bool AnimateHold(const std::u16string& animation, int32_t& counter, int32_t framesPerPicture);
    // The flag byte of the image an advancing Animate has just shown: image (counter - 1) / k;
    // 255 past the end, before the first advance or without a character.
    int32_t ShownFrameFlag(const std::u16string& animation, int32_t counter,
                           int32_t framesPerPicture) const;
    // Whether that image has just begun: its first frame.
    static bool IsFirstFrameOfImage(int32_t counter, int32_t framesPerPicture);

private:
    uint64_t serial_;
    std::vector<int32_t> gridCells_;
    HitChecker* filingHitChecker_ = nullptr;
    RefObjId id_;
    bool started_ = false;
    SpriteCharacter* character_ = nullptr;
    double x_ = 0.0, y_ = 0.0, z_ = 0.0;
    double scale_ = 1.0;
    double angle_ = 0.0;
    uint8_t alpha_ = 255;
    uint8_t red_ = 255, green_ = 255, blue_ = 255;
    bool active_ = true;
    bool visible_ = true;
    bool hittable_ = true;
    int32_t updateLayer_ = 1;
    int32_t direction_ = 0;
    const SpriteDefinition* definition_ = nullptr;
    Sprite* owner_ = nullptr;
    bool removed_ = false;
    bool toldNoCharacter_ = false;
    std::vector<IdCallback> idCallbacks_;
    std::vector<void*> idContexts_;
    std::list<StartHookEntry> startHooks_;
};
