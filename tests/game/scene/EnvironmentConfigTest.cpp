// environments.json as outside input: what the JSON reader cannot hold is the loader's message
// naming the file and the field, never an exception out of the start of the game.
#include <gtest/gtest.h>

#include "game/scene/EnvironmentConfig.h"

namespace {

TEST(EnvironmentConfigFile, ReaderFailuresNameTheFileAndTheField) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {R"({"Camera": {"_FieldOfView": 1e400}})",
         "environments.json: Camera._FieldOfView: number out of range"},
        {R"({"Camera": [1, -1e400]})", "environments.json: Camera[1]: number out of range (-1e400)"},
        {R"({"Camera": {)", "environments.json: not valid JSON (byte"},
    };
    for (const Case& c : cases) {
        const EnvironmentConfigResult r = EnvironmentConfig::Parse("environments.json", c.text);
        EXPECT_EQ(r.error.rfind(c.message, 0), 0u) << c.text << ": " << r.error;
    }
}

}  // namespace
