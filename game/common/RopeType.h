#pragma once
// The rope look of a level: a soft rope, a chain of links or a stiff rod. A level layout names it and
// the match controller copies it so that both sides build their ropes with the matching builder.
enum class RopeType { Rope = 0, Chain = 1, Rod = 2 };
