// What a listening player is told after each action: the news of the table, in Russian.
#pragma once

#include "Cursor.h"
#include "Game.h"

#include <array>
#include <string>

namespace mirkaz {

// What a player can tell of the table at one moment, kept to compare with the next.
struct TScene {
    std::array<std::string, PlaceCount> Names; // each place in words
    std::array<int, PlaceCount> Images{};      // each place's picture; the shoe's own mark
    std::string Pick;                          // "Выбрано, ..." or empty
    int ShoeCards = 0;
    int StoreCards = 0;
    int BaseCards = 0;
    std::array<std::string, 2> Panels; // the status panels' texts as shown
};

TScene SceneOf(const TGame& Game, const std::array<std::string, 2>& Panels);

enum class TCommand {
    Click, // a left click on a place, from the keyboard or an assistive technology
    Undo,
    NewDeal,
};

// Whether the action dealt a game: a new deal asked for, or the next one, which a win deals at
// once.
bool Dealt(const TScene& Before, const TScene& After, TCommand Action);

// What the action did, news first: the card turned, picked, played or parked and what now lies
// where it came from, the redeal, what Undo took back, a new deal with the place at Place; then
// each status panel whose text changed. Place is the place clicked, or else the framed one.
// BoxShown: a message box told what happened, and a player who closes it hears the framed place
// as the window takes the keyboard back; only a new deal and the panels' news are left to tell.
std::string TellOutcome(const TScene& Before, const TScene& After, TCommand Action, int Place,
                        bool BoxShown = false);

// An action that goes on to show a box has what it did told before the box opens, with the
// panels' news so far; nothing when the table has not changed, since the box then says it all.
// What follows the box is told by TellOutcome from the scene at the box, with BoxShown.
std::string TellBeforeBox(const TScene& Before, const TScene& AtBox, TCommand Action, int Place);

// A text of the game as a screen reader is given it: no quotation marks, colons, dashes, brackets
// or ellipses, which it would spell out, a line break read as the end of a sentence, and no
// padding. The window's title, the status panels and the boxes are named so; they show as
// written.
std::string Spoken(std::string_view Text);

} // namespace mirkaz
