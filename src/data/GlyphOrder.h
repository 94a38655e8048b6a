#pragma once

// The order of the glyph list, in the order of RG_SEARCH's items.
enum class GlyphOrder {
    ThompsonNumber,
    Translation,
    Transcription,
};
