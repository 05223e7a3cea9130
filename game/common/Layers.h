#pragma once
// The layer numbers the game puts its objects on: the input's ray casts hit poles and the ground by
// these layers, and ropes keep to their own layer so that they never block a cast.
namespace GameLayers {
inline constexpr int Default = 0;
inline constexpr int UI = 5;
inline constexpr int Pole = 8;
inline constexpr int Ground = 9;
inline constexpr int Rope = 10;
}  // namespace GameLayers
