// PlumeUtils.Paint3D: start and Init failures, strokes located by the model's collider (first point,
// other colliders), UV strokes, clearing, and the sourceTex property.
#include "toolkit/painting/Paint3D.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "tests/toolkit/PaintTest.h"
#include "toolkit/painting/PaintQuad.h"
#include "toolkit/painting/PaintShaders.h"

#include <gtest/gtest.h>

using namespace engine;
using shell::Paint3D;

namespace shelltest {
namespace {

class Paint3DTest : public PaintTest {
protected:
    // A 2.56 x 2.56 quad model facing the camera (tilted by the given angle about y).
    Paint3D* Model(float tiltDegrees = 0) {
        GameObject* go = GameObject::Create("model");
        go->transform().SetRotation(Quaternion::Euler(0, tiltDegrees, 0));
        go->AddComponent<MeshFilter>()->sharedMesh = shell::CreatePaintQuad(256, 256);
        go->AddComponent<MeshCollider>();
        auto* p = go->AddComponent<Paint3D>();
        p->m_sourceTex = Picture(64, 64);
        p->penMat = MakeMaterial(shell::PaintShader::Pen, SolidTexture(16, 16, Color::White()));
        p->canvasMat = MakeMaterial(shell::PaintShader::Scribble);
        p->canvasMat->SetTexture("_SourceTex", p->m_sourceTex.Get());
        go->AddComponent<MeshRenderer>()->SetSharedMaterial(p->canvasMat.Get());
        return p;
    }
    int Painted(engine::RenderTexture* rt) {
        int n = 0;
        for (uint32_t px : Pixels(rt))
            n += (px >> 24) != 0;
        return n;
    }
};

TEST_F(Paint3DTest, StartNeedsAColliderAndInitASource) {
    auto* bare = GameObject::Create("bare")->AddComponent<Paint3D>();
    bare->isAutoInit = true;
    Paint3D* p = Model();
    p->isAutoInit = true;
    p->m_sourceTex = nullptr;
    Frame();
    EXPECT_EQ(log.Count(LogType::Error, "MeshCollider 不能为null!"), 1);
    EXPECT_EQ(log.Count(LogType::Error, "m_sourceTex 不能为null!"), 1);
    EXPECT_FALSE(bare->IsInited());
    EXPECT_FALSE(p->IsInited());
    EXPECT_EQ(p->m_Collider.Get(), p->gameObject().GetComponent<MeshCollider>());
    p->m_sourceTex = Picture(4, 4);
    p->Init();
    EXPECT_TRUE(p->IsInited());
    EXPECT_EQ(p->canvasMat->GetTexture("_RenderTex"), p->RenderTexture());
    EXPECT_EQ(p->penMat->GetInt("_BlendDst"), 10); // scribble pens blend 5/10 here
}

TEST_F(Paint3DTest, FirstPointStampsOnceWithInterpolationOnly) {
    for (bool vector : {false, true}) {
        Paint3D* p = Model();
        p->useVectorGraphic = vector;
        Frame(); // Start finds the collider
        p->Init();
        p->Drawing(Screen(64, 64), camera);
        EXPECT_EQ(Painted(p->RenderTexture()), vector ? 0 : 16 * 16);
        p->Drawing(Screen(96, 64), camera);
        EXPECT_GT(Painted(p->RenderTexture()), 16 * 16);
        p->gameObject().SetActive(false);
    }
}

TEST_F(Paint3DTest, AnotherColliderEndsTheStroke) {
    Paint3D* p = Model();
    p->useVectorGraphic = false;
    Frame();
    p->Init();
    GameObject* other = GameObject::Create("other");
    other->transform().SetPosition({0, 0, -5});
    other->AddComponent<BoxCollider>()->size = Vector3(0.2f, 0.2f, 0.1f);
    p->Drawing(Screen(30, 30), camera);
    EXPECT_TRUE(p->Stroke().m_isDrawing);
    p->Drawing(Screen(128, 128), camera);
    EXPECT_FALSE(p->Stroke().m_isDrawing);
    // ClickDraw accepts any collider: the box's texture coordinate is zero, the top-left... corner
    // of the canvas's bottom row.
    int before = Painted(p->RenderTexture());
    p->ClickDraw(Screen(128, 128), camera);
    EXPECT_GT(Painted(p->RenderTexture()), before);
}

TEST_F(Paint3DTest, ClickDrawStampsAtTheHitTextureCoordinate) {
    Paint3D* p = Model();
    Frame();
    p->Init();
    // Screen (64, 32) from the top-left hits UV (0.25, 0.875): the 16 x 16 stamp centres on pixel
    // (64, 32) from the top-left, and penScale 0.5 halves it.
    p->ClickDraw(Screen(64, 32), camera, nullptr, 0.5f);
    std::vector<uint32_t> pixels = Pixels(p->RenderTexture());
    EXPECT_EQ(TopLeft(pixels, 256, 256, 60, 28).a, 255);
    EXPECT_EQ(TopLeft(pixels, 256, 256, 67, 35).a, 255);
    EXPECT_EQ(TopLeft(pixels, 256, 256, 59, 32).a, 0);
    EXPECT_EQ(TopLeft(pixels, 256, 256, 68, 32).a, 0);
    EXPECT_EQ(Painted(p->RenderTexture()), 8 * 8);
}

TEST_F(Paint3DTest, StrokesAreNeverCulledEvenAtTheCanvasEdge) {
    Paint3D* p = Model();
    p->Init(); // vector segments, r = 8
    p->Drawing2(Vector3(0.2f, 0.5f, 0));
    p->Drawing2(Vector3(0, 0.5f, 0)); // ends on the left edge: a painter's culling square would miss
    EXPECT_EQ(TopLeft(Pixels(p->RenderTexture()), 256, 256, 2, 128).a, 255);
}

TEST_F(Paint3DTest, UvStrokesResetAndSourceProperty) {
    Paint3D* p = Model();
    p->useVectorGraphic = false;
    p->Init();
    p->Drawing2(Vector3(0.5f, 0.5f, 0));
    EXPECT_EQ(TopLeft(Pixels(p->RenderTexture()), 256, 256, 128, 128).a, 255);
    // A canvas material without a render texture makes strokes do nothing.
    engine::Material* plain = MakeMaterial(shell::PaintShader::Scribble);
    p->Drawing2(Vector3(0.1f, 0.1f, 0), plain);
    EXPECT_EQ(TopLeft(Pixels(p->RenderTexture()), 256, 256, 25, 230).a, 0);

    p->m_isEraser = true;
    p->ResetCanvas();
    EXPECT_EQ(TopLeft(Pixels(p->RenderTexture()), 256, 256, 5, 5), Color32(0, 0, 0, 255));
    p->m_isEraser = false;
    p->ResetCanvas();
    EXPECT_EQ(TopLeft(Pixels(p->RenderTexture()), 256, 256, 5, 5), Color32(0, 0, 0, 0));

    Texture* before = p->canvasMat->GetTexture("_SourceTex");
    p->SetSourceTex(Picture(2, 2)); // no second canvas material: no material changes
    EXPECT_EQ(p->canvasMat->GetTexture("_SourceTex"), before);
}

} // namespace
} // namespace shelltest
