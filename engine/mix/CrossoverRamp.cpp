#include "engine/mix/CrossoverRamp.h"

#include "engine/mix/MixIdentifiers.h"
#include "engine/mix/ParameterState.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

namespace kelvo::effect
{
namespace
{
    // Positions this close count as one, so that a vertical step never divides by ~0.
    bool approximatelyEqual (double a, double b) noexcept
    {
        const auto difference = std::abs (a - b);
        return difference <= std::numeric_limits<double>::min()
               || difference <= std::max (std::abs (a), std::abs (b)) * std::numeric_limits<double>::epsilon();
    }

    double readPosition (const juce::ValueTree& point)
    {
        return static_cast<double> (point.getProperty (mix::ids::position));
    }
} // namespace

CrossoverRamp::CrossoverRamp (const juce::ValueTree& rampNode, const ParameterState& parameterToFollow,
                              core::UndoContext* context)
    : parameter (parameterToFollow), undoContext (context), state (rampNode)
{
    publish (collectPointsFromState());
    state.addListener (this);
}

CrossoverRamp::~CrossoverRamp()
{
    state.removeListener (this);
    waitUntilNoReaders();
    delete published.load();
}

float CrossoverRamp::valueAt (units::Beats position) const
{
    readers.fetch_add (1);
    const auto value = evaluate (*published.load(), position);
    readers.fetch_sub (1);
    return value;
}

float CrossoverRamp::evaluate (const std::vector<CurvePoint>& points, units::Beats position) const noexcept
{
    if (points.empty())
        return parameter.normalisedValue();

    const auto x = position.count();

    // Written so that a position that is not a number also reads the first value.
    if (! (x > points.front().position.count()))
        return points.front().value;

    if (x >= points.back().position.count())
        return points.back().value;

    // The first point after x; the one before it is the last point at or before x.
    const auto next = std::upper_bound (points.begin(), points.end(), x,
                                        [] (double at, const CurvePoint& p) { return at < p.position.count(); });
    const auto previous = std::prev (next);

    const auto p0 = previous->position.count();
    const auto p1 = next->position.count();

    if (approximatelyEqual (p0, p1))
        return next->value;

    const auto v0 = static_cast<double> (previous->value);
    const auto v1 = static_cast<double> (next->value);
    const auto value = static_cast<float> (v0 + (x - p0) * (v1 - v0) / (p1 - p0));
    return juce::jlimit (0.0f, 1.0f, value);
}

float CrossoverRamp::startValue() const
{
    const auto& points = getPoints();
    return points.empty() ? parameter.normalisedValue() : points.front().value;
}

float CrossoverRamp::endValue() const
{
    const auto& points = getPoints();
    return points.empty() ? parameter.normalisedValue() : points.back().value;
}

std::vector<CurvePoint> CrossoverRamp::buildPointsFromState() const
{
    std::vector<CurvePoint> points;

    for (const auto& entry : collectPointsFromState())
        points.push_back (entry.point);

    return points;
}

juce::ValueTree CrossoverRamp::getPointNode (size_t index) const
{
    return index < pointNodes.size() ? pointNodes[index] : juce::ValueTree();
}

std::vector<CrossoverRamp::PointWithNode> CrossoverRamp::collectPointsFromState() const
{
    std::vector<PointWithNode> points;
    points.reserve (static_cast<size_t> (state.getNumChildren()));

    for (const auto& child : state)
    {
        if (! child.hasType (mix::ids::point))
            continue;

        const auto position = readPosition (child);
        const auto value = static_cast<float> (static_cast<double> (child.getProperty (mix::ids::value)));

        // A damaged file may hold anything here; such a point cannot be placed or read.
        if (! std::isfinite (position) || std::isnan (value))
            continue;

        points.push_back ({ { units::Beats { position }, juce::jlimit (0.0f, 1.0f, value) }, child });
    }

    std::stable_sort (points.begin(), points.end(), [] (const PointWithNode& a, const PointWithNode& b)
                      { return a.point.position < b.point.position; });
    return points;
}

int CrossoverRamp::addPoint (CurvePoint point)
{
    const auto position = point.position.count();

    if (! state.isValid() || ! std::isfinite (position) || ! std::isfinite (point.value))
        return -1;

    juce::ValueTree node { mix::ids::point };
    node.setProperty (mix::ids::position, position, nullptr);
    node.setProperty (mix::ids::value, static_cast<double> (juce::jlimit (0.0f, 1.0f, point.value)), nullptr);

    // The stable sort keeps node order among equal positions, so the new node goes after the
    // last node at or before its position (before the first point when there is none); in the
    // sorted list it then follows every point that is not later.
    auto childIndex = -1;
    auto firstPointChild = -1;

    for (auto i = 0; i < state.getNumChildren(); ++i)
    {
        const auto child = state.getChild (i);

        if (! child.hasType (mix::ids::point))
            continue;

        if (firstPointChild < 0)
            firstPointChild = i;

        if (readPosition (child) <= position)
            childIndex = i + 1;
    }

    if (childIndex < 0)
        childIndex = firstPointChild;

    const auto& points = getPoints();
    const auto pointIndex = std::count_if (points.begin(), points.end(),
                                           [position] (const CurvePoint& p) { return p.position.count() <= position; });

    state.addChild (node, childIndex, core::effectiveUndoManager (undoContext));
    return static_cast<int> (pointIndex);
}

void CrossoverRamp::republishPoints()
{
    rebuildAndNotify();
}

void CrossoverRamp::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier&)
{
    if (! suppressStateCallbacks && tree.hasType (mix::ids::point))
        rebuildAndNotify();
}

void CrossoverRamp::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child)
{
    if (! suppressStateCallbacks && parent == state && child.hasType (mix::ids::point))
        rebuildAndNotify();
}

void CrossoverRamp::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int)
{
    if (! suppressStateCallbacks && parent == state && child.hasType (mix::ids::point))
        rebuildAndNotify();
}

void CrossoverRamp::rebuildAndNotify()
{
    publish (collectPointsFromState());

    // A listener may replace this very curve while it is told; the copy keeps the callback
    // alive, and nothing of the ramp is touched after it.
    if (auto callback = onPointsChanged)
        callback();
}

void CrossoverRamp::publish (std::vector<PointWithNode> pointsWithNodes)
{
    std::vector<CurvePoint> points;
    std::vector<juce::ValueTree> nodes;
    points.reserve (pointsWithNodes.size());
    nodes.reserve (pointsWithNodes.size());

    for (auto& entry : pointsWithNodes)
    {
        points.push_back (entry.point);
        nodes.push_back (std::move (entry.node));
    }

    pointNodes = std::move (nodes);
    const auto* previous = published.exchange (new std::vector<CurvePoint> (std::move (points)));

    // A reader that counted itself in before the exchange may still be inside the old list;
    // one that counts itself in afterwards loads the new one. Readers stay for one evaluation.
    waitUntilNoReaders();
    delete previous;
}

void CrossoverRamp::waitUntilNoReaders() const noexcept
{
    while (readers.load() != 0)
        std::this_thread::yield();
}
} // namespace kelvo::effect
