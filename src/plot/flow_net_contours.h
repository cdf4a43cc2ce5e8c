// Which contour lines the flow net has: the equipotentials over the whole grid
// and the streamlines band by band as each problem kind needs them, traced in
// world coordinates through traceContours.
#pragma once

#include <vector>

#include "model/picture_window.h"
#include "model/problem_state.h"
#include "plot/trace_contours.h"

namespace quorlan {

// The stream-function bands of the wells problem, from psiBandEnd. A band runs
// from the row above the previous cut up to and including the row just below its
// cut (the last band up to the top row). Entries that are not above the band's
// start or lie beyond the grid are skipped without moving the start, and bands of
// fewer than two rows are left out, so no list makes the drawing read outside the
// grid or join rows across a cut.
std::vector<RowBand> wellsPsiBands(const ProblemState& state);

// The three layer bands of the layered problem: m, m and resultNz - 2m rows from
// the bottom, m = resultNz / 3. Bands of fewer than two rows are still returned
// (their boundary line is drawn) but are not traced.
std::vector<RowBand> layerPsiBands(const ProblemState& state);

// A zoomed view's layer bands: the runs of rows of one layer (rowLayers as in
// PictureWindow), bottom up, numbered as the whole picture numbers its layers
// (1 the bottom layer, 3 the top one).
std::vector<NumberedBand> layerRunBands(std::span<const int8_t> rowLayers);

enum class FlowNetField { head, psi };

// Whether the result arrays hold the grid they claim.
bool resultsLaidOut(const ProblemState& state);

// The lines of one field of the result, whatever the display choices, between
// beginField and endField: the head over all rows; the stream function of the
// homogeneous sections over evenly spaced coordinates (as they have always been
// drawn), of the layered problem layer by layer and of the wells problem band by
// band. A problem type without a kind has no stream-function bands. With equal
// discharge (equal_discharge.h) the layered problem's streamlines are the field
// "discharge", K * psi over all rows as one band. Nothing when the result is not
// laid out.
// With `window` (a zoomed view, see DrawOptions::window) the layered problem's
// stream function is traced over the window's layer bands.
void traceFieldContours(const ProblemState& state, FlowNetField field, ContourSink& sink,
                        const TraceOptions& options = {}, const PictureWindow* window = nullptr);

// The lines the picture draws: each field whose results may be drawn and is shown.
void traceFlowNetContours(const ProblemState& state, ContourSink& sink, const TraceOptions& options = {},
                          const PictureWindow* window = nullptr);

}  // namespace quorlan
