#include "scene_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

constexpr float kG = 9.81f;
constexpr float kFloorTop = -19.75f;
constexpr float kHalfRoot2 = 0.70710678f;
constexpr double kEighthTurn = 0.78539816339744831;  // 45 degrees
// Full fall of a 'p' sphere: from its highest start, y = 120, to resting on the floor.
constexpr float kSphereMass = 0.001f;
constexpr float kSphereDrop = 120.0f - (kFloorTop + 0.75f);

PhysVec P(float x, float y, float z) { return PhysVec{x, y, z, 0.0f}; }

const BoxExpectation kFloor{"floor", P(100, 0.5f, 100), P(0, -20, 0), 0, 0, 0};
const BoxExpectation kSlab{"slab", P(5, 0.5f, 5), P(0, 8, 0), 0, 0, 0};

// A pendulum cube hangs on a spring of stiffness k from an anchor that nothing moves. Energy
// only leaves it (spring damping, the kit's angular damping, inelastic contacts), so with
// E0 = k/2 (L0 - rest)^2 + m g y0 and the cube's centre at least `reach` below the anchor
// less the spring's length, every later length L keeps
//   k/2 (L - rest)^2 + m g (anchorY - L - reach) <= E0,
// a quadratic whose two roots bound L.
void PendulumEnergyBounds(float m, float k, float rest, float anchorY, float reach,
                          float startLength, float startY, float* low, float* high) {
    const double e0 = 0.5 * k * (startLength - rest) * (startLength - rest) + m * kG * startY;
    // k/2 L^2 - (k rest + m g) L + (k/2 rest^2 + m g (anchorY - reach) - e0) <= 0
    const double a = 0.5 * k, b = -(k * rest + m * kG);
    const double c = 0.5 * k * rest * rest + m * kG * (anchorY - reach) - e0;
    const double root = std::sqrt(b * b - 4.0 * a * c);
    *low = static_cast<float>((-b - root) / (2.0 * a));
    *high = static_cast<float>((-b + root) / (2.0 * a));
}

// The pendulum with bending resistance settles where the slab's sideways push toward its
// axis, 45 degrees from the vertical, balances the weight's component across the spring:
// lateralStiffness sin(45 deg - a) = m g sin(a). The cube's own axis then lies along the
// spring and adds nothing; along the spring the weight stretches it by m g cos(a) / k.
float StiffPendulumRestingLength(float m, float k, float rest, float lateralStiffness) {
    double low = 0.0, high = kEighthTurn;
    for (int i = 0; i < 60; ++i) {
        const double a = 0.5 * (low + high);
        if (lateralStiffness * std::sin(kEighthTurn - a) > m * kG * std::sin(a))
            low = a;
        else
            high = a;
    }
    return static_cast<float>(rest + m * kG * std::cos(low) / k);
}

// For the plate scenes, all energy is the bodies' height above where they could lowest rest
// (flat on the floor) plus what the springs store. The springs start along their preferred
// axes and the plates stay level, so the bending terms do next to no work, and the rest only
// dissipates: no spring can ever store more than E0. The n springs that share one plate's
// load stretch alike, so each gets E0 / n: |L - rest| <= sqrt(2 E0 / (n k)). After 'p' the
// spheres' fall adds at most their count times m g times the full drop.
void PlateEnergyBounds(SceneExpectation& s, int sharing, int spheres) {
    double e0 = 0.0;
    for (const BoxExpectation& b : s.rigidBodies) {
        const float lowest = kFloorTop + 0.5f * std::fmin(b.size.x, std::fmin(b.size.y, b.size.z));
        e0 += b.mass * kG * (b.centre.y - lowest);
    }
    for (const SpringExpectation& sp : s.springs)
        e0 += 0.5 * sp.stiffness * (sp.startLength - sp.restLength) *
              (sp.startLength - sp.restLength);
    const SpringExpectation& sp = s.springs[0];
    const double reach = std::sqrt(2.0 * e0 / (sharing * sp.stiffness));
    const double reachAfterP =
        std::sqrt(2.0 * (e0 + spheres * kSphereMass * kG * kSphereDrop) / (sharing * sp.stiffness));
    s.motion.minLength = static_cast<float>(sp.restLength - reach);
    s.motion.maxLength = static_cast<float>(sp.restLength + reach);
    // Below zero no length is excluded: the loaded plates may then rest on the spheres.
    s.motion.minLengthAfterP = static_cast<float>(std::fmax(0.0, sp.restLength - reachAfterP));
    s.motion.maxLengthAfterP = static_cast<float>(sp.restLength + reachAfterP);
}

SceneExpectation CubePendulum(bool stiff) {
    SceneExpectation s;
    s.name = stiff ? "stiff-cube-pendulum" : "cube-pendulum";
    s.kinematicBodies = {kFloor, kSlab};
    // BoxInertiaFromSides(1, 1, 1, 0.0125): (1 + 1) 0.0125 / 3 = 1/120
    s.rigidBodies = {
        {"cube", P(1, 1, 1), P(8, 3, 0), 0.0125f, 1.0f / 120.0f, stiff ? 0.0f : 0.05f}};
    SpringExpectation sp{};
    sp.firstRigid = 0, sp.secondRigid = -1, sp.secondKinematic = 1;
    sp.firstAttachment = stiff ? P(0.5f, 0.5f, 0) : P(0, 0.5f, 0);
    sp.secondAttachment = P(0, 0, 0);
    sp.restLength = 5, sp.stiffness = 0.025f, sp.damping = 0.0001f;
    sp.alignFirst = sp.alignSecond = stiff;
    if (stiff) {
        sp.firstAxis = P(kHalfRoot2, kHalfRoot2, 0);
        sp.secondAxis = P(-kHalfRoot2, -kHalfRoot2, 0);
        sp.lateralStiffness = 5, sp.lateralDamping = 0.5f;
        sp.angularStiffness = 5, sp.angularDamping = 0.5f;
    }
    // (8, 3.5) or (8.5, 3.5) to the slab's centre (0, 8): sqrt(84.25) or sqrt(92.5)
    sp.startLength = std::sqrt(stiff ? 92.5f : 84.25f);
    s.springs = {sp};
    s.controllerLinks = 1;
    // J / 0.0125
    s.pushI = P(-80, 0, 0), s.pushO = P(80, 0, 0), s.pushK = P(0, 400, 0);
    s.spheresOnFirstP = 199;

    MotionExpectation& m = s.motion;
    m.pendulum = true;
    // Geometry bounds, true whatever energy the spheres or the bending terms bring: the
    // attachment is on the cube's surface and cannot enter the slab, whose centre is 0.25
    // from its faces (0.2 leaves room for contact slop); the cube touches the floor, 27.75
    // below the anchor, only once the spring is longer than 27.75 less the distance from the
    // attachment to the cube's farthest corner (1.22 from the top face's centre, 1.5 from the
    // middle of a top edge).
    const float floorReach = 27.75f - (stiff ? 1.5f : 1.2248f);
    m.minLength = m.minLengthAfterP = 0.2f;
    m.maxLength = m.maxLengthAfterP = floorReach;
    if (!stiff) {
        // Without bending resistance nothing adds energy until spheres fall: the energy
        // bound, about 3.09 to 16.72.
        PendulumEnergyBounds(0.0125f, 0.025f, 5.0f, 8.0f, 0.5f, sp.startLength, 3.0f, &m.minLength,
                             &m.maxLength);
        // Hanging straight down: the static stretch m g / k.
        m.restingLength = 5.0f + 0.0125f * kG / 0.025f;
    } else {
        m.restingLength = StiffPendulumRestingLength(0.0125f, 0.025f, 5.0f, 5.0f);
    }
    m.restingTolerance = 0.02f;  // still swinging a little after 1000 s; averaged over 20 s
    return s;
}

SceneExpectation SpringLeggedPlate() {
    SceneExpectation s;
    s.name = "spring-legged-plate";
    s.kinematicBodies = {kFloor};
    // (20^2 + 20^2) 0.05 / 3 = 40/3; for the cubes (2^2 + 2^2) 0.025 / 3 = 1/15
    s.rigidBodies = {{"plate", P(20, 1, 20), P(0, 25, 0), 0.05f, 40.0f / 3.0f, 0}};
    const float corners[4][2] = {{-5, -5}, {5, -5}, {-5, 5}, {5, 5}};
    for (int i = 0; i < 4; ++i) {
        const float x = corners[i][0], z = corners[i][1];
        s.rigidBodies.push_back({"cube", P(2, 2, 2), P(x, 20, z), 0.025f, 1.0f / 15.0f, 0});
        SpringExpectation sp{};
        sp.firstRigid = i + 1, sp.secondRigid = 0, sp.secondKinematic = -1;
        sp.firstAttachment = P(0, 1, 0), sp.secondAttachment = P(x, -0.5f, z);
        sp.restLength = 4, sp.stiffness = 2, sp.damping = 0.01f;
        sp.alignFirst = sp.alignSecond = true;
        sp.firstAxis = P(0, 1, 0), sp.secondAxis = P(0, -1, 0);
        sp.lateralStiffness = 5, sp.lateralDamping = 0.5f;
        sp.angularStiffness = 5, sp.angularDamping = 1;
        sp.startLength = 3.5f;  // 21 to 24.5
        s.springs.push_back(sp);
    }
    s.controllerLinks = 8;
    s.pushI = P(-20, 0, 0), s.pushO = P(20, 0, 0), s.pushK = P(0, 100, 0);  // J / 0.05
    s.spheresOnFirstP = 195;
    s.motion.pendulum = false;
    PlateEnergyBounds(s, 4, 195);
    // The plate's weight shared by four legs: each is shorter than its rest length by
    // m g / (4 k). A plate held by its last leg alone would sit 4 times lower on it.
    s.motion.restingLength = 4.0f - 0.05f * kG / (4 * 2.0f);
    s.motion.restingTolerance = 0.01f;
    return s;
}

SceneExpectation TwoPlates(bool fourSprings) {
    SceneExpectation s;
    s.name = fourSprings ? "two-plates-four-springs" : "two-plates-one-spring";
    s.kinematicBodies = {kFloor};
    // (20^2 + 20^2) 0.125 / 3 = 100/3, thin axis included
    s.rigidBodies = {{"upper plate", P(20, 1, 20), P(0, 25, 0), 0.125f, 100.0f / 3.0f, 0},
                     {"lower plate", P(20, 1, 20), P(0, fourSprings ? 5.0f : 10.0f, 0), 0.125f,
                      100.0f / 3.0f, 0}};
    const float corners[4][2] = {{-8, 8}, {-8, -8}, {8, 8}, {8, -8}};
    for (int i = 0; i < (fourSprings ? 4 : 1); ++i) {
        const float x = fourSprings ? corners[i][0] : 0.0f;
        const float z = fourSprings ? corners[i][1] : 0.0f;
        SpringExpectation sp{};
        sp.firstRigid = 1, sp.secondRigid = 0, sp.secondKinematic = -1;
        sp.firstAttachment = P(x, 0.5f, z), sp.secondAttachment = P(x, -0.5f, z);
        sp.restLength = fourSprings ? 25.0f : 15.0f;
        sp.stiffness = fourSprings ? 0.2f : 1.0f;
        sp.damping = 0.01f;
        sp.alignFirst = sp.alignSecond = true;
        sp.firstAxis = P(0, 1, 0), sp.secondAxis = P(0, -1, 0);
        sp.lateralStiffness = 15, sp.lateralDamping = 1.5f;
        sp.angularStiffness = fourSprings ? 200.0f : 500.0f;
        sp.angularDamping = fourSprings ? 5.0f : 10.0f;
        sp.startLength = fourSprings ? 19.0f : 14.0f;  // 5.5 or 10.5 to 24.5
        s.springs.push_back(sp);
    }
    s.controllerLinks = fourSprings ? 8 : 2;
    s.pushI = P(-8, 0, 0), s.pushO = P(8, 0, 0), s.pushK = P(0, 40, 0);  // J / 0.125
    s.spheresOnFirstP = 198;
    s.motion.pendulum = false;
    const int sharing = fourSprings ? 4 : 1;
    PlateEnergyBounds(s, sharing, 198);
    // The lower plate lies on the floor and the upper one rests on the springs: each is
    // shorter than its rest length by the upper plate's weight over the springs' stiffness.
    s.motion.restingLength =
        s.springs[0].restLength - 0.125f * kG / (sharing * s.springs[0].stiffness);
    s.motion.restingTolerance = 0.01f;
    return s;
}

}  // namespace

const std::vector<SceneExpectation>& SceneTable() {
    static const std::vector<SceneExpectation> table = {CubePendulum(false), CubePendulum(true),
                                                        SpringLeggedPlate(), TwoPlates(false),
                                                        TwoPlates(true)};
    return table;
}

const SceneExpectation& ThisScene() {
    for (const SceneExpectation& s : SceneTable())
        if (s.name == PLOVENT_SCENE) return s;
    ADD_FAILURE() << "no expectations for scene " << PLOVENT_SCENE;
    std::abort();
}
