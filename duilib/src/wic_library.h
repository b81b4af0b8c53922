// windowscodecs.dll (WIC), loaded on first use: the image decoder GDI+ itself uses. Reading
// from it only the rows a paint needs keeps one decoded copy of a skin image in memory,
// where a GDI+ bitmap keeps two (its pixels and its decoder's).
#pragma once

#include <windows.h>
#include <wincodec.h>

namespace DuiLib {

// The imaging factory, made on the first call and kept for the life of the process. Null
// when windowscodecs.dll or the factory cannot be had: no skin image is drawn then.
IWICImagingFactory* LoadedWic();

}  // namespace DuiLib
