// What differs between the systems the game runs on, kept in this one place.
#pragma once

#include <string_view>

namespace mirkaz::Platform {

// Whether a display can be expected at all; when not, the game says so and exits at once
// instead of letting the window toolkit fail on the way.
bool DisplayExpected();

// What the system will surely not give the game: without it the window toolkit fails on the way
// in ways that tell the player nothing (a crash, or a wait for a thread that never started).
// Where the system sets tight limits, the game is also made to keep within them. Found once, as
// early as the platform allows; later calls give the same answer. Where there is nothing to
// check, None.
enum class TShortage { None, Memory, Threads, Files };
TShortage StartupShortage();

// Whether this launch hands over to a game already running in the player's session, which is
// then brought to the front, and this one is to end: the habit of the system decides (on Windows
// one game a session, elsewhere each launch its own game). Asked first thing at start-up.
bool HandedToRunningGame();

// Start-up's answer to a shortage: it says why and ends the program. Defined by start-up, which
// asks StartupShortage first thing; a platform that can look earlier than that calls it itself
// (on Linux: before the libraries' own start-up code, which already needs memory).
[[noreturn]] void Refuse(TShortage Shortage);

// Around the window toolkit's start-up. Qt on Windows shows a box of its own, in English, when it
// finds no platform plugin, before it reports the failure to the game; while it starts, it shows
// none, and the game's own box says what failed.
void ToolkitStarting();
void ToolkitStarted();

// What the window toolkit's failure to reach the window system means here, as the player is told
// it: on Linux no display, on Windows no working platform plugin in the game's folder.
std::string_view NoWindowSystem();

// Shows a line that start-up has already printed on standard error where the player would not
// see it there: a windowed program on Windows has no standard error.
void ShowFailure(std::string_view Line);

} // namespace mirkaz::Platform
