#pragma once
// Whose turn it is in a match: the player's or the opponent's.
enum class DrawTurn { Player = 0, Enemy = 1 };
