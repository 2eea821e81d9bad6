// What differs between the systems the game runs on, kept in this one place.
#pragma once

namespace mirkaz::Platform {

// Whether a display can be expected at all; when not, the game says so and exits at once
// instead of letting the window toolkit fail on the way.
bool DisplayExpected();

} // namespace mirkaz::Platform
