// The table in words, for players who listen rather than look.
#pragma once

#include "Game.h"

#include <string>

namespace mirkaz {

// "семёрка червей"
std::string CardName(int Suit, int Rank);
// Outer base piles are counted 1 to 8 in reading order around the Mirkaz, reserve places 1 to 8
// down the left column, then down the right; the other places have no number (0).
int PlaceNumber(int Place);
// "Резерв 3", "Основание 5", "Мирказ", "Склад", "Колода".
std::string PlaceLabel(int Place);
// Cards left in the shoe, and which of the passes it is on (1 to PassCount).
int ShoeCount(const TGame& Game);
int PassNumber(const TGame& Game);
// "37 карт", "21 карта", "3 карты".
std::string CardsInWords(int Count);
// "Резерв 3, семёрка червей", "Основание 5, король бубен", "Склад, пусто",
// "Колода, 37 карт, раздача 2 из 3", "Колода, пересдача".
std::string DescribePlace(const TGame& Game, int Place);
// "Выбрано, дама пик" while a card is picked from a pile that holds one, else empty.
std::string DescribePick(const TGame& Game);

} // namespace mirkaz
