/*
 * Wraps kit sound-memory handles in Sound objects and plays background music and effects.
 * SoundController holds the current music and the music holds the controller in owner_, so
 * destroying or dropping either side clears the other's link. SoundEffectTable keeps named
 * effects, filled from table "SE情報" by LoadSETable. SelectEventBGM finds the scene's event class
 * name, looks up its bgm_name in "イベントクラス定義" and then its file and volume in "BGM情報". A fade
 * starts with StartFadeOut and advances one volume step per FadeStep call until it stops the
 * music.
 */
#include "data/Sound.h"

#include "base/Log.h"
#include "data/DataGlobals.h"
#include "data/TaskListFactory.h"
#include "kit/kit.h"

#include <memory>
#include <vector>

// Null until set; SelectEventBGM then falls back to the registered class name and logs when a
// scenario scene is running.
std::u16string (*ScenarioEventClassName)(const EventScenarioCommon& scene) = nullptr;

Sound::~Sound() {
    if (handle_ >= 0) {
        ReleaseHandle(handle_);
    }
    // Unlinks itself so the controller never keeps a pointer to a destroyed Sound.
    if (owner_ && owner_->currentMusic_ == this) {
        owner_->currentMusic_ = nullptr;
    }
}

void Sound::SetVolume(uint8_t volume) {
    if (ChangeVolumeSoundMem(volume, handle_) == -1) {
        LogError(u"Sound::SetVolume ChangeVolumeSoundMem error");
    }
    currentVolume_ = volume;
}

void Sound::Load(const std::u16string& fileName, uint8_t baseVolume) {
    // A reload releases the earlier handle, so a Sound holds at most one.
    if (handle_ >= 0) {
        ReleaseHandle(handle_);
    }
    baseVolume_ = baseVolume;
    const uint64_t mark = ErrorLineMark();
    handle_ = LoadSoundMem(fileName.c_str(), 3, -1);
    if (handle_ == -1) {
        // The archive that holds the file may have said why (a folder in its place, say).
        const std::u16string cause = ErrorLoggedSince(mark);
        LogError(cause.empty() ? u"Sound::Sound LoadSoundMem error  filename=\"%s\""
                               : u"Sound::Sound LoadSoundMem error  filename=\"%s\" (%s)",
                 fileName.c_str(), cause.c_str());
        // The handle is left at -1, so the destructor releases nothing.
        throw SoundClassException();
    }
    // The current volume starts at the base volume.
    SetVolume(baseVolume);
}

void Sound::CreateClone(Sound& target) {
    const int clone = DuplicateSoundMem(handle_, 3);
    if (clone == -1) {
        LogError(u"Sound::CreateClone DuplicateSoundMem error");
        throw SoundClassException();
    }
    target.handle_ = clone;
    // Both volumes are copied, so a clone made mid-fade starts at the lowered volume.
    target.currentVolume_ = currentVolume_;
    target.baseVolume_ = baseVolume_;
}

SoundController::~SoundController() {
    ReleaseAllSounds();
    if (currentMusic_) {
        // The music outlives the controller here; clearing owner_ keeps its destructor from
        // writing to the freed controller.
        currentMusic_->owner_ = nullptr;
    }
}

void SoundController::DropCurrent(const char16_t* stopErrorMessage) {
    if (currentMusic_) {
        if (StopSoundMem(currentMusic_->handle_) == -1) {
            LogError(stopErrorMessage);
        }
        // Once unlinked, the Sound's destructor no longer touches this controller.
        currentMusic_->owner_ = nullptr;
    }
    currentMusic_ = nullptr;
}

void SoundController::SetBGM(Sound* music, bool loop) {
    if (!music) {
        return;
    }
    DropCurrent(u"SoundController::SetBGM StopSoundMem error");
    currentMusic_ = music;
    music->owner_ = this;
    // New music starts at its base volume, and any pending fade is cancelled.
    music->SetVolume(music->baseVolume_);
    fadeState_ = FadeState::None;
    if (PlaySoundMem(music->handle_, loop ? kPlayLoop : kPlayBackground, 1) == -1) {
        LogError(u"SoundController::CheckAndPlay bgm PlaySoundMem error");
    }
}

void SoundController::StopBGM() {
    DropCurrent(u"SoundController::StopBGM StopSoundMem error");
    fadeState_ = FadeState::None;
}

void SoundController::bgmFadeOut() {
    if (!currentMusic_) {
        fadeState_ = FadeState::None;
        return;
    }
    // The checks keep the unsigned volume from wrapping below 0. From 128 it takes 128 calls to
    // reach 0, after which the music is stopped and dropped.
    if (currentMusic_->currentVolume_ > 0) {
        currentMusic_->SetVolume(currentMusic_->currentVolume_ - 1);
    }
    if (currentMusic_->currentVolume_ > 0) {
        return;
    }
    fadeState_ = FadeState::None;
    DropCurrent(u"SoundController::bgmFadeOut StopSoundMem error");
}

void SoundController::FadeStep() {
    if (fadeState_ == FadeState::FadeOut) {
        bgmFadeOut();
    }
}

void SoundController::StartFadeOut() {
    // Without music no fade starts, so FadeStep stays idle.
    if (currentMusic_) {
        fadeState_ = FadeState::FadeOut;
    }
}

Sound* SoundEffectTable::Get(const std::u16string& name) {
    auto it = sounds_.find(name);
    return it == sounds_.end() ? nullptr : &it->second;
}

Sound& SoundEffectTable::GetOrCreate(const std::u16string& name) {
    // try_emplace default-constructs a Sound only when the name is absent; an existing one is
    // returned untouched.
    return sounds_.try_emplace(name).first->second;
}

Sound& SoundEffectTable::Replace(const std::u16string& name) {
    // Erasing first destroys the old Sound and releases its handle before a fresh Sound loads.
    sounds_.erase(name);
    return GetOrCreate(name);
}

void PlaySoundOnce(Sound* sound) {
    if (sound) {
        PlaySoundMem(sound->GetHandle(), kPlayBackground, 1);
    }
}

void LoadSETable() {
    const std::u16string table = u"SE情報";
    const int count = CommonStore.GetStatementCount(table);
    for (int i = 0; i < count; ++i) {
        std::u16string command;
        ParamMap row;
        if (!CommonStore.GetCommand(table, i, command, row) || command != u"#define") {
            continue;
        }
        const ThreeTypesHolder* eventName = FindParam(row, u"event_name");
        const ThreeTypesHolder* name = FindParam(row, u"se_name");
        const ThreeTypesHolder* file = FindParam(row, u"filename");
        if (!eventName || !name || !file) {
            LogError(u"LoadSETable SE情報の%d番目の行にevent_name, se_name, "
                     u"filenameのどれかがありません",
                     i);
            continue;
        }
        const std::u16string effect = name->GetString();
        const std::u16string fileName = file->GetString();
        // The cast truncates: a volume of 300 becomes 44.
        const auto volume =
            static_cast<uint8_t>(GetParamOrDefault(row, u"volume", u"200").GetInt());
        // A load failure throws out of the loop, and later rows are not read.
        SETable.Replace(effect).Load(fileName, volume);
    }
}

void SelectEventBGM(RefObj<Sound>& music, EventExecuter* scene) {
    std::u16string eventName;
    if (CurrentScenarioScene && ScenarioEventClassName) {
        eventName = ScenarioEventClassName(*CurrentScenarioScene);
    } else {
        if (CurrentScenarioScene) {
            // A wiring fault: the registered class name is the best the scene still has.
            LogError(u"SelectEventBGM: the scenario scene's event class name cannot be read");
        }
        if (scene) {
            eventName = RegisteredSceneClassName(*scene);
        }
    }
    if (eventName.empty()) {
        return;
    }
    std::vector<ParamMap> rows;
    if (!SelectTableRows(u"イベントクラス定義", u"#define", {{u"event_class_name", eventName}},
                         rows, true)) {
        return;
    }
    // Only the first matching row is used.
    const std::u16string bgm = GetParamOrDefault(rows[0], u"bgm_name", u"").GetString();
    if (bgm.empty()) {
        return;
    }
    rows.clear();
    if (!SelectTableRows(u"BGM情報", u"#define", {{u"bgm_name", bgm}}, rows, true)) {
        return;
    }
    const std::u16string file = GetParamOrDefault(rows[0], u"filename", u"").GetString();
    const auto volume =
        static_cast<uint8_t>(GetParamOrDefault(rows[0], u"volume", u"128").GetInt());
    if (file.empty()) {
        return;
    }
    // The unique_ptr frees the Sound if Load throws; music takes ownership only after a successful
    // load.
    auto sound = std::make_unique<Sound>();
    sound->Load(file, volume);
    music.Assign(RefObj<Sound>(sound.release()));
}
