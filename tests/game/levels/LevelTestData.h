#pragma once
// Small level files for the level tests: a 1 x 1 square board (poles 0 1 / 2 3 at spacing 3:
//   2 3
//   0 1
// lines 0-1, 0-2, 1-3, 2-3) with the tutorial moves, as a JSON object to edit.
#include <string>

#include <nlohmann/json.hpp>

inline nlohmann::json OneBoxLevel(const std::string& name = "One Box") {
    nlohmann::json j = nlohmann::json::parse(R"({
        "_Name": "",
        "_AIDifficulty": 10,
        "_RopeType": "Rope",
        "_AutoAssingPairsToArea": true,
        "_IsTriangularArea": false,
        "_DistanceBWPoints": 3,
        "_CamValues": {"position": [1.5, 12, -4], "rotation": [62, 0, 0]},
        "poles": [[0, 0, 0], [3, 0, 0], [0, 0, 3], [3, 0, 3]],
        "areas": [{"position": [1.5, 0, 1.5]}],
        "_PlayerStepOne": [0, 1],
        "_PlayerStepTwo": [0, 2],
        "_EnemyStepOne": [2, 3],
        "Tutorial": {"position": [0, 1.2, 0]}
    })");
    j["_Name"] = name;
    return j;
}

// The same board without the tutorial.
inline nlohmann::json PlainOneBoxLevel(const std::string& name = "One Box") {
    nlohmann::json j = OneBoxLevel(name);
    for (const char* k : {"_PlayerStepOne", "_PlayerStepTwo", "_EnemyStepOne", "Tutorial"}) j.erase(k);
    return j;
}
