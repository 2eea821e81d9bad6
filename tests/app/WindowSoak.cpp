// Random events through the real window: clicks of every button anywhere on the table, borders
// included, the menu commands, and the keys: H, whose search runs on its own thread (sometimes
// waited for, mostly overtaken by what comes next), Space on the place it framed, the cursor keys,
// the keys for playing by ear, and the shortcuts. Every box is closed as it comes. The table's
// invariants must hold after each event. MIRKAZ_SOAK_EVENTS sets the count (100,000 by default).
#include "Position.h"
#include "QtButton.h"
#include "QuietOffscreen.h"
#include "RandomPlayer.h"
#include "Texts.h"
#include "Unit_Mirkaz.h"

#include <QAbstractButton>
#include <QAction>
#include <QMessageBox>
#include <QtTest>

class WindowSoak : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { mirkaz::test::QuietOffscreen(); }

    void randomEventsKeepTheTableWhole() {
        const long Events = qEnvironmentVariableIsSet("MIRKAZ_SOAK_EVENTS")
                                ? qEnvironmentVariable("MIRKAZ_SOAK_EVENTS").toLong()
                                : 100'000;
        TForm1 Form;
        bool Won = false;
        long Boxes = 0;
        long Hints = 0;
        connect(&Form, &TForm1::MessageBoxShown, this, [&](QMessageBox* Box) {
            ++Boxes;
            Won = Won || Box->text() == ToQString(mirkaz::Texts::MessageWon);
            Box->button(QMessageBox::Ok)->click();
        });
        Form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form));

        mirkaz::test::TRandomPlayer Player(2026);
        QRandomGenerator Rng(7);
        for (long i = 0; i < Events; ++i) {
            const auto Before = mirkaz::test::BaseHeights(Form.Game);
            Won = false;
            bool Dealt = false;
            const mirkaz::test::TAction A = Player.Next(Form.Game);
            const int Roll = static_cast<int>(Rng.bounded(100));
            if (Rng.bounded(200) == 0) {
                (Rng.bounded(2) == 0 ? Form.mnuRules : Form.nmuAuthor)->trigger();
            } else if (Roll < 2) {
                QTest::keyClick(Form.Surface, Qt::Key_H);
                if (Rng.bounded(8) == 0) {
                    QVERIFY(QTest::qWaitFor([&Form] { return !Form.HintSought(); }, 10000));
                }
                ++Hints;
            } else if (Roll < 4) {
                QTest::keyClick(Form.Surface, Qt::Key_Space); // what the hint framed, if anything
            } else if (Roll < 6) {
                constexpr Qt::Key Moves[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,
                                             Qt::Key_Down, Qt::Key_Tab,   Qt::Key_Backtab};
                QTest::keyClick(Form.Surface, Moves[Rng.bounded(6)]);
            } else if (Roll < 8) {
                // Jumps, with Shift to the base piles; Enter on the picked card or any other;
                // Escape; the shoe's turn from anywhere; the keys that read the table.
                constexpr Qt::Key ByEar[] = {
                    Qt::Key_0,      Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4,      Qt::Key_5,
                    Qt::Key_6,      Qt::Key_7, Qt::Key_8, Qt::Key_9, Qt::Key_Return, Qt::Key_Return,
                    Qt::Key_Escape, Qt::Key_T, Qt::Key_B, Qt::Key_R, Qt::Key_P};
                QTest::keyClick(Form.Surface,
                                ByEar[Rng.bounded(static_cast<quint32>(std::size(ByEar)))],
                                Rng.bounded(4) == 0 ? Qt::ShiftModifier : Qt::NoModifier);
            } else if (A.Kind == mirkaz::test::TActionKind::Undo) {
                // Does nothing while disabled, as in the menu.
                if (Rng.bounded(2) == 0) {
                    Form.mnuUndo->trigger();
                } else {
                    QTest::keyClick(Form.Surface, Qt::Key_Z, Qt::ControlModifier);
                }
            } else if (A.Kind == mirkaz::test::TActionKind::NewGame) {
                if (Rng.bounded(2) == 0) {
                    Form.mnuNewGame->trigger();
                } else {
                    QTest::keyClick(Form.Surface, Qt::Key_F2);
                }
                Dealt = true;
            } else {
                const Qt::MouseButton Button = mirkaz::test::QtButton(A.Button);
                QTest::mouseClick(Form.Surface, Button, {}, QPoint(A.X, A.Y));
            }
            const std::string Broken =
                mirkaz::test::CheckInvariants(Form.Game, Dealt || Won ? nullptr : &Before);
            if (!Broken.empty()) {
                QFAIL(qPrintable(QString("event %1 at %2,%3: %4")
                                     .arg(i)
                                     .arg(A.X)
                                     .arg(A.Y)
                                     .arg(QString::fromStdString(Broken))));
            }
        }
        QVERIFY(Boxes > 0);
        QVERIFY(Hints > 0);
        qInfo("%ld events, %ld hints asked, %ld boxes", Events, Hints, Boxes);
    }
};

QTEST_MAIN(WindowSoak)
#include "WindowSoak.moc"
