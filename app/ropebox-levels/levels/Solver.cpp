/*
 * Finds the exact margin of a board by searching sets of drawn lines, held as bits of a 32-bit
 * word, then plays out one perfect game by asking the same search at every turn. Solve checks its
 * limits first, because the table grows with two to the power of the line count and each stored
 * bound has one byte. Search prepares its masks and symmetry tables once; Value and MoveValue then
 * call each other until all lines are drawn. The table lives as long as the Search object, so the
 * replay reuses bounds from the first search.
 */
#include "levels/Solver.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <map>

namespace levels {
namespace {

// Two positions count as one pole when both coordinates differ by less than this, which absorbs
// the rounding of a rotation.
constexpr float kTolerance = 0.05f;

// Finds the pole at (x, z), or -1.
int PoleAt(const Board& b, float x, float z) {
    for (size_t i = 0; i < b.poles.size(); ++i)
        if (std::abs(b.poles[i].x - x) < kTolerance && std::abs(b.poles[i].z - z) < kTolerance)
            return static_cast<int>(i);
    return -1;
}

// The search state for one board. Bit l of a drawn set stands for line l of the board, and margins
// are seen from the side to move. The board is read only in the constructor, so later changes to
// it have no effect here.
class Search {
  public:
    explicit Search(const Board& b) {
        lineCount = static_cast<int>(b.lines.size());
        // Shifting a 32-bit value by 32 is undefined, so that count has its own case. Three lines
        // give (1 << 3) - 1 = 7, all three bits set.
        full = lineCount == 32 ? ~0u : (1u << lineCount) - 1u;
        for (const Board::Area& a : b.areas) {
            uint32_t m = 0;
            for (int l : a.lines) m |= 1u << l;
            areaMask.push_back(m);
            value[0].push_back(a.playerValue);
            value[1].push_back(a.enemyValue);
            // When an area is worth different amounts to the two sides, the same drawn set can
            // have a different margin for each mover, so the table needs an entry per side.
            // Otherwise both sides share one.
            if (a.playerValue != a.enemyValue) sided = true;
        }
        lineAreas.resize(static_cast<size_t>(lineCount));
        for (size_t a = 0; a < b.areas.size(); ++a)
            for (int l : b.areas[a].lines) lineAreas[static_cast<size_t>(l)].push_back(static_cast<int>(a));
        for (const std::vector<int>& perm : BoardSymmetries(b)) {
            std::array<std::array<uint32_t, 256>, 4> t{};
            for (int byte = 0; byte < 4; ++byte)
                for (int v = 0; v < 256; ++v) {
                    uint32_t out = 0;
                    for (int bit = 0; bit < 8; ++bit) {
                        const int l = byte * 8 + bit;
                        if ((v >> bit & 1) && l < lineCount) out |= 1u << perm[static_cast<size_t>(l)];
                    }
                    t[static_cast<size_t>(byte)][static_cast<size_t>(v)] = out;
                }
            symTables.push_back(t);
        }
        const size_t entries = (size_t{1} << lineCount) * (sided ? 2 : 1);
        table.assign(entries, kEmpty);
    }

    // The best margin for `side` (0 the player, 1 the opponent) of the rest of the game from `drawn`.
    int Value(uint32_t drawn, int side, int alpha, int beta) {
        if (drawn == full) return 0;
        ++nodes;
        const size_t key = Key(drawn, side);
        int lo = kMin, hi = kMax;
        // An entry not yet written unpacks to kMin and kMax, so it settles nothing and leaves the
        // window as it was.
        Unpack(table[key], lo, hi);
        if (lo >= beta) return lo;
        if (hi <= alpha) return hi;
        if (lo == hi) return lo;
        // The stored bounds narrow the window. `a0` must stay unchanged through the loop, because
        // it decides afterwards which kind of bound was found; `a` is the copy that rises.
        const int a0 = std::max(alpha, lo), b0 = std::min(beta, hi);
        int a = a0;

        // Captures first, then lines that give nothing away, then the rest.
        std::array<int, 32> order{}, safe{}, rest{};
        int n = 0, safeN = 0, restN = 0;
        for (int l = 0; l < lineCount; ++l) {
            if (drawn >> l & 1) continue;
            const uint32_t after = drawn | 1u << l;
            bool captures = false, gives = false;
            for (int ar : lineAreas[static_cast<size_t>(l)]) {
                // None left means the line completes the area; one left means the next mover could
                // complete it. A line that does both for two areas is ordered as a capture. The
                // order affects only how soon the loop can stop, not the margin.
                const int left = std::popcount(areaMask[static_cast<size_t>(ar)] & ~after);
                if (left == 0) captures = true;
                if (left == 1) gives = true;
            }
            if (captures)
                order[static_cast<size_t>(n++)] = l;
            else if (!gives)
                safe[static_cast<size_t>(safeN++)] = l;
            else
                rest[static_cast<size_t>(restN++)] = l;
        }
        for (int i = 0; i < safeN; ++i) order[static_cast<size_t>(n++)] = safe[static_cast<size_t>(i)];
        for (int i = 0; i < restN; ++i) order[static_cast<size_t>(n++)] = rest[static_cast<size_t>(i)];

        int best = kMin;
        for (int i = 0; i < n; ++i) {
            const int v = MoveValue(drawn, side, order[static_cast<size_t>(i)], a, b0);
            if (v > best) best = v;
            if (best > a) a = best;
            if (a >= b0) break;
        }
        // With a window of 2 to 5, a best of 1 proves only that the margin is at most 1, and a
        // best of 6 only that it is at least 6, as the loop may have stopped early. A best of 3
        // lies inside and is exact, so both bounds become 3.
        if (best <= a0)
            hi = best;
        else if (best >= b0)
            lo = best;
        else
            lo = hi = best;
        table[key] = Pack(lo, hi);
        return best;
    }

    // The margin for `side` of drawing line `l` from `drawn`, then playing on perfectly.
    int MoveValue(uint32_t drawn, int side, int l, int alpha, int beta) {
        const uint32_t after = drawn | 1u << l;
        int gained = 0;
        // An area is complete when no bit of its mask lies outside `after`. One line can complete
        // several areas, and their values add up.
        for (int ar : lineAreas[static_cast<size_t>(l)])
            if ((areaMask[static_cast<size_t>(ar)] & ~after) == 0)
                gained += value[static_cast<size_t>(side)][static_cast<size_t>(ar)];
        // The same side moves again, so the sign stays and the window shifts by the points just
        // won: with alpha 2, beta 5 and a gain of 3, the rest is searched from -1 to 2.
        if (gained > 0) return gained + Value(after, side, alpha - gained, beta - gained);
        // The turn passes, so the opponent's margin is negated, and the window is negated with its
        // ends swapped.
        return -Value(after, 1 - side, -beta, -alpha);
    }

    // Score of `side` for drawing `l` (0 when it captures nothing).
    int Gain(uint32_t drawn, int side, int l) const {
        const uint32_t after = drawn | 1u << l;
        int gained = 0;
        for (int ar : lineAreas[static_cast<size_t>(l)])
            if ((areaMask[static_cast<size_t>(ar)] & ~after) == 0)
                gained += value[static_cast<size_t>(side)][static_cast<size_t>(ar)];
        return gained;
    }

    int lineCount = 0;
    uint32_t full = 0;
    uint64_t nodes = 0;
    size_t TableBytes() const { return table.size() * sizeof(uint16_t); }
    int Symmetries() const { return static_cast<int>(symTables.size()); }
    static constexpr int kMin = -127, kMax = 127;

  private:
    static constexpr uint16_t kEmpty = static_cast<uint16_t>((kMax + 128) << 8 | (kMin + 128));

    // Adding 128 moves -127..127 to 1..255, one byte each. Bounds -3 and 5 become 125 and 133,
    // stored as 0x857D with the upper bound in the high byte.
    static uint16_t Pack(int lo, int hi) { return static_cast<uint16_t>((hi + 128) << 8 | (lo + 128)); }
    static void Unpack(uint16_t e, int& lo, int& hi) {
        lo = (e & 0xff) - 128;
        hi = (e >> 8) - 128;
    }

    // Starts from the set itself, since the identity is not among the tables, and takes the
    // smallest image, so equivalent positions share an entry. On a sided board the mover is the
    // lowest bit: set 5 with side 1 gives key 11.
    size_t Key(uint32_t drawn, int side) const {
        uint32_t best = drawn;
        for (const auto& t : symTables) {
            const uint32_t img =
                t[0][drawn & 0xff] | t[1][drawn >> 8 & 0xff] | t[2][drawn >> 16 & 0xff] | t[3][drawn >> 24];
            if (img < best) best = img;
        }
        return sided ? (size_t{best} << 1 | static_cast<size_t>(side)) : size_t{best};
    }

    std::vector<uint32_t> areaMask;
    std::array<std::vector<int>, 2> value;
    std::vector<std::vector<int>> lineAreas;
    std::vector<std::array<std::array<uint32_t, 256>, 4>> symTables;
    std::vector<uint16_t> table;
    bool sided = false;
};

}  // namespace

// Tries each turn, plain and mirrored, in three steps: poles to poles, lines through their poles,
// areas through their lines. The first miss drops the candidate. In a result, perm[i] is the index
// of the line on which line i lands.
std::vector<std::vector<int>> BoardSymmetries(const Board& b) {
    std::vector<std::vector<int>> out;
    if (b.poles.empty()) return out;
    // Every symmetry keeps the centre of mass of the poles in place.
    double sumX = 0, sumZ = 0;
    for (const rb::Vec3& p : b.poles) {
        sumX += p.x;
        sumZ += p.z;
    }
    const double cx = sumX / b.poles.size(), cz = sumZ / b.poles.size();
    // Rotations by multiples of 90 degrees (square boards) or 60 degrees (triangular boards), each
    // with and without a mirror.
    const int turns = b.triangular ? 6 : 4;
    const double step = 2 * 3.14159265358979323846 / turns;
    std::map<std::pair<int, int>, int> lineOf;
    for (size_t i = 0; i < b.lines.size(); ++i) {
        auto [p, q] = b.lines[i];
        // The smaller pole index comes first, so a line is found whichever way round its ends
        // land: 4-1 and 1-4 both look up (1, 4).
        lineOf[{std::min(p, q), std::max(p, q)}] = static_cast<int>(i);
    }
    for (int mirror = 0; mirror < 2; ++mirror)
        for (int k = 0; k < turns; ++k) {
            if (mirror == 0 && k == 0) continue;
            const double c = std::cos(step * k), s = std::sin(step * k);
            auto map = [&](float x, float z, float& ox, float& oz) {
                double dx = x - cx, dz = z - cz;
                if (mirror) dx = -dx;
                ox = static_cast<float>(cx + c * dx - s * dz);
                oz = static_cast<float>(cz + s * dx + c * dz);
            };
            std::vector<int> poleMap(b.poles.size(), -1);
            bool ok = true;
            for (size_t i = 0; i < b.poles.size() && ok; ++i) {
                float x, z;
                map(b.poles[i].x, b.poles[i].z, x, z);
                poleMap[i] = PoleAt(b, x, z);
                ok = poleMap[i] >= 0;
            }
            if (!ok) continue;
            std::vector<int> perm(b.lines.size(), -1);
            for (size_t i = 0; i < b.lines.size() && ok; ++i) {
                int p = poleMap[static_cast<size_t>(b.lines[i].first)];
                int q = poleMap[static_cast<size_t>(b.lines[i].second)];
                auto it = lineOf.find({std::min(p, q), std::max(p, q)});
                ok = it != lineOf.end();
                if (ok) perm[i] = it->second;
            }
            if (!ok) continue;
            // Every area must land on an area with the same lines and the same values.
            for (const Board::Area& a : b.areas) {
                std::vector<int> img;
                for (int l : a.lines) img.push_back(perm[static_cast<size_t>(l)]);
                // Both line lists are sorted, so areas compare as sets whatever order their lines
                // are listed in.
                std::sort(img.begin(), img.end());
                bool found = false;
                for (const Board::Area& o : b.areas) {
                    std::vector<int> ol = o.lines;
                    std::sort(ol.begin(), ol.end());
                    if (ol == img && o.playerValue == a.playerValue && o.enemyValue == a.enemyValue) {
                        found = true;
                        break;
                    }
                }
                if (!found) {
                    ok = false;
                    break;
                }
            }
            // Different movements can permute the lines alike: on a single row of poles along x,
            // the half turn and the mirror do the same. Keeping one avoids repeated work in every
            // key.
            if (ok && std::find(out.begin(), out.end(), perm) == out.end()) out.push_back(perm);
        }
    return out;
}

SolveResult Solve(const Board& board) {
    SolveResult r;
    const int lines = static_cast<int>(board.lines.size());
    // Must come before the Search is built, since its constructor allocates the whole table.
    if (lines > kMaxSolverLines) {
        r.reason = "too large for the exact solver: " + std::to_string(lines) + " lines, the limit is " +
                   std::to_string(kMaxSolverLines);
        return r;
    }
    // A margin cannot exceed what one side could take in all, so this limit keeps every bound
    // within its byte.
    if (std::max(board.TotalPlayerValue(), board.TotalEnemyValue()) > Search::kMax) {
        r.reason = "the areas are worth more than " + std::to_string(Search::kMax) + " in all";
        return r;
    }
    Search s(board);
    r.margin = s.Value(0, 0, Search::kMin, Search::kMax);
    // One perfect game: at every turn the first line that keeps the side's best margin.
    uint32_t drawn = 0;
    int side = 0;
    int score[2] = {0, 0};
    while (drawn != s.full) {
        // The full window makes this value and those of MoveValue below exact, so comparing them
        // with == is sound.
        const int target = s.Value(drawn, side, Search::kMin, Search::kMax);
        int chosen = -1;
        for (int l = 0; l < lines && chosen < 0; ++l) {
            if (drawn >> l & 1) continue;
            if (s.MoveValue(drawn, side, l, Search::kMin, Search::kMax) == target) chosen = l;
        }
        if (chosen < 0) break;  // cannot happen: some line achieves the value
        if (drawn == 0) r.bestLine = chosen;
        const int gained = s.Gain(drawn, side, chosen);
        score[side] += gained;
        drawn |= 1u << chosen;
        // The turn rule of MoveValue again; the two must agree, or the replayed scores would not
        // match the margin.
        if (gained == 0) side = 1 - side;
    }
    r.solved = true;
    r.playerScore = score[0];
    r.enemyScore = score[1];
    if (r.bestLine >= 0) r.bestPoles = board.lines[static_cast<size_t>(r.bestLine)];
    r.symmetries = s.Symmetries();
    // Counts each call of Value on an unfinished board, including those answered from the table
    // and those made by the replay.
    r.nodes = s.nodes;
    r.tableBytes = s.TableBytes();
    return r;
}

}  // namespace levels
