// Whether GDI+ smooths edges itself (edge_smoothing.cpp): learnt once by drawing, or as a
// test sets it (CPaintManagerUI::SetEdgeSmoothingQuery).
#pragma once

namespace DuiLib {

// True where GDI+'s own smoothing (SmoothingModeAntiAlias) can be trusted; where it cannot,
// pictures are drawn larger and averaged down. The first call asks.
bool GdiplusSmoothsEdges();

}  // namespace DuiLib
