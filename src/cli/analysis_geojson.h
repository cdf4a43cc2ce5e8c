// The --analysis file: the analysis as one GeoJSON FeatureCollection (RFC 7946)
// in world coordinates ([x, z] in a section, [x, y] in plan), one Feature per
// object with flat properties:
//  - each pathline a LineString: kind "pathline", direction, start, times (days at
//    each vertex), travelTime, endReason, endPoint and well (the index into the
//    summary's wells, or null); one that ends in a river, drain or line sink also
//    line and segment (indices from 0 into the elements' lines and its segments),
//    one that ends in a recharge area area (its index in the elements' areas);
//  - with time markers, one MultiPoint per pathline: kind "timeMarkers", pathline
//    (its index) and times;
//  - each capture zone a Polygon, or a MultiPolygon where the plan's edge splits
//    it: kind "captureZone", well, time (days, null for the steady zone) and area
//    (m2), rings counter-clockwise and closed; a reach's zone has well null, line
//    and segments ([first, last], from 0);
//  - each stagnation point a Point: kind "stagnation".
#pragma once

#include <ostream>

#include "analysis/analysis_run.h"

namespace quorlan::cli {

void writeAnalysisGeoJson(const analysis::AnalysisResult& result, bool timeMarkers, std::ostream& out);

}  // namespace quorlan::cli
