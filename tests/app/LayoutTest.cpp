// The shortcuts with a Russian layout as the only one, pressed on a real X server: the letter keys
// type Cyrillic there, and Ctrl+Z and Ctrl+Q must still undo and quit, Alt still open the menu,
// and the keys for playing by ear still jump, turn and read. Run under Xvfb by layout_test.sh,
// which sets the layout first.
#include "ByEar.h"
#include "Listening.h"
#include "Position.h"
#include "Speech.h"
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
constexpr const char* KeyT = "28";
constexpr const char* KeyB = "56";
constexpr const char* KeyR = "27";
constexpr const char* KeyP = "33";
// The digits 1 to 9 and 0 are the key codes 10 to 19.
QString Digit(int D) {
    return QString::number(D == 0 ? 19 : 9 + D);
}

QStringList Heard;
void Record(QAccessibleEvent* Event) {
    if (const QString News = TNewsChannel::Heard(Event); !News.isEmpty()) {
        Heard.push_back(News);
    }
}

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

    void theKeysForPlayingByEar() {
        const TListening Listening(Record);
        QVERIFY(Press(KeyT));
        QVERIFY(QTest::qWaitFor([this] { return StoreSize() == 2; }));
        QCOMPARE(Form->Cursor, ShoePlace);
        const std::pair<QString, int> Jumps[] = {
            {Digit(2), 10},
            {Digit(9), StorePlace},
            {Digit(0), ShoePlace},
            // Shift with 3, 4, 6 and 7 types No, semicolon, colon and question mark on a
            // Russian keyboard, and other signs on a Latin one.
            {QStringLiteral("shift+") + Digit(3), 2},
            {QStringLiteral("shift+") + Digit(4), 3},
            {QStringLiteral("shift+") + Digit(6), 6},
            {QStringLiteral("shift+") + Digit(7), 7},
        };
        for (const auto& [Keys, Place] : Jumps) {
            QVERIFY(Press(Keys));
            QVERIFY2(QTest::qWaitFor([this, Place = Place] { return Form->Cursor == Place; }),
                     qPrintable(Keys));
        }
        const std::pair<const char*, std::string (*)(const TGame&)> Reads[] = {
            {KeyB, &TellBaseNeeds}, {KeyR, &TellReserve}, {KeyP, &TellPick}};
        for (const auto& [Key, Words] : Reads) {
            Heard.clear();
            QVERIFY(Press(Key));
            QVERIFY(QTest::qWaitFor([] { return !Heard.isEmpty(); }));
            QCOMPARE(Heard.last(), QString::fromStdString(Words(Form->Game)));
        }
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
