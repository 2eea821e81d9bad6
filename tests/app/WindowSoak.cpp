// Random events through the real window: clicks of every button anywhere on the table, borders
// included, and the menu commands; every box is closed as it comes. The table's invariants must
// hold after each event. MIRKAZ_SOAK_EVENTS sets the count (100,000 by default).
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
            if (Rng.bounded(200) == 0) {
                (Rng.bounded(2) == 0 ? Form.mnuRules : Form.nmuAuthor)->trigger();
            } else if (A.Kind == mirkaz::test::TActionKind::Undo) {
                Form.mnuUndo->trigger(); // does nothing while disabled, as in the menu
            } else if (A.Kind == mirkaz::test::TActionKind::NewGame) {
                Form.mnuNewGame->trigger();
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
        qInfo("%ld events, %ld boxes", Events, Boxes);
    }
};

QTEST_MAIN(WindowSoak)
#include "WindowSoak.moc"
