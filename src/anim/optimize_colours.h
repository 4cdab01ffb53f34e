// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Colour choices for the optimiser: the shown pictures of an input reduced to one table of at
// most QUANTIZEOPTIONS::nColors colours, chosen over all pictures by how long and how large
// each shows its colours. Dithering works only on pixels that changed from the previous
// picture; the others keep exactly the colour they were given, so still areas stay still
// (no crawl) and the optimiser can leave them out of the next frame.

#include <memory>

#include "anim/optimize.h"
#include "image/colour_options.h"

// Replaces input->draw with one that shows the reduced pictures. False when a picture could
// not be drawn or memory ran out (input is then unchanged).
bool ReduceOptimizeInputColours(OptimizeInput* input, const QUANTIZEOPTIONS& options);
