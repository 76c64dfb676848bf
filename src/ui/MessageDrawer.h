// The scene's text service: every text the game shows in its own font is an entry here, found
// by its id. The drawer splits each text into lines, keeps one font per size and thickness, and
// draws each entry through a sprite of its own so that texts are depth-sorted with the map.
#pragma once

#include "base/RefObj.h"
#include "framework/SendValue.h"
#include "framework/Sprite.h"

#include <cstdint>
#include <string>
#include <vector>

class MapBase;

class MessageDrawer : public Sprite {
public:
    struct FontRecord {
        int32_t handle = -1;
        int32_t size = 0;
        int32_t thickness = 0;
        int32_t fontType = 3;
    };

    class ButtonSprite;
    struct TextRecord;
    using ClickCallback = void (*)(TextRecord* entry, bool rightButton,
                                   RefObj<SendValue> parameter);

    struct TextRecord {
        TextRecord();
        ~TextRecord();
        TextRecord(const TextRecord&) = delete;
        TextRecord& operator=(const TextRecord&) = delete;

        RefObjId id;
        std::u16string text;
        Sprite* owner = nullptr;
        RefObjId ownerId;
        std::vector<std::u16string> lines;
        double x = 0.0, y = 0.0, z = 0.0;
        int32_t lineHeight = 0;
        uint8_t red = 255, green = 255, blue = 255;
        FontRecord font;
        bool shown = true;
        ButtonSprite* buttonSprite = nullptr;
        MapBase* map = nullptr;
        ClickCallback clickCallback = nullptr;
        RefObj<SendValue> clickParameter;
        bool clickable = false;
    };

    // Draws one entry; clickable entries also take mouse clicks.
    class ButtonSprite : public Sprite {
    public:
        ButtonSprite(TextRecord* entry, int32_t group) : entry_(entry), group_(group) {}

        void Draw(int32_t x, int32_t y, int32_t centerX, int32_t centerY, double scale,
                  double angle, int32_t handle, int32_t transparent, int32_t turn) override;
        int32_t GetSpriteGroup() const override { return group_; }
        void Update() override;

        // The scale (which no text drawing uses), no group bits, and whether the right button
        // clicks too.
        void SetButtonStyle(double scale, bool rightButtonClicks);
        // The entry is gone: the sprite draws nothing and does nothing from now on.
        void Detach() { entry_ = nullptr; }
        TextRecord* GetEntry() const { return entry_; }

    private:
        TextRecord* entry_;
        int32_t boxX_ = 0, boxY_ = 0, boxWidth_ = 0, boxHeight_ = 0;
        bool mouseLatch_ = true;
        int32_t lockout_ = 0;
        bool rightButton_ = false;
        int32_t group_;
    };

    MessageDrawer();
    ~MessageDrawer() override;

    int32_t GetSpriteGroup() const override { return group_; }
    // Removes the entries whose owner has left the map.
    void Update() override;

    void AddText(RefObjId& id, const std::u16string& text, Sprite* owner, int32_t group,
                 MapBase* map, int32_t fontSize, uint8_t red, uint8_t green, uint8_t blue,
                 int32_t thickness, double x, double y, double z);
    // Null when the drawer holds no entry of that id.
    TextRecord* FindText(RefObjId id);
    void SetText(RefObjId id, const std::u16string& text);
    // printf-style (base/WideFormat.h), cut at 255 UTF-16 units.
    void SetTextFormat(RefObjId id, const char16_t* format, ...);
    void RemoveText(RefObjId id);
    void SetClickHandler(RefObjId id, ClickCallback callback, RefObj<SendValue> parameter);
    // The cached font of that size and thickness, created on first use (a failed creation is
    // cached as handle -1).
    const FontRecord& GetFont(int32_t size, int32_t thickness);

    // Shows or hides the entry; an id the drawer does not hold is skipped.
    void SetShown(RefObjId id, bool shown);
    void SetPosition(RefObjId id, double x, double y, double z);

    const std::vector<RefObj<TextRecord>>& Entries() const { return entries_; }
    const std::vector<FontRecord>& Fonts() const { return fonts_; }

    // The text cut at every line feed, each line trimmed of blanks at both ends.
    static std::vector<std::u16string> SplitLines(const std::u16string& text);

private:
    std::vector<RefObj<TextRecord>> entries_;
    std::vector<FontRecord> fonts_;
    int32_t group_ = 16;
};
