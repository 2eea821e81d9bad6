// From a line of moves to the one place to click next, each click tried on a copy of the game.
#include "Hint.h"

#include "Cursor.h"
#include "Game.h"
#include "Texts.h"

#include <algorithm>
#include <string>

namespace mirkaz {

namespace {

// A box the copy tried to show. Thrown so that the copy stops there: a won game would go on to
// deal anew, and that reseeds the deal's generator.
struct TBoxShown {
    std::string Text;
};

class TSilentWindow final : public TGameWindow {
public:
    void RepaintTable() override {}
    void SetStatusText(int, std::string_view) override {}
    void EnableUndo(bool) override {}
    void ShowMessage(std::string_view Text) override { throw TBoxShown{std::string(Text)}; }
};

bool NothingPicked(const TGame& Game) {
    return Game.SelSuit == -1 && Game.SelRank == -1;
}

bool PickIs(const TGame& Game, std::uint8_t Card) {
    return Game.SelSuit == FaceSuit(Card) && Game.SelRank == FaceRank(Card);
}

// The store's top card is picked from the store, so a click on a base pile or a free reserve
// place moves it.
bool StorePickHolds(const TGame& Game) {
    const int Top = Game.TopImage(AreaStore, 0);
    return Top != PicEmpty && Game.SrcArea == AreaStore &&
           PickIs(Game, static_cast<std::uint8_t>(Top));
}

bool ReservePickHolds(const TGame& Game, std::uint8_t Card) {
    return Game.SrcArea == AreaReserve && Game.SrcPile >= 0 && Game.SrcPile < ReservePlaces &&
           PickIs(Game, Card) && Game.TopImage(AreaReserve, Game.SrcPile) == Card;
}

enum class TStep { Pick, Clear, Move };

struct TPlan {
    int Place = -1;
    TStep Step = TStep::Move;
};

TPlan PlanFor(const TGame& Game, const TMove& Move) {
    switch (Move.Kind) {
    case TMoveKind::Shoe:
        return {ShoePlace, TStep::Move};
    case TMoveKind::StoreToBase:
        return StorePickHolds(Game) ? TPlan{Move.Pile, TStep::Move}
                                    : TPlan{StorePlace, TStep::Pick};
    case TMoveKind::StoreToReserve:
        if (!StorePickHolds(Game)) {
            return {StorePlace, TStep::Pick};
        }
        for (int r = 0; r < ReservePlaces; ++r) {
            if (Game.TopImage(AreaReserve, r) == PicEmpty) {
                return {BasePiles + r, TStep::Move};
            }
        }
        return {};
    case TMoveKind::ReserveToBase:
        if (ReservePickHolds(Game, Move.Card)) {
            return {Move.Pile, TStep::Move};
        }
        if (NothingPicked(Game)) {
            for (int r = 0; r < ReservePlaces; ++r) {
                if (Game.TopImage(AreaReserve, r) == Move.Card) {
                    return {BasePiles + r, TStep::Pick};
                }
            }
            return {};
        }
        // Something else is picked and a reserve click would not replace it: a base pile that
        // does not take the picked card clears it and moves nothing.
        for (int p = 0; p < BasePiles; ++p) {
            const int Top = Game.TopImage(AreaBase, p);
            if (p != CentrePile &&
                !Fits(Game.SelSuit, Game.SelRank, FaceSuit(Top), FaceRank(Top))) {
                return {p, TStep::Clear};
            }
        }
        return {};
    }
    return {};
}

// Plays the click on a silent copy and checks that it did what the plan says.
bool Verified(const TGame& Game, const TMove& Move, const TPlan& Plan) {
    if (Plan.Place < 0) {
        return false;
    }
    TSilentWindow Silent;
    TGame Copy(Game, Silent);
    std::string Box;
    try {
        const TPoint At = PlaceCentre(Plan.Place);
        Copy.FormMouseUp(TMouseButton::mbLeft, At.X, At.Y);
    } catch (const TBoxShown& Shown) {
        Box = Shown.Text;
    }
    const TPosition Before = PositionOf(Game);
    const TPosition After = PositionOf(Copy);
    switch (Plan.Step) {
    case TStep::Pick:
        return Box.empty() && After == Before && PickIs(Copy, Move.Card) &&
               (Move.Kind == TMoveKind::ReserveToBase ? ReservePickHolds(Copy, Move.Card)
                                                      : StorePickHolds(Copy));
    case TStep::Clear:
        return Box.empty() && After == Before && NothingPicked(Copy);
    case TStep::Move: {
        const TPosition Expected = Play(Before, Move);
        // The last card on the base shows the win; a guess may run into the loss.
        const bool BoxFits =
            IsWon(Expected) ? Box == Texts::MessageWon : Box.empty() || Box == Texts::MessageLost;
        return BoxFits && After == Expected;
    }
    }
    return false;
}

// A card that fits a base pile, else the shoe, else parking the store's card: the first of these
// whose click checks out.
THint Guess(const TGame& Game, const TPosition& At) {
    const std::vector<TMove> Moves = LegalMoves(At);
    if (Moves.empty()) {
        return {THint::TKind::Lost, -1};
    }
    for (TMoveKind Kind : {TMoveKind::StoreToBase, TMoveKind::ReserveToBase, TMoveKind::Shoe,
                           TMoveKind::StoreToReserve}) {
        for (const TMove& M : Moves) {
            if (M.Kind != Kind) {
                continue;
            }
            if (const int Place = ClickToward(Game, M); Place >= 0) {
                return {THint::TKind::Guess, Place};
            }
        }
    }
    return {THint::TKind::Guess, -1};
}

} // namespace

int ClickToward(const TGame& Game, const TMove& Move) {
    const TPlan Plan = PlanFor(Game, Move);
    return Verified(Game, Move, Plan) ? Plan.Place : -1;
}

std::optional<THint> THinter::FromLine(const TGame& Game) const {
    if (Line.empty()) {
        return std::nullopt;
    }
    const TPosition At = PositionOf(Game);
    const auto Found = std::find(Along.begin(), Along.end(), At);
    if (Found == Along.end()) {
        return std::nullopt;
    }
    const TMove& Next = Line[static_cast<std::size_t>(Found - Along.begin())];
    const int Place = ClickToward(Game, Next);
    if (Place < 0) {
        return std::nullopt;
    }
    return THint{THint::TKind::Proved, Place};
}

std::optional<THint> THinter::Kept(const TGame& Game) const {
    if (LostAt.has_value() && *LostAt == PositionOf(Game)) {
        return THint{THint::TKind::Lost, -1};
    }
    return FromLine(Game);
}

std::optional<THint> THinter::Take(const TGame& Game, const TPosition& From, TSolveResult Result) {
    const TPosition At = PositionOf(Game);
    if (!(At == From)) {
        return std::nullopt;
    }
    Reset();
    switch (Result.Verdict) {
    case TVerdict::Lost:
        LostAt = From;
        return THint{THint::TKind::Lost, -1};
    case TVerdict::Won: {
        TPosition P = From;
        for (const TMove& M : Result.Line) {
            Along.push_back(P);
            P = Play(P, M);
        }
        Line = std::move(Result.Line);
        if (auto Hint = FromLine(Game)) {
            return Hint;
        }
        Reset();
        break;
    }
    case TVerdict::Unknown:
        break;
    }
    return Guess(Game, At);
}

void THinter::Reset() {
    Line.clear();
    Along.clear();
    LostAt.reset();
}

THint HintNow(THinter& Hinter, const TGame& Game, const TSolveLimits& Limits) {
    if (auto Hint = Hinter.Kept(Game)) {
        return *Hint;
    }
    const TPosition From = PositionOf(Game);
    return *Hinter.Take(Game, From, Solve(From, Limits));
}

} // namespace mirkaz
