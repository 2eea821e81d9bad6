// Playing by ear: what the keys that spare a listening player the arrows decide and say. A front
// end maps its keys onto these; every move still goes through the game's own clicks.
#pragma once

#include "Game.h"

#include <string>

namespace mirkaz {

// Place shows the picked card: the store or a reserve place it was picked from, still on top.
bool HoldsPick(const TGame& Game, int Place);

// The place that Enter on Place clicks: Place itself, as Space does, unless Place holds the picked
// card; then the pile that takes it by the rules, the first outer base pile it builds on, else,
// for a card of the store, the first empty reserve place. -1 when nothing takes it.
int EnterPlace(const TGame& Game, int Place);

// "Нужны туз пик на 1 и 3, двойка червей на 2. Основание 5 собрано": the cards the outer base
// piles take next, each with the piles that take it, in the piles' order.
std::string TellBaseNeeds(const TGame& Game);
// "Резерв, 1 дама треф, 2 пусто, ..." or "Резерв пуст".
std::string TellReserve(const TGame& Game);
// "Выбрано, дама пик, со склада" or "Ничего не выбрано".
std::string TellPick(const TGame& Game);
// What dropping the pick is told: "Выбор снят", or "Ничего не выбрано" when no card was picked.
std::string TellDrop(const TGame& Game);

} // namespace mirkaz
