// The table in words, for players who listen rather than look.
#pragma once

#include "Game.h"

#include <string>

namespace mirkaz {

// "семёрка червей"
std::string CardName(int Suit, int Rank);
// "Резерв 3: семёрка червей", "Основание 5: король бубен", "Склад: пусто", "Колода: пересдача".
// Outer base piles are counted 1 to 8 in reading order around the Mirkaz, reserve places 1 to 8
// down the left column, then down the right.
std::string DescribePlace(const TGame& Game, int Place);
// "Выбрано: дама пик" while a card is picked from a pile that holds one, else empty.
std::string DescribePick(const TGame& Game);

} // namespace mirkaz
