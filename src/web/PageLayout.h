// The table as the page lays it out, in JSON: its own size and the corner of each place. The page
// is built with it (make_static), so that it can size the table and choose its pictures before
// the game's code has arrived.
#pragma once

#include "Cursor.h"
#include "Layout.h"

#include <algorithm>
#include <string>

namespace mirkaz {

inline std::string PageLayoutJson() {
    int Bottom = 0, Top = CardHeight;
    for (int P = 0; P < PlaceCount; ++P) {
        Bottom = std::max(Bottom, PlaceCorner(P).Y + CardHeight);
        Top = std::min(Top, PlaceCorner(P).Y);
    }
    // As wide as the window; below the places, the same margin as above them.
    std::string Json = "{\"width\":600,\"height\":" + std::to_string(Bottom + Top) + ",\"card\":[" +
                       std::to_string(CardWidth) + "," + std::to_string(CardHeight) +
                       "],\"pictures\":" + std::to_string(PictureCount) + ",\"corners\":[";
    for (int P = 0; P < PlaceCount; ++P) {
        const TPoint C = PlaceCorner(P);
        Json += (P > 0 ? ",[" : "[") + std::to_string(C.X) + "," + std::to_string(C.Y) + "]";
    }
    return Json + "]}";
}

} // namespace mirkaz
