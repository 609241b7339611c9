// The bindings of the physics classes, under the namespace table Engine: the 2D queries
// (Physics2D), the 2D colliders, Rigidbody2D and the 2D contact values, the 3D queries (Physics,
// Ray), the 3D colliders, Rigidbody and the 3D contact values, and LayerMask. Each Open function adds
// one class or small family to the bindings; OpenPhysicsBindings adds them all. Main thread.
#pragma once

namespace engine::script {

class Bindings;

void OpenPhysicsBindings(Bindings& bindings);

void OpenPhysics2DBinding(Bindings& bindings);   // Physics2D
void OpenCollider2DBindings(Bindings& bindings); // Collider2D and its shapes, Rigidbody2D, ContactPoint2D
void OpenPhysicsBinding(Bindings& bindings);     // Physics, Ray
void OpenColliderBindings(Bindings& bindings);   // Collider and its shapes, Rigidbody, ContactPoint
void OpenLayerMaskBinding(Bindings& bindings);

} // namespace engine::script
