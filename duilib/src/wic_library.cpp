// windowscodecs.dll (WIC) loaded on first use, to decode skin images.
#include "wic_library.h"

namespace DuiLib {

namespace {

IWICImagingFactory* Load() {
    HMODULE module = LoadLibraryW(L"windowscodecs.dll");
    if (!module) return nullptr;
    // The factory without CoCreateInstance: the programs' threads need no COM apartment.
    using CreateFactory = HRESULT(WINAPI*)(UINT, IWICImagingFactory**);
    auto create = reinterpret_cast<CreateFactory>(
        reinterpret_cast<void*>(GetProcAddress(module, "WICCreateImagingFactory_Proxy")));
    IWICImagingFactory* factory = nullptr;
    if (!create || FAILED(create(WINCODEC_SDK_VERSION, &factory))) return nullptr;
    return factory;
}

}  // namespace

IWICImagingFactory* LoadedWic() {
    static IWICImagingFactory* const factory = Load();
    return factory;
}

}  // namespace DuiLib
