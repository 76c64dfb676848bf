/*
 * Builds an ending caption from its generating statement's parameters and keeps the text in the
 * MessageDrawer under textId_. The constructor reads the text and the offsets, finds the first
 * live sprite whose class name matches "trace_sprite", and adds the text at the caption's own
 * position. On each update a tracing caption looks its sprite up again by id, projects the sprite
 * through the camera onto the screen, and moves the drawer's entry there plus the offsets. When
 * the sprite is gone, it removes its text and then itself.
 */
#include "scenes/EndingMessage.h"

#include "base/StringUtility.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"
#include "framework/SpriteGeneratorInfo.h"
#include "scenes/EndingCastIntroduction.h"
#include "ui/MessageDrawer.h"

namespace {

constexpr double kDepth = -0.1;
constexpr int32_t kInfoGroup = 16;

RefObj<InstanceGenerator> CreateEndingMessage(RefObj<SendValue> info) {
    // The cast picks the InstanceGenerator base out of the object's several bases before it is
    // wrapped in the handle.
    return RefObj<InstanceGenerator>(static_cast<InstanceGenerator*>(new EndingMessage(info)));
}

void RegisterEndingMessage() {
    InstanceGenerator::Register<EndingMessage>(u"EndingMessage", &CreateEndingMessage);
}

const InstanceGenerator::Registrar registrar(&RegisterEndingMessage);

} // namespace

std::u16string EndingMessage::ExpandCaption(const std::u16string& text) {
    return ReplaceAll(ReplaceAll(text, u"\\n", u"\n"), u"\\s", u"\u3000");
}

EndingMessage::EndingMessage(const RefObj<SendValue>& info) {
    SetZ(kDepth);
    ParamMap params;
    // Without a SpriteGeneratorInfo, as with the default empty info, every parameter falls back to
    // its default: empty text, no trace, and zero offsets.
    if (const auto* generator = dynamic_cast<const CommonUse::SpriteGeneratorInfo*>(info.Get())) {
        params = generator->params;
    }
    text_ = ExpandCaption(GetParamOrDefault(params, u"message", u"").GetString());
    const std::u16string trace = GetParamOrDefault(params, u"trace_sprite", u"").GetString();
    adjustX_ = GetParamOrDefault(params, u"adjust_x", u"0").GetDouble();
    adjustY_ = GetParamOrDefault(params, u"adjust_y", u"0").GetDouble();
    MapBase* map = CurrentMap.Get();
    if (!trace.empty() && map) {
        for (const SpriteBox& box : map->GetLiveList()) {
            if (!box.sprite->IsRemoved() &&
                InstanceGenerator::GetClassName(typeid(*box.sprite)) == trace) {
                // traced_ only marks that a sprite was found; Update reaches the sprite through
                // tracedId_.
                traced_ = box.sprite;
                tracedId_ = box.id;
                break;
            }
        }
    }
    if (MessageDrawer* drawer = GetMessageDrawer()) {
        // The text starts at the caption's own x, y and z. A tracing caption moves it on its first
        // update, but an entry that is not found is left where it is.
        drawer->AddText(textId_, text_, this, kInfoGroup, map, kFontSize, 255, 255, 255, kThickness,
                        GetX(), GetY(), GetZ());
    }
}

void EndingMessage::Update() {
    MapBase* map = CurrentMap.Get();
    if (!traced_ || !map) {
        return;
    }
    MessageDrawer* drawer = GetMessageDrawer();
    const Sprite* traced = EndingCastIntroduction::FindLiveSprite(*map, tracedId_);
    if (!traced) {
        if (drawer) {
            drawer->RemoveText(textId_);
        }
        map->RemoveSprite(this);
        return;
    }
    const MapPoint camera = map->GetCamera();
    // Offsets from the camera are divided by the sprite's z distance. At depth 2, a sprite 100
    // right of the camera shows 50 right of the screen's centre.
    const double depth = traced->GetZ() - camera.z;
    const double screenX = (traced->GetX() - camera.x) / depth + map->GetScreenWidth() / 2;
    const double screenY = (traced->GetY() - camera.y) / depth + map->GetScreenHeight() / 2;
    if (MessageDrawer::TextRecord* entry = drawer ? drawer->FindText(textId_) : nullptr) {
        entry->x = screenX + adjustX_;
        entry->y = screenY + adjustY_;
    }
}
