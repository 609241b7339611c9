// The planar mirror: the reflection plane and camera position, the lazily made hidden camera and
// RGB565 texture and their re-creation and release, the layer-4 rule, a mirror without a camera,
// screenshot path confinement, and a golden image of a mirror reflecting cubes.
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/device/Device.h"
#include "engine/io/Folders.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ShaderRegistry.h"
#include "engine/render/Texture2D.h"
#include "tests/toolkit/ToolkitGolden.h"
#include "tests/toolkit/ToolkitTest.h"
#include "toolkit/mirror/MirrorShader.h"
#include "toolkit/mirror/PlumeUtilsMirrorReflection.h"
#include "toolkit/mirror/SimpleScreenShot.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace engine;
using shell::PlumeUtilsMirrorReflection;
using shell::SimpleScreenShot;

namespace shelltest {

// Runs a function on a message (here: where the reflection camera stands while it renders).
class RenderProbe final : public Behaviour {
    SHELL_OBJECT(RenderProbe, Behaviour)
public:
    std::function<void()> onPreRender;
    void Awake() override {
        RegisterMessageHandler("OnPreRender", [this](const std::any&) {
            if (onPreRender)
                onPreRender();
        });
    }
};
SHELL_DEFINE_TYPE(RenderProbe) {}

namespace {

class MirrorTest : public ToolkitTest {
protected:
    // A flat square in the object's XZ plane (facing up), half size h.
    Mesh* Plane(float h) {
        auto* m = world->Create<Mesh>();
        m->SetVertices({{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}});
        m->SetUv({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        m->SetTriangles({0, 1, 2, 2, 3, 0});
        m->RecalculateBounds();
        return m;
    }
    // A unit cube whose faces show the columns of a 6 x 1 texture.
    Mesh* Cube() {
        static const Vector3 axes[6][3] = {
            {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
            {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
            {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
        };
        std::vector<Vector3> v;
        std::vector<Vector2> uv;
        std::vector<int> t;
        for (int f = 0; f < 6; ++f) {
            Vector3 n = axes[f][0] * 0.5f, a = axes[f][1] * 0.5f, b = axes[f][2] * 0.5f;
            int base = int(v.size());
            v.insert(v.end(), {n - a - b, n - a + b, n + a + b, n + a - b});
            float u = (float(f) + 0.5f) / 6;
            uv.insert(uv.end(), 4, Vector2(u, 0.5f));
            t.insert(t.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
        }
        auto* m = world->Create<Mesh>();
        m->SetVertices(v);
        m->SetUv(uv);
        m->SetTriangles(t);
        m->RecalculateBounds();
        return m;
    }
    GameObject* Draw(const char* name, Mesh* mesh, Material* material, Vector3 at) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetPosition(at);
        go->AddComponent<MeshFilter>()->sharedMesh = mesh;
        go->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
        return go;
    }
    Camera* PerspectiveCamera(Vector3 at, Vector3 lookAt) {
        GameObject* go = GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->transform().SetPosition(at);
        go->transform().LookAt(lookAt);
        Camera* c = go->AddComponent<Camera>();
        c->clearFlags = CameraClearFlags::SolidColor;
        c->backgroundColor = Color(0.15f, 0.15f, 0.2f, 1);
        c->fieldOfView = 50;
        return c;
    }
    PlumeUtilsMirrorReflection* Mirror(Camera* copy) {
        auto* material = world->Create<Material>(shell::kMirrorShader);
        GameObject* go = Draw("Mirror", Plane(1.5f), material, {0, 0, 0});
        auto* mirror = go->AddComponent<PlumeUtilsMirrorReflection>();
        mirror->copyCamera = copy;
        Frame(); // start: the mirror finds its renderer
        return mirror;
    }
    int HiddenObjects() { return int(world->Scenes().HiddenScene()->RootGameObjects().size()); }
};

TEST_F(MirrorTest, ReflectsTheCameraInThePlaneLiftedByTheClipOffset) {
    // The plane y = 0.07 (normal up, offset 0.07) maps (0, 5, -10) to (0, -4.86, -10).
    Matrix4x4 r = shell::ReflectionMatrix({0, 1, 0, -0.07f});
    Vector3 p = r.MultiplyPoint3x4({0, 5, -10});
    EXPECT_NEAR(p.y, -4.86f, 1e-5f);
    EXPECT_NEAR(p.z, -10, 1e-5f);

    Camera* camera = PerspectiveCamera({0, 5, -10}, {0, 0, 0});
    PlumeUtilsMirrorReflection* mirror = Mirror(camera);
    camera->Render();
    ASSERT_EQ(mirror->m_ReflectionCameras.size(), 1u);
    Camera* reflection = mirror->m_ReflectionCameras.begin()->second.Get();
    ASSERT_NE(reflection, nullptr);
    EXPECT_EQ(reflection->gameObject().GetScene(), world->Scenes().HiddenScene());
    EXPECT_EQ(GameObject::Find(reflection->gameObject().Name()), nullptr); // hidden from lookups
    EXPECT_FALSE(reflection->Enabled());
    EXPECT_EQ(reflection->gameObject().Name(), "Mirror Refl Camera id" +
                                                   std::to_string(mirror->GetInstanceID()) + " for " +
                                                   std::to_string(camera->GetInstanceID()));
    EXPECT_EQ(reflection->cullingMask, ~(1 << 4));
    Vector3 seenFrom;
    reflection->gameObject().AddComponent<RenderProbe>()->onPreRender = [&] {
        seenFrom = reflection->transform().Position();
    };
    camera->Render();
    EXPECT_NEAR(seenFrom.y, -4.86f, 1e-4f);
    EXPECT_NEAR(seenFrom.z, -10, 1e-4f);
    EXPECT_EQ(reflection->transform().Position(), camera->transform().Position()); // moved back

    RenderTexture* texture = mirror->m_ReflectionTexture.Get();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), 512);
    EXPECT_EQ(texture->Format(), RenderTextureFormat::RGB565);
    EXPECT_EQ(texture->Name(), "__MirrorReflection" + std::to_string(mirror->GetInstanceID()));
    Material* material = mirror->GetComponent<MeshRenderer>()->SharedMaterial();
    EXPECT_EQ(material->GetTexture("_ReflectionTex"), texture);

    // A new size replaces the texture on the next render; disabling releases everything.
    HandleBase old(texture);
    mirror->m_TextureSize = 256;
    camera->Render();
    EXPECT_FALSE(old.IsAlive());
    EXPECT_EQ(mirror->m_ReflectionTexture->Width(), 256);
    HandleBase cameraObject(&reflection->gameObject());
    mirror->SetEnabled(false);
    EXPECT_FALSE(cameraObject.IsAlive());
    EXPECT_FALSE(mirror->m_ReflectionTexture.IsAlive());
    EXPECT_TRUE(mirror->m_ReflectionCameras.empty());
}

// The reflection camera takes the source camera's clearing and lens; the reflected layers lose
// layer 4 only; every material of the mirror gets the projection to read the reflection with
// (T x projection x view x the mirror's unscaled placement), the reflection texture only where the
// shader has it.
TEST_F(MirrorTest, TheReflectionCopiesTheSourceCameraAndFeedsEveryMaterial) {
    Camera* camera = PerspectiveCamera({0, 5, -10}, {0, 0, 0});
    camera->orthographic = true;
    camera->orthographicSize = 3;
    camera->nearClipPlane = 0.5f;
    camera->farClipPlane = 50;
    camera->SetAspect(2);
    camera->backgroundColor = Color(1, 0, 0, 1);
    PlumeUtilsMirrorReflection* mirror = Mirror(camera);
    mirror->m_ReflectLayers = (1 << 2) | (1 << 4);
    Transform& placement = mirror->transform();
    placement.SetPosition({0.5f, 0.25f, 1});
    placement.SetLocalScale({2, 1, 3});
    auto* plain = world->Create<Material>(BuiltinShader::UnlitTexture);
    auto* renderer = mirror->GetComponent<MeshRenderer>();
    renderer->sharedMaterials.emplace_back(plain);
    camera->Render();
    ASSERT_EQ(mirror->m_ReflectionCameras.size(), 1u);
    Camera* reflection = mirror->m_ReflectionCameras.begin()->second.Get();
    EXPECT_TRUE(reflection->orthographic);
    EXPECT_EQ(reflection->orthographicSize, 3);
    EXPECT_EQ(reflection->nearClipPlane, 0.5f);
    EXPECT_EQ(reflection->farClipPlane, 50);
    EXPECT_EQ(reflection->Aspect(), 2);
    EXPECT_EQ(reflection->fieldOfView, camera->fieldOfView);
    EXPECT_EQ(reflection->clearFlags, CameraClearFlags::SolidColor);
    EXPECT_EQ(reflection->backgroundColor, Color(1, 0, 0, 1));
    EXPECT_EQ(reflection->cullingMask, 1 << 2);

    Matrix4x4 expected = Matrix4x4::Translate({0.5f, 0.5f, 0.5f}) * Matrix4x4::Scale({0.5f, 0.5f, 0.5f}) *
                         camera->ProjectionMatrix() * camera->WorldToCameraMatrix() *
                         Matrix4x4::TRS(placement.Position(), placement.Rotation(), {1, 1, 1});
    for (Material* m : {renderer->SharedMaterial(), static_cast<Material*>(plain)}) {
        Matrix4x4 got = m->GetMatrix("_ProjMatrix");
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(got(r, c), expected(r, c), 1e-4f) << r << "," << c;
    }
    EXPECT_EQ(renderer->SharedMaterial()->GetTexture("_ReflectionTex"), mirror->m_ReflectionTexture.Get());
    EXPECT_FALSE(plain->HasProperty("_ReflectionTex"));
}

// Two mirrors that see each other: while one renders its reflection the other, seen in it, keeps
// its previous texture, so each renders exactly once per frame of the camera.
TEST_F(MirrorTest, OnlyOneReflectionRendersAtATime) {
    Camera* camera = PerspectiveCamera({0, 1, -6}, {0, 1, 0});
    PlumeUtilsMirrorReflection* below = Mirror(camera);
    PlumeUtilsMirrorReflection* above = Mirror(camera);
    above->transform().SetPosition({0, 2, 0});
    above->transform().SetEulerAngles({180, 0, 0}); // facing down, towards the other
    camera->Render();
    ASSERT_EQ(below->m_ReflectionCameras.size(), 1u);
    ASSERT_EQ(above->m_ReflectionCameras.size(), 1u);
    int renders[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        Camera* reflection = (i ? above : below)->m_ReflectionCameras.begin()->second.Get();
        reflection->gameObject().AddComponent<RenderProbe>()->onPreRender = [&renders, i] { ++renders[i]; };
    }
    camera->Render();
    EXPECT_EQ(renders[0], 1);
    EXPECT_EQ(renders[1], 1);
    EXPECT_FALSE(PlumeUtilsMirrorReflection::s_InsideRendering);
}

TEST_F(MirrorTest, WithoutACameraNothingIsMade) {
    Camera* camera = PerspectiveCamera({0, 5, -10}, {0, 0, 0});
    PlumeUtilsMirrorReflection* mirror = Mirror(nullptr);
    int hidden = HiddenObjects();
    camera->Render();
    EXPECT_TRUE(mirror->m_ReflectionCameras.empty());
    EXPECT_FALSE(mirror->m_ReflectionTexture.IsAlive());
    EXPECT_EQ(HiddenObjects(), hidden);
}

// Sizes a scene or script may set by mistake: no texture of that size is made, the mirror renders
// nothing and the host keeps running.
TEST_F(MirrorTest, ABadTextureSizeRendersNothing) {
    Camera* camera = PerspectiveCamera({0, 5, -10}, {0, 0, 0});
    PlumeUtilsMirrorReflection* mirror = Mirror(camera);
    for (int size : {0, -8, 1 << 20}) {
        SCOPED_TRACE(size);
        LogCapture log;
        mirror->m_TextureSize = size;
        camera->Render();
        camera->Render();
        EXPECT_FALSE(mirror->m_ReflectionTexture.IsAlive());
        EXPECT_EQ(log.Count(LogType::Error), 1); // once, with the mirror's name and the size
        EXPECT_TRUE(
            log.Contains("PlumeUtilsMirrorReflection: reflection texture size " + std::to_string(size)));
    }
    mirror->m_TextureSize = 64; // a good size works again
    camera->Render();
    ASSERT_TRUE(mirror->m_ReflectionTexture.IsAlive());
    EXPECT_EQ(mirror->m_ReflectionTexture->Width(), 64);
}

TEST_F(MirrorTest, GoldenMirrorReflectingCubes) {
    Device::SetScreenSize(160, 120);
    Camera* camera = PerspectiveCamera({0, 2.2f, -4}, {0, 0.3f, 0});
    PlumeUtilsMirrorReflection* mirror = Mirror(camera);
    mirror->m_TextureSize = 128;
    // A tinted, lighter mirror, so that its edge shows against the background.
    mirror->GetComponent<MeshRenderer>()->SharedMaterial()->SetColor(Color(1.6f, 1.8f, 2.2f, 1));
    auto* faces = world->Create<Texture2D>(6, 1, TextureFormat::RGBA32, false);
    const Color colours[6] = {{0.9f, 0.2f, 0.2f}, {0.6f, 0.1f, 0.1f}, {1, 0.5f, 0.4f},
                              {0.4f, 0.1f, 0.1f}, {0.8f, 0.3f, 0.3f}, {0.7f, 0.15f, 0.2f}};
    for (int x = 0; x < 6; ++x)
        faces->SetPixel(x, 0, colours[x]);
    faces->Apply();
    faces->filterMode = FilterMode::Point;
    auto* red = world->Create<Material>(BuiltinShader::UnlitTexture);
    red->SetMainTexture(faces);
    red->SetFloat("_CullMode", 0);
    auto* green = world->Create<Material>(*red);
    green->SetMainTexture(SolidTexture(2, 2, Color(0.2f, 0.8f, 0.3f)));
    GameObject* cube = Draw("Cube", Cube(), red, {-0.5f, 0.6f, 0});
    cube->transform().SetEulerAngles({0, 30, 0});
    // On layer 4: seen directly, never in the mirror.
    Draw("Layer4", Cube(), green, {0.8f, 0.6f, 0.3f})->SetLayer(4);
    Texture2D* image = RenderToTexture(*camera, 160, 120);
    ExpectMatchesGolden(*image, "mirror_reflecting_cube", ToolkitGolden(2, 8));
}

TEST_F(MirrorTest, ScreenshotsStayInsideTheDataFolder) {
    std::string data = AppFolders::PersistentDataPath();
    EXPECT_EQ(SimpleScreenShot::ResolveScreenshotPath("shots/a.png"), data + "/shots/a.png");
    EXPECT_EQ(SimpleScreenShot::ResolveScreenshotPath(data + "/b.png"), data + "/b.png");
    EXPECT_EQ(SimpleScreenShot::ResolveScreenshotPath("../outside.png"), std::nullopt);
    EXPECT_EQ(SimpleScreenShot::ResolveScreenshotPath("/etc/passwd"), std::nullopt);
    EXPECT_EQ(SimpleScreenShot::ResolveScreenshotPath(data + "/../x.png"), std::nullopt);
    EXPECT_EQ(SimpleScreenShot::ResolveScreenshotPath(""), std::nullopt);
    GameObject* go = GameObject::Create("Shooter");
    auto* shot = go->AddComponent<SimpleScreenShot>();
    EXPECT_FALSE(shot->CaptureScreenshot("../../evil.png"));
    EXPECT_EQ(log.Count(LogType::Error, "SimpleScreenShot: refused"), 1);
    EXPECT_TRUE(shot->CaptureScreenshot("shot.png"));
    Frame();
    EXPECT_TRUE(std::filesystem::exists(data + "/shot.png"));
}

} // namespace
} // namespace shelltest
