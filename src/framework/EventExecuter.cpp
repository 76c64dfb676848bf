#include "framework/EventExecuter.h"

#include "framework/Globals.h"

// A scene that is gone is no longer the current one: nothing may reach it through the global.
EventExecuter::~EventExecuter() {
    if (CurrentScene == this) {
        CurrentScene = nullptr;
    }
}
