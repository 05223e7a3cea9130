#pragma once
// The state of a match: waiting, being played, won (Completed) or lost (Failed). A match enters
// Completed or Failed once; only a scene reload brings a new match in Gameplay.
enum class GameState { Idle = 0, Gameplay = 1, Completed = 2, Failed = 3 };
