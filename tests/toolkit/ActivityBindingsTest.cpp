// The activity toolkit's script exposure: a script drives a drag veto through an event whose
// listener returns a value, receives hover colliders as a Lua array, builds a particle config and
// emitter, and reaches the atlas, mask, sprite, touch and mirror classes with their enumerations.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/script/Bindings.h"
#include "engine/script/LuaState.h"
#include "engine/script/bindings/EngineBindings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "scripting/LuaValues.h"
#include "tests/toolkit/ToolkitTest.h"
#include "toolkit/bindings/ToolkitBindings.h"
#include "toolkit/drag/SpriteDrag.h"
#include "toolkit/mirror/PlumeUtilsMirrorReflection.h"
#include "toolkit/particles/Particle2DSystem.h"
#include "toolkit/particles/Particle2DUGUI.h"
#include "toolkit/sprites/SpriteFrame.h"
#include "toolkit/sprites/SpriteMask.h"
#include "toolkit/sprites/USprite.h"
#include "toolkit/touch/SpriteLayerInputManager.h"

#include <gtest/gtest.h>
#include <memory>

using namespace engine;

namespace shelltest {
namespace {

// Exercises the toolkit's Lua bindings from the script side while C++ creates the scene and
// injects the input. The fixture installs the engine's classes and then the toolkit's into one Lua
// state, and Run() fails the test when a snippet raises an error, so Lua's assert works as a test
// assertion. Snippets of one test share that state and pass values on through Lua globals, while
// their locals end with each snippet. The defaults tests must call DefineChecks() before any
// snippet that uses check.
class ActivityBindingsTest : public ToolkitTest {
protected:
    // EXPECT_TRUE is used because gtest's ASSERT macros return from the function, which a
    // constructor does not allow.
    ActivityBindingsTest() {
        auto engineClasses = std::make_shared<script::Bindings>();
        script::OpenEngineBindings(*engineClasses);
        auto toolkit = std::make_shared<script::Bindings>();
        shell::OpenToolkitBindings(*toolkit);
        EXPECT_TRUE(lua.Install(engineClasses).LogIfError());
        EXPECT_TRUE(lua.Install(toolkit).LogIfError());
    }
    // Lua checks for the defaults tests: check(object, {name = value or {keys, values...}}).
    void DefineChecks() {
        // Everything here is global, so later snippets can call it. Numbers match within 1e-5,
        // since a single-precision 0.07 does not equal Lua's double 0.07; other types need exact
        // equality. In an entry such as pivot = {XY, 0.5, 0.5}, unpack passes XY as keys and the
        // rest as wanted values, so pivot.x and pivot.y are each compared with 0.5. A Lua table
        // cannot hold nil, so an expected nil would be skipped by pairs without a word and needs
        // an assert of its own.
        Run(R"(
            function same(what, got, want)
                if type(want) == 'number' then
                    assert(type(got) == 'number' and math.abs(got - want) < 1e-5, what .. ' = ' .. tostring(got))
                else
                    assert(got == want, what .. ' = ' .. tostring(got))
                end
            end
            -- record: the keys of a vector, colour or rectangle, then their expected values
            function parts(what, got, keys, ...)
                local want = {...}
                for i, k in ipairs(keys) do same(what .. '.' .. k, got[k], want[i]) end
            end
            XY, XYZ, RGBA, RECT = {'x', 'y'}, {'x', 'y', 'z'}, {'r', 'g', 'b', 'a'}, {'x', 'y', 'width', 'height'}
            function check(object, expected)
                for name, want in pairs(expected) do
                    if type(want) == 'table' then
                        parts(name, object[name], unpack(want))
                    else
                        same(name, object[name], want)
                    end
                end
            end
        )");
    }
    // ASSERT_TRUE leaves only this function: after a failed snippet the calling test carries on
    // with its next line.
    void Run(const std::string& code) {
        script::ScriptResult result = lua.DoString(code, "=test");
        ASSERT_TRUE(result.Ok()) << result.Message();
    }

    script::LuaState lua;
};

// One held touch is first refused and then allowed by a Lua listener, after which the hover event
// hands the script the collider under the piece. The outcome is read from both sides: the drag's
// state in C++ and the hovered string in Lua.
TEST_F(ActivityBindingsTest, ScriptsVetoDragsAndReadHoverColliders) {
    MainCamera(1.0f);
    GameObject* piece = GameObject::Create("Piece");
    piece->AddComponent<BoxCollider2D>()->size = {0.5f, 0.5f};
    // Layer 8 is bit 256 of a layer mask. The script sets dropRayCastMask to 1, which is layer 0
    // alone, so the drop ray passes over the dragged piece and can reach the target behind it.
    piece->SetLayer(8);
    auto* drag = piece->AddComponent<shell::SpriteDrag>();
    GameObject* target = GameObject::Create("Target"); // behind the piece
    target->transform().SetPosition({0, 0, 1});
    target->AddComponent<BoxCollider2D>();
    // The first frame starts the drag component, which fills in the camera and target it was not
    // given, before any touch arrives.
    Frame();
    // allow and hovered are deliberately not local: the veto listener reads allow anew at each
    // call, so a later snippet can change its answer, and the hover listener leaves its result for
    // a later assert. The hover text is the number of colliders, a space and the first one's
    // object name.
    Run(R"(
        local drag = Engine.GameObject.Find('Piece'):GetComponent(SpriteDrag)
        allow = false
        hovered = nil
        drag.sendHoverEvent = true
        drag.dropRayCastMask = 1
        drag.backEffect = DragBackEffect.TweenScale
        assert(TriggerType.Range == 2 and MaskType.MaskedCanRotate == 2)
        drag.DragValidCheckEvent:AddListener(function() return allow end)
        drag.OnHoverColliderAction:AddListener(function(d, colliders)
            hovered = #colliders .. ' ' .. colliders[1].gameObject.name
        end)
    )");
    auto& input = InputSystem::Current();
    // The finger goes down once and is not lifted in this test, so the drag that starts after
    // allow turns true belongs to the same touch that was refused before.
    input.InjectTouchDown(0, {100, 100});
    Frame();
    Frame();
    EXPECT_FALSE(drag->canDrag()); // the Lua listener said no
    Run("allow = true");
    Frame();
    EXPECT_TRUE(drag->isDragging());
    // A count of 1 shows that the piece's own collider was left out of the array.
    Run("assert(hovered == '1 Target', tostring(hovered))");
    // The value was assigned in Lua through DragBackEffect and must arrive as the C++ enumerator.
    // The snippet below relies on it: BackPosition(DragBackEffect.Keep) must not replace it, and
    // the call without an argument then runs this tween.
    EXPECT_EQ(drag->backEffect, shell::SpriteDrag::TweenScale);
    // Both forms of BackPosition: with an effect, the setting is the same afterwards.
    Run(R"(
        local drag = Engine.GameObject.Find('Piece'):GetComponent(SpriteDrag)
        drag:BackPosition(DragBackEffect.Keep)
        assert(drag.backEffect == DragBackEffect.TweenScale)
        drag:BackPosition()
        assert(not drag.enabled and not drag.canDrag) -- the tweened effect runs
    )");
}

// A script's touch handlers receive the touch record with its objects and world points (the
// manager's m_event while the touch lasts); a handler removed again is not called.
TEST_F(ActivityBindingsTest, ScriptsHandleTouchesThroughTheRecord) {
    MainCamera(1.0f);
    GameObject* star = GameObject::Create("Star");
    // With a width of 0.4 around x = 0.5, the star's collider spans 0.3 to 0.7.
    star->transform().SetPosition({0.5f, 0, 0});
    star->AddComponent<BoxCollider2D>()->size = {0.4f, 0.4f};
    // The manager sits on an object of its own and finds the star by the touch position, not
    // through a shared object.
    GameObject::Create("Input")->AddComponent<shell::SpriteLayerInputManager>();
    Frame();
    // note(name) builds one closure per event, each appending a line of event name, pressed
    // object, object under the pointer and world x, with '-' for a missing object. The up handler
    // is kept in a variable because removal needs the very function that was added; a second
    // note('up') would be a different closure. Comparing m_event with e checks that the manager
    // exposes the same record the handler receives.
    Run(R"(
        local input = Engine.GameObject.Find('Input'):GetComponent(SpriteLayerInputManager)
        seen = {}
        local function note(name)
            return function(e)
                -- the touch is no longer in progress once the finger is up
                assert(input.m_isTouchDown == (name == 'down') and input.m_event == e, name)
                seen[#seen + 1] = string.format('%s %s %s %.1f', name, e.pressObject and e.pressObject.name or '-',
                    e.pointerOnObject and e.pointerOnObject.name or '-', e.position.x)
            end
        end
        input.OnDown:AddListener(note('down'))
        input.OnClick:AddListener(note('click'))
        dropped = note('up')
        input.OnUp:AddListener(dropped)
        input.OnUp:RemoveListener(dropped)
    )");
    auto& input = InputSystem::Current();
    // Pixel x 150 corresponds to world x 0.5, the value the record is expected to hold, so the
    // touch lands in the middle of the star.
    input.InjectTouchDown(0, {150, 100});
    Frame();
    // The release comes in a frame of its own and at the same point, so the press is handled first
    // and the pair counts as a click on the star.
    input.InjectTouchUp(0, {150, 100});
    Frame();
    // At the press no object under the pointer is recorded yet, hence the '-'; at the click both
    // fields name the star. The joined text has no 'up' entry, which proves the removed handler
    // stayed silent.
    Run(R"(
        assert(table.concat(seen, '; ') == 'down Star - 0.5; click Star Star 0.5', table.concat(seen, '; '))
        -- the touch is over: its record dropped, the time reset
        local input = Engine.GameObject.Find('Input'):GetComponent(SpriteLayerInputManager)
        assert(input.m_event == nil and input.m_touchTarget == nil and input.m_touchTimeDelta == 0)
    )");
}

// Hands a C++ vector of colliders to a Lua function through shell::PushAny, without any event in
// between, and checks that Lua sees a table with a length and indexable elements.
TEST_F(ActivityBindingsTest, ColliderArrayPayloadsReachLuaAsArrays) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    // The element type is spelt as the base class on purpose: std::any remembers the exact type,
    // so a vector of BoxCollider2D pointers would be a different payload.
    std::vector<Collider2D*> colliders{a->AddComponent<BoxCollider2D>(), b->AddComponent<BoxCollider2D>()};
    Run("function count(list) return #list .. list[2].gameObject.name end");
    lua_State* L = lua.L();
    // The function goes on the stack before its argument. lua_pcall removes both and leaves one
    // value, either the result or the error message, which is why the same index serves the
    // failure text and the check after it.
    lua_getglobal(L, "count");
    shell::PushAny(L, std::any(colliders));
    ASSERT_EQ(lua_pcall(L, 1, 1, 0), 0) << lua_tostring(L, -1);
    // Lua arrays count from 1, so list[2] is B, and the length 2 joined with that name gives "2B".
    // The comparison comes before the pop because the pointer is only guaranteed while the string
    // is on the stack.
    EXPECT_STREQ(lua_tostring(L, -1), "2B");
    lua_pop(L, 1);
}

// Builds particle and atlas objects purely from Lua, then checks that the remaining classes are at
// least registered under their names. No frame runs here, so each value asserted comes directly
// from the constructors, setters and calls in the snippet.
TEST_F(ActivityBindingsTest, ScriptsBuildParticlesAtlasesAndReachEveryFamily) {
    // The colour at 0.5 lies halfway between opaque red and transparent blue, so red and alpha are
    // both 0.5. The emitter takes its capacity of 40 from maxParticles, its rate of 20 is 40
    // particles over a lifespan of 2, and the arrays hold 160 entries, four for each particle.
    // Frame identity is compared with ==, so the atlas must return the very object that was put
    // in. A skewX of 3 assigned to the new USprite reads back as 0, so the property does not
    // simply store what it is given.
    Run(R"(
        local config = Particle2DConfig()
        config.maxParticles = 40
        config.lifespan = 2
        config.lifespanVariance = 0
        config:SetLifeColors({Engine.Color(1, 0, 0, 1), Engine.Color(0, 0, 1, 0)}, {0, 1})
        local mid = config:EvaluateLifeColor(0.5)
        assert(math.abs(mid.r - 0.5) < 1e-5 and math.abs(mid.a - 0.5) < 1e-5)
        local emitter = Particle2D()
        emitter:Init(nil, false)
        emitter:SetParticle2DConfigVO(config, false)
        assert(emitter.capacity == 40 and emitter.emissionRate == 20)
        assert(#emitter.vertices == 160 and #emitter.uvs == 160 and #emitter.colors == 160)
        assert(emitter.colors[1] == Engine.Color32(255, 255, 255, 255))
        emitter:Populate(10)
        assert(emitter.numParticles == 10)
        emitter:Play(3)
        assert(emitter.emissionTime == 3 and emitter.isEmitting)
        assert(Particle2D.MAX_NUM_PARTICLES == 16383)

        local atlas = TextureFrames()
        local frame = TextureFrame()
        frame.name = 'star'
        frame.rect = Engine.Rect(0, 0, 64, 32)
        frame.frameSize = Engine.Rect(0, 0, 64, 32)
        atlas.frames = {frame}
        assert(atlas:GetTextureFrame('star') == frame)
        local go = Engine.GameObject('Quad')
        local quad = go:AddComponent(SpriteFrame)
        quad.textureFrames = atlas
        quad.pivot = Engine.Vector2(0.5, 0.5)
        quad:CreateQuad()
        quad.frameName = 'star'
        assert(quad.frame == frame and quad.isCreatedMesh)
        local u = go:AddComponent(USprite)
        u.skewX = 3
        assert(u.skewX == 0)
        assert(SpriteMask and SpriteMask2 and SpriteLayerInputManager and SpriteLayerInputManager.TouchEvent)
        assert(PlumeUtilsMirrorReflection and SimpleScreenShot and Particle2DSystem)
    )");
}

// A script reads every setting of a new component: the defaults the scene editor would show,
// through the names scripts use. Settings filled in when a component starts (the drag
// target, the trigger, the cameras, the drag's sorting layer) are read again after the first frame.
TEST_F(ActivityBindingsTest, ScriptsReadEveryDefault) {
    MainCamera(1.0f);
    GameObject* piece = GameObject::Create("Piece");
    // This layer name is the piece's own, not a default, so finding it in dragSortLayerName after
    // the first frame shows that the drag copied it from the renderer.
    piece->AddComponent<SpriteRenderer>()->sortingLayerName = "Pieces";
    piece->AddComponent<shell::SpriteDrag>();
    GameObject::Create("Touch")->AddComponent<shell::SpriteLayerInputManager>();
    GameObject::Create("Quad")->AddComponent<shell::SpriteFrame>();
    // Both mask classes share one object, so each lookup by class must return its own component.
    GameObject* masks = GameObject::Create("Masks");
    masks->AddComponent<shell::SpriteMask>();
    masks->AddComponent<shell::SpriteMask2>();
    GameObject::Create("Mirror")->AddComponent<shell::PlumeUtilsMirrorReflection>();
    GameObject::Create("Particles")->AddComponent<shell::Particle2DSystem>();
    // The canvas and the UI emitter are created with a RectTransform in place of the plain
    // transform, and the emitter is placed under the canvas.
    GameObject* canvas = GameObject::Create("Canvas", RectTransform::StaticType());
    canvas->AddComponent<Canvas>();
    GameObject* ui = GameObject::Create("UIParticles", RectTransform::StaticType());
    ui->transform().SetParent(&canvas->transform(), false);
    ui->AddComponent<shell::Particle2DUGUI>();
    GameObject::Create("Card")->AddComponent<shell::USprite>();
    // Everything is read before the first frame, while the components still hold the values they
    // were constructed with.
    DefineChecks();
    // A mask of -1 has every bit set and so covers all layers. canDrag is true here with no veto
    // listener attached, unlike in the drag test. The find helper is local to this snippet, so the
    // one after the frame looks its objects up again.
    Run(R"(
        local function find(name, class) return Engine.GameObject.Find(name):GetComponent(class) end

        check(find('Piece', SpriteDrag), {
            dragRayCastMask = -1, dropRayCastMask = -1, raycastDepth = 100, dragCheckUGUI = true,
            dragIgnoreTop = true, dropIgnoreBottom = true, isDragOriginPoint = false,
            dragOffset = {XY, 0, 0}, dragOffsetZ = 0, dragChangeScale = 1, dragChangeRotate = 0,
            dragChangeOrder = 0, triggerType = TriggerType.Point, triggerRadius = 0.5,
            triggerRange = {XY, 0.5, 0.5}, sendHoverEvent = false, onHoverMethodName = 'OnHover',
            onHoverOutMethodName = 'OnHoverOut', onDropMethodName = 'OnDrop', releaseAutoBack = false,
            backEffect = DragBackEffect.None, backDuring = 0.5, tweenEase = Tween.Ease.Linear,
            mouseDownTime = 0, mousePressPosition = {XYZ, 0, 0, 0}, isDragging = false, canDrag = true,
        })
        check(find('Touch', SpriteLayerInputManager), {
            m_isTouchDown = false, m_touchTimeDelta = 0, isCheckOnUGUI = true, layerMask = -1,
            clickDelta = 0.5, clickMoveValid = 10000, clickNoneMoveValid = 10000,
        })
        check(find('Quad', SpriteFrame), {
            uvOffset = {XY, 0, 0}, pivot = {XY, 0, 0}, color = {RGBA, 1, 1, 1, 1}, brightness = 0,
            sortingLayerName = 'Default', sortingOrder = 0, isCreatedMesh = false, frameName = '',
            m_PreMultiplyAlpha = false,
        })
        check(find('Masks', SpriteMask), {
            maskType = MaskType.MaskedCanRotate, maskSize = {RECT, 0, 0, 1, 1}, updateAlways = true,
        })
        check(find('Masks', SpriteMask2), {maskSize = {RECT, 0, 0, 1, 1}, updateAlways = true})
        check(find('Mirror', PlumeUtilsMirrorReflection), {
            m_DisablePixelLights = true, m_TextureSize = 512, m_ClipPlaneOffset = 0.07, m_ReflectLayers = -1,
        })
        check(find('Particles', Particle2DSystem), {
            color = {RGBA, 1, 1, 1, 1}, sortingLayerName = 'Default', sortingOrder = 0, speedScale = 1,
            playOnAwake = true, delayPlay = 0, prewarm = false, autoRemove = false, simulationSpace = 0,
        })
        check(find('UIParticles', Particle2DUGUI), {
            speedScale = 1, playOnAwake = true, delayPlay = 0, prewarm = false, autoRemove = false,
            simulationSpace = 0, rectTransAutosize = true,
        })
        check(find('Card', USprite), {
            sortingLayerName = 'Default', sortingOrder = 0, color = {RGBA, 1, 1, 1, 1}, pivot = {XY, 0.5, 0.5},
            skewX = 0, skewY = 0, rotatePerspective = true, perspectiveRange = 1, size = {XY, 0, 0},
        })
    )");
    Frame(); // Start fills in what a new component leaves empty
    // The drag must now point at its own object's transform for both dragTarget and triggerPos,
    // and both components must have picked up the main camera. Settings expected to stay nil, such
    // as messageReceiver, are asserted one by one because check cannot express them.
    Run(R"(
        local piece = Engine.GameObject.Find('Piece')
        local drag = piece:GetComponent(SpriteDrag)
        assert(drag.dragTarget == piece.transform and drag.triggerPos == piece.transform)
        assert(drag.rayCastCamera == Engine.Camera.main, tostring(drag.rayCastCamera))
        assert(drag.dragSortLayerName == 'Pieces', drag.dragSortLayerName)
        local touch = Engine.GameObject.Find('Touch'):GetComponent(SpriteLayerInputManager)
        assert(touch.raycastCamera == Engine.Camera.main and touch.messageReceiver == nil)
        assert(touch.m_event == nil and touch.m_touchTarget == nil)
        local masks = Engine.GameObject.Find('Masks')
        for _, class in ipairs({SpriteMask, SpriteMask2}) do
            local clip = masks:GetComponent(class).m_ClipRect -- nothing to clip: never computed
            assert(clip.x == 0 and clip.y == 0 and clip.z == 0 and clip.w == 0)
        end
    )");
}

// The records scripts construct start with the Parts' defaults.
TEST_F(ActivityBindingsTest, ScriptsReadEveryDefaultOfTheRecords) {
    // No scene objects or frames are needed: the snippet constructs the records itself.
    DefineChecks();
    // Names are looked up as strings, so isLooop has to keep the spelling the binding uses. A new
    // Particle2D has values of its own, capacity 100 and rate 10, which do not follow from the
    // config's 500 particles and lifespan of 2; a config changes them only once it is set on the
    // emitter, as the particle test above does.
    Run(R"(
        check(Particle2DConfig(), {
            emitterType = 0, maxParticles = 500, emitterXVariance = 0, emitterYVariance = 0,
            defaultDuration = 1, isLooop = true, lifespan = 2, lifespanVariance = 1.9, startSize = 70,
            startSizeVariance = 49.53, endSize = 10, endSizeVariance = 5, emitAngle = -4.7123,
            emitAngleVariance = -0.0349, startRotation = 0, startRotationVariance = 0, endRotation = 0,
            endRotationVariance = 0, speed = 100, speedVariance = 30, gravityX = 0, gravityY = 0,
            radialAcceleration = 0, radialAccelerationVariance = 0, tangentialAcceleration = 0,
            tangentialAccelerationVariance = 0, maxRadius = 100, maxRadiusVariance = 0, minRadius = 0,
            minRadiusVariance = 0, rotatePerSecond = 0, rotatePerSecondVariance = 0,
            startColor = {RGBA, 1, 0.3593508, 0, 0.6196079}, startColorVariance = {RGBA, 0, 0, 0, 0},
            endColor = {RGBA, 1, 0.3593508, 0, 1}, endColorVariance = {RGBA, 0, 0, 0, 0},
            enableLifeColor = false, enableEndRotation = true,
        })
        check(Particle2D(), {
            emissionRate = 10, emissionTime = 0, emitterX = 0, emitterY = 0, color = {RGBA, 1, 1, 1, 1},
            simulationSpace = 0, capacity = 100, numParticles = 0, isOver = false, isPlaying = false,
            isEmitting = false, textureWidth = 2, textureHeight = 2,
        })
        check(TextureFrame(), {name = '', isRotated = false, atlasTextureSize = {XY, 0, 0}})
    )");
}

} // namespace
} // namespace shelltest
