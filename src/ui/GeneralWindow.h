// The base of every window: a sprite that shows a frame picture of the sprite character "info",
// opens and closes with a ten-frame stretch, keeps a small title in the scene's text drawer, and
// offers hooks for its contents and for the moments it has opened and closed. A window's x and y
// are screen pixels: it does not move with the camera.
#pragma once

#include "framework/Sprite.h"

#include <cstdint>
#include <string>

class DXLImgIDTable;
class MapBase;
class MessageDrawer;
class SpriteCharacter;

class GeneralWindow : public Sprite {
public:
    enum State : int32_t { kOpening = 0, kOpen = 1, kClosing = 2, kClosed = 3 };

    GeneralWindow(MapBase* map, MessageDrawer* drawer, double x, double y, double z,
                  const std::u16string& title);
    ~GeneralWindow() override;

    void Draw(int32_t x, int32_t y, int32_t centerX, int32_t centerY, double scale, double angle,
              int32_t handle, int32_t transparent, int32_t turn) override;
    int32_t GetSpriteGroup() const override { return 16; }
    void Update() override;

    virtual void Open();
    virtual void Close();
    virtual void OpenImmediately();
    virtual void CloseImmediately();
    virtual void CloseAndRemove();
    virtual void DrawContents(int32_t x, int32_t y) {
        (void)x;
        (void)y;
    }
    virtual void GetFramePictureName(std::u16string& name) = 0;
    virtual void OnOpened() {}
    virtual void OnClosed() {}

    void SetTitle(const std::u16string& title);

    int32_t GetState() const { return state_; }
    int32_t GetCounter() const { return counter_; }
    RefObjId GetTitleId() const { return titleId_; }

protected:
    MapBase* GetMap() const { return map_; }
    MessageDrawer* GetDrawer() const { return drawer_; }
    // The character "info" at scale 2.0, as every game window is drawn.
    void UseInfoCharacter();

private:
    void SetTitleShown(bool shown);
    void FinishClosing();

    std::u16string framePictureName_;
    RefObjId titleId_;
    MapBase* map_;
    MessageDrawer* drawer_;
    int32_t state_ = kOpening;
    int32_t counter_ = 0;
    bool removeOnClose_ = false;
};

// The picture of frame `frame` of the animation, or of definition 0 when the animation has
// fewer frames; null when the character has no such definition. A name the character lacks
// throws AnimationInformationTable::NotFoundException.
const DXLImgIDTable* AnimationPicture(const SpriteCharacter* character,
                                      const std::u16string& animation, size_t frame);
