/*
 * Gives a physics test a live engine whose active scene it can fill with single calls. The shape
 * builders go through Object for the name, position and layer, then set their own fields in the
 * AddComponent callback and return the collider for the test to change. The constructor and
 * destructor set the default screen size, and the destructor also resets the layers, so that
 * changes made by one test do not reach the next.
 */
#pragma once
// Shared helpers of the physics tests: an engine with a clean physics setup, and builders for
// objects with colliders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Core.h"
#include "physics/Camera.h"
#include "physics/Collider.h"
#include "physics/Layers.h"
#include "physics/Physics.h"
#include "physics/Rigidbody.h"
#include "physics/Screen.h"

namespace rb::testing {

inline void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class PhysicsTest : public ::testing::Test {
  protected:
    PhysicsTest() { Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight); }
    ~PhysicsTest() override {
        Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
        Layers::ResetToBuiltIn();
    }

    Scene& scene() { return engine.ActiveScene(); }

    GameObject& Object(const std::string& name, Vec3 position = {}, int layer = 0) {
        GameObject& go = scene().CreateGameObject(name);
        go.layer = layer;
        go.transform().SetPosition(position);
        return go;
    }
    SphereCollider& Sphere(const std::string& name, Vec3 position, float radius = 0.5f, int layer = 0) {
        return Object(name, position, layer).AddComponent<SphereCollider>([&](SphereCollider& s) {
            s.radius = radius;
        });
    }
    BoxCollider& Box(const std::string& name, Vec3 position, Vec3 size = Vec3::One(), int layer = 0) {
        return Object(name, position, layer).AddComponent<BoxCollider>([&](BoxCollider& b) {
            b.size = size;
        });
    }
    // Takes no layer, so the object is on layer 0 until the caller changes it.
    CapsuleCollider& Capsule(const std::string& name, Vec3 position, float radius, float height,
                             int direction = 1) {
        return Object(name, position).AddComponent<CapsuleCollider>([&](CapsuleCollider& c) {
            c.radius = radius;
            c.height = height;
            c.direction = direction;
        });
    }

    // Keeps the order of the input, so tests can check the order of a query result as well as its
    // content.
    static std::vector<std::string> Names(const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs) out.push_back(c->gameObject().name);
        return out;
    }

    Engine engine;
};

}  // namespace rb::testing
