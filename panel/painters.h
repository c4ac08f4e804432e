// Painters of the cockpit's texture areas. Each borrows the device context for one repaint, draws
// transparently over the restored texture, puts the previous font back and releases the context.
#pragma once

#include "host/types.h"

// The labels of one page (0: buttons 0-5, 1: buttons 6-11) of display mfd, until the first missing one.
void PaintMfdButtonLabels(SURFHANDLE surf, int mfd, int page);
