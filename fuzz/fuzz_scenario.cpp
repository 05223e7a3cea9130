// A scenario script: every line is a command or an error that names the script and the line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "sim/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const sim::ParseResult r = sim::ParseScript("fuzz.rbs", text);
    // "fuzz.rbs:LINE: message"
    if (!r.Ok()) {
        const std::string e = r.error->Format();
        FuzzCheck(e.rfind("fuzz.rbs:", 0) == 0 && r.error->line >= 1 && !r.error->message.empty(),
                  "the error does not name the script and the line:", e);
    }
    return 0;
}
