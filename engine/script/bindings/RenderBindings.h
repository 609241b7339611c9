// The bindings of the render module's classes, under the namespace table Engine: the value types
// Matrix4x4, Bounds and Color32; Texture, Texture2D, RenderTexture and their formats and modes;
// Shader and Material; Mesh, MeshFilter and MeshRenderer; Renderer; Sprite, SpriteMeshType and
// SpriteRenderer; Camera and CameraClearFlags; Screen and ScreenCapture; GL and Graphics. Each Open
// function adds one class or small family; OpenRenderBindings adds them all. Main thread.
#pragma once

namespace engine::script {

class Bindings;

void OpenRenderBindings(Bindings& bindings);

void OpenRenderValueBindings(Bindings& bindings);     // Matrix4x4, Bounds, Color32
void OpenRenderTextureBindings(Bindings& bindings);   // Texture, Texture2D, RenderTexture, formats
void OpenRenderMaterialBindings(Bindings& bindings);  // Shader, Material
void OpenRenderMeshBindings(Bindings& bindings);      // Mesh, MeshFilter, MeshRenderer
void OpenRenderRendererBinding(Bindings& bindings);   // Renderer
void OpenRenderSpriteBindings(Bindings& bindings);    // Sprite, SpriteMeshType, SpriteRenderer
void OpenRenderCameraBinding(Bindings& bindings);     // Camera, CameraClearFlags
void OpenRenderScreenBindings(Bindings& bindings);    // Screen, ScreenCapture
void OpenRenderImmediateBindings(Bindings& bindings); // GL, Graphics

} // namespace engine::script
