#pragma once
// Connector geometry. A connector stores only its two shapes, a port per end and a kind; its
// route is computed afresh whenever it is drawn or picked, from the two shapes' unrotated
// rectangles, so it follows them wherever they move. Routes never avoid other shapes.

#include <string>
#include <string_view>
#include <vector>

#include "model/geometry_types.hpp"
#include "model/records.hpp"

namespace tavrin {

enum class Side { N, E, S, W };

inline constexpr double kElbowStub = 24;
inline constexpr double kCurveBulge = 36;
inline constexpr double kArrowheadSize = 10;
inline constexpr double kArrowheadHalfAngle = 0.4;
inline constexpr double kNearDuplicate = 0.5;

struct Route {
    std::vector<Point> points;  // from the "from" end to the "to" end
    std::string kind;
    Point labelAt;
    double endAngle = 0;    // direction of arrival at the last point
    double startAngle = 0;  // direction pointing out of the route at the first point
};

// The middle of a side of the shape.
Point portPoint(const Shape& shape, Side side);
// The side of shape that faces point, judged against the shape's own proportions; a diagonal
// or the very centre gives a vertical side (the centre gives s).
Side facingSide(const Shape& shape, Point point);
// port itself when it names a side; for "auto" (or anything else) the side facing other's centre.
Side resolveSide(const Shape& shape, const Shape& other, std::string_view port);

std::vector<Point> elbowRoute(Point a, Point b, Side sa, Side sb);
Route routeConnector(const Connector& connector, const Shape& from, const Shape& to);

std::string polylinePath(const std::vector<Point>& points);
std::string curvePath(const std::vector<Point>& points);
std::string routePath(const Route& route);
// The filled arrowhead triangle with its tip at tip, pointing along angle.
std::string arrowheadPath(Point tip, double angle);

}  // namespace tavrin
