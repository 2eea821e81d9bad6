// Card names, a builder that lays out any position, and the invariants every position keeps.
#pragma once

#include "Game.h"

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace mirkaz::test {

// "Ah", "10s", "Qd": rank A 2..10 J Q K, suit c d h s.
inline TCard Card(std::string_view Name) {
    static constexpr std::string_view Suits = "cdhs";
    static constexpr std::array<std::string_view, 13> Ranks{"A", "2", "3",  "4", "5", "6", "7",
                                                            "8", "9", "10", "J", "Q", "K"};
    if (Name.size() < 2) {
        throw std::invalid_argument("bad card name");
    }
    const auto SuitPos = Suits.find(Name.back());
    const std::string_view RankName = Name.substr(0, Name.size() - 1);
    for (std::size_t r = 0; r < Ranks.size(); ++r) {
        if (Ranks[r] == RankName && SuitPos != std::string_view::npos) {
            return TCard(static_cast<int>(SuitPos), static_cast<int>(r));
        }
    }
    throw std::invalid_argument("bad card name: " + std::string(Name));
}

inline std::string CardName(const TCard& C) {
    static constexpr std::array<const char*, 13> Ranks{"A", "2", "3",  "4", "5", "6", "7",
                                                       "8", "9", "10", "J", "Q", "K"};
    static constexpr std::string_view Suits = "cdhs";
    if (C.Suit < 0 || C.Suit > 3 || C.Rank < 0 || C.Rank > 12) {
        return "??";
    }
    return std::string(Ranks[static_cast<std::size_t>(C.Rank)]) +
           Suits[static_cast<std::size_t>(C.Suit)];
}

// Cards of a pile from the bottom up, or of the shoe's present slots in slot order.
inline std::vector<std::string> PileNames(const TGame& G, int Area, int Pile) {
    std::vector<std::string> Names;
    for (const TCard& C : G.Table[static_cast<std::size_t>(Area)][static_cast<std::size_t>(Pile)]) {
        if (C.Present) {
            Names.push_back(CardName(C));
        }
    }
    return Names;
}

inline std::vector<std::string> ShoeNames(const TDeck& D) {
    std::vector<std::string> Names;
    for (const TCard& C : D.Cards) {
        if (C.Present) {
            Names.push_back(CardName(C));
        }
    }
    return Names;
}

// Lays out a position on an empty table: name only what matters to the test. The shoe keeps all
// 104 cards as it must; those not named as in it are absent.
class TPosition {
public:
    explicit TPosition(TGame& Game) : G(Game) {
        for (auto& Area : G.Table) {
            for (auto& Pile : Area) {
                for (TCard& S : Pile) {
                    S = TCard();
                }
            }
        }
        // After any deal the first slot of base pile 0 holds a spades king; empty piles read as it.
        G.Table[0][0][0] = TCard(3, 12);
        G.Table[0][0][0].Present = false;
        Shoe({});
        G.RedealsLeft = 3;
        G.DeckOut = false;
        G.SelSuit = G.SelRank = G.DstSuit = G.DstRank = -1;
        G.SrcArea = G.SrcPile = 0;
        G.HitArea = G.HitPile = -1;
    }

    TPosition& Pile(int Area, int PileNo, const std::vector<std::string_view>& Cards) {
        auto& P = G.Table[static_cast<std::size_t>(Area)][static_cast<std::size_t>(PileNo)];
        std::size_t Slot = 0;
        for (TCard& S : P) {
            S.Present = false;
        }
        for (std::string_view Name : Cards) {
            P.at(Slot++) = Card(Name);
        }
        return *this;
    }
    TPosition& Base(int PileNo, const std::vector<std::string_view>& Cards) {
        return Pile(AreaBase, PileNo, Cards);
    }
    // A base pile built in suit from First, Count cards in all (a king, then the ace, ...).
    TPosition& BaseRun(int PileNo, std::string_view First, int Count) {
        const TCard Start = Card(First);
        auto& P = G.Table[AreaBase][static_cast<std::size_t>(PileNo)];
        for (TCard& S : P) {
            S.Present = false;
        }
        for (int k = 0; k < Count; ++k) {
            P.at(static_cast<std::size_t>(k)) = TCard(Start.Suit, (Start.Rank + k) % 13);
        }
        return *this;
    }
    // A base pile built from where the deal starts it (its king, or the hearts ace on pile 1) up
    // to Top.
    TPosition& BaseTo(int PileNo, std::string_view Top) {
        const TCard T = Card(Top);
        if (PileNo == 1) {
            return BaseRun(PileNo, "Ah", T.Rank + 1);
        }
        return BaseRun(PileNo, CardName(TCard(T.Suit, 12)), T.Rank == 12 ? 1 : T.Rank + 2);
    }
    // Every outer pile complete to its queen and the Mirkaz in the centre: a won table.
    TPosition& AllBaseComplete() {
        BaseRun(0, "Ks", 13).BaseRun(1, "Ah", 12).BaseRun(2, "Ks", 13);
        BaseRun(3, "Kd", 13).BaseRun(4, "Kh", 1).BaseRun(5, "Kd", 13);
        return BaseRun(6, "Kc", 13).BaseRun(7, "Kh", 13).BaseRun(8, "Kc", 13);
    }
    // The opening kings and hearts ace, nothing built yet.
    TPosition& OpeningBase() {
        BaseRun(0, "Ks", 1).BaseRun(1, "Ah", 1).BaseRun(2, "Ks", 1);
        BaseRun(3, "Kd", 1).BaseRun(4, "Kh", 1).BaseRun(5, "Kd", 1);
        return BaseRun(6, "Kc", 1).BaseRun(7, "Kh", 1).BaseRun(8, "Kc", 1);
    }
    TPosition& Reserve(int Place, std::string_view Name) {
        return Pile(AreaReserve, Place, {Name});
    }
    TPosition& Store(const std::vector<std::string_view>& Cards) {
        return Pile(AreaStore, 0, Cards);
    }
    // The shoe's present cards in dealing order; the remaining identities fill the later slots.
    TPosition& Shoe(const std::vector<std::string_view>& Cards) {
        std::array<int, 52> Left{};
        Left.fill(2);
        std::size_t Slot = 0;
        for (std::string_view Name : Cards) {
            const TCard C = Card(Name);
            int& Count = Left[static_cast<std::size_t>(FaceImage(C.Suit, C.Rank))];
            if (Count-- == 0) {
                throw std::invalid_argument("more than two of a card in the shoe");
            }
            G.Deck.Cards.at(Slot++) = C;
        }
        for (std::size_t Face = 0; Face < Left.size(); ++Face) {
            for (; Left[Face] > 0; --Left[Face]) {
                TCard C(static_cast<int>(Face) / 13, static_cast<int>(Face) % 13);
                C.Present = false;
                G.Deck.Cards.at(Slot++) = C;
            }
        }
        return *this;
    }
    TPosition& Passes(int RedealsLeft, bool DeckOut) {
        G.RedealsLeft = RedealsLeft;
        G.DeckOut = DeckOut;
        return *this;
    }
    TPosition& Picked(std::string_view Name, int Area, int PileNo) {
        const TCard C = Card(Name);
        G.SelSuit = C.Suit;
        G.SelRank = C.Rank;
        G.SrcArea = Area;
        G.SrcPile = PileNo;
        return *this;
    }

private:
    TGame& G;
};

// What must hold after every click of a dealt game; returns what broke, or "" when all holds.
// BaseBefore: the base piles' heights before the click (a base card never leaves its pile).
inline std::string CheckInvariants(const TGame& G, const std::array<int, BasePiles>* BaseBefore) {
    std::array<int, 52> Count{};
    for (const TCard& C : G.Deck.Cards) {
        if (C.Present) {
            ++Count[static_cast<std::size_t>(FaceImage(C.Suit, C.Rank))];
        }
    }
    for (int a = 0; a < AreaCount; ++a) {
        for (int p = 0; p < BasePiles; ++p) {
            const auto& P = G.Table[static_cast<std::size_t>(a)][static_cast<std::size_t>(p)];
            bool Ended = false;
            int Height = 0;
            for (const TCard& C : P) {
                if (!C.Present) {
                    Ended = true;
                    continue;
                }
                if (Ended) {
                    return "pile " + std::to_string(a) + "/" + std::to_string(p) + " has a gap";
                }
                ++Count[static_cast<std::size_t>(FaceImage(C.Suit, C.Rank))];
                if (a == AreaBase && (C.Suit != P[0].Suit || C.Rank != (P[0].Rank + Height) % 13)) {
                    return "base pile " + std::to_string(p) + " is not built in suit";
                }
                ++Height;
            }
            if (a == AreaReserve && Height > 1) {
                return "reserve place " + std::to_string(p) + " holds more than one card";
            }
            const bool InPlay = a == AreaBase || (a == AreaReserve && p < ReservePlaces) || p == 0;
            if (!InPlay && Height > 0) {
                return "a card lies outside the table";
            }
            if (a == AreaBase && BaseBefore != nullptr &&
                Height < (*BaseBefore)[static_cast<std::size_t>(p)]) {
                return "a card left base pile " + std::to_string(p);
            }
        }
    }
    for (std::size_t Face = 0; Face < Count.size(); ++Face) {
        if (Count[Face] != 2) {
            return "card " + std::to_string(Face) + " is there " + std::to_string(Count[Face]) +
                   " times";
        }
    }
    if (G.RedealsLeft < 0 || G.RedealsLeft > 3) {
        return "RedealsLeft is " + std::to_string(G.RedealsLeft);
    }
    return {};
}

inline std::array<int, BasePiles> BaseHeights(const TGame& G) {
    std::array<int, BasePiles> H{};
    for (int p = 0; p < BasePiles; ++p) {
        H[static_cast<std::size_t>(p)] = static_cast<int>(PileNames(G, AreaBase, p).size());
    }
    return H;
}

} // namespace mirkaz::test
