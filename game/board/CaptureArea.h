#pragma once
// CaptureArea: a closable cell of the board (a square, or a triangle on triangular layouts), bounded
// by its own lines. Each finished rope is entered into every open area (ClaimPairBy...), then the
// area checks whether its last free line has just been claimed; if so it belongs to the side that
// claimed that last line, whatever the other lines, pulses its corner poles and reports its value to
// the match controller: 1, its multiplier value, or (for an advert multiplier taken by the player)
// the player's later choice. Undo takes lines back with ResetLineInArea and ResetArea.
#include <deque>
#include <vector>

#include "core/Core.h"
#include "game/board/AdjacentLines.h"
#include "game/board/LineIndex.h"
#include "routine/Behaviour.h"

class Multiplier;

class CaptureArea : public rb::Script<CaptureArea> {
  public:
    bool _HasMultiplier = false;
    bool _AdBasedMulti = false;
    // Found again when the area starts: the first Multiplier on the area object or below it.
    Multiplier* _Multiplier = nullptr;
    int _MultiVal = 1;
    bool userWon = false;
    bool enemyWon = false;
    // Claims counted on this area's lines (the opponent reads it to count the free sides).
    int _RopesDrawn = 0;
    // The lines bounding the area. A deque keeps every record at its address while lines are added,
    // so the match's lists can point at them.
    std::deque<AdjacentLines> _AdjacentLines;
    // The corner poles (or, on layouts that list them, the objects the layout names as corners).
    std::vector<rb::Transform*> _AdjacentPoles;
    // Local scale of the first corner pole, restored after every capture pulse.
    rb::Vec3 normalPoleScale{};
    // Tells the match's line indexes that an area came or went.
    LinesRevision linesRevision;

    bool Completed() const { return userWon || enemyWon; }

    // Adds the line a-b unless the area already has a line joining those two poles. Lines are added
    // only this way (the match's line indexes count on it).
    void AddAdjacentLine(rb::Transform* a, rb::Transform* b);
    // Claims the area's line joining p1 and p2 for one side; false when the area has no such line.
    bool ClaimPairByUser(const rb::Transform* p1, const rb::Transform* p2);
    bool ClaimPairByEnemy(const rb::Transform* p1, const rb::Transform* p2);
    // Captures the area when every line is claimed, for the side that claimed the last one.
    void CheckForCompletion(bool lastRopeClaimedByUser);
    // Undo: frees the line in this area (and the record `al`), reopening the area.
    void ResetLineInArea(AdjacentLines& al);
    // Undo: shows the multiplier display again.
    void ResetArea();

    void Start() override;
    void RemapReferences(const rb::CloneMap& map) override;

  private:
    void SetupMultiplier();
    void AnimateAdjacentPoles();
    bool Claim(const rb::Transform* p1, const rb::Transform* p2, bool byUser);
    void ShowMultiplierParent(bool show);
};
