// Camera conversions between world, screen and viewport points, its matrices and picking rays.
#include <cmath>

#include "PhysicsTestSupport.h"

namespace rb {
namespace {

using testing::ExpectNear;
using testing::PhysicsTest;

class CameraTest : public PhysicsTest {
  protected:
    // The default tag makes the new camera a candidate for Camera::main(). Tests that need an
    // ordinary camera pass another tag.
    Camera& MakeCamera(Vec3 position, Vec3 lookAt, const std::string& tag = "MainCamera") {
        GameObject& go = Object("camera", position);
        go.tag = tag;
        // With equal points there is no direction to look along, so LookAt is skipped and the
        // camera keeps its initial rotation, looking along +Z. The tests use this to ask for an
        // unrotated camera.
        if ((lookAt - position).SqrLength() > 0) go.transform().LookAt(lookAt);
        return go.AddComponent<Camera>();
    }
    // Screen point through the matrices the renderer uses.
    static Vec3 ThroughMatrices(const Camera& cam, Vec3 p) {
        // A second way to the screen point, built from the two matrices alone, so that it can be
        // compared with WorldToScreenPoint.
        Vec3 view = cam.worldToCameraMatrix().MultiplyPoint(p);
        Vec4 clip = cam.projectionMatrix() * Vec4{view.x, view.y, view.z, 1};
        float w = clip.w;
        // Dividing by w gives -1..1, which is moved to 0..1 and then scaled to pixels: 0 becomes
        // 0.5 and, at a width of 1080, pixel 540. View space looks down -Z, so the depth is
        // -view.z.
        return {(clip.x / w * 0.5f + 0.5f) * static_cast<float>(Screen::width()),
                (clip.y / w * 0.5f + 0.5f) * static_cast<float>(Screen::height()), -view.z};
    }
};

TEST_F(CameraTest, IdentityCameraShowsPlusXOnTheRightAndPlusYAtTheTop) {
    Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    // The fixture sets the default screen of 1080 x 1920, so a point straight ahead lands on pixel
    // (540, 960).
    EXPECT_FLOAT_EQ(cam.aspect(), 1080.0f / 1920.0f);
    ExpectNear(cam.WorldToScreenPoint({0, 0, 10}), {540, 960, 10}, 1e-3f);
    Vec3 right = cam.WorldToScreenPoint({1, 0, 10});
    Vec3 up = cam.WorldToScreenPoint({0, 1, 10});
    EXPECT_GT(right.x, 540);
    EXPECT_NEAR(right.y, 960, 1e-3f);
    EXPECT_GT(up.y, 960);
    EXPECT_NEAR(up.x, 540, 1e-3f);
    // Behind the camera the depth is negative.
    EXPECT_NEAR(cam.WorldToScreenPoint({0, 0, -4}).z, -4, 1e-5f);
    // The vertical field of view spans the screen height: the top edge at depth d is d tan(30).
    float top = 10 * std::tan(30 * kDeg2Rad);
    // At depth 10 the top edge is at 10 tan(30), about 5.77. Multiplied by the aspect of 0.5625
    // this gives about 3.25, the right edge.
    EXPECT_NEAR(cam.WorldToScreenPoint({0, top, 10}).y, 1920, 1e-2f);
    EXPECT_NEAR(cam.WorldToScreenPoint({top * cam.aspect(), 0, 10}).x, 1080, 1e-2f);
}

TEST_F(CameraTest, ViewportCornersAtADepth) {
    Camera& cam = MakeCamera({1, 2, 3}, {1, 2, 13});  // looking along +Z
    const float d = 8;
    // Half the size of the view at this depth: about 4.62 high and 2.60 wide. The corners below
    // are the camera position plus or minus these.
    const float halfH = d * std::tan(30 * kDeg2Rad), halfW = halfH * cam.aspect();
    struct Corner {
        Vec3 viewport, world;
    } corners[] = {
        {{0, 0, d}, {1 - halfW, 2 - halfH, 3 + d}}, {{1, 0, d}, {1 + halfW, 2 - halfH, 3 + d}},
        {{0, 1, d}, {1 - halfW, 2 + halfH, 3 + d}}, {{1, 1, d}, {1 + halfW, 2 + halfH, 3 + d}},
        {{0.5f, 0.5f, d}, {1, 2, 3 + d}},
    };
    // Each corner goes through the conversions in both directions. The z component is the depth in
    // all three spaces and has to come through unchanged, here as 8.
    for (const Corner& c : corners) {
        ExpectNear(cam.ViewportToWorldPoint(c.viewport), c.world);
        ExpectNear(cam.WorldToViewportPoint(c.world), c.viewport);
        Vec3 screen = cam.ViewportToScreenPoint(c.viewport);
        ExpectNear(screen, {c.viewport.x * 1080, c.viewport.y * 1920, d}, 1e-3f);
        ExpectNear(cam.ScreenToViewportPoint(screen), c.viewport);
        ExpectNear(cam.ScreenToWorldPoint(screen), c.world);
    }
}

TEST_F(CameraTest, RoundTripsAndMatricesAgreeForPerspectiveAndOrthographic) {
    const Vec3 points[] = {{0, 0, 0}, {2, 1, -3}, {-4, 0.5f, 6}, {1, -2, 2}};
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        Camera& cam = MakeCamera({3, 8, -6}, {0, 0, 0});
        // The projection fields are changed after the camera was made, so the conversions below
        // must work from the current values. Only one of the two sizes matters in each pass:
        // orthographicSize or fieldOfView.
        cam.orthographic = ortho;
        cam.orthographicSize = 7;
        cam.fieldOfView = 50;
        for (Vec3 p : points) {
            Vec3 s = cam.WorldToScreenPoint(p);
            // The depth is measured along the forward axis. It is not the straight distance to the
            // camera, which would be larger for points off the axis.
            EXPECT_NEAR(s.z, Dot(p - cam.transform().position(), cam.transform().forward()), 1e-4f);
            ExpectNear(cam.ScreenToWorldPoint(s), p, 1e-3f);
            ExpectNear(cam.ViewportToWorldPoint(cam.WorldToViewportPoint(p)), p, 1e-3f);
            // The tolerance is wider because these are pixel values in the hundreds, where float
            // rounding weighs more.
            ExpectNear(ThroughMatrices(cam, p), s, 2e-2f);
        }
        // The two matrices must be inverses of each other, so their product is the identity.
        Mat4 round = cam.worldToCameraMatrix() * cam.cameraToWorldMatrix();
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) EXPECT_NEAR(round.m[c][r], c == r ? 1 : 0, 1e-5f);
        // Camera space looks down -Z and the view mirrors, as documented.
        ExpectNear(cam.worldToCameraMatrix().MultiplyVector(cam.transform().forward()), {0, 0, -1});
        ExpectNear(cam.worldToCameraMatrix().MultiplyVector(cam.transform().right()), {1, 0, 0});
        // Removes the camera of this pass, so the next pass starts with its own.
        scene().DestroyImmediate(&cam.gameObject());
    }
}

TEST_F(CameraTest, ARayThroughAPointsScreenPositionHitsAColliderThere) {
    Camera& cam = MakeCamera({2, 12, -9}, {0, 0, 1});
    cam.transform().Rotate({0, 0, 15});  // a roll as well, so that screen axes are not world axes
    const Vec3 targets[] = {{0, 0, 0}, {3, 0, 4}, {-4, 1, 2}, {1, -1, 8}};
    for (Vec3 p : targets) {
        SCOPED_TRACE(p.x);
        // The target is tiny, so a ray that is only slightly off misses it and the test fails.
        auto& s = Sphere("target", p, 0.05f);
        Vec3 screen = cam.WorldToScreenPoint(p);
        Ray ray = cam.ScreenPointToRay(Vec2{screen.x, screen.y});
        // The ray starts on the near plane, not at the camera position: the origin is
        // nearClipPlane away along forward.
        EXPECT_NEAR(Dot(ray.origin - cam.transform().position(), cam.transform().forward()),
                    cam.nearClipPlane, 1e-4f);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(ray, hit));
        EXPECT_EQ(hit.collider, &s);
        // The hit lies on the surface of the sphere, 0.05 from its centre; the rest is room for
        // rounding.
        EXPECT_LT(Distance(hit.point, p), 0.051f);
        // Removed at once, so this target cannot block the ray to the next one.
        scene().DestroyImmediate(&s.gameObject());
    }
    // The touch at the screen centre picks the point straight ahead.
    Ray centre = cam.ScreenPointToRay(Vec3{540, 960, 0});
    ExpectNear(centre.direction, cam.transform().forward());

    // Orthographic rays all run along forward.
    cam.orthographic = true;
    // Corner points are used because a perspective camera would tilt these rays away from forward.
    ExpectNear(cam.ScreenPointToRay(Vec3{0, 0, 0}).direction, cam.transform().forward());
    ExpectNear(cam.ViewportPointToRay({1, 1, 0}).direction, cam.transform().forward());
}

TEST_F(CameraTest, ScreenSizeSetsTheAspect) {
    Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    // The camera already exists when the size changes, so its aspect and pixel size must follow
    // the screen. The fixture puts the default size back afterwards.
    ASSERT_TRUE(Screen::SetSize(1920, 1080));
    EXPECT_EQ(cam.pixelWidth(), 1920);
    EXPECT_FLOAT_EQ(cam.aspect(), 1920.0f / 1080.0f);
    ExpectNear(cam.WorldToScreenPoint({0, 0, 3}), {960, 540, 3}, 1e-3f);
    LogCapture log;
    // A size with a zero side is refused as a whole: the call returns false, logs the reason and
    // keeps the width of 1920.
    EXPECT_FALSE(Screen::SetSize(0, 100));
    EXPECT_TRUE(log.Contains("screen size must be positive, got 0 x 100"));
    EXPECT_EQ(Screen::width(), 1920);
}

TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCameraElseTheFirstEnabledOne) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& plain = MakeCamera({}, {}, "Untagged");
    EXPECT_EQ(Camera::main(), &plain);
    // Tagged cameras win over the plain one although it was created before them; among the tagged
    // ones the first counts.
    Camera& tagged = MakeCamera({}, {});
    Camera& tagged2 = MakeCamera({}, {});
    EXPECT_EQ(Camera::main(), &tagged);
    tagged.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &tagged2);
    // Deactivating the object takes its camera out just as disabling the component does. No tagged
    // camera is left now, so the choice falls back to the plain one.
    tagged2.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), &plain);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{&plain}));
    tagged.SetEnabled(true);
    EXPECT_EQ(Camera::main(), &tagged);
}

// Records the main camera when it wakes.
class MainCameraProbe : public Cloneable<MainCameraProbe> {
  public:
    // Stays null if no main camera could be found during Awake, which the test checks before
    // comparing.
    Camera* seen = nullptr;
    void Awake() override { seen = Camera::main(); }
};

TEST_F(CameraTest, MainIsFoundWhileTheSceneWakesEvenIfTheCameraComesLater) {
    engine.RegisterScene("level", [](Scene& s) {
        // The probe is created before the camera on purpose: its Awake must find a camera that
        // comes later in the scene's build function.
        s.CreateGameObject("probe").AddComponent<MainCameraProbe>();
        GameObject& cam = s.CreateGameObject("camera");
        cam.tag = "MainCamera";
        cam.AddComponent<Camera>();
        // A template camera never counts.
        s.CreateTemplate("other camera").AddComponent<Camera>();
    });
    engine.LoadScene("level");
    auto* probe = scene().FindObjectOfType<MainCameraProbe>();
    ASSERT_NE(probe, nullptr);
    ASSERT_NE(probe->seen, nullptr);
    EXPECT_EQ(probe->seen, scene().Find("camera")->GetComponent<Camera>());
    EXPECT_EQ(Camera::main(), probe->seen);
    // The scene holds one real camera and one on a template, and only the real one is listed.
    EXPECT_EQ(Camera::allCameras().size(), 1u);
}

}  // namespace
}  // namespace rb
