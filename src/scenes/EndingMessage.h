// A caption of the ending: white text in the scene's drawer, made by a script. A caption that
// traces a sprite follows it on screen and ends with it; one that traces nothing stays put.
#pragma once

#include "base/RefObj.h"
#include "framework/InstanceGenerator.h"
#include "framework/Mover.h"

#include <cstdint>
#include <string>

class EndingMessage : public Mover, public InstanceGenerator {
public:
    static constexpr int32_t kFontSize = 20;
    static constexpr int32_t kThickness = 6;

    // Reads "message", "trace_sprite", "adjust_x" and "adjust_y" from the generating statement.
    explicit EndingMessage(const RefObj<SendValue>& info = RefObj<SendValue>());

    void Update() override;
    // Mover and Info: the caption goes on moving while windows hold the map.
    int32_t GetSpriteGroup() const override { return 24; }

    // "\n" becomes a line feed, then "\s" an ideographic space.
    static std::u16string ExpandCaption(const std::u16string& text);

    const std::u16string& GetText() const { return text_; }
    RefObjId GetTextId() const { return textId_; }
    RefObjId GetTracedId() const { return tracedId_; }
    bool IsTracing() const { return traced_ != nullptr; }

private:
    std::u16string text_;
    RefObjId textId_;
    Sprite* traced_ = nullptr;
    RefObjId tracedId_;
    double adjustX_ = 0.0;
    double adjustY_ = 0.0;
};
