// The saved-settings text: any bytes are read or rejected with a place and a reason, and what is
// read writes back to a text that reads as the same values.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "store/SettingsFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const rb::SettingsParseResult r = rb::ParseSettings(text);
    if (!r.Ok()) {
        FuzzCheck(!r.error.empty() && r.values.empty(), "a rejected file kept values:", r.error);
        return 0;
    }
    const rb::SettingsParseResult again = rb::ParseSettings(rb::FormatSettings(r.values));
    FuzzCheck(again.Ok(), "the written form does not read back:", again.error);
    FuzzCheck(again.values == r.values, "the written form reads back other values");
    return 0;
}
