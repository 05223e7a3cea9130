#pragma once
// DrawnLooks: whether game scenes build what exists only to be looked at (the scenery's props, the
// capture marks' tiled fills). The match simulator turns it off for its run: nothing is drawn there,
// the rules never read those meshes, and building them again for every match was a fifth of its time.
// Everything else (tests, scenario runs, the game) keeps it on.
class DrawnLooks {
  public:
    static void SetBuilt(bool built);
    static bool Built();
};
