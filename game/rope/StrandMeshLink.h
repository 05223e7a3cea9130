#pragma once
// StrandMeshLink: shows an extruded rope through the engine's mesh renderer. The rope's tube
// (RopeExtrudedRenderer on the same object) is built in world space from the simulated particles;
// this link copies it into a mesh in the object's own frame and hands it to the MeshRenderer on the
// same object, after every frame in which the rope or the object moved. A sleeping rope costs one
// comparison per frame. The rope and rod builders add it together with the mesh renderer.
#include <cstdint>
#include <memory>

#include "core/Core.h"
#include "rope/RopeActor.h"
#include "routine/Behaviour.h"

namespace rb {
class Mesh;
}

class StrandMeshLink : public rb::Script<StrandMeshLink> {
  public:
    void LateUpdate() override;
    // Copies the tube now when it changed since the last copy (or the object moved).
    void Refresh();
    // The mesh handed to the renderer (empty until the first copy).
    const std::shared_ptr<rb::Mesh>& mesh() const { return state.value.mesh; }

  private:
    struct State {
        std::shared_ptr<rb::Mesh> mesh;
        uint64_t tubeVersion = ~uint64_t{0};
        rb::Vec3 position{};
        rb::Quat rotation{};
        rb::Vec3 scale{};
    };
    // A copy of the component (a template instance) starts with no mesh of its own.
    rb::detail::Fresh<State> state;
};
