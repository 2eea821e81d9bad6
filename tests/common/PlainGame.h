// The rules once more, written plainly from the game's description and searched to the end with
// every position kept: a check on the solver that shares none of its code. Small positions only.
#pragma once

#include "Game.h"

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace mirkaz::test {

class TPlainGame {
public:
    struct TState {
        std::array<int, BasePiles> Top{};
        std::vector<int> Store;
        std::vector<int> Reserve; // sorted: places are interchangeable
        std::vector<bool> In;     // the shoe's slots
        int RedealsLeft = 0;
        bool DeckOut = false;
        // Spelled out: the C++ library of the browser build has no <=> for its containers.
        friend bool operator<(const TState& A, const TState& B) {
            return std::tie(A.Top, A.Store, A.Reserve, A.In, A.RedealsLeft, A.DeckOut) <
                   std::tie(B.Top, B.Store, B.Reserve, B.In, B.RedealsLeft, B.DeckOut);
        }
        friend bool operator==(const TState& A, const TState& B) {
            return std::tie(A.Top, A.Store, A.Reserve, A.In, A.RedealsLeft, A.DeckOut) ==
                   std::tie(B.Top, B.Store, B.Reserve, B.In, B.RedealsLeft, B.DeckOut);
        }
    };

    // One copy held back: while it is out of the shoe it may go neither onto Pile nor into the
    // reserve, until Pile takes a card or the other pile of its suit draws level with Pile.
    struct TBar {
        int Pile = -1;
        int At = -1; // its place in the store; -1 once the bar is gone
        auto operator<=>(const TBar&) const = default;
    };

    explicit TPlainGame(const TGame& G) {
        for (const TCard& C : G.Deck.Cards) {
            SlotCard.push_back(C.Suit * 13 + C.Rank);
            Start.In.push_back(C.Present);
        }
        for (int p = 0; p < BasePiles; ++p) {
            Start.Top[static_cast<std::size_t>(p)] = G.TopImage(AreaBase, p);
        }
        for (const TCard& C : G.Table[AreaStore][0]) {
            if (C.Present) {
                Start.Store.push_back(C.Suit * 13 + C.Rank);
            }
        }
        for (int r = 0; r < ReservePlaces; ++r) {
            if (G.TopImage(AreaReserve, r) != PicEmpty) {
                Start.Reserve.push_back(G.TopImage(AreaReserve, r));
            }
        }
        std::sort(Start.Reserve.begin(), Start.Reserve.end());
        Start.RedealsLeft = G.RedealsLeft;
        Start.DeckOut = G.DeckOut;
    }

    TState Start;

    // Thrown by a search that has looked at more than MaxLooks positions since the last Begin: a
    // test keeps the plain model to positions it can search to the end in good time.
    struct TTooBig {};
    std::size_t MaxLooks = static_cast<std::size_t>(-1);
    void Begin() { Looks = 0; }

    static bool Fits(int Card, int Top) {
        return Card / 13 == Top / 13 &&
               (Top % 13 + 1 == Card % 13 || (Card % 13 == 0 && Top % 13 == 12));
    }
    static bool Won(const TState& S) {
        for (int p = 0; p < BasePiles; ++p) {
            if (p != CentrePile && S.Top[static_cast<std::size_t>(p)] % 13 != 11) {
                return false;
            }
        }
        return true;
    }
    // How far a pile is built: its king -1, then the ace 0 and so on.
    static int Step(int Top) { return Top % 13 == 12 ? -1 : Top % 13; }
    // The other pile of the same suit.
    static int OtherPile(int Pile) {
        constexpr std::array<int, BasePiles> Other{2, 7, 0, 5, 4, 3, 8, 1, 6};
        return Other[static_cast<std::size_t>(Pile)];
    }
    // The last pass: the shoe, once spent, comes round no more.
    static bool LastPass(const TState& S) {
        return S.RedealsLeft <= 0 || (S.RedealsLeft == 1 && !S.DeckOut);
    }

    // The card on the store's top onto a base pile.
    static std::optional<TState> StoreTo(const TState& S, int Pile) {
        if (S.Store.empty() || Pile == CentrePile ||
            !Fits(S.Store.back(), S.Top[static_cast<std::size_t>(Pile)])) {
            return std::nullopt;
        }
        TState N = S;
        N.Top[static_cast<std::size_t>(Pile)] = N.Store.back();
        N.Store.pop_back();
        return N;
    }
    static std::optional<TState> StoreToReserve(const TState& S) {
        if (S.Store.empty() || S.Reserve.size() >= ReservePlaces) {
            return std::nullopt;
        }
        TState N = S;
        N.Reserve.push_back(N.Store.back());
        N.Store.pop_back();
        std::sort(N.Reserve.begin(), N.Reserve.end());
        return N;
    }
    // The shoe: turn a card if one is there; once empty, redeal if the pass had already run out
    // and one is left, else the pass runs out. None when the click changes nothing.
    std::optional<TState> Click(const TState& S) const {
        TState N = S;
        auto First = std::find(N.In.begin(), N.In.end(), true);
        if (First != N.In.end()) {
            *First = false;
            N.Store.push_back(SlotCard[static_cast<std::size_t>(First - N.In.begin())]);
        }
        if (std::find(N.In.begin(), N.In.end(), true) == N.In.end()) {
            if (N.DeckOut && N.RedealsLeft >= 1) {
                for (int Card : N.Store) {
                    for (std::size_t k = 0; k < SlotCard.size(); ++k) {
                        if (!N.In[k] && SlotCard[k] == Card) {
                            N.In[k] = true;
                            break;
                        }
                    }
                }
                N.Store.clear();
                N.DeckOut = false;
            } else if (!N.DeckOut) {
                N.DeckOut = true;
                N.RedealsLeft -= 1;
            }
        }
        if (N == S) {
            return std::nullopt;
        }
        return N;
    }
    std::vector<TState> Next(const TState& S) const {
        std::vector<TState> Out = TableMoves(S);
        if (auto N = Click(S)) {
            Out.push_back(*N);
        }
        return Out;
    }
    // The moves with the shoe's cards face up, each one free to go onto the base or into the
    // reserve at any time; the store and the reserve as in the game.
    std::vector<TState> FaceUpMoves(const TState& S) const {
        std::vector<TState> Out = TableMoves(S);
        for (std::size_t k = 0; k < S.In.size(); ++k) {
            if (!S.In[k]) {
                continue;
            }
            const int Card = SlotCard[k];
            for (int p = 0; p < BasePiles; ++p) {
                if (p != CentrePile && Fits(Card, S.Top[static_cast<std::size_t>(p)])) {
                    TState N = S;
                    N.In[k] = false;
                    N.Top[static_cast<std::size_t>(p)] = Card;
                    Out.push_back(N);
                }
            }
            if (S.Reserve.size() < ReservePlaces) {
                TState N = S;
                N.In[k] = false;
                N.Reserve.push_back(Card);
                std::sort(N.Reserve.begin(), N.Reserve.end());
                Out.push_back(N);
            }
        }
        return Out;
    }
    std::vector<TState> TableMoves(const TState& S) const {
        std::vector<TState> Out;
        for (int p = 0; p < BasePiles; ++p) {
            if (auto N = StoreTo(S, p)) {
                Out.push_back(*N);
            }
            for (std::size_t i = 0; i < S.Reserve.size(); ++i) {
                if (p != CentrePile && Fits(S.Reserve[i], S.Top[static_cast<std::size_t>(p)])) {
                    TState N = S;
                    N.Top[static_cast<std::size_t>(p)] = S.Reserve[i];
                    N.Reserve.erase(N.Reserve.begin() + static_cast<std::ptrdiff_t>(i));
                    Out.push_back(N);
                }
            }
        }
        if (auto N = StoreToReserve(S)) {
            Out.push_back(*N);
        }
        return Out;
    }

    bool Winnable(const TState& S) { return Search(S, false); }
    bool WinnableFaceUp(const TState& S) { return Search(S, true); }
    // The last pass with the cards still in the shoe turned in their order into a pool beside the
    // store, any of them free to play or park at any time, the store shut while the pool holds a
    // card.
    bool WinnablePooled(const TState& S) { return SearchPooled(S, {}); }
    // The same easier game searched with two shortcuts: a card that fits a pile is played at once,
    // from the reserve, the pool, or the store when the pool is empty; and the pool is parked
    // only whole, to open the store. Fast enough for positions of real deals.
    bool WinnablePooledInShort(const TState& S) { return SearchPooledInShort(S, {}); }

    // Winnable with the store's top card barred as TBar says, from Pile.
    bool WinnableBarred(const TState& S, int Pile) {
        return SearchBarred(S, TBar{Pile, static_cast<int>(S.Store.size()) - 1});
    }
    // Winnable by a line that makes no shoe click before its next move off the store.
    bool WinnableNoTurnYet(const TState& S) {
        Count();
        if (Won(S)) {
            return true;
        }
        for (const TState& N : TableMoves(S)) {
            const bool Popped = N.Store.size() < S.Store.size();
            if (Popped ? Winnable(N) : WinnableNoTurnYet(N)) {
                return true;
            }
        }
        return false;
    }

    // The fewest moves to the win, or -1.
    int Shortest(const TState& From) const {
        std::map<TState, int> Seen{{From, 0}};
        std::deque<TState> Queue{From};
        while (!Queue.empty()) {
            const TState S = Queue.front();
            Queue.pop_front();
            if (Won(S)) {
                return Seen[S];
            }
            for (const TState& N : Next(S)) {
                if (Seen.emplace(N, Seen.at(S) + 1).second) {
                    Queue.push_back(N);
                }
            }
        }
        return -1;
    }

private:
    std::vector<int> SlotCard;
    std::size_t Looks = 0;

    void Count() {
        if (++Looks > MaxLooks) {
            throw TTooBig{};
        }
    }
    std::set<TState> Dead, DeadFaceUp;
    std::set<std::pair<TState, TBar>> DeadBarred;
    std::set<std::pair<TState, std::vector<int>>> DeadPooled;

    std::set<std::pair<TState, std::vector<int>>> DeadPooledInShort;

    bool SearchPooledInShort(TState S, std::vector<int> Pool) {
        Count();
        for (bool Again = true; Again;) {
            Again = false;
            for (int p = 0; p < BasePiles; ++p) {
                int& Top = S.Top[static_cast<std::size_t>(p)];
                auto Take = [&](std::vector<int>& From) {
                    for (std::size_t i = 0; i < From.size(); ++i) {
                        if (p != CentrePile && Fits(From[i], Top)) {
                            Top = From[i];
                            From.erase(From.begin() + static_cast<std::ptrdiff_t>(i));
                            return true;
                        }
                    }
                    return false;
                };
                if (Take(S.Reserve) || Take(Pool)) {
                    Again = true;
                } else if (auto N = Pool.empty() ? StoreTo(S, p) : std::nullopt) {
                    S = *N;
                    Again = true;
                }
            }
        }
        if (Won(S)) {
            return true;
        }
        std::sort(Pool.begin(), Pool.end());
        if (DeadPooledInShort.count({S, Pool}) != 0) {
            return false;
        }
        if (!S.Store.empty() && S.Reserve.size() + std::max<std::size_t>(Pool.size(), 1) <=
                                    static_cast<std::size_t>(ReservePlaces)) {
            TState N = S;
            if (Pool.empty()) {
                N.Reserve.push_back(N.Store.back());
                N.Store.pop_back();
            } else {
                N.Reserve.insert(N.Reserve.end(), Pool.begin(), Pool.end());
            }
            std::sort(N.Reserve.begin(), N.Reserve.end());
            if (SearchPooledInShort(N, {})) {
                return true;
            }
        }
        const auto First = std::find(S.In.begin(), S.In.end(), true);
        if (First != S.In.end()) {
            TState N = S;
            N.In[static_cast<std::size_t>(First - S.In.begin())] = false;
            std::vector<int> More = Pool;
            More.push_back(SlotCard[static_cast<std::size_t>(First - S.In.begin())]);
            if (SearchPooledInShort(N, More)) {
                return true;
            }
        }
        DeadPooledInShort.insert({S, Pool});
        return false;
    }

    bool SearchPooled(const TState& S, const std::vector<int>& Pool) {
        Count();
        if (Won(S)) {
            return true;
        }
        if (DeadPooled.count({S, Pool}) != 0) {
            return false;
        }
        std::vector<std::pair<TState, std::vector<int>>> Moves;
        // The store and the reserve as in the game, the store only while the pool is empty.
        for (const TState& N : TableMoves(S)) {
            if (Pool.empty() || N.Store == S.Store) {
                Moves.push_back({N, Pool});
            }
        }
        // Any pool card onto the base or into the reserve.
        for (std::size_t i = 0; i < Pool.size(); ++i) {
            std::vector<int> Rest = Pool;
            Rest.erase(Rest.begin() + static_cast<std::ptrdiff_t>(i));
            for (int p = 0; p < BasePiles; ++p) {
                if (p != CentrePile && Fits(Pool[i], S.Top[static_cast<std::size_t>(p)])) {
                    TState N = S;
                    N.Top[static_cast<std::size_t>(p)] = Pool[i];
                    Moves.push_back({N, Rest});
                }
            }
            if (S.Reserve.size() < ReservePlaces) {
                TState N = S;
                N.Reserve.push_back(Pool[i]);
                std::sort(N.Reserve.begin(), N.Reserve.end());
                Moves.push_back({N, Rest});
            }
        }
        // The shoe's next card into the pool.
        const auto First = std::find(S.In.begin(), S.In.end(), true);
        if (First != S.In.end()) {
            TState N = S;
            N.In[static_cast<std::size_t>(First - S.In.begin())] = false;
            std::vector<int> More = Pool;
            More.push_back(SlotCard[static_cast<std::size_t>(First - S.In.begin())]);
            std::sort(More.begin(), More.end());
            Moves.push_back({N, More});
        }
        for (const auto& [N, Rest] : Moves) {
            if (SearchPooled(N, Rest)) {
                return true;
            }
        }
        DeadPooled.insert({S, Pool});
        return false;
    }

    bool Search(const TState& S, bool FaceUp) {
        Count();
        if (Won(S)) {
            return true;
        }
        std::set<TState>& Known = FaceUp ? DeadFaceUp : Dead;
        if (Known.count(S) != 0) {
            return false;
        }
        for (const TState& N : FaceUp ? FaceUpMoves(S) : Next(S)) {
            if (Search(N, FaceUp)) {
                return true;
            }
        }
        Known.insert(S);
        return false;
    }

    // Where the barred copy is after a move from S to N, or -1 when the bar is gone: the copy left
    // the store (onto the other pile, or back into the shoe), the pile took a card, or the other
    // pile drew level.
    static int BarAfter(const TState& S, const TState& N, const TBar& Bar) {
        const auto A = static_cast<std::size_t>(Bar.Pile);
        const auto B = static_cast<std::size_t>(OtherPile(Bar.Pile));
        if (static_cast<int>(N.Store.size()) <= Bar.At || N.Top[A] != S.Top[A] ||
            Step(N.Top[B]) >= Step(N.Top[A])) {
            return -1;
        }
        return Bar.At;
    }

    bool SearchBarred(const TState& S, const TBar& Bar) {
        Count();
        if (Bar.At < 0) {
            return Winnable(S);
        }
        if (Won(S)) {
            return true;
        }
        if (DeadBarred.count({S, Bar}) != 0) {
            return false;
        }
        const bool OnTop = static_cast<int>(S.Store.size()) == Bar.At + 1;
        std::vector<TState> Moves = TableMoves(S);
        if (auto N = Click(S)) {
            Moves.push_back(*N);
        }
        for (const TState& N : Moves) {
            const bool TookCopy = OnTop && N.Store.size() < S.Store.size();
            if (TookCopy && (N.Reserve.size() > S.Reserve.size() ||
                             N.Top[static_cast<std::size_t>(Bar.Pile)] !=
                                 S.Top[static_cast<std::size_t>(Bar.Pile)])) {
                continue;
            }
            if (SearchBarred(N, TBar{Bar.Pile, BarAfter(S, N, Bar)})) {
                return true;
            }
        }
        DeadBarred.insert({S, Bar});
        return false;
    }
};

} // namespace mirkaz::test
