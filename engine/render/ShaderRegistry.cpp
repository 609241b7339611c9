// The shader program registry and property declarations.
#include "engine/render/ShaderRegistry.h"

#include "engine/log/Log.h"

#include <deque>
#include <unordered_map>

namespace engine {

// Keeps the process's shader programs by name and builds the property declarations they carry.
// Register validates a program, resolves its property names to ids and the two well-known indices,
// then stores it or overwrites the one of the same name. Every access goes through TheRegistry,
// which brings in the built-in programs first, and each successful registration raises the
// generation that name caches compare.
void RegisterBuiltinShaders(); // BuiltinShaders.cpp

ShaderPropertyDecl ShaderPropertyDecl::OfFloat(std::string name, float value) {
    ShaderPropertyDecl d;
    d.name = std::move(name);
    d.type = ShaderPropertyType::Float;
    d.defaultValue = {value, 0, 0, 0};
    return d;
}
ShaderPropertyDecl ShaderPropertyDecl::OfInt(std::string name, int value) {
    // Goes through OfFloat because an integer default is kept as a float in x, where
    // ShaderContext::GetInt reads it back.
    ShaderPropertyDecl d = OfFloat(std::move(name), float(value));
    d.type = ShaderPropertyType::Int;
    return d;
}
ShaderPropertyDecl ShaderPropertyDecl::OfColor(std::string name, Color value) {
    ShaderPropertyDecl d;
    d.name = std::move(name);
    d.type = ShaderPropertyType::Color;
    d.defaultValue = {value.r, value.g, value.b, value.a};
    return d;
}
ShaderPropertyDecl ShaderPropertyDecl::OfVector(std::string name, Vector4 value) {
    ShaderPropertyDecl d;
    d.name = std::move(name);
    d.type = ShaderPropertyType::Vector;
    d.defaultValue = value;
    return d;
}
ShaderPropertyDecl ShaderPropertyDecl::OfMatrix(std::string name) {
    ShaderPropertyDecl d;
    d.name = std::move(name);
    d.type = ShaderPropertyType::Matrix;
    return d;
}
ShaderPropertyDecl ShaderPropertyDecl::OfTexture(std::string name, DefaultTexture value) {
    ShaderPropertyDecl d;
    d.name = std::move(name);
    d.type = ShaderPropertyType::Texture;
    d.defaultTexture = value;
    return d;
}

int ShaderProgram::FindProperty(std::string_view propertyName) const {
    for (size_t i = 0; i < properties.size(); ++i)
        if (properties[i].name == propertyName)
            return int(i);
    return -1;
}

int ShaderProgram::FindPropertyId(int propertyId) const {
    for (size_t i = 0; i < propertyIds.size(); ++i)
        if (propertyIds[i] == propertyId)
            return int(i);
    return -1;
}

namespace {

struct Registry {
    // A deque does not move its elements when one is added at the end, so the pointers in byName
    // and those handed out by Find stay good.
    std::deque<ShaderProgram> programs; // stable addresses
    std::unordered_map<std::string, ShaderProgram*> byName;
    bool builtinsRegistered = false;
    // Starts at 1 and only rises, so a cache that begins with 0 is out of date at its first
    // comparison.
    uint64_t generation = 1;
};

Registry& TheRegistry() {
    static Registry registry;
    if (!registry.builtinsRegistered) {
        // Set before the call, because registering a built-in comes back here through Register and
        // would otherwise recurse without end. It also means that a module's program is stored
        // after the built-ins and can replace one of them.
        registry.builtinsRegistered = true;
        RegisterBuiltinShaders();
    }
    return registry;
}

// Returns the first problem found, or an empty string for a well-formed program. The count limits
// match the fixed arrays of ShaderContext and VertexOutput, which are indexed by property and
// varying.
std::string Validate(const ShaderProgram& p) {
    if (p.name.empty())
        return "the program has no name";
    if (p.properties.size() > size_t(kMaxShaderProperties))
        return "more than " + std::to_string(kMaxShaderProperties) + " properties";
    int textures = 0;
    for (const ShaderPropertyDecl& d : p.properties)
        textures += d.type == ShaderPropertyType::Texture;
    if (textures > kMaxShaderTextures)
        return "more than " + std::to_string(kMaxShaderTextures) + " texture properties";
    if (p.varyingCount < StandardVaryingCount || p.varyingCount > kMaxVaryings)
        return "varying count outside " + std::to_string(int(StandardVaryingCount)) + ".." +
               std::to_string(kMaxVaryings);
    if (p.model == FragmentModel::Custom && !p.fragment)
        return "a custom fragment model needs a fragment function";
    if (p.model == FragmentModel::TextureTint && p.FindProperty("_MainTex") < 0)
        return "the texture-tint model needs a \"_MainTex\" property";
    return {};
}

} // namespace

bool ShaderRegistry::Register(ShaderProgram program) {
    std::string problem = Validate(program);
    if (!problem.empty()) {
        Log::Error("Failed to register shader '" + program.name + "': " + problem + ".");
        return false;
    }
    // Ids a caller may have filled in are dropped, so that propertyIds runs parallel to properties
    // and FindPropertyId gives the same index as FindProperty.
    program.propertyIds.clear();
    for (const ShaderPropertyDecl& d : program.properties)
        program.propertyIds.push_back(ShaderPropertyID(d.name));
    program.mainTexIndex = program.FindProperty("_MainTex");
    program.colorIndex = program.FindProperty("_Color");
    Registry& r = TheRegistry();
    ++r.generation;
    auto it = r.byName.find(program.name);
    // Assigning over the old program keeps its address, so pointers from earlier Find calls see
    // the new contents.
    if (it != r.byName.end()) {
        *it->second = std::move(program);
        return true;
    }
    r.programs.push_back(std::move(program));
    // The name is read from the stored copy, since program has been moved from.
    r.byName[r.programs.back().name] = &r.programs.back();
    return true;
}

const ShaderProgram* ShaderRegistry::Find(std::string_view name) {
    Registry& r = TheRegistry();
    auto it = r.byName.find(std::string(name));
    return it == r.byName.end() ? nullptr : it->second;
}

uint64_t ShaderRegistry::Generation() {
    return TheRegistry().generation;
}

std::vector<std::string> ShaderRegistry::Names() {
    std::vector<std::string> names;
    // Order of first registration; a replaced program keeps its place.
    for (const ShaderProgram& p : TheRegistry().programs)
        names.push_back(p.name);
    return names;
}

} // namespace engine
