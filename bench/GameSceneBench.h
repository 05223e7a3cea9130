#pragma once
// The game scene from the shipped data folder, registered on an engine of the benchmark's own, with
// the saved level set to the largest board and no interstitial adverts; the services and settings
// start fresh and only errors are logged. Throws when the scene cannot be registered.
#include <memory>
#include <stdexcept>
#include <string>

#include "core/Core.h"
#include "game/levels/DataStrings.h"
#include "game/scene/GameScene.h"
#include "services/Services.h"
#include "store/Settings.h"

namespace bench {

constexpr int kLargestLevel = 30;
constexpr float kDt = 1.0f / 60.0f;

inline void RegisterGameScene(rb::Engine& engine, int level = kLargestLevel) {
    rb::Log::SetMinLevel(rb::LogLevel::Error);
    rb::ResetServicesForTests();
    rb::Settings::Install(std::make_unique<rb::MemorySettingsBackend>());
    rb::Settings::Current().SetInt(DataStrings::_Level, level);
    const std::string error = GameScene::Register(engine, std::string(ROPEBOX_SOURCE_DIR) + "/data");
    if (!error.empty()) throw std::runtime_error(error);
    rb::AdService::Get().config.interstitialMode = rb::InterstitialMode::None;
}

}  // namespace bench
