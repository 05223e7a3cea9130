#pragma once
// Lines found by their two poles without a pass over every line of the board. Every move asks which
// line joins two poles (the player's release, the hint while dragging, the claim of a finished rope)
// and which areas have that line; on a large board those passes were a good share of a move.
//
// Both indexes answer exactly what the plain passes answer, for two distinct poles: the first
// record of the list that joins them, and the areas (in list order) that have a record joining them.
// Each keeps a copy of the list it was built from and the board's LinesRevision at that time, and is
// rebuilt when either differs: a list changed by anyone (undo, a new level, a test), an area made,
// copied or destroyed (a new area may take the place of an old one), or a line added. Lines are added
// with CaptureArea::AddAdjacentLine, and a record's two poles never change once it is made (a copy of
// an area remaps them, and that copy is a new area). Two equal poles, or a missing one, are left to
// the plain passes.
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/Transform.h"
#include "game/board/AdjacentLines.h"

class CaptureArea;

// Counts every change to the lines of any area: an area made, copied or destroyed, or a line added
// (CaptureArea holds one and calls Bump when it adds a line).
class LinesRevision {
  public:
    LinesRevision() { Bump(); }
    LinesRevision(const LinesRevision&) { Bump(); }
    LinesRevision& operator=(const LinesRevision&) {
        Bump();
        return *this;
    }
    ~LinesRevision() { Bump(); }

    static void Bump() { ++value; }
    static uint64_t Now() { return value; }

  private:
    static inline uint64_t value = 0;
};

namespace BoardQueries {

// An open-addressing table from an unordered pole pair to a number.
class PairTable {
  public:
    static constexpr uint32_t kNone = ~0u;
    // Empties the table and sizes it for `count` pairs.
    void Reset(size_t count);
    // The number kept for the pair, or kNone.
    uint32_t Find(const rb::Transform* a, const rb::Transform* b) const {
        if (slots.empty()) return kNone;
        const Key k = KeyOf(a, b);
        for (size_t i = SlotOf(k);; i = (i + 1) & mask) {
            const Slot& s = slots[i];
            if (s.value == kNone) return kNone;
            if (s.lo == k.lo && s.hi == k.hi) return s.value;
        }
    }
    // The slot of the pair, made (with kNone) when it is new.
    uint32_t& At(const rb::Transform* a, const rb::Transform* b) {
        const Key k = KeyOf(a, b);
        for (size_t i = SlotOf(k);; i = (i + 1) & mask) {
            Slot& s = slots[i];
            if (s.value == kNone) {
                s.lo = k.lo;
                s.hi = k.hi;
                return s.value;
            }
            if (s.lo == k.lo && s.hi == k.hi) return s.value;
        }
    }

  private:
    struct Key {
        std::uintptr_t lo, hi;
    };
    static Key KeyOf(const rb::Transform* a, const rb::Transform* b) {
        const auto x = reinterpret_cast<std::uintptr_t>(a);
        const auto y = reinterpret_cast<std::uintptr_t>(b);
        return x < y ? Key{x, y} : Key{y, x};
    }
    // Multiplicative hashing: the high bits of the product, which every bit of both poles reaches.
    size_t SlotOf(Key k) const {
        return static_cast<size_t>(((k.lo ^ (k.hi * 0xC2B2AE3D27D4EB4Full)) * 0x9E3779B97F4A7C15ull) >>
                                   shift);
    }
    struct Slot {
        std::uintptr_t lo = 0, hi = 0;
        uint32_t value = kNone;
    };
    std::vector<Slot> slots;
    size_t mask = 0;
    unsigned shift = 64;
};

// What an index was built from: a copy of the list and the board's LinesRevision at that time.
template <class T>
class BuiltFrom {
  public:
    // True when `list` and the board are as they were at the last Take.
    bool Current(const std::vector<T*>& list) const {
        return taken && revision == LinesRevision::Now() && list.size() == copy.size() &&
               (copy.empty() || std::memcmp(copy.data(), list.data(), copy.size() * sizeof(T*)) == 0);
    }
    void Take(const std::vector<T*>& list) {
        copy = list;
        revision = LinesRevision::Now();
        taken = true;
    }

  private:
    std::vector<T*> copy;
    uint64_t revision = 0;
    bool taken = false;
};

// The first record of a line list (GameController::_AllPairsInLevel) for each pair of poles.
class PairsIndex {
  public:
    // The first record of `lines` joining the two poles, as BoardQueries::GetLineForPoints.
    AdjacentLines* GetLineForPoints(const std::vector<AdjacentLines*>& lines, const rb::Transform* tr1,
                                    const rb::Transform* tr2);

  private:
    void Build(const std::vector<AdjacentLines*>& lines);
    BuiltFrom<AdjacentLines> builtFrom;
    bool usable = false;
    PairTable first;
};

// For each pair of poles, the areas of an area list (GameController::_Areas) with a record joining
// them, in list order; and the areas without any line.
class AreasIndex {
  public:
    // Makes the index current for `areas`; false when the pair cannot be looked up here (equal or
    // missing poles, or an area list with a missing area), and the caller passes over every area.
    bool Prepare(const std::vector<CaptureArea*>& areas, const rb::Transform* a, const rb::Transform* b);
    // Calls visit(area) for each area of `areas` (as given to Prepare) that has a record joining
    // a and b or has no line at all, in list order.
    template <class Visit>
    void ForEachBordering(const std::vector<CaptureArea*>& areas, const rb::Transform* a,
                          const rb::Transform* b, Visit&& visit) const {
        uint32_t at = 0, end = 0;
        const uint32_t entry = lines.Find(a, b);
        if (entry != PairTable::kNone) {
            at = ranges[entry].begin;
            end = at + ranges[entry].count;
        }
        size_t e = 0;
        while (at < end || e < noLines.size()) {
            uint32_t slot;
            if (e >= noLines.size() || (at < end && slots[at] < noLines[e]))
                slot = slots[at++];
            else
                slot = noLines[e++];
            visit(*areas[slot]);
        }
    }

  private:
    void Build(const std::vector<CaptureArea*>& areas);
    struct Range {
        uint32_t begin = 0, count = 0;
    };
    BuiltFrom<CaptureArea> builtFrom;
    bool usable = false;
    PairTable lines;
    std::vector<Range> ranges;
    // Area slots, grouped by pair, ascending within a pair.
    std::vector<uint32_t> slots;
    // Slots of the areas without lines, ascending.
    std::vector<uint32_t> noLines;
    // Building: the last area counted for each pair, and each (pair, area) in list order.
    std::vector<uint32_t> lastArea;
    struct Found {
        uint32_t entry, slot;
    };
    std::vector<Found> found;
};

}  // namespace BoardQueries
