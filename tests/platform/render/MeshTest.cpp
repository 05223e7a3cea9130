// Procedural meshes, materials and renderer copies.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Core.h"
#include "render/MeshRenderer.h"

namespace {

using rb::Mesh;
using rb::PrimitiveType;
using rb::Vec3;

// Signed volume by the divergence theorem: positive when every triangle faces outwards.
float SignedVolume(const Mesh& m) {
    // Each triangle spans a tetrahedron with the origin, of signed volume a . (b x c) / 6:
    // (1,0,0), (0,1,0), (0,0,1) gives 1/6, and swapping two corners gives -1/6. The sum is the
    // enclosed volume only if the mesh is closed.
    double v = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
             c = m.positions[m.indices[i + 2]];
        v += rb::Dot(a, rb::Cross(b, c)) / 6.0;
    }
    return static_cast<float>(v);
}

struct ClosedShape {
    PrimitiveType type;
    float volume;  // of the ideal shape
    Vec3 min, max;
};

class ClosedShapeTest : public ::testing::TestWithParam<ClosedShape> {};

TEST_P(ClosedShapeTest, FacesOutwardsWithTheDocumentedSize) {
    const ClosedShape& s = GetParam();
    Mesh m = Mesh::CreatePrimitive(s.type, 48);
    ASSERT_TRUE(m.IsValid());
    // The expected volume is positive, so a shape wound inside out fails by its sign. The 2% is
    // relative and leaves room for flat facets: a regular 48-gon inscribed in a circle covers
    // about 99.7% of it.
    EXPECT_NEAR(SignedVolume(m), s.volume, s.volume * 0.02f) << rb::PrimitiveName(s.type);
    const rb::Bounds& b = m.bounds();
    auto axis = [](Vec3 v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; };
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(axis(b.min(), k), axis(s.min, k), 1e-3f) << rb::PrimitiveName(s.type) << " axis " << k;
        EXPECT_NEAR(axis(b.max(), k), axis(s.max, k), 1e-3f) << rb::PrimitiveName(s.type) << " axis " << k;
    }
    // Normals are unit length and point away from the inside.
    for (size_t i = 0; i < m.positions.size(); ++i) EXPECT_NEAR(m.normals[i].Length(), 1.0f, 1e-4f);
}

const float kPi = rb::kPi;
// Volumes follow from the bounds. With radius 0.5 the sphere has 4/3 pi r^3 = pi/6 and the
// cylinder, 2 high, pi r^2 * 2. The capsule is 2 high in all, so a cylinder of height 1 sits
// between two half spheres. The torus has 2 pi^2 R r^2 with R = 0.5 and r = 0.15, hence its reach
// of 0.65.
INSTANTIATE_TEST_SUITE_P(
    Primitives, ClosedShapeTest,
    ::testing::Values(
        ClosedShape{PrimitiveType::Cube, 1, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        ClosedShape{PrimitiveType::Sphere, kPi / 6, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        ClosedShape{PrimitiveType::Cylinder, kPi * 0.25f * 2, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        ClosedShape{PrimitiveType::Capsule, kPi * 0.25f + kPi / 6, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        ClosedShape{PrimitiveType::Cone, kPi * 0.25f / 3, {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}},
        ClosedShape{PrimitiveType::Torus,
                    2 * kPi* kPi * 0.5f * 0.15f * 0.15f,
                    {-0.65f, -0.15f, -0.65f},
                    {0.65f, 0.15f, 0.65f}}));

// Flat shapes enclose no volume, so the winding is checked triangle by triangle: the cross product
// of two edges must point to the expected side.
TEST(FlatShapeTest, PlaneFacesUpAndQuadFacesTheCamera) {
    for (auto [type, normal] :
         {std::pair{PrimitiveType::Plane, Vec3{0, 1, 0}}, std::pair{PrimitiveType::Quad, Vec3{0, 0, -1}}}) {
        Mesh m = Mesh::CreatePrimitive(type);
        ASSERT_TRUE(m.IsValid());
        // Without this an empty mesh would pass, as the loop below would check nothing.
        ASSERT_FALSE(m.indices.empty());
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                 c = m.positions[m.indices[i + 2]];
            EXPECT_GT(rb::Dot(rb::Cross(b - a, c - a), normal), 0) << rb::PrimitiveName(type);
        }
    }
}

TEST(MeshTest, ChangesBumpTheVersionAndCopiesAreNewMeshes) {
    Mesh m;
    const uint64_t v0 = m.version();
    // The order 0, 2, 1 makes the edge product (0,0,1) x (1,0,0) = (0,1,0); 0, 1, 2 would turn the
    // normal down.
    m.Set({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {}, {}, {0, 2, 1});
    EXPECT_GT(m.version(), v0);
    // Missing normals come from the triangle (counter-clockwise seen from +Y here).
    ASSERT_EQ(m.normals.size(), 3u);
    EXPECT_NEAR(m.normals[0].y, 1.0f, 1e-5f);
    EXPECT_NEAR(m.bounds().max().x, 1.0f, 1e-6f);
    const uint64_t v1 = m.version();
    m.positions[1] = {3, 0, 0};
    // Positions are written directly, so the mesh has to be told. The bounds were already read
    // with x = 1, so a stale value would show below.
    m.MarkChanged();
    EXPECT_GT(m.version(), v1);
    EXPECT_NEAR(m.bounds().max().x, 3.0f, 1e-6f) << "bounds follow the change";

    Mesh copy(m);
    EXPECT_NE(copy.id(), m.id());
    EXPECT_EQ(copy.positions.size(), 3u);
    // Index 7 is past the three vertices, and four indices are no whole number of triangles. The
    // copy stays valid because its index list is its own.
    m.indices.push_back(7);
    EXPECT_FALSE(m.IsValid());
    EXPECT_TRUE(copy.IsValid());
}

TEST(MeshTest, SharedPrimitivesAreOneMeshEach) {
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::Sphere).get(), Mesh::Primitive(PrimitiveType::Sphere).get());
    EXPECT_NE(Mesh::Primitive(PrimitiveType::Sphere)->id(), Mesh::Primitive(PrimitiveType::Cube)->id());
}

TEST(MeshRendererTest, MaterialGivesTheRendererItsOwnCopyOnce) {
    rb::Engine engine;
    auto shared = rb::Material::Create("Side", rb::Color::Hex(0x2F6FE0));
    auto& a = engine.ActiveScene().CreateGameObject("A").AddComponent<rb::MeshRenderer>();
    auto& b = engine.ActiveScene().CreateGameObject("B").AddComponent<rb::MeshRenderer>();
    a.sharedMaterial = shared;
    b.sharedMaterial = shared;

    // The first call puts the copy into a.sharedMaterial, which is why that pointer differs from
    // shared afterwards.
    rb::Material& own = a.material();
    own.color = rb::Color::White();
    EXPECT_NE(a.sharedMaterial.get(), shared.get());
    EXPECT_EQ(&a.material(), &own) << "the second call keeps the same instance";
    EXPECT_EQ(shared->color, rb::Color::Hex(0x2F6FE0)) << "the shared material is untouched";
    EXPECT_EQ(b.sharedMaterial.get(), shared.get());

    // Assigning a shared material again and asking for material() copies that one.
    a.sharedMaterial = shared;
    // The renderer has let go of its earlier copy here, so the reference own must not be used from
    // this point on.
    EXPECT_NE(&a.material(), shared.get());
    EXPECT_EQ(a.material().color, shared->color);
}

TEST(MeshRendererTest, InstantiatedCopiesShareMeshAndMaterial) {
    rb::Engine engine;
    auto& templ = engine.ActiveScene().CreateTemplate("Pole");
    auto& r = templ.AddComponent<rb::MeshRenderer>();
    r.SetPrimitive(PrimitiveType::Cylinder);
    r.sharedMaterial = rb::Material::Create("Pole", rb::Color::White());
    r.castShadows = false;
    r.color = rb::Color(1, 0, 0, 1);
    auto& copy = *engine.ActiveScene().Instantiate(templ).GetComponent<rb::MeshRenderer>();
    EXPECT_EQ(copy.mesh.get(), r.mesh.get());
    EXPECT_EQ(copy.sharedMaterial.get(), r.sharedMaterial.get());
    EXPECT_FALSE(copy.castShadows);
    EXPECT_EQ(copy.color, r.color);
    // Comes last because material() replaces the copy's sharedMaterial, which would break the
    // sharing check above.
    EXPECT_NE(&copy.material(), r.sharedMaterial.get()) << "the copy's own instance";
}

}  // namespace
