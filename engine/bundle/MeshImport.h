// The model format of "Mesh" assets: a Wavefront OBJ file turned into a mesh (read with
// tinyobjloader; materials and other files it names are ignored). Faces are triangulated; each
// distinct position / uv / normal corner becomes one vertex; all faces form one submesh. OBJ's
// right-handed coordinates become the engine's by mirroring x, and each triangle's corners are
// reversed, so that its counter-clockwise front faces become the engine's clockwise ones (a model
// keeps its outside). Missing normals are computed; without uvs the mesh has none. Shared by the
// importer and the content tools; any single thread (the mesh is not yet handed to a world).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace engine {

class Mesh;

// The mesh, or null with the reason.
std::unique_ptr<Mesh> DecodeObjMesh(std::span<const uint8_t> bytes, std::string& error);

} // namespace engine
