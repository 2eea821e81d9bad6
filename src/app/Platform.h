// What differs between the systems the game runs on, kept in this one place.
#pragma once

namespace mirkaz::Platform {

// Whether a display can be expected at all; when not, the game says so and exits at once
// instead of letting the window toolkit fail on the way.
bool DisplayExpected();

// What the system will surely not give the game, asked before the window toolkit starts: without
// it the toolkit fails on the way in ways that tell the player nothing (a crash, or a wait for a
// thread that never started). Where there is nothing to check, None.
enum class TShortage { None, Memory, Threads, Files };
TShortage StartupShortage();

} // namespace mirkaz::Platform
