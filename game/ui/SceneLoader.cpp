/*
 * Runs a coroutine that starts an asynchronous scene load and copies its progress to the loading
 * screen once a frame.
 */
#include "game/ui/SceneLoader.h"

#include <cstdio>

#include "ui/Image.h"
#include "ui/Text.h"

std::string SceneLoader::PercentText(float progress) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g%%", static_cast<double>(progress) * 100.0);
    return buf;
}

void SceneLoader::Start() {
    StartCoroutine(LoadScene());
}

rb::Routine SceneLoader::LoadScene() {
    std::shared_ptr<rb::AsyncOperation> op = rb::Engine::Current().LoadSceneAsync(_SceneName, loadFrames);
    // The loop has no exit of its own: once the load is done it goes on writing the full state
    // each frame.
    for (;;) {
        if (op->isDone) {
            if (_Fill) _Fill->SetFillAmount(1);
            if (_ProgressTxt) _ProgressTxt->SetText("100%");
        } else {
            progress = op->progress;
            if (_ProgressTxt) _ProgressTxt->SetText(PercentText(progress));
            if (_Fill) _Fill->SetFillAmount(progress);
        }
        co_await rb::NextFrame();
    }
}
