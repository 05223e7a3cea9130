#pragma once
// ChainLinkInstances: draws a chain's links as instances of its link pieces' meshes, without one
// object per link. For every mesh renderer in the chain renderer's pieces it keeps one
// MeshInstances on the rope's object, and after every change of the rope (or of the pieces) it
// writes one pose per link into it, in place. The batcher draws all the links of one mesh and
// material, of every chain on the board, in one instanced draw; a settled chain costs one
// comparison per frame. The chain builder adds it beside the chain renderer it reads, and switches
// that renderer's own link objects off.
//
// Parts drawn with one of the shared link meshes (ChainLinkMesh) take the detail that suits their
// size on the main camera's screen, checked every frame at the middle link.
#include <cstdint>
#include <vector>

#include "core/Core.h"
#include "game/rope/ChainLinkMesh.h"
#include "rope/RopeActor.h"
#include "routine/Behaviour.h"

namespace rb {
class MeshInstances;
class RopeChainRenderer;
}  // namespace rb

class ChainLinkInstances : public rb::Script<ChainLinkInstances> {
  public:
    // The chain renderer whose links are drawn (on the same object).
    rb::RopeChainRenderer* chain = nullptr;

    void LateUpdate() override;
    // Writes the poses now when the rope or the pieces changed since the last time.
    void Refresh();
    // One per mesh renderer of the pieces, in piece order (hidden ones past the pieces' count may
    // follow, left from earlier pieces).
    const std::vector<rb::MeshInstances*>& parts() const { return state.value.parts; }
    // The detail of the shared link meshes drawn now.
    ChainLinkMesh::Detail detail() const { return state.value.detail; }

    void RemapReferences(const rb::CloneMap& map) override;

  private:
    struct Part {
        int piece = 0;
        rb::Color color;
        // The part's pose in its piece.
        rb::Vec3 position;
        rb::Quat rotation;
        rb::Vec3 scale{1, 1, 1};
        bool sharedLink = false;  // its mesh is a shared link, whose detail follows the screen size
    };
    struct State {
        std::vector<const rb::GameObject*> pieces;
        std::vector<Part> layout;
        std::vector<rb::MeshInstances*> parts;
        uint64_t linksVersion = ~uint64_t{0};
        rb::Mat4 world;
        ChainLinkMesh::Detail detail = ChainLinkMesh::Detail::Board;
    };
    void RebuildParts();
    // Gives the shared-link parts the detail of the links' size on screen (all of them when `force`).
    void UpdateDetail(bool force);
    rb::detail::Fresh<State> state;
};
