/*
 * Keeps the scene's text entries and draws them. AddText builds a TextRecord, keeps a counted
 * handle to it in entries_ and, when given a map, puts a ButtonSprite for it on that map. The
 * sprite follows the entry's position each frame, draws its lines and turns mouse clicks into the
 * entry's callback. Each record also registers itself by id in a static table, so the owner's id
 * callback can reach it without holding its address. Update drops entries whose owner has left
 * their map, and RemoveText detaches the sprite before the record goes.
 */
#include "ui/MessageDrawer.h"

#include "base/Log.h"
#include "base/StringUtility.h"
#include "base/WideFormat.h"
#include "framework/Globals.h"
#include "framework/MapBase.h"
#include "kit/kit.h"

#include <algorithm>
#include <cstdarg>
#include <unordered_map>

namespace {

constexpr size_t kMaxFormattedUnits = 255;
constexpr int32_t kFontType = 3;

// Every live entry by its id. The owner's id callback carries the entry's id, not its address,
// so an entry removed before its owner reaches the map is simply not found.
std::unordered_map<uint64_t, MessageDrawer::TextRecord*>& LiveEntries() {
    static std::unordered_map<uint64_t, MessageDrawer::TextRecord*> entries;
    return entries;
}

// The context holds the entry's id as an integer, not a pointer, so once the record is destroyed
// the lookup misses and nothing is written.
void CopyOwnerId(RefObjId ownerId, void* context) {
    const auto key = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(context));
    auto it = LiveEntries().find(key);
    if (it != LiveEntries().end()) {
        it->second->ownerId = ownerId;
    }
}

} // namespace

// ---- entries ----

MessageDrawer::TextRecord::TextRecord() : id(RefObjCleaner::MakeId()) {
    LiveEntries()[id.AsUint64()] = this;
}

MessageDrawer::TextRecord::~TextRecord() {
    LiveEntries().erase(id.AsUint64());
}

std::vector<std::u16string> MessageDrawer::SplitLines(const std::u16string& text) {
    std::vector<std::u16string> lines = SplitString(text, u"\n");
    for (std::u16string& line : lines) {
        line = TrimChars(line, u" \t\v\r\n");
    }
    return lines;
}

// ---- the drawer ----

MessageDrawer::MessageDrawer() {
    SetZ(-0.1);
}

MessageDrawer::~MessageDrawer() {
    for (const FontRecord& font : fonts_) {
        ReleaseFontHandle(font.handle);
    }
    // Sprites are detached and taken off the map only while the RefObj registry runs; otherwise
    // the entries are left as they are.
    if (RefObjCleaner::IsBegun()) {
        // A map that is no longer the scene's may be the one being destroyed right now.
        MapBase* current = CurrentMap.Get();
        for (const RefObj<TextRecord>& handle : entries_) {
            TextRecord* entry = handle.Get();
            if (entry && entry->buttonSprite) {
                entry->buttonSprite->Detach();
                if (entry->map && entry->map == current) {
                    entry->map->RemoveSprite(entry->buttonSprite);
                }
            }
        }
    }
}

void MessageDrawer::Update() {
    for (size_t i = 0; i < entries_.size(); ++i) {
        const TextRecord* entry = entries_[i].Get();
        // An entry with no owner id or no map is never removed here; only one whose owner is no
        // longer among its map's sprites is.
        if (entry && !entry->ownerId.IsNone() && entry->map &&
            !entry->map->ContainsSprite(entry->ownerId, true)) {
            // The entry that moves into this place is looked at in the next frame.
            RemoveText(entry->id);
        }
    }
}

void MessageDrawer::AddText(RefObjId& id, const std::u16string& text, Sprite* owner, int32_t group,
                            MapBase* map, int32_t fontSize, uint8_t red, uint8_t green,
                            uint8_t blue, int32_t thickness, double x, double y, double z) {
    RefObj<TextRecord> handle(new TextRecord);
    TextRecord* entry = handle.Get();
    id = entry->id;
    entry->text = text;
    entry->lines = SplitLines(text);
    entry->x = x;
    entry->y = y;
    entry->z = z;
    entry->font = GetFont(fontSize, thickness);
    entry->red = red;
    entry->green = green;
    entry->blue = blue;
    entry->map = map;
    // Line spacing is one and a half times the font size, cut to an integer: size 18 gives 27,
    // size 15 gives 22.
    entry->lineHeight = static_cast<int32_t>(fontSize * 1.5);
    if (owner) {
        entry->owner = owner;
        // The entry's id is the callback context, so CopyOwnerId can later update ownerId for this
        // entry by looking it up.
        entry->ownerId = owner->GetId(
            &CopyOwnerId, reinterpret_cast<void*>(static_cast<uintptr_t>(entry->id.AsUint64())));
    }
    entries_.push_back(handle);
    // Without a map no ButtonSprite is made, and the sprite is what draws an entry and takes its
    // clicks.
    if (map) {
        auto* sprite = new ButtonSprite(entry, group);
        sprite->SetX(x);
        sprite->SetY(y);
        sprite->SetZ(z);
        map->AddSprite(RefObj<Sprite>(sprite));
        entry->buttonSprite = sprite;
    }
}

MessageDrawer::TextRecord* MessageDrawer::FindText(RefObjId id) {
    for (const RefObj<TextRecord>& handle : entries_) {
        TextRecord* entry = handle.Get();
        if (entry && entry->id == id) {
            return entry;
        }
    }
    return nullptr;
}

void MessageDrawer::SetText(RefObjId id, const std::u16string& text) {
    if (TextRecord* entry = FindText(id)) {
        entry->text = text;
        entry->lines = SplitLines(text);
    }
}

void MessageDrawer::SetTextFormat(RefObjId id, const char16_t* format, ...) {
    if (!FindText(id)) {
        return;
    }
    va_list args;
    va_start(args, format);
    std::u16string text = FormatWideV(format, args);
    va_end(args);
    TruncateUnits(text, kMaxFormattedUnits);
    SetText(id, text);
}

void MessageDrawer::RemoveText(RefObjId id) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [id](const RefObj<TextRecord>& h) {
        const TextRecord* entry = h.Get();
        return entry && entry->id == id;
    });
    if (it == entries_.end()) {
        return;
    }
    TextRecord* entry = it->Get();
    // The sprite is detached before it leaves the map, so anything still holding it no longer
    // reaches this record.
    if (entry->buttonSprite) {
        entry->buttonSprite->Detach();
        if (entry->map) {
            entry->map->RemoveSprite(entry->buttonSprite);
        }
        entry->buttonSprite = nullptr;
    }
    entries_.erase(it);
}

void MessageDrawer::SetClickHandler(RefObjId id, ClickCallback callback,
                                    RefObj<SendValue> parameter) {
    if (TextRecord* entry = FindText(id)) {
        entry->clickCallback = callback;
        entry->clickParameter = parameter;
        // Setting a handler always makes the entry clickable; a click also needs the entry shown
        // and a box from at least one Draw.
        entry->clickable = true;
    }
}

// Searched linearly; fontType always matches, since each record is created with kFontType. The
// returned reference points into fonts_, which a later push_back can move, so callers copy the
// record at once, as AddText does.
const MessageDrawer::FontRecord& MessageDrawer::GetFont(int32_t size, int32_t thickness) {
    for (const FontRecord& font : fonts_) {
        if (font.size == size && font.thickness == thickness && font.fontType == kFontType) {
            return font;
        }
    }
    const int32_t handle =
        CreateFontToHandle(u"メイリオ", size, thickness, kFontType, -1, -1, 0, -1);
    fonts_.push_back({handle, size, thickness, kFontType});
    return fonts_.back();
}

void MessageDrawer::SetShown(RefObjId id, bool shown) {
    if (TextRecord* entry = FindText(id)) {
        entry->shown = shown;
    }
}

void MessageDrawer::SetPosition(RefObjId id, double x, double y, double z) {
    if (TextRecord* entry = FindText(id)) {
        entry->x = x;
        entry->y = y;
        entry->z = z;
    }
}

// ---- the sprite of one entry ----

void MessageDrawer::ButtonSprite::SetButtonStyle(double scale, bool rightButtonClicks) {
    SetScale(scale);
    group_ = 0;
    rightButton_ = rightButtonClicks;
}

void MessageDrawer::ButtonSprite::Update() {
    if (!entry_) {
        return;
    }
    SetX(entry_->x);
    SetY(entry_->y);
    SetZ(entry_->z);
    if (entry_->clickable && entry_->clickCallback && entry_->shown) {
        const int buttons = ReadMouseButtons();
        if (buttons == 1 || (buttons == 2 && rightButton_)) {
            // A click fires only on the first frame of a press and not during lockout; mouseLatch_
            // starts true, so a button already down when the sprite appears must be released
            // first.
            if (lockout_ == 0 && !mouseLatch_) {
                int mouseX = 0, mouseY = 0;
                ReadMousePosition(&mouseX, &mouseY);
                // The box comes from the last Draw; before the first draw it is empty and nothing
                // is hit.
                if (boxWidth_ > 0 && boxHeight_ > 0 && boxX_ <= mouseX &&
                    mouseX < boxX_ + boxWidth_ && boxY_ <= mouseY && mouseY < boxY_ + boxHeight_) {
                    entry_->clickCallback(entry_, buttons == 2, entry_->clickParameter);
                    // Set to 3 and decremented below in the same frame, so the next two frames
                    // ignore clicks and Draw shows the pressed colours.
                    lockout_ = 3;
                }
            }
            mouseLatch_ = true;
        } else {
            mouseLatch_ = false;
        }
    }
    if (lockout_ > 0) {
        --lockout_;
    }
}

void MessageDrawer::ButtonSprite::Draw(int32_t, int32_t, int32_t, int32_t, double, double, int32_t,
                                       int32_t, int32_t) {
    if (!entry_ || !entry_->shown) {
        return;
    }
    const TextRecord& e = *entry_;
    const auto textX = static_cast<int32_t>(e.x);
    const auto textY = static_cast<int32_t>(e.y);
    boxX_ = textX;
    boxY_ = textY;
    boxWidth_ = 0;
    boxHeight_ = 0;
    // Only an entry with a handler gets a box; its width is the longest line's unit count times
    // the font size, which ignores actual glyph widths.
    if (e.clickCallback) {
        const int32_t size = e.font.size;
        for (size_t i = 0; i < e.lines.size(); ++i) {
            boxWidth_ = std::max(boxWidth_, static_cast<int32_t>(e.lines[i].size()) * size);
            // Each line but the last adds lineHeight, the last only the font size: two lines at
            // size 18 give 27 + 18 = 45.
            boxHeight_ += i + 1 < e.lines.size() ? e.lineHeight : size;
        }
        // A non-empty box moves up and left by 2 and grows by 2, so a 3-unit line at size 18 spans
        // from x - 2 to x + 54.
        if (boxWidth_ > 0 && boxHeight_ > 0) {
            boxX_ -= 2;
            boxY_ -= 2;
            boxWidth_ += 2;
            boxHeight_ += 2;
        }
        const int32_t x2 = boxX_ + boxWidth_, y2 = boxY_ + boxHeight_;
        // A handler without clickable shows a dark grey box; a clickable one is light with a
        // lighter edge, and the two shades swap during lockout.
        if (!e.clickable) {
            FillRectangle(boxX_, boxY_, x2, y2, PackColor(50, 50, 50));
        } else {
            const int fill = lockout_ == 0 ? 100 : 200;
            const int edge = lockout_ == 0 ? 200 : 100;
            FillRectangle(boxX_, boxY_, x2, y2, PackColor(fill, fill, fill));
            DrawRectangle(boxX_, boxY_, x2, y2, PackColor(edge, edge, edge));
        }
    }
    const unsigned int colour = PackColor(e.red, e.green, e.blue);
    int32_t lineY = textY;
    for (const std::u16string& line : e.lines) {
        DrawTextWithFont(textX, lineY, line.c_str(), colour, e.font.handle, 0, 0);
        lineY += e.lineHeight;
    }
}
