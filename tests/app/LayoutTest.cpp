// The shortcuts with a Russian layout as the only one, pressed on a real X server: the letter keys
// type Cyrillic there, and Ctrl+Z and Ctrl+Q must still undo and quit, Alt still open the menu.
// Run under Xvfb by layout_test.sh, which sets the layout first.
#include "Position.h"
#include "TableStyle.h"
#include "Unit_Mirkaz.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace mirkaz;

namespace {

std::time_t Deal7() {
    return 7;
}

// The keys by their places on the keyboard (X key codes of a PC keyboard), whatever they type.
constexpr const char* KeyZ = "52";
constexpr const char* KeyQ = "24";
constexpr const char* KeyAlt = "64";

bool Press(const QString& Keys) {
    return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), Keys}) == 0;
}

} // namespace

class LayoutTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> Form;

    int StoreSize() { return static_cast<int>(test::PileNames(Form->Game, AreaStore, 0).size()); }

private slots:
    void initTestCase() {
        QApplication::setStyle(new TTableStyle);
        qInfo("layout: %s", qPrintable(qEnvironmentVariable("MIRKAZ_LAYOUT")));
    }
    void init() {
        Form = std::make_unique<TForm1>(nullptr, &Deal7);
        Form->show();
        Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
        QVERIFY(Form->Surface->hasFocus());
    }
    void cleanup() { Form.reset(); }

    void ctrlZTakesBackTheCardTurned() {
        Form->ActOn(ShoePlace);
        QCOMPARE(StoreSize(), 2);
        QVERIFY(Press(QStringLiteral("ctrl+") + KeyZ));
        QVERIFY(QTest::qWaitFor([this] { return StoreSize() == 1; }));
    }

    void ctrlQChoosesExit() {
        // The command is heard, not carried out: the test goes on.
        disconnect(Form->mnuExit, &QAction::triggered, Form.get(), &TForm1::mnuExitClick);
        QSignalSpy Exit(Form->mnuExit, &QAction::triggered);
        QVERIFY(Press(QStringLiteral("ctrl+") + KeyQ));
        QVERIFY(QTest::qWaitFor([&Exit] { return Exit.count() == 1; }));
    }

    void altOpensTheMenu() {
        QVERIFY(Press(KeyAlt));
        QVERIFY(QTest::qWaitFor(
            [this] { return Form->MainMenu->activeAction() == Form->N1->menuAction(); }));
        QVERIFY(Press(QStringLiteral("Down")));
        QVERIFY(QTest::qWaitFor([this] { return Form->N1->isVisible(); }));
        QVERIFY(Press(QStringLiteral("Escape")));
        QVERIFY(Press(QStringLiteral("Escape")));
    }
};

QTEST_MAIN(LayoutTest)
#include "LayoutTest.moc"
