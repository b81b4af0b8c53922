// The fonts of one paint manager: each face, size and weight made once, freed with it.
#include "font_cache.h"

#include "high_contrast.h"
#include "paint_manager_state.h"

namespace DuiLib {

HFONT GetFont(PaintManagerState* state, const std::wstring& face, int size, bool bold) {
    // High contrast: unsmoothed glyphs, only the text's colour on the background's.
    const bool crisp = HighContrastOn();
    std::wstring key = face + L"|" + std::to_wstring(size) + (bold ? L"|b" : L"|n") + (crisp ? L"|c" : L"");
    auto it = state->fonts.find(key);
    if (it != state->fonts.end()) return it->second;
    LOGFONTW lf{};
    lf.lfHeight = -size;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = crisp ? NONANTIALIASED_QUALITY : ANTIALIASED_QUALITY;
    lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
    HFONT font = CreateFontIndirectW(&lf);
    state->fonts[key] = font;
    return font;
}

void FreeFonts(PaintManagerState* state) {
    for (auto& font : state->fonts)
        if (font.second) DeleteObject(font.second);
    state->fonts.clear();
}

}  // namespace DuiLib
