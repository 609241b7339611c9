// The atlas records TextureFrame and TextureFrames (scripts may create them), SpriteFrame,
// SpriteMask (and MaskType), SpriteMask2 and USprite. Settings are the reflected fields; the
// properties below go through the components' setters.
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/script/ClassBuilder.h"
#include "toolkit/bindings/ActivityBindings.h"
#include "toolkit/sprites/SpriteFrame.h"
#include "toolkit/sprites/SpriteMask.h"
#include "toolkit/sprites/USprite.h"

namespace shell {

namespace {

// Registers the sprite family with the script system: the atlas records, the two sprite
// components, the two masks and the mask enum. Each helper describes its types to the same
// Bindings object, and OpenSpriteBindings at the end is the one entry that runs them all.
// Assignments from scripts go through the components' setters instead of writing the members
// directly. The atlas records differ in having constructors, which create the object in the
// current world.
void OpenAtlasRecords(engine::script::Bindings& bindings) {
    bindings.Class<TextureFrame>("")
        .Constructor([] { return engine::World::Current().Create<TextureFrame>(); })
        .Property("frameOffset", &TextureFrame::frameOffset);
    bindings.Class<TextureFrames>("")
        .Constructor([] { return engine::World::Current().Create<TextureFrames>(); })
        .Method("GetTextureFrame",
                [](TextureFrames& f, const std::string& name) { return f.GetTextureFrame(name); });
}

// Binds SpriteFrame for scripts. The refresh methods are exposed beside the properties, so a
// script can also ask for one kind of update by itself, such as UV or vertex colour.
void OpenSpriteFrame(engine::script::Bindings& bindings) {
    using S = SpriteFrame;
    // The lambdas for frameName and sortingLayerName have a deduced return type, which drops any
    // reference, so the script layer receives a value of its own. The properties meshFilter,
    // meshRenderer and isCreatedMesh have no setter and stay read-only.
    bindings.Class<S>("")
        .Property("material", &S::material, &S::SetMaterial)
        .Property("meshFilter", &S::meshFilter)
        .Property("meshRenderer", &S::meshRenderer)
        .Property(
            "frameName", [](S& s) { return s.frameName(); }, &S::SetFrameName)
        .Property("uvOffset", &S::uvOffset, &S::SetUvOffset)
        .Property("pivot", &S::pivot, &S::SetPivot)
        .Property("color", &S::color, &S::SetColor)
        .Property("brightness", &S::brightness, &S::SetBrightness)
        .Property(
            "sortingLayerName", [](S& s) { return s.sortingLayerName(); }, &S::SetSortingLayerName)
        .Property("sortingOrder", &S::sortingOrder, &S::SetSortingOrder)
        .Property("frame", &S::frame, &S::SetFrame)
        .Property("isCreatedMesh", &S::isCreatedMesh)
        .Method("CreateQuad", &S::CreateQuad)
        .Method("UpdateFrame", &S::UpdateFrame)
        .Method("UpdateSorting", &S::UpdateSorting)
        .Method("UpdateUV", &S::UpdateUV)
        .Method("UpdateVertex", &S::UpdateVertex)
        .Method("UpdateVertexColor", &S::UpdateVertexColor);
}

// Binds USprite in the same way as SpriteFrame: a setter for each adjustable value, and the mesh
// updates as separate calls.
void OpenUSprite(engine::script::Bindings& bindings) {
    using U = USprite;
    // Size is the one property here without a setter, so scripts can only read it.
    bindings.Class<U>("")
        .Property("sprite", &U::sprite, &U::SetSprite)
        .Property(
            "sortingLayerName", [](U& u) { return u.sortingLayerName(); }, &U::SetSortingLayerName)
        .Property("sortingOrder", &U::sortingOrder, &U::SetSortingOrder)
        .Property("color", &U::color, &U::SetColor)
        .Property("material", &U::material, &U::SetMaterial)
        .Property("pivot", &U::pivot, &U::SetPivot)
        .Property("skewX", &U::skewX, &U::SetSkewX)
        .Property("skewY", &U::skewY, &U::SetSkewY)
        .Property("rotatePerspective", &U::rotatePerspective, &U::SetRotatePerspective)
        .Property("perspectiveRange", &U::perspectiveRange, &U::SetPerspectiveRange)
        .Property("size", &U::size)
        .Method("UpdateMeshAndUV", &U::UpdateMeshAndUV)
        .Method("UpdateVertex", &U::UpdateVertex)
        .Method("UpdateVertexColor", &U::UpdateVertexColor);
}

} // namespace

void OpenSpriteBindings(engine::script::Bindings& bindings) {
    OpenAtlasRecords(bindings);
    OpenSpriteFrame(bindings);
    // Registered on the bindings themselves with int32_t as its value type, not chained to a class
    // as PaintType is for the painter.
    bindings.Enum<int32_t>("", "MaskType",
                           {{"None", SpriteMask::None},
                            {"MaskCanRotate", SpriteMask::MaskCanRotate},
                            {"MaskedCanRotate", SpriteMask::MaskedCanRotate}});
    // Both masks expose the same method name, so a script can refresh either kind with the same
    // call.
    bindings.Class<SpriteMask>("").Method("UpdateClip", &SpriteMask::UpdateClip);
    bindings.Class<SpriteMask2>("").Method("UpdateClip", &SpriteMask2::UpdateClip);
    OpenUSprite(bindings);
}

} // namespace shell
