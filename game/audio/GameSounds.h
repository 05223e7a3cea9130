#pragma once
// The game's sound cues that are not combo effects: which clip plays when a rope is picked up or
// laid down, a button is pressed, or a level is won or lost. They go through the sound manager's
// effects source, so the effects switch mutes them; without a sound manager they do nothing.
namespace GameSounds {

void RopePicked();
void RopePlaced();
void ButtonPressed();
void AreaCaptured(bool byPlayer);
void LevelWon();
void LevelLost();

}  // namespace GameSounds
