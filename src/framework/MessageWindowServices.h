// The message window as the script commands open it, for the folders below the windows; the
// windows (ui/) define it.
#pragma once

#include "data/ThreeTypesHolder.h"

#include <optional>
#include <string>
#include <utility>

class TaskListFactory;

struct MessageWindowRequest {
    using CloseCallback = void (*)(void* context);
    using ExitCodeCallback = void (*)(const std::u16string& scriptKey,
                                      const std::u16string& scriptLabel,
                                      const ThreeTypesHolder& exitCode, void* context);

    // Set: the script form, running the store's scriptKey from scriptLabel. Null: the message
    // form, showing text and closing on a key (keyClose) or after 60 frames.
    const TaskListFactory* store = nullptr;
    std::u16string scriptKey;
    std::u16string scriptLabel;
    std::u16string text;
    bool keyClose = true;
    double x = 10.0, y = 10.0, z = -0.1;
    CloseCallback closeCallback = nullptr;
    void* closeContext = nullptr;
    // Script form only.
    ExitCodeCallback exitCodeCallback = nullptr;
    void* exitCodeContext = nullptr;
    // A variable handed to the window's own script.
    std::optional<std::pair<std::u16string, ThreeTypesHolder>> variable;
};

// A one-shot message window (not small) added to the current map; without a map nothing opens
// and the error is logged.
void OpenMessageWindow(const MessageWindowRequest& request);
