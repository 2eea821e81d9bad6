// Keys per card moved when a deal is played by ear, over many deals: the player of the Orca test
// (tests/app/orca_heard.py), here on the core alone, with the same keys and the same choices. It
// reads the base piles and the reserve once (B, R), frames the store (9), then plays the framed
// store card if it fits, else a reserve card that fits (a digit, Space, Enter), else the store's
// card if it fits, or parks it when its pile wants it within 2 cards, within 5 in the last pass
// (Space, Enter), else turns the shoe (T). With --no-t it turns by framing the shoe (0) and
// pressing Space there instead, as the keys would have it without T.
// Usage: by_ear_keys [deals] [first seed] [--no-t].
#include "ByEar.h"
#include "Cursor.h"
#include "FakeWindow.h"
#include "LinePlayer.h"
#include "Texts.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

using namespace mirkaz;
using namespace mirkaz::test;

struct TPlayed {
    bool Won = false;
    long Keys = 0;
    long Moved = 0;
    long Turned = 0;
};

class TPlayer {
public:
    TPlayer(TGame& Game, TFakeWindow& Window, bool TurnKey) : G(Game), W(Window), WithT(TurnKey) {}

    TPlayed Play() {
        Played.Keys = 2; // B and R
        Frame(StorePlace);
        for (int Step = 0; Step < 5000 && !Won(); ++Step) {
            if (!Act()) {
                break;
            }
        }
        Played.Won = Won();
        return Played;
    }

private:
    TGame& G;
    TFakeWindow& W;
    bool WithT;
    TPlayed Played;
    int Cursor = ShoePlace;
    int Pass = 1;

    bool Won() const {
        return std::find(W.Messages.begin(), W.Messages.end(), Texts::MessageWon) !=
               W.Messages.end();
    }
    void Frame(int Place) {
        Played.Keys += Place != Cursor ? 1 : 0;
        Cursor = Place;
    }
    int Top(int Place) const {
        const TPlace& P = Places[static_cast<std::size_t>(Place)];
        return G.TopImage(P.Area, P.Pile);
    }
    // The outer base pile's next card for each pile, or -1 once it is complete.
    std::vector<int> Needs() const {
        std::vector<int> Next;
        for (int Number = 1; Number <= OuterBasePiles; ++Number) {
            const int T = Top(JumpPlace(TJump::Base, Number));
            Next.push_back(FaceRank(T) == 11 ? -1 : FaceImage(FaceSuit(T), (FaceRank(T) + 1) % 13));
        }
        return Next;
    }
    bool Needed(int Image) const {
        const std::vector<int> N = Needs();
        return Image < PicBack && std::find(N.begin(), N.end(), Image) != N.end();
    }
    int Distance(int Image) const {
        int Best = 99;
        for (const int Next : Needs()) {
            if (Next >= 0 && FaceSuit(Next) == FaceSuit(Image) &&
                FaceRank(Next) <= FaceRank(Image)) {
                Best = std::min(Best, FaceRank(Image) - FaceRank(Next));
            }
        }
        return Best;
    }
    // Space on the framed card, then Enter on it.
    void Send(int Place) {
        Frame(Place);
        ClickPlace(G, Place);
        ClickPlace(G, EnterPlace(G, Place));
        Played.Keys += 2;
        ++Played.Moved;
    }
    bool Act() {
        const int Store = Top(StorePlace);
        if (Cursor == StorePlace && Needed(Store)) {
            Send(StorePlace);
            return true;
        }
        for (int Number = 1; Number <= ReservePlaces; ++Number) {
            const int Place = JumpPlace(TJump::Reserve, Number);
            if (Needed(Top(Place))) {
                Send(Place);
                return true;
            }
        }
        bool Free = false;
        for (int Number = 1; Number <= ReservePlaces; ++Number) {
            Free = Free || Top(JumpPlace(TJump::Reserve, Number)) == PicEmpty;
        }
        const int Soon = Pass == PassCount ? 5 : 2;
        if (Needed(Store) || (Store != PicEmpty && Free && Distance(Store) <= Soon)) {
            Send(StorePlace);
            return true;
        }
        if (G.ShoeImage() == PicShoeSpent) {
            return false;
        }
        const bool Redeal = G.ShoeImage() == PicShoeRedeal;
        if (!WithT) {
            Frame(ShoePlace);
        }
        ClickPlace(G, ShoePlace); // T wherever the frame is, or Space on the shoe
        ++Played.Keys;
        Pass += Redeal ? 1 : 0;
        Played.Turned += Redeal ? 0 : 1;
        return true;
    }
};

} // namespace

int main(int argc, char** argv) {
    const long Deals = argc > 1 ? std::atol(argv[1]) : 1000;
    const long First = argc > 2 ? std::atol(argv[2]) : 1;
    const bool WithT = !(argc > 3 && std::string_view(argv[3]) == "--no-t");
    long Won = 0, Above = 0, Keys = 0, Moved = 0, WonKeys = 0, WonMoved = 0;
    double Least = 1e9, Most = 0;
    for (long Seed = First; Seed < First + Deals; ++Seed) {
        TFakeWindow W;
        TGame G(W, &SeedClock);
        DealSeed(G, Seed);
        const TPlayed P = TPlayer(G, W, WithT).Play();
        Keys += P.Keys;
        Moved += P.Moved;
        if (P.Won) {
            const double PerCard = static_cast<double>(P.Keys) / static_cast<double>(P.Moved);
            ++Won;
            WonKeys += P.Keys;
            WonMoved += P.Moved;
            Above += PerCard > 4 ? 1 : 0;
            Least = std::min(Least, PerCard);
            Most = std::max(Most, PerCard);
        }
    }
    std::printf("%ld deals from seed %ld, %s: %ld won (%.1f %%)\n", Deals, First,
                WithT ? "turning with T" : "turning with Space on the shoe", Won,
                100.0 * static_cast<double>(Won) / static_cast<double>(Deals));
    std::printf("keys per card moved: %.2f over all deals, %.2f over the won ones (%.2f to %.2f); "
                "above 4 in %ld of the won deals\n",
                static_cast<double>(Keys) / static_cast<double>(Moved),
                static_cast<double>(WonKeys) / static_cast<double>(std::max(WonMoved, 1L)), Least,
                Most, Above);
    return 0;
}
