/*
 * Runs the game's WinMain under the headless kit with a per-frame hook, and turns each way the run
 * can stop into a HeadlessGameEnd.
 */
#include "HeadlessGame.h"

#include "base/Log.h"
#include "framework/EventController.h"
#include "framework/WinMain.h"
#include "kit/headless.h"

#include <exception>

namespace {

// Thrown from the end-process hook so that a process end unwinds the game's stack back to
// RunHeadlessGame instead of leaving the process.
struct ProcessEnded {};

} // namespace

HeadlessGameEnd RunHeadlessGame(uint32_t startMs, std::function<bool(int frame)> frameHook,
                                std::string& what) {
    EventController::SetFrameHook(std::move(frameHook));
    SetEndProcessHook([] { throw ProcessEnded(); });
    kit::headless::Use(startMs);
    HeadlessGameEnd end = HeadlessGameEnd::Returned;
    try {
        if (WinMain() != 1) {
            end = HeadlessGameEnd::SetUpFailed;
        }
    } catch (const ProcessEnded&) {
        end = HeadlessGameEnd::Aborted;
    } catch (const std::exception& e) {
        what = e.what();
        end = HeadlessGameEnd::Crashed;
    }
    // Reached after every outcome, because each catch falls through, so the frame hook never
    // outlives the run.
    EventController::SetFrameHook(nullptr);
    return end;
}
