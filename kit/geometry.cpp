// Geometries and the Bullet shapes built from them.
#include <algorithm>

#include "bullet_settings.h"
#include "kit_internal.h"

namespace {
PhysGeometry AddTo(BodyGeometries& body) {
    // Take gives null once the pool is full; the body is then left as it was and the caller gets
    // that null.
    PhysGeometry geometry = body.world->geometries.Take(&body);
    if (geometry) body.Append(geometry);
    return geometry;
}

PhysGeometry NextOf(BodyGeometries& body) {
    // The cursor starts out null, so nothing is handed out before the first rewind. Past the last
    // geometry it is null again and stays so until the next rewind, even if more are added
    // meanwhile.
    PhysGeometry geometry = body.cursor;
    if (geometry) body.cursor = geometry->next;
    return geometry;
}
}  // namespace

float PhysGeometryObject::SmallestHalfSize() const {
    if (std::holds_alternative<btBoxShape>(shape))
        return std::min({halfExtents.x, halfExtents.y, halfExtents.z});
    if (std::holds_alternative<btSphereShape>(shape)) return 0.5f * diameter;
    // A cylinder is as thin as the lesser of its two sizes: diameter 2 and height 0.5 give 0.25.
    return 0.5f * std::min(diameter, height);
}

void BodyGeometries::Append(PhysGeometryObject* geometry) {
    (last ? last->next : first) = geometry;
    last = geometry;
    ++count;
    Rebuild();
}

// Picks the shape by count: the shared empty one for none, the geometry's own for one, the
// compound for more. It must run after each reshape, because emplace destroys the shape that
// Bullet or the compound still points to.
void BodyGeometries::Rebuild() {
    btCollisionShape* shape = &world->emptyShape;
    if (count == 1) {
        shape = first->Shape();
    } else if (count > 1) {
        // Emptied and refilled even when only one child changed, so that the child pointers and
        // the compound's bounds match the present shapes. Taking from the back leaves the other
        // indices alone.
        while (compound.getNumChildShapes() > 0)
            compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
        for (PhysGeometryObject* g = first; g; g = g->next)
            compound.addChildShape(btTransform::getIdentity(), g->Shape());
        shape = &compound;
    }
    object->setCollisionShape(shape);
    // Contact caches built for the old shape must go.
    if (btBroadphaseProxy* proxy = object->getBroadphaseHandle())
        world->broadphase.getOverlappingPairCache()->cleanProxyFromPairs(proxy,
                                                                         &world->dispatcher);
    // Kinematic bodies are static to Bullet and are teleported, so they get no sweep settings.
    if (!object->isStaticObject()) {
        // The thinnest geometry decides for the whole body: a unit box (0.5) with a sphere of
        // diameter 0.4 (0.2) gives 0.2, hence a motion threshold of 0.1 and a swept radius of
        // 0.12.
        float smallest = first ? first->SmallestHalfSize() : 0.0f;  // 0: no sweeping
        for (PhysGeometryObject* g = first; g; g = g->next)
            smallest = std::min(smallest, g->SmallestHalfSize());
        ConfigureContinuousCollision(*object, smallest);
    }
    // Comes after the new shape is set, since the bounds are computed from it. The step itself
    // skips sleeping and static bodies, which would otherwise keep their old bounds.
    RefreshBounds();
}

void BodyGeometries::RefreshBounds() { world->dynamics.updateSingleAabb(object); }

PhysGeometry AddGeometry(PhysRigidBody body) { return AddTo(body->geometries); }
PhysGeometry AddGeometry(PhysKinematicBody body) { return AddTo(body->geometries); }

void MakeBox(PhysGeometry geometry, float sizeX, float sizeY, float sizeZ) {
    geometry->halfExtents = PhysVec{0.5f * sizeX, 0.5f * sizeY, 0.5f * sizeZ, 0.0f};
    geometry->shape.emplace<btBoxShape>(ToBt(geometry->halfExtents));
    geometry->owner->Rebuild();
}

void MakeBoxOfSize(PhysGeometry geometry, const PhysVec* size) {
    MakeBox(geometry, size->x, size->y, size->z);
}

void MakeSphere(PhysGeometry geometry, float diameter) {
    geometry->diameter = diameter;
    geometry->shape.emplace<btSphereShape>(0.5f * diameter);
    geometry->owner->Rebuild();
}

void MakeCylinder(PhysGeometry geometry, float diameter, float height) {
    geometry->diameter = diameter;
    geometry->height = height;
    // Bullet takes half extents with the axis along y: diameter 2 and height 3 become (1, 1.5, 1).
    geometry->shape.emplace<btCylinderShape>(btVector3(0.5f * diameter, 0.5f * height,
                                                       0.5f * diameter));
    geometry->owner->Rebuild();
}

int BoxSize(PhysGeometry geometry, PhysVec* size) {
    if (!std::holds_alternative<btBoxShape>(geometry->shape)) return 0;
    // Halving and doubling a float is exact short of underflow or overflow, so the sizes read back
    // as they were given.
    const PhysVec& h = geometry->halfExtents;
    *size = PhysVec{2.0f * h.x, 2.0f * h.y, 2.0f * h.z, 0.0f};
    return 1;
}

int SphereDiameter(PhysGeometry geometry, float* diameter) {
    if (!std::holds_alternative<btSphereShape>(geometry->shape)) return 0;
    *diameter = geometry->diameter;
    return 1;
}

int CylinderSize(PhysGeometry geometry, float* diameter, float* height) {
    if (!std::holds_alternative<btCylinderShape>(geometry->shape)) return 0;
    *diameter = geometry->diameter;
    *height = geometry->height;
    return 1;
}

// Geometries always sit centred on their body, aligned with its axes.
PhysTransform GetGeometryTransform(PhysGeometry /*geometry*/) {
    return PhysTransform{{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}}, {0, 0, 0, 1}};
}

void RefreshBounds(PhysRigidBody body) { body->geometries.RefreshBounds(); }
void RefreshBounds(PhysKinematicBody body) { body->geometries.RefreshBounds(); }
void RewindGeometries(PhysRigidBody body) { body->geometries.cursor = body->geometries.first; }
void RewindGeometries(PhysKinematicBody body) { body->geometries.cursor = body->geometries.first; }
PhysGeometry NextGeometry(PhysRigidBody body) { return NextOf(body->geometries); }
PhysGeometry NextGeometry(PhysKinematicBody body) { return NextOf(body->geometries); }
int32_t GeometryCount(PhysRigidBody body) { return body->geometries.count; }
int32_t GeometryCount(PhysKinematicBody body) { return body->geometries.count; }
