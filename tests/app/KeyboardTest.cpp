// Playing without a mouse: the cursor, acting on places, the shortcuts, and what a screen reader
// is told through Qt's accessibility interfaces.
#include "ByEar.h"
#include "Cursor.h"
#include "Describe.h"
#include "Listening.h"
#include "Position.h"
#include "QuietOffscreen.h"
#include "Speech.h"
#include "TableStyle.h"
#include "Texts.h"
#include "Unit_Mirkaz.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

using namespace mirkaz;

namespace {

std::time_t Deal7() {
    return 7;
}

// Collects the events the table sends to assistive technology, and the news it speaks.
QList<QPair<QAccessible::Event, int>> Events;
QStringList Heard;
void RecordEvent(QAccessibleEvent* Event) {
    Events.push_back({Event->type(), Event->child()});
    if (const QString News = TNewsChannel::Heard(Event); !News.isEmpty()) {
        Heard.push_back(News);
    }
}

// While it lives, what the table tells assistive technology is recorded afresh.
struct TRecording : TListening {
    TRecording() : TListening(RecordEvent) {
        Events.clear();
        Heard.clear();
    }
};

// The places of the table a UI Automation client is handed the focus of, in order; -1 is the
// table itself. Qt tells of the table's focus just after the table has it, and its Windows side
// hands that on to the table's focused child, if it has one; the table tells of its framed place
// itself.
QList<int> FocusRaised;
void RecordFocus(QAccessibleEvent* Event) {
    if (Event->type() == QAccessible::Focus &&
        dynamic_cast<TTableSurface*>(Event->object()) != nullptr) {
        FocusRaised.push_back(Event->child());
    }
}
void TableFocused(QWidget*, QWidget* Now) {
    if (dynamic_cast<TTableSurface*>(Now) != nullptr) {
        QAccessibleInterface* Table = QAccessible::queryAccessibleInterface(Now);
        QAccessibleInterface* Child = Table->focusChild();
        FocusRaised.push_back(Child != nullptr ? Table->indexOfChild(Child) : -1);
    }
}

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> Form;
    QStringList Boxes;

    TGame& Game() { return Form->Game; }
    void Key(int K, Qt::KeyboardModifiers M = {}) { QTest::keyClick(Form->Surface, Qt::Key(K), M); }
    // A key that types Typed, as a layout other than the English one gives it.
    void Typed(int K, const QString& Typed, Qt::KeyboardModifiers M = {}) {
        QTest::sendKeyEvent(QTest::Click, Form->Surface, Qt::Key(K), Typed, M);
    }
    void GoTo(int Place) {
        for (int i = 0; i < PlaceCount && Form->Cursor != Place; ++i) {
            Key(Qt::Key_Tab);
        }
        QCOMPARE(Form->Cursor, Place);
    }
    int StoreSize() { return static_cast<int>(test::PileNames(Game(), AreaStore, 0).size()); }
    bool FrameVisible() {
        const QImage Shot = Form->Surface->grab().toImage();
        for (int y = 0; y < Shot.height(); ++y) {
            for (int x = 0; x < Shot.width(); ++x) {
                if (Shot.pixel(x, y) == qRgb(0xff, 0xd7, 0x00)) {
                    return true;
                }
            }
        }
        return false;
    }

private slots:
    void initTestCase() {
        test::QuietOffscreen();
        QApplication::setStyle(new TTableStyle);
    }
    void init() {
        Form = std::make_unique<TForm1>(nullptr, &Deal7);
        Boxes.clear();
        connect(Form.get(), &TForm1::MessageBoxShown, this, [this](QMessageBox* Box) {
            Boxes.push_back(Box->text());
            Box->button(QMessageBox::Ok)->click();
        });
        Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
        Form->activateWindow();
        QVERIFY(Form->Surface->hasFocus());
        // The table tells its framed place once it has the keyboard; until then its focus is its
        // own.
        QVERIFY(QTest::qWaitFor([this] { return !Form->FocusReturning(); }));
    }
    void cleanup() { Form.reset(); }

    void arrowsAndTabMoveTheCursorShownAsAFrame() {
        QVERIFY(!FrameVisible());
        QCOMPARE(Form->Cursor, ShoePlace);
        Key(Qt::Key_Down);
        QCOMPARE(Form->Cursor, StorePlace);
        QVERIFY(Form->KeyboardActive);
        QVERIFY(FrameVisible());
        Key(Qt::Key_Left);
        QCOMPARE(Form->Cursor, 14); // the right reserve column, second place
        Key(Qt::Key_Tab);
        QCOMPARE(Form->Cursor, 15);
        Key(Qt::Key_Backtab);
        Key(Qt::Key_Backtab);
        QCOMPARE(Form->Cursor, 13);
        // The frame runs in the lanes between pictures: every picture stays exactly as drawn.
        const QImage Shot = Form->Surface->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const TPoint C = PlaceCorner(13);
        QCOMPARE(Shot.copy(C.X, C.Y, CardWidth, CardHeight),
                 Form->IList.Picture(Game().TopImage(AreaReserve, 4), 1));
        QCOMPARE(Shot.pixel(C.X - 3, C.Y + 40), qRgb(0xff, 0xd7, 0x00));
        QCOMPARE(Shot.pixel(C.X + CardWidth + 2, C.Y + 40), qRgb(0xff, 0xd7, 0x00));
    }

    void mouseClickHidesTheFrame() {
        Key(Qt::Key_Right);
        QVERIFY(FrameVisible());
        const int Before = StoreSize();
        QTest::mouseClick(Form->Surface, Qt::LeftButton, {}, QPoint(480, 98));
        QVERIFY(!Form->KeyboardActive);
        QVERIFY(!FrameVisible());
        QCOMPARE(StoreSize(), Before + 1);
    }

    void enterActsAsALeftClickAtTheCentre() {
        GoTo(ShoePlace);
        Key(Qt::Key_Space);
        QCOMPARE(StoreSize(), 2);
        QVERIFY(Form->mnuUndo->isEnabled());
        Key(Qt::Key_Return);
        QCOMPARE(StoreSize(), 3);
        // The Mirkaz refuses from the keyboard exactly as from the mouse.
        GoTo(CentrePile);
        Key(Qt::Key_Enter);
        QCOMPARE(Boxes, QStringList{ToQString(Texts::CentreRefused)});
    }

    void pickAndPlaceFromTheKeyboard() {
        // Reserve 1 (place 9) holds the clubs queen in deal 7; the store card goes to a freed
        // place.
        test::TPosition(Game()).OpeningBase().Store({"Ac"}).Reserve(1, "2h").Shoe({"9d"});
        GoTo(StorePlace);
        Key(Qt::Key_Space);
        QCOMPARE(Game().SelRank, 0);
        GoTo(8);
        Key(Qt::Key_Space);
        QCOMPARE(test::PileNames(Game(), AreaBase, 8), (std::vector<std::string>{"Kc", "Ac"}));
        GoTo(10);
        Key(Qt::Key_Space);
        GoTo(1);
        Key(Qt::Key_Space);
        QCOMPARE(test::PileNames(Game(), AreaBase, 1), (std::vector<std::string>{"Ah", "2h"}));
        GoTo(ShoePlace);
        Key(Qt::Key_Space);
        GoTo(StorePlace);
        Key(Qt::Key_Space);
        GoTo(9);
        Key(Qt::Key_Space);
        QCOMPARE(test::PileNames(Game(), AreaReserve, 0), std::vector<std::string>{"9d"});
    }

    void wholeRunOutCycleFromTheKeyboard() {
        GoTo(ShoePlace);
        for (int Pass = 3; Pass >= 1; --Pass) {
            while (Game().Deck.HasCards()) {
                Key(Qt::Key_Space);
            }
            QCOMPARE(Game().RedealsLeft, Pass - 1);
            if (Pass > 1) {
                QCOMPARE(Game().ShoeImage(), PicShoeRedeal);
                Key(Qt::Key_Space); // redeal
                QVERIFY(Game().Deck.HasCards());
            }
        }
        QCOMPARE(Game().ShoeImage(), PicShoeSpent);
        QCOMPARE(Form->Panels[0]->text(), ToQString(Texts::NoPassesLeft));
    }

    void verdictFromTheKeyboard() {
        test::TPosition(Game())
            .AllBaseComplete()
            .BaseRun(5, "Kd", 12)
            .Store({"Qd"})
            .Passes(0, true);
        GoTo(StorePlace);
        Key(Qt::Key_Space);
        GoTo(5);
        Key(Qt::Key_Space);
        QCOMPARE(Boxes, QStringList{ToQString(Texts::MessageWon)});
        QCOMPARE(test::ShoeNames(Game().Deck).size(), 86U); // and the next game is dealt
    }

    void shortcutsFollowTheCommands() {
        QCOMPARE(Form->mnuNewGame->shortcut(), QKeySequence(Qt::Key_F2));
        QCOMPARE(Form->mnuRules->shortcut(), QKeySequence(Qt::Key_F1));
        QCOMPARE(Form->mnuExit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
        QCOMPARE(Form->mnuUndo->text(), QStringLiteral("Отмена")); // captions stay as they are

        Key(Qt::Key_Z, Qt::ControlModifier); // Undo is disabled after the deal: nothing happens
        Key(Qt::Key_Backspace);
        QCOMPARE(StoreSize(), 1);
        QCOMPARE(test::ShoeNames(Game().Deck).size(), 86U);

        GoTo(ShoePlace);
        Key(Qt::Key_Space);
        Key(Qt::Key_Space);
        Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(StoreSize(), 2);
        QVERIFY(!Form->mnuUndo->isEnabled());
        Key(Qt::Key_Backspace); // disabled again after Undo
        QCOMPARE(StoreSize(), 2);
        Key(Qt::Key_Space);
        Key(Qt::Key_Backspace);
        QCOMPARE(StoreSize(), 2);

        Key(Qt::Key_F2);
        QCOMPARE(StoreSize(), 1);
        QVERIFY(!Form->mnuUndo->isEnabled());
        Key(Qt::Key_F1);
        QCOMPARE(Boxes, QStringList{ToQString(Texts::Rules)});
    }

    // Under a Russian layout alone, the Q and Z keys with Ctrl come as Ctrl and SHORT I or YA.
    void ctrlWithTheCyrillicLettersOfQAndZ() {
        const auto CtrlKey = [this](int K, const QString& Typed) {
            QTest::sendKeyEvent(QTest::Click, Form->Surface, Qt::Key(K), Typed,
                                Qt::ControlModifier);
        };
        CtrlKey(UndoKeyCyrillic, QStringLiteral("я")); // disabled after the deal: nothing
        QCOMPARE(StoreSize(), 1);
        GoTo(ShoePlace);
        Key(Qt::Key_Space);
        QCOMPARE(StoreSize(), 2);
        QTest::sendKeyEvent(QTest::Click, Form->Surface, Qt::Key(UndoKeyCyrillic),
                            QStringLiteral("я"), Qt::NoModifier); // the letter alone is no command
        QCOMPARE(StoreSize(), 2);
        CtrlKey(UndoKeyCyrillic, QStringLiteral("я"));
        QCOMPARE(StoreSize(), 1);

        // The command is heard, not carried out: the test goes on.
        disconnect(Form->mnuExit, &QAction::triggered, Form.get(), &TForm1::mnuExitClick);
        QSignalSpy Exit(Form->mnuExit, &QAction::triggered);
        CtrlKey(QuitKeyCyrillic, QStringLiteral("й"));
        QCOMPARE(Exit.count(), 1);
    }

    void altOpensTheMenuBar() {
        QVERIFY(QApplication::style()->styleHint(QStyle::SH_MenuBar_AltKeyNavigation));
        QTest::keyPress(Form->Surface, Qt::Key_Alt, Qt::AltModifier);
        QTest::keyRelease(Form->Surface, Qt::Key_Alt, Qt::NoModifier);
        QVERIFY(QTest::qWaitFor(
            [this] { return Form->MainMenu->activeAction() == Form->N1->menuAction(); }));
        QTest::keyClick(Form->MainMenu, Qt::Key_Escape);
    }

    void accessibleTreeNamesEveryPlace() {
        QAccessibleInterface* Table = QAccessible::queryAccessibleInterface(Form->Surface);
        QVERIFY(Table != nullptr);
        QCOMPARE(Table->text(QAccessible::Name), QStringLiteral("Стол"));
        QCOMPARE(Table->childCount(), PlaceCount);
        // Deal 7: reserve Qc 10s 8c Jh 4c 9s 4s 2h, store 2s.
        const QStringList Expected{"Основание 1, король пик",        "Основание 2, туз червей",
                                   "Основание 3, король пик",        "Основание 4, король бубен",
                                   "Мирказ, король червей",          "Основание 5, король бубен",
                                   "Основание 6, король треф",       "Основание 7, король червей",
                                   "Основание 8, король треф",       "Резерв 1, дама треф",
                                   "Резерв 2, десятка пик",          "Резерв 3, восьмёрка треф",
                                   "Резерв 4, валет червей",         "Резерв 5, четвёрка треф",
                                   "Резерв 6, девятка пик",          "Резерв 7, четвёрка пик",
                                   "Резерв 8, двойка червей",        "Склад, двойка пик",
                                   "Колода, 86 карт, раздача 1 из 3"};
        for (int i = 0; i < PlaceCount; ++i) {
            QAccessibleInterface* Place = Table->child(i);
            QVERIFY(Place != nullptr);
            QCOMPARE(Place->text(QAccessible::Name), Expected[i]);
            QCOMPARE(Place->parent(), Table);
            QCOMPARE(Table->indexOfChild(Place), i);
            const TPoint C = PlaceCorner(i);
            QCOMPARE(Place->rect().topLeft(), Form->Surface->mapToGlobal(QPoint(C.X, C.Y)));
            QCOMPARE(Table->childAt(Place->rect().center().x(), Place->rect().center().y()), Place);
        }
        // The cursor's place is the focused child.
        QCOMPARE(Table->focusChild(), Table->child(ShoePlace));
        QVERIFY(Table->child(ShoePlace)->state().focused);
        QVERIFY(!Table->child(StorePlace)->state().focused);
        // Pressing a place is a click on it.
        Table->child(ShoePlace)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
        // The press runs from the event loop.
        QVERIFY(QTest::qWaitFor([this] { return StoreSize() == 2; }));
        QCOMPARE(Table->child(StorePlace)->text(QAccessible::Name),
                 QString::fromStdString(DescribePlace(Game(), StorePlace)));
    }

    // The window, the status panels and the boxes show their texts as written and are named as
    // a screen reader should say them.
    void textsShowAsWrittenAndAreNamedAsSaid() {
        QCOMPARE(Form->windowTitle(), QStringLiteral("Пасьянс \"Mirkaz\""));
        QCOMPARE(QAccessible::queryAccessibleInterface(Form.get())->text(QAccessible::Name),
                 QStringLiteral("Пасьянс Mirkaz"));
        QCOMPARE(Form->Panels[0]->text(), QStringLiteral(" Осталось раздач: 3"));
        QCOMPARE(QAccessible::queryAccessibleInterface(Form->Panels[0])->text(QAccessible::Name),
                 QStringLiteral("Осталось раздач 3"));
        QCOMPARE(Form->Panels[1]->text(), QStringLiteral(" Ход возможен..."));
        QCOMPARE(QAccessible::queryAccessibleInterface(Form->Panels[1])->text(QAccessible::Name),
                 QStringLiteral("Ход возможен"));

        QString Caption, Shown, CaptionSaid, TextSaid;
        connect(Form.get(), &TForm1::MessageBoxShown, this, [&](QMessageBox* Box) {
            Caption = Box->windowTitle();
            Shown = Box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
            CaptionSaid = QAccessible::queryAccessibleInterface(Box)->text(QAccessible::Name);
            TextSaid = QAccessible::queryAccessibleInterface(
                           Box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
                           ->text(QAccessible::Name);
        });
        Key(Qt::Key_F1);
        QCOMPARE(Caption, ToQString(Texts::RulesCaption));
        QCOMPARE(Shown, ToQString(Texts::Rules));
        QCOMPARE(CaptionSaid, QStringLiteral("Правила игры пасьянса Mirkaz"));
        QCOMPARE(TextSaid, ToQString(Spoken(Texts::Rules)));
        QVERIFY(TextSaid.contains(QStringLiteral("в центре, это Мирказ")));
    }

    void changesAreAnnounced() {
        Events.clear();
        TTableAnnouncer::Listening = [] { return true; };
        TTableAnnouncer::Deliver = RecordEvent;
        Key(Qt::Key_Down); // primes and moves: focus on the store
        QVERIFY(Events.contains({QAccessible::Focus, StorePlace}));
        Events.clear();
        Key(Qt::Key_Space); // picks the store's two of spades: news, no change of any name
        QCOMPARE(Heard, QStringList{"Выбрано, двойка пик"});
        QVERIFY(!Events.contains({QAccessible::NameChanged, StorePlace}));
        QVERIFY(!Events.contains({QAccessible::DescriptionChanged, StorePlace}));
        GoTo(ShoePlace);
        Events.clear();
        Key(Qt::Key_Space); // a turn changes the store's name
        QVERIFY(Events.contains({QAccessible::NameChanged, StorePlace}));
        QVERIFY(!Events.contains({QAccessible::NameChanged, 0}));
        Events.clear();
        Key(Qt::Key_Z, Qt::ControlModifier); // Undo takes the card back: the store's name changes
        QVERIFY(Events.contains({QAccessible::NameChanged, StorePlace}));
        Events.clear();
        Key(Qt::Key_F2); // a new deal renames the reserve places and the store
        QVERIFY(Events.contains({QAccessible::NameChanged, 9}));
        TTableAnnouncer::Listening = &QAccessible::isActive;
        TTableAnnouncer::Deliver = &QAccessible::updateAccessibility;
    }

    // Deal 7, from the keyboard: each key's news, once, in words no screen reader spells out.
    void eachKeyIsAnsweredWithItsNews() {
        Heard.clear();
        TTableAnnouncer::Listening = [] { return true; };
        TTableAnnouncer::Deliver = RecordEvent;
        Key(Qt::Key_Space); // the shoe turns its next card onto the store's two of spades
        const int Top = Game().TopImage(AreaStore, 0);
        const QString Card = QString::fromStdString(CardName(FaceSuit(Top), FaceRank(Top)));
        QCOMPARE(Heard, QStringList{Card});
        Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Heard.last(), "Отмена, " + Card + ". Склад, двойка пик");
        Heard.clear();
        Key(Qt::Key_Down); // an arrow is the focus's news, not ours
        QVERIFY(Heard.isEmpty());
        Key(Qt::Key_F2);
        QCOMPARE(Heard, QStringList{"Новая игра. " +
                                    QString::fromStdString(DescribePlace(Game(), StorePlace))});
        GoTo(CentrePile);
        Heard.clear();
        Events.clear();
        Key(Qt::Key_Space); // the refusal's box; the test's handler closes it
        QCOMPARE(Boxes, QStringList{ToQString(Texts::CentreRefused)});
        // Once the table has the keyboard back, the framed place is told, and no news: the box
        // said it all.
        Form->activateWindow(); // the offscreen platform leaves that to the test
        QVERIFY(QTest::qWaitFor([] { return Events.contains({QAccessible::Focus, CentrePile}); }));
        QVERIFY(Heard.isEmpty());
        TTableAnnouncer::Listening = &QAccessible::isActive;
        TTableAnnouncer::Deliver = &QAccessible::updateAccessibility;
    }

    // However many ways the keyboard comes back to the table (Qt's focus of the table, the
    // table's own word of its framed place, the end of an action that showed a box), a screen
    // reader is handed the framed place once, and last.
    void theKeyboardBackOnTheTableRaisesThePlaceOnce() {
        struct TCase {
            const char* What;
            std::function<void()> Before; // not heard
            std::function<void()> Return;
            QStringList Boxes;
        };
        const TCase Cases[] = {
            {"start-up",
             [] {},
             [this] {
                 Form.reset();
                 init();
             },
             {}},
            {"F1, the rules box", [] {}, [this] { Key(Qt::Key_F1); }, {ToQString(Texts::Rules)}},
            {"Space on the Mirkaz, the refusal box",
             [this] { GoTo(CentrePile); },
             [this] { Key(Qt::Key_Space); },
             {ToQString(Texts::CentreRefused)}},
            {"the author box, from the menu",
             [] {},
             [this] { Form->nmuAuthorClick(); },
             {ToQString(Texts::Author)}},
            {"the winning move, the win box",
             [this] {
                 test::TPosition(Game())
                     .AllBaseComplete()
                     .BaseRun(5, "Kd", 12)
                     .Store({"Qd"})
                     .Passes(0, true);
                 Key(Qt::Key_9);
                 Key(Qt::Key_Space);
             },
             [this] { Key(Qt::Key_Return); },
             {ToQString(Texts::MessageWon)}},
        };
        const TListening Listening(RecordFocus);
        const QObject Watching; // for as long as the test runs
        connect(qApp, &QApplication::focusChanged, &Watching, &TableFocused);
        for (const TCase& C : Cases) {
            C.Before();
            FocusRaised.clear();
            Boxes.clear();
            // The box closed, the window has the keyboard back at once, as on a desktop: while the
            // action that showed the box is still being told.
            const QObject Closing;
            connect(Form.get(), &TForm1::MessageBoxShown, &Closing, [this] {
                Form->activateWindow();
                QCoreApplication::processEvents();
            });
            C.Return();
            Form->activateWindow(); // after a box, the offscreen platform leaves that to the test
            const int Place = Form->Cursor;
            QVERIFY2(QTest::qWaitFor([Place] { return FocusRaised.contains(Place); }), C.What);
            // Whatever else was queued for this moment has run once this has.
            bool Flushed = false;
            QTimer::singleShot(0, this, [&Flushed] { Flushed = true; });
            QVERIFY(QTest::qWaitFor([&Flushed] { return Flushed; }));
            QCOMPARE(Boxes, C.Boxes);
            QStringList Raised;
            for (const int Each : FocusRaised) {
                Raised.push_back(QString::number(Each));
            }
            QList<int> Places = FocusRaised;
            Places.removeAll(-1);
            QVERIFY2(Places == QList<int>{Place},
                     qPrintable(QStringLiteral("%1: raised %2, the framed place %3")
                                    .arg(C.What, Raised.join(' '))
                                    .arg(Place)));
            QCOMPARE(FocusRaised.last(), Place);
        }
    }

    // Deal 7: reserve Qc 10s 8c Jh 4c 9s 4s 2h, store 2s.
    void digitsJumpToThePlacesTheyName() {
        struct TCase {
            int K;
            QString Text;
            Qt::KeyboardModifiers Modifiers;
            int Place;
        };
        const Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
        const TCase Cases[] = {
            {Qt::Key_1, "1", {}, 9},
            {Qt::Key_5, "5", {}, 13},
            {Qt::Key_8, "8", {}, 16},
            {Qt::Key_9, "9", {}, StorePlace},
            {Qt::Key_0, "0", {}, ShoePlace},
            {Qt::Key_1, "!", Shift, 0},
            {Qt::Key_5, "%", Shift, 5},
            {Qt::Key_8, "*", Shift, 8},
            // What Shift with 2, 3, 4, 6 and 7 types on an English and on a Russian keyboard.
            {Qt::Key_At, "@", Shift, 1},
            {Qt::Key_QuoteDbl, "\"", Shift, 1},
            {Qt::Key_NumberSign, "#", Shift, 2},
            {0x2116, "№", Shift, 2},
            {Qt::Key_Dollar, "$", Shift, 3},
            {Qt::Key_Semicolon, ";", Shift, 3},
            {Qt::Key_AsciiCircum, "^", Shift, 6},
            {Qt::Key_Colon, ":", Shift, 6},
            {Qt::Key_Ampersand, "&", Shift, 7},
            {Qt::Key_Question, "?", Shift, 7},
        };
        for (const TCase& C : Cases) {
            Key(Qt::Key_Down); // away first, wherever the frame was
            Typed(C.K, C.Text, C.Modifiers);
            QCOMPARE(Form->Cursor, C.Place);
            QVERIFY(Form->KeyboardActive);
        }
        // With Ctrl or Alt a digit is not the table's; nor is 9 or 0 with Shift.
        Key(Qt::Key_1, Qt::ControlModifier);
        Key(Qt::Key_1, Qt::AltModifier);
        Typed(Qt::Key_ParenLeft, "(", Shift);
        QCOMPARE(Form->Cursor, 7);
    }

    void aPlaceFramedAgainIsSaidAgain() {
        TRecording Listening;
        Key(Qt::Key_Up); // the shoe is at the top edge
        QCOMPARE(Heard, QStringList{"Колода, 86 карт, раздача 1 из 3"});
        Key(Qt::Key_0); // a jump to the framed place
        Key(Qt::Key_Right);
        QCOMPARE(Heard, QStringList(3, "Колода, 86 карт, раздача 1 из 3"));
        Heard.clear();
        Key(Qt::Key_Down); // a move is told by the focus, not as news
        QVERIFY(Heard.isEmpty());
        QVERIFY(Events.contains({QAccessible::Focus, StorePlace}));
        Key(Qt::Key_Right); // nothing lies right of the store
        QCOMPARE(Heard, QStringList{"Склад, двойка пик"});
    }

    void enterSendsThePickedCardToThePileThatTakesIt() {
        TRecording Listening;
        test::TPosition(Game())
            .OpeningBase()
            .Store({"9d", "Ac"})
            .Reserve(4, "Ad")
            .Reserve(0, "5s")
            .Shoe({"2d"});
        Key(Qt::Key_9);
        Key(Qt::Key_Return); // nothing picked: Enter is a click, and picks
        QCOMPARE(Heard.last(), "Выбрано, туз треф");
        Key(Qt::Key_Return); // on the picked card: to the first clubs king; the frame stays
        QCOMPARE(Heard.last(), "туз треф на основание 6. Склад, девятка бубен");
        QCOMPARE(test::PileNames(Game(), AreaBase, 6), (std::vector<std::string>{"Kc", "Ac"}));
        QCOMPARE(Form->Cursor, StorePlace);
        Key(Qt::Key_Space);
        Key(Qt::Key_Return); // no base pile takes the nine: the first free reserve place does
        QCOMPARE(Heard.last(), "девятка бубен в резерв 2. Склад, пусто");
        Key(Qt::Key_5);
        Key(Qt::Key_Space);
        Key(Qt::Key_Enter);
        QCOMPARE(Heard.last(), "туз бубен на основание 4. Резерв 5, пусто");
        Key(Qt::Key_2);
        Key(Qt::Key_Space);
        Key(Qt::Key_Return); // a reserve card goes to a base pile or nowhere: the pick stays
        QCOMPARE(Heard.last(), "Некуда положить");
        QCOMPARE(Game().SelRank, 8);
        QCOMPARE(test::PileNames(Game(), AreaReserve, 1), std::vector<std::string>{"9d"});
        QVERIFY(Boxes.isEmpty());
    }

    void escapeDropsThePick() {
        TRecording Listening;
        Key(Qt::Key_9);
        Key(Qt::Key_Space);
        QCOMPARE(Game().SelRank, 1); // the store's two of spades
        Key(Qt::Key_P);
        QCOMPARE(Heard.last(), "Выбрано, двойка пик, со склада");
        Key(Qt::Key_Escape);
        QCOMPARE(Heard.last(), "Выбор снят");
        QCOMPARE(Game().SelSuit, -1);
        QCOMPARE(Game().SelRank, -1);
        Key(Qt::Key_P);
        QCOMPARE(Heard.last(), "Ничего не выбрано");
        Key(Qt::Key_Escape);
        QCOMPARE(Heard.last(), "Ничего не выбрано");
    }

    void theTurnKeyTurnsWhereverTheFrameIs() {
        TRecording Listening;
        Key(Qt::Key_1);
        Key(Qt::Key_T);
        QCOMPARE(StoreSize(), 2);
        QCOMPARE(Form->Cursor, 9);
        const int Top = Game().TopImage(AreaStore, 0);
        QCOMPARE(Heard.last(), QString::fromStdString(CardName(FaceSuit(Top), FaceRank(Top))));
        QVERIFY(Form->mnuUndo->isEnabled()); // as after a click on the shoe
        Typed(TurnKeyCyrillic, QStringLiteral("е"));
        QCOMPARE(StoreSize(), 3);
        QCOMPARE(Form->Cursor, 9);
    }

    // B, R and P, and the same keys under a Russian layout, read the table in the core's words.
    void theTableIsReadAtOnce() {
        TRecording Listening;
        Key(Qt::Key_9);
        Key(Qt::Key_Space);
        struct TCase {
            int K;
            QString Text;
            std::string (*Words)(const TGame&);
        };
        const TCase Cases[] = {
            {Qt::Key_B, "b", &TellBaseNeeds}, {BaseKeyCyrillic, "и", &TellBaseNeeds},
            {Qt::Key_R, "r", &TellReserve},   {ReserveKeyCyrillic, "к", &TellReserve},
            {Qt::Key_P, "p", &TellPick},      {PickKeyCyrillic, "з", &TellPick},
        };
        for (const TCase& C : Cases) {
            Heard.clear();
            Typed(C.K, C.Text);
            QCOMPARE(Heard, QStringList{QString::fromStdString(C.Words(Game()))});
        }
        QCOMPARE(Heard.last(), "Выбрано, двойка пик, со склада");
        Typed(ReserveKeyCyrillic, QStringLiteral("к"));
        QCOMPARE(Heard.last(), "Резерв, 1 дама треф, 2 десятка пик, 3 восьмёрка треф, 4 валет "
                               "червей, 5 четвёрка треф, 6 девятка пик, 7 четвёрка пик, 8 двойка "
                               "червей");
    }

    // A mouse player sees nothing new: the keys that only speak leave the table, the frame and
    // the panels as they were.
    void keysThatOnlySpeakLeaveTheTableAsItWas() {
        const QImage Before = Form->Surface->grab().toImage();
        const QStringList Panels{Form->Panels[0]->text(), Form->Panels[1]->text()};
        for (const int K : {Qt::Key_B, Qt::Key_R, Qt::Key_P, Qt::Key_Escape}) {
            Key(K);
        }
        QCOMPARE(Form->Surface->grab().toImage(), Before);
        QCOMPARE((QStringList{Form->Panels[0]->text(), Form->Panels[1]->text()}), Panels);
        QVERIFY(!Form->KeyboardActive);
    }

    void theLastMoveIsHeardBeforeTheWinBox() {
        TRecording Listening;
        test::TPosition(Game())
            .AllBaseComplete()
            .BaseRun(5, "Kd", 12)
            .Store({"Qd"})
            .Passes(0, true);
        Game().DrawTable(); // the panels as the game shows them by now
        QStringList HeardAtBox;
        connect(Form.get(), &TForm1::MessageBoxShown, this,
                [&HeardAtBox](QMessageBox*) { HeardAtBox = Heard; });
        Key(Qt::Key_9);
        Key(Qt::Key_Space);
        Key(Qt::Key_Return);
        QCOMPARE(Boxes, QStringList{ToQString(Texts::MessageWon)});
        QVERIFY(!HeardAtBox.isEmpty());
        QCOMPARE(HeardAtBox.last(), "дама бубен на основание 5. Склад, пусто. Вы победили!");
        // Once the window has the keyboard back, the next deal is told.
        Form->activateWindow(); // the offscreen platform leaves that to the test
        QVERIFY(QTest::qWaitFor([] { return Heard.size() > 2; }));
        QCOMPARE(Heard.last(), "Новая игра. Осталось раздач 3. Ход возможен");
    }

    void boxesHaveARussianButton() {
        QString Button;
        connect(Form.get(), &TForm1::MessageBoxShown, this,
                [&Button](QMessageBox* Box) { Button = Box->buttons().value(0)->text(); });
        Key(Qt::Key_F1);
        QCOMPARE(Button, QStringLiteral("ОК"));
    }
};

QTEST_MAIN(KeyboardTest)
#include "KeyboardTest.moc"
