// Camera settings, matrices and point conversions.
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SceneRenderer.h"

#include <algorithm>

namespace engine {

// Publishes the camera's settings by name, keeps enabled cameras in the render system's list, and
// derives matrices and point conversions from the settings. Matrices are computed afresh on each
// request from the fields and the transform; a custom matrix or aspect replaces the computed one
// until its Reset call. World points pass through view and projection to viewport fractions and
// then to pixels, and the way back inverts those steps. Pixel results depend on the target
// texture's size, or the framebuffer's when there is none.
SHELL_DEFINE_TYPE(Camera) {
    type.Field("clearFlags", &Camera::clearFlags);
    type.Field("backgroundColor", &Camera::backgroundColor);
    type.Field("cullingMask", &Camera::cullingMask);
    type.Field("orthographic", &Camera::orthographic);
    type.Field("orthographicSize", &Camera::orthographicSize);
    type.Field("fieldOfView", &Camera::fieldOfView);
    type.Field("nearClipPlane", &Camera::nearClipPlane);
    type.Field("farClipPlane", &Camera::farClipPlane);
    type.Field("depth", &Camera::depth);
    type.Field("rect", &Camera::rect);
    type.Field("targetTexture", &Camera::targetTexture);
}

void Camera::OnEnable() {
    RenderSystem::Current().AddCamera(this);
}

void Camera::OnDisable() {
    // With no render system in the world the lookup gives null, and there is no list to leave.
    if (auto* system = World::Current().FindService<RenderSystem>())
        system->RemoveCamera(this);
}

Camera* Camera::Main() {
    // With several tagged cameras the order of the list decides; depth is not compared. The list
    // is walked on each call.
    for (Camera* c : RenderSystem::Current().Cameras())
        if (c->IsActiveAndEnabled() && c->gameObject().CompareTag("MainCamera"))
            return c;
    return nullptr;
}

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> out;
    for (Camera* c : RenderSystem::Current().Cameras())
        if (c->IsActiveAndEnabled())
            out.push_back(c);
    return out;
}

Camera* Camera::Current() {
    return SceneRenderer::CurrentCamera();
}

Vector2 Camera::TargetSize() const {
    if (RenderTexture* t = targetTexture.Get())
        return {float(t->Width()), float(t->Height())};
    RenderSurface& screen = RenderSystem::Current().Framebuffer();
    return {float(screen.Width()), float(screen.Height())};
}

Rect Camera::GetPixelRect() const {
    auto unit = [](float v) { return v > 0 ? (v < 1 ? v : 1.0f) : 0.0f; }; // NaN reads as 0
    Vector2 size = TargetSize();
    float x0 = unit(rect.x), y0 = unit(rect.y);
    float x1 = unit(rect.x + rect.width), y1 = unit(rect.y + rect.height);
    // The edges are clamped first and the size is taken between them, so a shifted rectangle
    // shrinks: x -0.25 with width 1 on an 800 pixel target gives x 0 and width 600. A negative
    // width gives 0.
    return {x0 * size.x, y0 * size.y, std::max(0.0f, x1 - x0) * size.x, std::max(0.0f, y1 - y0) * size.y};
}

void Camera::SetPixelRect(Rect pixels) {
    Vector2 size = TargetSize();
    // Stored as fractions without clamping; GetPixelRect clamps on reading. The target's size must
    // not be zero, and a later change of it changes the pixels this rectangle covers.
    rect = {pixels.x / size.x, pixels.y / size.y, pixels.width / size.x, pixels.height / size.y};
}

int Camera::PixelWidth() const {
    // The fraction is cut off, not rounded: 100.7 gives 100.
    return int(GetPixelRect().width);
}
int Camera::PixelHeight() const {
    return int(GetPixelRect().height);
}

float Camera::Aspect() const {
    if (m_customAspect)
        return m_aspect;
    Rect r = GetPixelRect();
    // An empty rectangle counts as square, which avoids a division by zero in the projection's
    // input.
    return r.height > 0 ? r.width / r.height : 1.0f;
}

void Camera::SetAspect(float aspect) {
    // From here on changes to the target or rect no longer affect the aspect, until ResetAspect.
    m_aspect = aspect;
    m_customAspect = true;
}

void Camera::ResetAspect() {
    m_customAspect = false;
}

Matrix4x4 Camera::ProjectionMatrix() const {
    if (m_customProjection)
        return m_projection;
    float aspect = Aspect();
    // orthographicSize is half the height: size 5 at aspect 1.5 spans -7.5..7.5 across and -5..5
    // up.
    if (orthographic)
        return Matrix4x4::Ortho(-orthographicSize * aspect, orthographicSize * aspect, -orthographicSize,
                                orthographicSize, nearClipPlane, farClipPlane);
    return Matrix4x4::Perspective(fieldOfView, aspect, nearClipPlane, farClipPlane);
}

void Camera::SetProjectionMatrix(const Matrix4x4& m) {
    m_projection = m;
    m_customProjection = true;
}

void Camera::ResetProjectionMatrix() {
    m_customProjection = false;
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    if (m_customWorldToCamera)
        return m_worldToCamera;
    const Transform& t = transform();
    // The transform's own scale is left out, so a scaled parent does not stretch the view. The
    // flip of z turns a point 10 units ahead into z -10.
    return Matrix4x4::Scale({1, 1, -1}) *
           Matrix4x4::TRS(t.Position(), t.Rotation(), Vector3::One()).Inverse();
}

void Camera::SetWorldToCameraMatrix(const Matrix4x4& m) {
    m_worldToCamera = m;
    m_customWorldToCamera = true;
}

void Camera::ResetWorldToCameraMatrix() {
    m_customWorldToCamera = false;
}

Matrix4x4 Camera::CalculateObliqueMatrix(Vector4 clipPlane) const {
    auto sign = [](float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); };
    Matrix4x4 p = ProjectionMatrix();
    // The far-plane corner on the side the clip plane faces, taken back into camera space.
    Vector4 q = p.Inverse() * Vector4(sign(clipPlane.x), sign(clipPlane.y), 1.0f, 1.0f);
    // Scaled so that the tilted far plane still passes through that corner. The dot product must
    // not be zero.
    Vector4 c = clipPlane * (2.0f / Vector4::Dot(clipPlane, q));
    // The near plane is row 2 plus row 3, so this makes it exactly c, the scaled clip plane.
    p.SetRow(2, c - p.GetRow(3));
    return p;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Matrix4x4 view = WorldToCameraMatrix();
    Vector4 clip = ProjectionMatrix() * (view * Vector4(world, 1.0f));
    // A point level with the camera has w 0 in perspective; dividing by 1 instead keeps the result
    // finite.
    float w = clip.w != 0 ? clip.w : 1.0f;
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, -view.MultiplyPoint3x4(world).z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    Rect r = GetPixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    Rect r = GetPixelRect();
    // An empty rectangle has no fractions to give, so that coordinate becomes 0.
    return {r.width != 0 ? (screen.x - r.x) / r.width : 0.0f,
            r.height != 0 ? (screen.y - r.y) / r.height : 0.0f, screen.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    // The viewport point's line of sight, from the near to the far plane, in camera space.
    Matrix4x4 inverse = ProjectionMatrix().Inverse();
    float nx = viewport.x * 2.0f - 1.0f, ny = viewport.y * 2.0f - 1.0f;
    Vector3 nearPoint = inverse.MultiplyPoint({nx, ny, -1.0f});
    Vector3 farPoint = inverse.MultiplyPoint({nx, ny, 1.0f});
    float span = farPoint.z - nearPoint.z;
    // Finds the share of the line at which camera z equals -viewport.z. With near 1, far 11 and a
    // wanted depth of 6, (-6 + 1) / -10 = 0.5.
    float t = span != 0 ? (-viewport.z - nearPoint.z) / span : 0.0f;
    Vector3 cameraPoint = nearPoint + (farPoint - nearPoint) * t;
    return CameraToWorldMatrix().MultiplyPoint3x4(cameraPoint);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
    // Inverting the combined matrix gives both points directly in world space. The viewport's z is
    // not used.
    Matrix4x4 inverse = (ProjectionMatrix() * WorldToCameraMatrix()).Inverse();
    float nx = viewport.x * 2.0f - 1.0f, ny = viewport.y * 2.0f - 1.0f;
    Vector3 nearPoint = inverse.MultiplyPoint({nx, ny, -1.0f});
    Vector3 farPoint = inverse.MultiplyPoint({nx, ny, 1.0f});
    return Ray(nearPoint, farPoint - nearPoint);
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

void Camera::Render() {
    SceneRenderer::Render(*this);
}

} // namespace engine
