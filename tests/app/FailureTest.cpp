// What a player may meet when something goes wrong: an exception escaping from a handler.
#include "Application.h"
#include "Position.h"
#include "Texts.h"
#include "Unit_Mirkaz.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <cerrno>
#include <new>
#include <stdexcept>
#include <system_error>

namespace {

// Throws from inside event delivery once, on the next mouse release it sees.
class TThrowOnce final : public QObject {
public:
    // Kind picks the exception: 1 and 2 stand for failures the system reports, any other value
    // takes the default branch and its runtime_error.
    explicit TThrowOnce(int What) : Kind(What) {}
    bool Armed = true;
    bool eventFilter(QObject*, QEvent* Event) override {
        // Disarmed before the throw, since nothing after it runs; a flag left set would make the
        // second click fail too.
        if (Armed && Event->type() == QEvent::MouseButtonRelease) {
            Armed = false;
            switch (Kind) {
            case 1:
                throw std::bad_alloc();
            case 2:
                throw std::system_error(EAGAIN, std::generic_category());
            default:
                throw std::runtime_error("сбой в обработчике");
            }
        }
        // False lets the event go on to the watched object, so presses and later releases act as
        // usual.
        return false;
    }

private:
    int Kind;
};

} // namespace

class FailureTest : public QObject {
    Q_OBJECT

private slots:
    // Our own words as they are; the system's (out of memory, a resource refused) in Russian.
    void exceptionIsShownAndTheWindowStaysUsable_data() {
        QTest::addColumn<int>("Kind");
        QTest::addColumn<QString>("Shown");
        // The Kind column must match the switch in TThrowOnce: 0 falls to default, whose text is
        // expected back unchanged.
        QTest::newRow("the game's own") << 0 << QStringLiteral("сбой в обработчике");
        QTest::newRow("out of memory") << 1 << ToQString(mirkaz::Texts::OutOfMemory);
        QTest::newRow("a resource refused") << 2 << ToQString(mirkaz::Texts::SystemRefused);
    }
    void exceptionIsShownAndTheWindowStaysUsable() {
        QFETCH(int, Kind);
        QFETCH(QString, Shown);
        TForm1 Form;
        Form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        TThrowOnce Thrower(Kind);
        // A filter sees the event before the surface does, so a throw here keeps the release from
        // the surface's own handler.
        Form.Surface->installEventFilter(&Thrower);

        QString Caption, Text, Button;
        QTimer Closer;
        // Polls for the box, because a modal box can hold up the click that raised it. The strings
        // are declared before the timer and so outlive the lambda that writes them.
        QObject::connect(&Closer, &QTimer::timeout, [&] {
            if (auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                Caption = Box->windowTitle();
                Text = Box->text();
                Button = Box->buttons().value(0)->text();
                Box->accept();
            }
        });
        Closer.start(10);
        // Counts afresh on each call, so Before can be compared with later states.
        const auto Store = [&Form] {
            return mirkaz::test::PileNames(Form.Game, mirkaz::AreaStore, 0).size();
        };
        const auto Before = Store();
        QTest::mouseClick(Form.Surface, Qt::LeftButton, {}, QPoint(480, 98));
        QVERIFY(QTest::qWaitFor([&Text] { return !Text.isEmpty(); }));
        QCOMPARE(Caption, ToQString(mirkaz::Texts::Title));
        QCOMPARE(Text, Shown);
        QCOMPARE(Button, QStringLiteral("ОК"));
        QCOMPARE(Store(), Before); // the failed click did nothing

        // Same point, filter now spent: the release gets through and the store grows by one.
        QTest::mouseClick(Form.Surface, Qt::LeftButton, {}, QPoint(480, 98));
        QCOMPARE(Store(), Before + 1);
        QVERIFY(Form.isVisible());
    }
};

int main(int argc, char** argv) {
    // The test runs under the game's own application class; QTEST_MAIN would create a plain
    // QApplication.
    TApplication App(argc, argv);
    FailureTest Test;
    return QTest::qExec(&Test, argc, argv);
}

#include "FailureTest.moc"
