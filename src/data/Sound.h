// Background music and sound effects. A Sound is one loaded sound with its volumes; the one
// SoundController plays one piece of music at a time and fades it out a volume step a frame;
// SETable holds the sound effects by name.
#pragma once

#include "base/RefObj.h"

#include <cstdint>
#include <exception>
#include <map>
#include <string>

class EventExecuter;
class EventScenarioCommon;
class SoundController;

class Sound {
public:
    // A sound that cannot be loaded or cloned.
    class SoundClassException : public std::exception {
    public:
        const char* what() const noexcept override { return "Sound::SoundClassException"; }
    };

    Sound() = default;
    // Releases the handle; a controller playing this sound as its music forgets it.
    virtual ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Applies the volume (0 to 255); it is recorded even when the kit refuses it.
    virtual void SetVolume(uint8_t volume);
    // Replaces the handle held with the file's sound at the base volume; throws
    // SoundClassException when the file cannot be loaded.
    virtual void Load(const std::u16string& fileName, uint8_t baseVolume);
    // Gives the target a duplicate handle and this sound's volumes.
    virtual void CreateClone(Sound& target);

    int32_t GetHandle() const { return handle_; }
    uint8_t GetVolume() const { return currentVolume_; }
    uint8_t GetBaseVolume() const { return baseVolume_; }
    SoundController* GetOwner() const { return owner_; }

private:
    friend class SoundController;

    int32_t handle_ = -1;
    uint8_t currentVolume_ = 0;
    uint8_t baseVolume_ = 0;
    SoundController* owner_ = nullptr;
};

class SoundController {
public:
    enum class FadeState { None, FadeOut };

    SoundController() = default;
    // Releases every sound of the kit.
    virtual ~SoundController();
    SoundController(const SoundController&) = delete;
    SoundController& operator=(const SoundController&) = delete;

    // Makes the music current and plays it from the start at its base volume; null does
    // nothing at all.
    void SetBGM(Sound* music, bool loop);
    void StopBGM();
    // One volume step down; at 0 the music is stopped and forgotten.
    void bgmFadeOut();
    // The main loop's step each frame: one bgmFadeOut while fading out.
    void FadeStep();
    // Fading out begins when there is music; without music nothing changes.
    void StartFadeOut();

    Sound* GetCurrentBGM() const { return currentMusic_; }
    FadeState GetFadeState() const { return fadeState_; }

private:
    friend class Sound;

    // Stops the current music (logging message on failure) and forgets it.
    void DropCurrent(const char16_t* stopErrorMessage);

    Sound* currentMusic_ = nullptr;
    FadeState fadeState_ = FadeState::None;
};

// The one controller, among the global objects.
extern SoundController GlobalSoundController;

// The sound effects by name. Filled once by LoadSETable; entries stay for the whole run.
class SoundEffectTable {
public:
    using Map = std::map<std::u16string, Sound>;

    // The effect, or null (nothing is inserted).
    Sound* Get(const std::u16string& name);
    // The effect, inserted as a new Sound when absent.
    Sound& GetOrCreate(const std::u16string& name);
    Map::iterator Find(const std::u16string& name) { return sounds_.find(name); }
    Map::iterator End() { return sounds_.end(); }
    bool Empty() const { return sounds_.empty(); }
    size_t Size() const { return sounds_.size(); }
    // A fresh Sound in place of the entry's old one (released), for a table row that names
    // the effect again.
    Sound& Replace(const std::u16string& name);

private:
    Map sounds_;
};

extern SoundEffectTable SETable;

// Plays the effect once in the background from its start; null plays nothing.
void PlaySoundOnce(Sound* sound);
// Fills SETable from table "SE情報".
void LoadSETable();
// Fills the handle with the scene's music from "イベントクラス定義" and "BGM情報", or leaves
// it empty when the scene has none.
void SelectEventBGM(RefObj<Sound>& music, EventExecuter* scene);

// How SelectEventBGM reads the running scenario scene's event class name; the scenario scene
// sets it. While it is unset, the calling scene's registered class name is used.
extern std::u16string (*ScenarioEventClassName)(const EventScenarioCommon& scene);
