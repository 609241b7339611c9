// Engine.Shader and Engine.Material: shaders by name, materials made from a shader or copied from
// another material, and material properties by name or by property id. New materials are owned by
// the current world until destroyed. Main thread.
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/script/ClassBuilder.h"
#include "engine/script/bindings/RenderBindings.h"

#include <string_view>

namespace engine::script {

namespace {

using Name = std::string_view;

// Lets scripts find shaders, build materials from them and read or write material properties. A
// script takes a shader from Shader.Find, makes a Material from it, sets values by name or by a
// number from Shader.PropertyToID, and calls SetPass before immediate drawing. The work is done by
// the Shader and Material classes; the lambdas here pick the C++ overload that fits the arguments.
void OpenShader(Bindings& bindings) {
    // No constructor is registered, so Find is the way to a shader in this table. The render queue
    // can be read here but is written on the material.
    bindings.Class<Shader>("Engine")
        .Property("isSupported", &Shader::IsSupported)
        .Property("renderQueue", &Shader::RenderQueue)
        .StaticMethod("Find", &Shader::Find)
        .StaticMethod("PropertyToID", &Shader::PropertyToID);
}

// Each property accessor has two forms with the same number of arguments, told apart by the type
// of the key: SetFloat("name", 1) takes the text form and SetFloat(7, 1) the id form. A new
// property type needs both forms in its setter and its getter. Name is a string_view, which
// borrows the characters and does not own them.
void OpenMaterial(Bindings& bindings) {
    // The constructor goes by argument type: a Shader starts a material from that shader, a
    // Material makes a copy. The color property uses lambdas because GetColor and SetColor are
    // overloaded, and a bare member pointer would not say which one is meant.
    bindings.Class<Material>("Engine")
        .Constructor([](Shader& shader) { return World::Current().Create<Material>(&shader); },
                     [](const Material& source) { return World::Current().Create<Material>(source); })
        .Property("shader", &Material::GetShader, &Material::SetShader)
        .Property("renderQueue", &Material::RenderQueue, &Material::SetRenderQueue)
        .Property("mainTexture", &Material::MainTexture, &Material::SetMainTexture)
        .Property(
            "color", [](const Material& m) { return m.GetColor(); },
            [](Material& m, Color c) { m.SetColor(c); })
        .Property("passCount", &Material::PassCount)
        .Method(
            "SetFloat", [](Material& m, Name n, float v) { m.SetFloat(n, v); },
            [](Material& m, int id, float v) { m.SetFloat(id, v); })
        .Method(
            "SetInt", [](Material& m, Name n, int v) { m.SetInt(n, v); },
            [](Material& m, int id, int v) { m.SetInt(id, v); })
        .Method(
            "SetColor", [](Material& m, Name n, Color v) { m.SetColor(n, v); },
            [](Material& m, int id, Color v) { m.SetColor(id, v); })
        .Method(
            "SetVector", [](Material& m, Name n, Vector4 v) { m.SetVector(n, v); },
            [](Material& m, int id, Vector4 v) { m.SetVector(id, v); })
        .Method(
            "SetMatrix", [](Material& m, Name n, const Matrix4x4& v) { m.SetMatrix(n, v); },
            [](Material& m, int id, const Matrix4x4& v) { m.SetMatrix(id, v); })
        .Method(
            "SetTexture", [](Material& m, Name n, Texture* v) { m.SetTexture(n, v); },
            [](Material& m, int id, Texture* v) { m.SetTexture(id, v); })
        .Method(
            "GetFloat", [](const Material& m, Name n) { return m.GetFloat(n); },
            [](const Material& m, int id) { return m.GetFloat(id); })
        .Method(
            "GetInt", [](const Material& m, Name n) { return m.GetInt(n); },
            [](const Material& m, int id) { return m.GetInt(id); })
        .Method(
            "GetColor", [](const Material& m, Name n) { return m.GetColor(n); },
            [](const Material& m, int id) { return m.GetColor(id); })
        .Method(
            "GetVector", [](const Material& m, Name n) { return m.GetVector(n); },
            [](const Material& m, int id) { return m.GetVector(id); })
        .Method(
            "GetMatrix", [](const Material& m, Name n) { return m.GetMatrix(n); },
            [](const Material& m, int id) { return m.GetMatrix(id); })
        .Method(
            "GetTexture", [](const Material& m, Name n) { return m.GetTexture(n); },
            [](const Material& m, int id) { return m.GetTexture(id); })
        .Method(
            "HasProperty", [](const Material& m, Name n) { return m.HasProperty(n); },
            [](const Material& m, int id) { return m.HasProperty(id); })
        .Method("SetPass", &Material::SetPass)
        .Method("CopyPropertiesFromMaterial", &Material::CopyPropertiesFromMaterial);
}

} // namespace

// The one function here visible to other files, as both helpers sit in the unnamed namespace.
void OpenRenderMaterialBindings(Bindings& bindings) {
    OpenShader(bindings);
    OpenMaterial(bindings);
}

} // namespace engine::script
