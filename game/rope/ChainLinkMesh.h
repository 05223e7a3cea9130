#pragma once
// ChainLinkMesh: the mesh of one chain link, made in code: an oval ring of round wire (two half
// circles joined by straight sides) standing in the YZ plane, its length along +Z, centred on the
// origin and 1 long overall. Links kPitch apart along a rope hook into each other when every other
// one is turned a quarter turn about Z: each link's end wire then passes through its neighbours'
// holes. A link on a board is a dozen pixels long, so the wire has few sides; the mesh has no
// texture coordinates (zeros), so a patterned rope material leaves it plain.
#include <memory>

namespace rb {
class Mesh;
}

namespace ChainLinkMesh {

// Outside length (along Z), outside width (along Y) and the wire's radius, in the link's units.
constexpr float kLength = 1;
constexpr float kWidth = 0.62f;
constexpr float kWire = 0.1f;
// From one link's centre to the next in a chain pulled straight: the inside length of a link.
constexpr float kPitch = kLength - 4 * kWire;

// A fresh link mesh with `arcSegments` segments along each half circle and `wireSides` sides
// around the wire (at least 2 and 3).
rb::Mesh Make(int arcSegments, int wireSides);

// The shared links, by how large a link is on screen. On the board a link is 10 to 20 pixels long,
// where 36 triangles look as round as many more (on a software rasteriser every triangle of the
// hundreds of links costs the game's own thread); a close view gets rounder ones.
enum class Detail {
    Board,   // 2 segments per half circle, 3 sides of wire
    Middle,  // 4 and 4
    Close,   // 8 and 6
};
const std::shared_ptr<const rb::Mesh>& Shared(Detail detail = Detail::Board);
// One of the shared links (the meshes a chain may swap for another detail).
bool IsShared(const rb::Mesh* mesh);
// The detail for a link `pixels` long on screen, given the one it has now: a link near a threshold
// keeps its detail, so that a chain does not flicker between two.
Detail DetailFor(float pixels, Detail now);

}  // namespace ChainLinkMesh
