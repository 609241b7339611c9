// The bindings of the engine core classes, under the namespace table Engine: Object, GameObject,
// Component, Behaviour, Transform (and Space), Time, Debug, Mathf, Vector2/3/4, Quaternion, Color,
// Rect, Scene, SceneManager (and LoadSceneMode), Application. Each Open function adds one class or
// small family to the bindings; OpenCoreBindings adds them all. Main thread.
#pragma once

namespace engine::script {

class Bindings;

void OpenCoreBindings(Bindings& bindings);

void OpenObjectBinding(Bindings& bindings);
void OpenGameObjectBindings(Bindings& bindings); // GameObject, Component, Behaviour
void OpenTransformBinding(Bindings& bindings);
void OpenTimeBinding(Bindings& bindings);
void OpenDebugBinding(Bindings& bindings);
void OpenMathfBinding(Bindings& bindings);
void OpenVectorBindings(Bindings& bindings); // Vector2, Vector3, Vector4
void OpenQuaternionBinding(Bindings& bindings);
void OpenColorBinding(Bindings& bindings);
void OpenRectBinding(Bindings& bindings);
void OpenSceneBindings(Bindings& bindings); // Scene, SceneManager, LoadSceneMode
void OpenApplicationBinding(Bindings& bindings);

} // namespace engine::script
