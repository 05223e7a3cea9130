#pragma once
// DataStrings: the keys of the saved-settings store. Every value the game keeps between runs is an
// integer under one of these keys; code names a key by its field here, never by the string. Some
// keys are kept for saves of older versions and are no longer read or written.
#include <array>
#include <string_view>

struct DataStrings {
    static constexpr const char* _SaveDataString = "SaveData";
    static constexpr const char* _LastScrollPos = "LastScrollPosition";
    // The level number the player sees (1, 2, ...).
    static constexpr const char* _Level = "Level";
    static constexpr const char* _PreviousSection = "PreviousSection";
    static constexpr const char* _CurrentSection = "CurrentSection";
    static constexpr const char* _NextSection = "NextSection";
    static constexpr const char* _RatePopupState = "RatePopupState";
    static constexpr const char* _LevelPassedSinceLastPopup = "LevelPassedSinceLastPopup";
    static constexpr const char* _Tutorial = "Tutorial";
    static constexpr const char* _CreateRopeTut = "CreateRopeTut";
    static constexpr const char* _ConquerAreaTut = "ConquerAreaTut";
    static constexpr const char* _UndoTutorial = "UndoTutorial";
    static constexpr const char* _ExtraStepsTutorial = "ExtraStepsTutorial";
    static constexpr const char* _CameFromPreviousLevel = "CameFromPreviousLevel";
    static constexpr const char* _Money = "Money";
    // Free undos left; may go below 0.
    static constexpr const char* _UndoMovesLeft = "UndoMovesLeft";
    static constexpr const char* _ExtraSteps = "ExtraSteps";
    static constexpr const char* _MusicVolume = "MusicVolume";
    static constexpr const char* _SFXVolume = "SFXVolume";
    static constexpr const char* _Vibrations = "Vibrations";
    static constexpr const char* _ContentIDModified = "ContentIDModified";
    static constexpr const char* _OpenShopNextTime = "OpenShopNextTime";
    static constexpr const char* _OpenStarRerquirementPanel = "OpenStarRerquirementPanel";
    static constexpr const char* _MultiplierLevel = "MultiplierLevel";
    static constexpr const char* _SpeedLevel = "SpeedLevel";
    static constexpr const char* _Rank = "Rank";

    // Every key, in declaration order.
    static constexpr std::array<const char*, 26> All() {
        return {_SaveDataString,
                _LastScrollPos,
                _Level,
                _PreviousSection,
                _CurrentSection,
                _NextSection,
                _RatePopupState,
                _LevelPassedSinceLastPopup,
                _Tutorial,
                _CreateRopeTut,
                _ConquerAreaTut,
                _UndoTutorial,
                _ExtraStepsTutorial,
                _CameFromPreviousLevel,
                _Money,
                _UndoMovesLeft,
                _ExtraSteps,
                _MusicVolume,
                _SFXVolume,
                _Vibrations,
                _ContentIDModified,
                _OpenShopNextTime,
                _OpenStarRerquirementPanel,
                _MultiplierLevel,
                _SpeedLevel,
                _Rank};
    }
};
