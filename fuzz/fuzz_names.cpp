// The leaderboard's names file: read into three pools of names or rejected naming the file; a
// list that is read holds only names the game can show.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "game/ui/NameList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const NameListResult r = NameList::Parse("names.json", bytes);
    if (!r.Ok()) {
        FuzzCheckNamesFile(r.error, "names.json");
        return 0;
    }
    for (const auto* pool : {&r.list.boys, &r.list.girls, &r.list.last}) {
        FuzzCheck(!pool->empty(), "an empty pool was accepted");
        for (const std::string& name : *pool)
            FuzzCheck(!name.empty() && name.size() <= NameList::kMaxNameLength,
                      "a name of a bad length:", name);
    }
    return 0;
}
