#include "game/board/LineIndex.h"

#include <algorithm>

#include "game/board/CaptureArea.h"

namespace BoardQueries {

namespace {

// Two distinct poles, both there: the only pairs the indexes answer for.
bool Indexable(const rb::Transform* a, const rb::Transform* b) {
    return a && b && a != b;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// PairTable

void PairTable::Reset(size_t count) {
    size_t capacity = 16;
    unsigned bits = 4;
    while (capacity < count * 2) {
        capacity *= 2;
        ++bits;
    }
    slots.assign(capacity, Slot{});
    mask = capacity - 1;
    shift = 64 - bits;
}

// ---------------------------------------------------------------------------------------------
// PairsIndex

void PairsIndex::Build(const std::vector<AdjacentLines*>& lines) {
    builtFrom.Take(lines);
    usable = true;
    first.Reset(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const AdjacentLines* line = lines[i];
        // A record from a pole to itself joins that pole to every neighbour: only the plain pass
        // knows which record comes first then.
        if (!line || !Indexable(line->_Pair[0], line->_Pair[1])) {
            usable = false;
            return;
        }
        uint32_t& at = first.At(line->_Pair[0], line->_Pair[1]);
        if (at == PairTable::kNone) at = static_cast<uint32_t>(i);
    }
}

AdjacentLines* PairsIndex::GetLineForPoints(const std::vector<AdjacentLines*>& lines,
                                            const rb::Transform* tr1, const rb::Transform* tr2) {
    if (Indexable(tr1, tr2)) {
        if (!builtFrom.Current(lines)) Build(lines);
        if (usable) {
            const uint32_t at = first.Find(tr1, tr2);
            return at == PairTable::kNone ? nullptr : lines[at];
        }
    }
    for (AdjacentLines* line : lines)
        if (line->Contains(tr1, tr2)) return line;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// AreasIndex

void AreasIndex::Build(const std::vector<CaptureArea*>& areas) {
    builtFrom.Take(areas);
    usable = false;
    noLines.clear();
    ranges.clear();
    slots.clear();
    lastArea.clear();
    found.clear();
    size_t records = 0;
    for (const CaptureArea* area : areas) {
        if (!area) return;
        records += area->_AdjacentLines.size();
    }
    lines.Reset(records);
    ranges.reserve(records);
    lastArea.reserve(records);
    found.reserve(records);
    // One pass numbers the pairs and lists each (pair, area) once, however many records of the
    // pair the area has; the areas of each pair then go to their place in pair order.
    for (uint32_t slot = 0; slot < areas.size(); ++slot) {
        const CaptureArea& area = *areas[slot];
        if (area._AdjacentLines.empty()) noLines.push_back(slot);
        for (const AdjacentLines& line : area._AdjacentLines) {
            if (!Indexable(line._Pair[0], line._Pair[1])) return;
            uint32_t& entry = lines.At(line._Pair[0], line._Pair[1]);
            if (entry == PairTable::kNone) {
                entry = static_cast<uint32_t>(ranges.size());
                ranges.push_back({});
                lastArea.push_back(PairTable::kNone);
            }
            if (lastArea[entry] == slot) continue;
            lastArea[entry] = slot;
            ranges[entry].count += 1;
            found.push_back({entry, slot});
        }
    }
    uint32_t begin = 0;
    for (Range& r : ranges) {
        r.begin = begin;
        begin += r.count;
        r.count = 0;
    }
    slots.resize(begin);
    for (const Found& f : found) {
        Range& r = ranges[f.entry];
        slots[r.begin + r.count++] = f.slot;
    }
    usable = true;
}

bool AreasIndex::Prepare(const std::vector<CaptureArea*>& areas, const rb::Transform* a,
                         const rb::Transform* b) {
    if (!Indexable(a, b)) return false;
    if (!builtFrom.Current(areas)) Build(areas);
    return usable;
}

}  // namespace BoardQueries
