#pragma once
// Builds small level layouts in code for the board tests: a root with LevelDetailScript (inactive
// until Activate), pole holders with a pole each, and areas, laid out the way level files lay them
// out. Activate() wakes the layout, which builds its board.
#include <string>
#include <vector>

#include "core/Core.h"
#include "game/board/CaptureArea.h"
#include "game/board/ConnectorTip.h"
#include "game/board/LevelDetailScript.h"

struct TestLayout {
    rb::Scene& scene;
    rb::GameObject& root;
    LevelDetailScript& info;
    std::vector<rb::Transform*> holders;
    std::vector<rb::Transform*> poles;
    std::vector<CaptureArea*> areas;
    rb::Transform* polesParent = nullptr;
    rb::Transform* areasParent = nullptr;

    explicit TestLayout(rb::Scene& s, float d = 3, bool triangular = false, bool autoAssign = true)
        : scene(s), root(MakeRoot(s)), info(root.AddComponent<LevelDetailScript>([&](LevelDetailScript& l) {
              l._DistanceBWPoints = d;
              l._IsTriangularArea = triangular;
              l._AutoAssingPairsToArea = autoAssign;
          })) {
        polesParent = &scene.CreateGameObject("Poles", &root.transform()).transform();
        areasParent = &scene.CreateGameObject("Areas", &root.transform()).transform();
    }

    rb::Transform& AddPole(rb::Vec3 p) {
        auto& holder = scene.CreateGameObject("Pole_" + std::to_string(poles.size() + 1), polesParent);
        holder.transform().SetLocalPosition(p);
        auto& tip = scene.CreateGameObject("Tip", &holder.transform());
        tip.AddComponent<ConnectorTip>();
        holders.push_back(&holder.transform());
        poles.push_back(&tip.transform());
        return tip.transform();
    }

    CaptureArea& AddArea(rb::Vec3 p, std::vector<rb::Transform*> corners = {}) {
        auto& go = scene.CreateGameObject("Area_" + std::to_string(areas.size() + 1), areasParent);
        go.transform().SetLocalPosition(p);
        auto& area = go.AddComponent<CaptureArea>([&](CaptureArea& a) { a._AdjacentPoles = corners; });
        areas.push_back(&area);
        return area;
    }

    // A w x h grid of square areas with spacing d on y = 0, poles row by row (z), then by x.
    void Grid(int w, int h, float d = 3) {
        for (int r = 0; r <= h; ++r)
            for (int c = 0; c <= w; ++c) AddPole({c * d, 0, r * d});
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) AddArea({(c + 0.5f) * d, 0, (r + 0.5f) * d});
    }
    rb::Transform* Pole(int w, int c, int r) const { return poles[static_cast<size_t>(r * (w + 1) + c)]; }

    void Activate() { root.SetActive(true); }

  private:
    static rb::GameObject& MakeRoot(rb::Scene& s) {
        auto& go = s.CreateGameObject("Layout");
        go.SetActive(false);
        return go;
    }
};

// True when `area` has a line joining a and b.
inline bool HasLine(const CaptureArea& area, const rb::Transform* a, const rb::Transform* b) {
    for (const AdjacentLines& l : area._AdjacentLines)
        if (l.Contains(a, b)) return true;
    return false;
}
