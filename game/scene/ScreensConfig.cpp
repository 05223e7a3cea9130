/*
 * Turns three sections of the game's JSON document into one ScreensConfig and later copies its
 * values onto live components. Read starts each value from its default, lets the section override
 * it and then checks the result, one section after another. The two Apply overloads do no checking
 * of their own, so they rely on the values having come through Read.
 */
#include "game/scene/ScreensConfig.h"

#include "game/scene/GameScene.h"
#include "game/scene/JsonFields.h"
#include "game/ui/GUIManager.h"
#include "game/ui/SceneLoader.h"
#include "services/Links.h"

namespace {

JsonFields Section(const nlohmann::json& doc, const char* name) {
    // A document without this section is read as an empty object, so the defaults seeded by the
    // caller go through the same checks. The empty object is static so that it outlives this call.
    auto it = doc.find(name);
    static const nlohmann::json empty = nlohmann::json::object();
    return JsonFields(it == doc.end() ? empty : *it, name);
}

void ReadLink(JsonFields& f, const char* key, std::string& out) {
    f.Read(key, out);
    // The test runs on whatever stands in out after the read, so an address kept from the defaults
    // is checked as well.
    if (!rb::Links::IsAllowed(out))
        f.Fail(key, "must be an http:// or https:// address, found \"" + out + "\"");
}

void ReadText(JsonFields& f, const char* key, std::string& out) {
    f.Read(key, out);
    if (out.empty()) f.Fail(key, "must not be empty");
}

}  // namespace

ScreensConfig ScreensConfig::Read(const nlohmann::json& doc) {
    ScreensConfig c;
    {
        // A plain component made just for its initial values keeps the default addresses in one
        // place, the class itself.
        const GUIManager defaults;
        c.playStoreURL = defaults._PlayStoreURL;
        c.appStoreURL = defaults._AppStoreURL;
        c.privacyPolicyURL = defaults._PrivacyPolicyURL;
        c.instagramPageURL = defaults._InstagramPageURL;
        JsonFields f = Section(doc, "GUIManager");
        ReadLink(f, "_PlayStoreURL", c.playStoreURL);
        ReadLink(f, "_AppStoreURL", c.appStoreURL);
        ReadLink(f, "_PrivacyPolicyURL", c.privacyPolicyURL);
        ReadLink(f, "_InstagramPageURL", c.instagramPageURL);
        f.Finish();
    }
    {
        const SceneLoader defaults;
        c.sceneName = defaults._SceneName;
        c.loadFrames = defaults.loadFrames;
        JsonFields f = Section(doc, "SceneLoader");
        f.Read("_SceneName", c.sceneName);
        // The name can be written in the data, but just one value passes: GameScene::kName.
        if (c.sceneName != GameScene::kName)
            f.Fail("_SceneName", "must name the game scene \"" + std::string(GameScene::kName) +
                                     "\", found \"" + c.sceneName + "\"");
        f.ReadAtLeast("loadFrames", c.loadFrames, 1);
        f.Finish();
    }
    {
        JsonFields f = Section(doc, "AdCard");
        // These defaults come from the member initialisers of AdCardLook and its texts, so no
        // seeding is needed here.
        AdCardLook& a = c.adCard;
        ReadText(f, "title", a.title);
        ReadText(f, "line", a.line);
        ReadText(f, "rewardLine", a.rewardLine);
        ReadText(f, "footer", a.footer);
        ReadText(f, "interstitialCountdown", a.texts.interstitialCountdown);
        ReadText(f, "rewardedCountdown", a.texts.rewardedCountdown);
        ReadText(f, "rewardReady", a.texts.rewardReady);
        ReadText(f, "closeLabel", a.texts.closeLabel);
        ReadText(f, "closeEarlyLabel", a.texts.closeEarlyLabel);
        ReadText(f, "rewardedCloseEarlyLabel", a.texts.rewardedCloseEarlyLabel);
        f.Finish();
    }
    return c;
}

void ScreensConfig::Apply(GUIManager& c) const {
    c._PlayStoreURL = playStoreURL;
    c._AppStoreURL = appStoreURL;
    c._PrivacyPolicyURL = privacyPolicyURL;
    c._InstagramPageURL = instagramPageURL;
}

void ScreensConfig::Apply(SceneLoader& c) const {
    c._SceneName = sceneName;
    c.loadFrames = loadFrames;
}
