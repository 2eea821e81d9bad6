// The hint key on the real window: it leads to a win, tells a lost deal, changes nothing but the
// frame, is heard by a screen reader, and never acts on a position that has moved on.
#include "Cursor.h"
#include "Describe.h"
#include "Position.h"
#include "QuietOffscreen.h"
#include "Solver.h"
#include "Speech.h"
#include "TableStyle.h"
#include "Texts.h"
#include "Unit_Mirkaz.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

using namespace mirkaz;

namespace {

std::time_t Seed = 0;
std::time_t SeedClock() {
    return Seed;
}

// Seeds whose opening deal the solver proves winnable within its node budget.
constexpr std::time_t ProvedSeeds[] = {2, 15, 28};
// A seed whose opening deal takes the solver past a budget of one node.
constexpr std::time_t HardSeed = 7;

// A search that waits until the test lets it go or the game cancels it, then answers in full.
std::atomic<int> HeldCalls = 0;
std::atomic<int> HeldCancels = 0;
std::atomic<bool> HeldRelease = false;
TSolveResult HeldSolve(const TPosition& From, const TSolveLimits& Limits) {
    ++HeldCalls;
    while (!HeldRelease && !Limits.Cancel->load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (Limits.Cancel->load()) {
        ++HeldCancels;
    }
    return Solve(From);
}

QList<QPair<QAccessible::Event, int>> Events;
QStringList Heard;
void RecordEvent(QAccessibleEvent* Event) {
    Events.push_back({Event->type(), Event->child()});
    if (const QString News = TNewsChannel::Heard(Event); !News.isEmpty()) {
        Heard.push_back(News);
    }
}

// Everything of a game the player could tell apart, in one string.
std::string StateOf(const TGame& G) {
    std::string S;
    for (int a = 0; a < AreaCount; ++a) {
        for (int p = 0; p < BasePiles; ++p) {
            for (const std::string& C : test::PileNames(G, a, p)) {
                S += C + ' ';
            }
            S += '|';
        }
    }
    for (const std::string& C : test::ShoeNames(G.Deck)) {
        S += C + ' ';
    }
    for (int V : {G.RedealsLeft, int(G.DeckOut), G.SelSuit, G.SelRank, G.SrcArea, G.SrcPile,
                  G.DstSuit, G.DstRank, G.HitArea, G.HitPile}) {
        S += std::to_string(V) + ',';
    }
    return S;
}

bool WaitFor(const std::function<bool()>& Done) {
    return QTest::qWaitFor(Done, 60000);
}

} // namespace

class HintTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> Form;
    QStringList Boxes, Captions;

    TGame& Game() { return Form->Game; }
    void Key(int K, Qt::KeyboardModifiers M = {}) {
        if (K == HintKeyCyrillic) { // QTest makes up the typed text of Latin keys only
            QTest::sendKeyEvent(QTest::Click, Form->Surface, Qt::Key(K), QStringLiteral("р"), M);
        } else {
            QTest::keyClick(Form->Surface, Qt::Key(K), M);
        }
    }
    void Click(int Place) {
        const TPoint At = PlaceCentre(Place);
        QTest::mouseClick(Form->Surface, Qt::LeftButton, {}, QPoint(At.X, At.Y));
    }
    QString FocusedName() {
        QAccessibleInterface* Focused =
            QAccessible::queryAccessibleInterface(Form->Surface)->focusChild();
        return Focused != nullptr ? Focused->text(QAccessible::Name) : QString();
    }
    bool AnyPlaceSaysHint() {
        QAccessibleInterface* Table = QAccessible::queryAccessibleInterface(Form->Surface);
        for (int i = 0; i < PlaceCount; ++i) {
            if (Table->child(i)->text(QAccessible::Name).startsWith(ToQString("Подсказка"))) {
                return true;
            }
        }
        return false;
    }
    // H, then the wait until the hint is shown or a box has answered it.
    bool AskHint() {
        const qsizetype BoxesBefore = Boxes.size();
        Key(Qt::Key_H);
        return WaitFor([&] { return !Form->HintWords.empty() || Boxes.size() > BoxesBefore; });
    }
    void Open(std::time_t DealSeed) {
        Seed = DealSeed;
        Form = std::make_unique<TForm1>(nullptr, &SeedClock);
        // The search's verdicts stay the same however slow the machine: only the node budget.
        Form->HintLimits.MaxTime = {};
        connect(Form.get(), &TForm1::MessageBoxShown, this, [this](QMessageBox* Box) {
            Boxes.push_back(Box->text());
            Captions.push_back(Box->windowTitle());
            Box->button(QMessageBox::Ok)->click();
        });
        Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
        Form->activateWindow();
        QVERIFY(Form->Surface->hasFocus());
    }

private slots:
    void initTestCase() {
        test::QuietOffscreen();
        QApplication::setStyle(new TTableStyle);
    }
    void init() {
        Boxes.clear();
        Captions.clear();
        Events.clear();
        Heard.clear();
        HeldCalls = HeldCancels = 0;
        HeldRelease = false;
    }
    void cleanup() {
        Form.reset();
        THintSearch::Solver = &Solve;
        TTableAnnouncer::Listening = &QAccessible::isActive;
        TTableAnnouncer::Deliver = &QAccessible::updateAccessibility;
    }

    void hintThenSpaceWins_data() {
        QTest::addColumn<qint64>("DealSeed");
        QTest::addColumn<int>("PickFirst"); // a place clicked before the first hint, or -1
        QTest::newRow("first proved deal") << qint64(ProvedSeeds[0]) << -1;
        QTest::newRow("second proved deal") << qint64(ProvedSeeds[1]) << -1;
        QTest::newRow("a reserve card picked first") << qint64(ProvedSeeds[2]) << 9;
        QTest::newRow("the store picked first") << qint64(ProvedSeeds[0]) << int(StorePlace);
    }
    void hintThenSpaceWins() {
        QFETCH(qint64, DealSeed);
        QFETCH(int, PickFirst);
        Open(static_cast<std::time_t>(DealSeed));
        if (PickFirst >= 0) {
            Click(PickFirst);
            QVERIFY(Game().SelRank != -1);
        }
        for (int Step = 0; Step < 2000 && Boxes.isEmpty(); ++Step) {
            QVERIFY(AskHint());
            if (!Boxes.isEmpty()) {
                break; // only the win may show a box; compared below
            }
            QCOMPARE(Form->HintWords, Texts::HintProved);
            Key(Qt::Key_Space);
        }
        QCOMPARE(Boxes, QStringList{ToQString(Texts::MessageWon)});
    }

    void hintKeysChangeOnlyTheFrame_data() {
        QTest::addColumn<int>("HintKey");
        QTest::addColumn<int>("Modifiers");
        QTest::addColumn<bool>("Hints");
        QTest::newRow("H") << int(Qt::Key_H) << 0 << true;
        QTest::newRow("Shift+H") << int(Qt::Key_H) << int(Qt::ShiftModifier) << true;
        QTest::newRow("Cyrillic ER") << HintKeyCyrillic << 0 << true;
        QTest::newRow("Ctrl+H") << int(Qt::Key_H) << int(Qt::ControlModifier) << false;
        QTest::newRow("Alt+ER") << HintKeyCyrillic << int(Qt::AltModifier) << false;
    }
    void hintKeysChangeOnlyTheFrame() {
        QFETCH(int, HintKey);
        QFETCH(int, Modifiers);
        QFETCH(bool, Hints);
        Open(ProvedSeeds[0]);
        Click(9); // a pick the hint has to work around
        const std::string Before = StateOf(Game());
        const QString Panel0 = Form->Panels[0]->text(), Panel1 = Form->Panels[1]->text();
        const bool Undo = Form->mnuUndo->isEnabled();
        Key(HintKey, Qt::KeyboardModifiers(Modifiers));
        if (Hints) {
            QVERIFY(WaitFor([&] { return !Form->HintWords.empty(); }));
            QVERIFY(Form->KeyboardActive);
        } else {
            QVERIFY(!Form->HintSought());
            QVERIFY(!Form->KeyboardActive);
            QCOMPARE(Form->Cursor, ShoePlace);
        }
        QCOMPARE(StateOf(Game()), Before);
        QCOMPARE(Form->Panels[0]->text(), Panel0);
        QCOMPARE(Form->Panels[1]->text(), Panel1);
        QCOMPARE(Form->mnuUndo->isEnabled(), Undo);
        QVERIFY(Boxes.isEmpty());
    }

    void lostDealIsToldAndNothingMoves() {
        Open(ProvedSeeds[0]);
        // Three suits stop at their nines; their tens lie under the spades queens in the store,
        // and the reserve is full of jacks and queens that cannot go anywhere.
        test::TPosition Lost(Game());
        Lost.AllBaseComplete()
            .BaseRun(0, "Ks", 10)
            .BaseRun(2, "Ks", 10)
            .BaseRun(3, "Kd", 10)
            .BaseRun(5, "Kd", 10)
            .BaseRun(6, "Kc", 10)
            .BaseRun(8, "Kc", 10)
            .Store({"10d", "10d", "10c", "10c", "10s", "10s", "Js", "Js", "Qs", "Qs"})
            .Passes(0, true);
        const char* Reserve[] = {"Jd", "Jd", "Qd", "Qd", "Jc", "Jc", "Qc", "Qc"};
        for (int r = 0; r < ReservePlaces; ++r) {
            Lost.Reserve(r, Reserve[r]);
        }
        QCOMPARE(test::CheckInvariants(Game(), nullptr), std::string());
        QCOMPARE(Solve(PositionOf(Game())).Verdict, TVerdict::Lost);
        const std::string Before = StateOf(Game());
        QVERIFY(AskHint());
        QCOMPARE(Boxes, QStringList{ToQString(Texts::HintLost)});
        QCOMPARE(Captions, QStringList{ToQString(Texts::Title)});
        QCOMPARE(Form->Cursor, ShoePlace);
        QVERIFY(!Form->KeyboardActive);
        QVERIFY(Form->HintWords.empty());
        QCOMPARE(StateOf(Game()), Before);
    }

    void screenReaderHearsTheHintUntilTheNextKeyOrClick_data() {
        QTest::addColumn<QString>("Next");
        QTest::newRow("arrow") << "Right";
        QTest::newRow("Space") << "Space";
        QTest::newRow("a key not the table's") << "Escape";
        QTest::newRow("a shortcut") << "F1";
        QTest::newRow("mouse click") << "click";
    }
    void screenReaderHearsTheHintUntilTheNextKeyOrClick() {
        QFETCH(QString, Next);
        Open(ProvedSeeds[0]);
        TTableAnnouncer::Listening = [] { return true; };
        TTableAnnouncer::Deliver = RecordEvent;
        Key(Qt::Key_Tab); // the announcer learns the names
        Events.clear();
        QVERIFY(AskHint());
        const int Hinted = Form->Cursor;
        QCOMPARE(FocusedName(), ToQString(Texts::HintProved) +
                                    QString::fromStdString(DescribePlace(Game(), Hinted)));
        QVERIFY(Events.contains({QAccessible::NameChanged, Hinted}));
        QVERIFY(Events.contains({QAccessible::Focus, Hinted}));
        Events.clear();
        if (Next == "click") {
            Click(StorePlace);
        } else {
            Key(QKeySequence::fromString(Next)[0].key());
        }
        QVERIFY(!AnyPlaceSaysHint());
        // The hint goes before anything else happens, while its place still has the focus: the
        // name's change is told, except where a screen reader would read that place again for it.
        QCOMPARE(Events.contains({QAccessible::NameChanged, Hinted}),
                 !TNewsChannel::FocusNameChangesReadAgain);
    }

    // A screen reader speaks a place when the focus comes to it, but stays silent when the focus
    // is there already: a hint on the framed place is spoken as news instead.
    void hintOnTheFramedPlaceIsNews() {
        Open(ProvedSeeds[0]);
        TTableAnnouncer::Listening = [] { return true; };
        TTableAnnouncer::Deliver = RecordEvent;
        QVERIFY(AskHint());
        const int Hinted = Form->Cursor;
        QVERIFY(Hinted != ShoePlace);
        QVERIFY(Events.contains({QAccessible::Focus, Hinted}));
        QVERIFY(Heard.isEmpty());
        Events.clear();
        QVERIFY(AskHint()); // the same hint again, from the line already found
        QCOMPARE(Form->Cursor, Hinted);
        QVERIFY(!Events.contains({QAccessible::Focus, Hinted}));
        QCOMPARE(Heard, QStringList{FocusedName()});
        QCOMPARE(Heard, QStringList{ToQString(Texts::HintProved) +
                                    QString::fromStdString(DescribePlace(Game(), Hinted))});
    }

    void guessIsSaidToBeOne() {
        Open(HardSeed);
        Form->HintLimits.MaxNodes = 1;
        TTableAnnouncer::Listening = [] { return true; };
        TTableAnnouncer::Deliver = RecordEvent;
        QVERIFY(AskHint());
        QVERIFY(Boxes.isEmpty());
        QCOMPARE(Form->HintWords, Texts::HintGuess);
        QCOMPARE(FocusedName(), ToQString(Texts::HintGuess) +
                                    QString::fromStdString(DescribePlace(Game(), Form->Cursor)));
        QVERIFY(Events.contains({QAccessible::Focus, Form->Cursor}));
    }

    void searchOvertakenByAClickIsDropped() {
        Open(ProvedSeeds[0]);
        THintSearch::Solver = HeldSolve;
        Key(Qt::Key_H);
        QVERIFY(WaitFor([] { return HeldCalls == 1; }));
        Key(Qt::Key_H); // the same position: the running search is left alone
        QCOMPARE(HeldCancels.load(), 0);
        // A card turned and taken back: the position is the one searched, but it has been left.
        Click(ShoePlace);
        Key(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(WaitFor([&] { return !Form->HintSought(); }));
        QCOMPARE(HeldCancels.load(), 1);
        QVERIFY(Form->HintWords.empty());
        QVERIFY(!Form->KeyboardActive);
        QCOMPARE(Form->Cursor, ShoePlace);
        // The next H searches afresh and is answered.
        HeldRelease = true;
        QVERIFY(AskHint());
        QCOMPARE(HeldCalls.load(), 2);
        QCOMPARE(Form->HintWords, Texts::HintProved);
        // Following it keeps to the line found: the next hint is there at once, with no search.
        Key(Qt::Key_Space);
        Key(Qt::Key_H);
        QCOMPARE(Form->HintWords, Texts::HintProved);
        QCOMPARE(HeldCalls.load(), 2);
    }

    void closingDuringASearchStopsIt() {
        Open(HardSeed);
        THintSearch::Solver = HeldSolve;
        Key(Qt::Key_H);
        QVERIFY(WaitFor([] { return HeldCalls == 1; }));
        Form.reset();
        QCOMPARE(HeldCancels.load(), 1);
    }
};

QTEST_MAIN(HintTest)
#include "HintTest.moc"
