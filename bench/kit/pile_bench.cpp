// Step cost of the sphere pile: the floor and spheres of diameter 1.5 and mass 0.001
// (inverse inertia the identity) dropped as key 'p' drops them, through the kit layer and
// through a plain Bullet world built the same way, in one run.
//
//   plovent-kit-bench-pile [repetitions]
//
// Table 1, 199 spheres: time per step over steps 1-500 (falling and landing) and over
// steps 1501-2000 (settled: the pile sleeps), layer against plain, and the ratio.
// Table 2, growth: piles of 25 to 800 spheres in worlds of the capacity they need, time
// per step over steps 1-500, the growth exponents fitted to them (log-log least squares),
// beside the exponent that n log n has over the same sizes, and the contact points per step
// (the solver's work) of each pile.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_util.h"
#include "kit/phys_kit_views.h"
#include "plain_world.h"

namespace {

constexpr float kDiameter = 1.5f;
constexpr float kMass = 0.001f;
constexpr float kFrame = 0.02f;
constexpr uint32_t kSeed = 20270101u;

struct LayerPile {
    explicit LayerPile(const std::vector<PhysVec>& drop) {
        const WorldSizes sizes = SceneSizes(static_cast<int32_t>(drop.size()), 10);
        const PhysVec gravity = {0.0f, -9.81f, 0.0f, 0.0f};
        world = CreateWorld(&sizes, nullptr, &gravity);
        const PhysKinematicBody floor = CreateKinematicBody(world);
        MakeBox(AddGeometry(floor), 100.0f, 0.5f, 100.0f);
        RefreshBounds(floor);
        const PhysVec floorAt = {0.0f, -20.0f, 0.0f, 0.0f};
        SetKinematicPosition(floor, &floorAt);
        for (const PhysVec& p : drop) {
            const PhysRigidBody sphere = CreateRigidBody(world);
            SetMass(sphere, kMass);
            MakeSphere(AddGeometry(sphere), kDiameter);
            RefreshBounds(sphere);
            SetPosition(sphere, &p);
            spheres.push_back(sphere);
        }
    }
    ~LayerPile() { DestroyWorld(world); }
    void Step() { StepWorld(world, kFrame, 1, nullptr); }
    int AwakeCount() const {
        int awake = 0;
        for (PhysRigidBody s : spheres) awake += IsAwake(s) ? 1 : 0;
        return awake;
    }
    PhysWorld world;
    std::vector<PhysRigidBody> spheres;
};

struct PlainPile {
    explicit PlainPile(const std::vector<PhysVec>& drop) : world(btVector3(0.0f, -9.81f, 0.0f)) {
        world.AddStaticBox(btVector3(100.0f, 0.5f, 100.0f), btVector3(0.0f, -20.0f, 0.0f));
        for (const PhysVec& p : drop) world.AddSphere(kDiameter, kMass, btVector3(p.x, p.y, p.z));
    }
    void Step() { world.Step(kFrame); }
    PlainWorld world;
};

// Median over repetitions of each window's time per step, for fresh piles each time.
template <class Pile>
std::vector<double> Measure(const std::vector<PhysVec>& drop, int steps,
                            const std::vector<WindowTimer::Window>& windows, int repetitions) {
    std::vector<std::vector<double>> perWindow(windows.size());
    for (int r = 0; r < repetitions; ++r) {
        Pile pile(drop);
        WindowTimer timer(windows);
        timer.Run(steps, [&] { pile.Step(); });
        for (size_t w = 0; w < windows.size(); ++w) perWindow[w].push_back(timer.PerStep(w));
    }
    std::vector<double> out;
    for (auto& v : perWindow) out.push_back(Median(v));
    return out;
}

// Contact points per step in the plain world over the first `steps` steps: the work that
// the solver has, which grows faster than the count of spheres once they pile up.
double MeanContacts(const std::vector<PhysVec>& drop, int steps) {
    PlainPile pile(drop);
    double sum = 0.0;
    for (int i = 0; i < steps; ++i) {
        pile.Step();
        sum += pile.world.ContactCount();
    }
    return sum / steps;
}

double FittedExponent(const std::vector<double>& n, const std::vector<double>& t) {
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    const double k = static_cast<double>(n.size());
    for (size_t i = 0; i < n.size(); ++i) {
        const double x = std::log(n[i]), y = std::log(t[i]);
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    return (k * sxy - sx * sy) / (k * sxx - sx * sx);
}

}  // namespace

int main(int argc, char** argv) {
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    // Table 1. Layer and plain alternate, so that neither always runs on a warmer machine.
    const std::vector<PhysVec> drop = DropPositions(kSeed, 199);
    const std::vector<WindowTimer::Window> windows = {{0, 500}, {1500, 2000}};
    std::vector<std::vector<double>> layerRuns(2), plainRuns(2);
    for (int r = 0; r < repetitions; ++r) {
        for (int side = 0; side < 2; ++side) {
            const bool layer = (side + r) % 2 == 0;
            const std::vector<double> t = layer ? Measure<LayerPile>(drop, 2000, windows, 1)
                                                : Measure<PlainPile>(drop, 2000, windows, 1);
            for (size_t w = 0; w < windows.size(); ++w)
                (layer ? layerRuns : plainRuns)[w].push_back(t[w]);
        }
    }
    {
        LayerPile layer(drop);
        PlainPile plain(drop);
        for (int i = 0; i < 2000; ++i) {
            layer.Step();
            plain.Step();
        }
        std::printf("Sphere pile: floor + 199 spheres, seed %u, median of %d runs\n", kSeed,
                    repetitions);
        std::printf("%-24s %12s %12s %8s\n", "steps", "layer us", "plain us", "ratio");
        const char* names[] = {"1-500 (falling)", "1501-2000 (settled)"};
        double layerPerStep[2];
        for (size_t w = 0; w < windows.size(); ++w) {
            const double l = Median(layerRuns[w]), p = Median(plainRuns[w]);
            layerPerStep[w] = l;
            std::printf("%-24s %12.1f %12.1f %8.3f\n", names[w], l * 1e6, p * 1e6, l / p);
        }
        std::printf("settled / falling step, layer: %.3f; spheres awake after 2000 steps: "
                    "layer %d, plain %d\n\n",
                    layerPerStep[1] / layerPerStep[0], layer.AwakeCount(),
                    plain.world.AwakeCount());
    }

    // Table 2. Only the busy steps: how soon a big pile's one island falls asleep is
    // chaotic (800 spheres creep for 1000 steps more in one world than in its twin).
    const int sizes[] = {25, 50, 100, 200, 400, 800};
    std::vector<double> ns, nLogN, layerTimes, plainTimes, contacts;
    std::printf("Growth: time per step over steps 1-500, median of %d runs\n", repetitions);
    std::printf("%-8s %12s %12s %8s %15s\n", "spheres", "layer us", "plain us", "ratio",
                "contacts/step");
    for (int n : sizes) {
        const std::vector<PhysVec> pile = DropPositions(kSeed, n);
        const double l = Measure<LayerPile>(pile, 500, {{0, 500}}, repetitions)[0];
        const double p = Measure<PlainPile>(pile, 500, {{0, 500}}, repetitions)[0];
        contacts.push_back(MeanContacts(pile, 500));
        std::printf("%-8d %12.1f %12.1f %8.3f %15.0f\n", n, l * 1e6, p * 1e6, l / p,
                    contacts.back());
        ns.push_back(n);
        nLogN.push_back(n * std::log(static_cast<double>(n)));
        layerTimes.push_back(l);
        plainTimes.push_back(p);
    }
    std::printf("fitted exponent: layer %.3f, plain %.3f, contacts %.3f; n log n over these "
                "sizes: %.3f\n",
                FittedExponent(ns, layerTimes), FittedExponent(ns, plainTimes),
                FittedExponent(ns, contacts), FittedExponent(ns, nLogN));
    return 0;
}
