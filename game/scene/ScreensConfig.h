#pragma once
// ScreensConfig: the sections of data/game.json for the screens around the match:
//   "GUIManager":  {"_PlayStoreURL", "_AppStoreURL", "_PrivacyPolicyURL", "_InstagramPageURL"}: the
//                  settings screen's outside links, each an http:// or https:// address;
//   "SceneLoader": {"_SceneName": "Game", "loadFrames": 20}: the scene the loader loads and how
//                  many frames its background load takes;
//   "AdCard":      the house advert shown by the advert stand-in: "title", "line", "rewardLine", "footer" and
//                  the texts of its countdown and close button (rb::AdCardTexts, same names).
// Read() checks every field and throws JsonFieldError naming the field; GameConfig calls it when it
// loads the file, so a bad value stops the game at start with the file and the field named.
#include <string>

#include <nlohmann/json.hpp>

#include "services/AdCardView.h"

class GUIManager;
class SceneLoader;

struct AdCardLook {
    std::string title = "ROPEBOX";
    std::string line = "Tie the ropes. Box the squares. Beat the crew!";
    std::string rewardLine = "Watch to the end to get your reward";
    std::string footer = "FREE TO PLAY";
    rb::AdCardTexts texts;
};

struct ScreensConfig {
    static constexpr const char* kSections[] = {"GUIManager", "SceneLoader", "AdCard"};

    std::string playStoreURL, appStoreURL, privacyPolicyURL, instagramPageURL;
    std::string sceneName;
    int loadFrames = 0;
    AdCardLook adCard;

    static ScreensConfig Read(const nlohmann::json& doc);
    void Apply(GUIManager& c) const;
    void Apply(SceneLoader& c) const;
};
