#pragma once
// SceneLoader: the loading screen of the loader scene the game starts in. When it starts it loads
// the scene named _SceneName in the background and, every frame until that scene takes over, shows
// the load's progress as the fill of _Fill and as a percentage in _ProgressTxt ("100%" once done).
#include <memory>
#include <string>

#include "core/Core.h"
#include "routine/Behaviour.h"

namespace rb {
class Image;
class Text;
}  // namespace rb

class SceneLoader : public rb::Script<SceneLoader> {
  public:
    std::string _SceneName = "Game";
    rb::Image* _Fill = nullptr;
    rb::Text* _ProgressTxt = nullptr;
    // Frames the background load takes (the loading screen's length at 60 frames per second).
    int loadFrames = 18;

    void Start() override;

    float Progress() const { return progress; }
    // The percentage text for a progress of 0 to 1: (progress x 100) in its shortest general form.
    static std::string PercentText(float progress);

  private:
    rb::Routine LoadScene();
    float progress = 0;
};
