// The game when the system refuses it something mid-game: a thread for the hint, memory for the
// search or for a picture. Each refusal is told in the player's words, or shows as an empty
// place, and the next try works. Runs with the fault shim preloaded (LD_PRELOAD).
#include "Application.h"
#include "FaultShim.h"
#include "Layout.h"
#include "QuietOffscreen.h"
#include "TableStyle.h"
#include "Texts.h"
#include "Unit_Mirkaz.h"

#include <QMessageBox>
#include <QPainter>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <new>

using namespace mirkaz;

namespace {

std::time_t Seed = 0;
std::time_t SeedClock() {
    return Seed;
}
// A deal whose opening the solver proves winnable within its node budget.
constexpr std::time_t ProvedSeed = 2;

TSolveResult NoMemorySolve(const TPosition&, const TSolveLimits&) {
    throw std::bad_alloc();
}

// The smallest block a picture is unpacked into, and the solver's first table.
constexpr std::size_t PictureBytes = std::size_t{CardWidth} * CardHeight * 4;
constexpr std::size_t SolverTableBytes = 16 * 1024;

} // namespace

class FaultTest : public QObject {
    Q_OBJECT

    test::TFaultShim Shim;
    std::unique_ptr<TForm1> Form;
    QStringList Boxes;
    QTimer Closer;

    void Open() {
        Seed = ProvedSeed;
        Form = std::make_unique<TForm1>(nullptr, &SeedClock);
        Form->HintLimits.MaxTime = {}; // the verdict must not depend on the machine's speed
        Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
        Form->activateWindow();
    }
    // H, then the wait until the hint is shown or a box has answered it.
    bool AskHint() {
        const qsizetype Before = Boxes.size();
        QTest::keyClick(Form->Surface, Qt::Key_H);
        return QTest::qWaitFor([&] { return !Form->HintWords.empty() || Boxes.size() > Before; },
                               60000);
    }

private slots:
    void initTestCase() {
        QVERIFY2(Shim.Loaded(), "the fault shim is not preloaded (LD_PRELOAD)");
        test::QuietOffscreen();
        QApplication::setStyle(new TTableStyle);
        // Every box, the game's own and the error box alike, is read and closed as it comes.
        connect(&Closer, &QTimer::timeout, this, [this] {
            if (auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                Boxes.push_back(Box->text());
                Box->accept();
            }
        });
        Closer.start(5);
    }
    void init() { Boxes.clear(); }
    void cleanup() {
        Shim.Disarm();
        Form.reset();
        THintSearch::Solver = &Solve;
    }

    void hintWithoutAThreadSaysSoAndWorksNextTime() {
        Open();
        Shim.Arm(test::TFault::ThreadStart, 1);
        QVERIFY(AskHint());
        QVERIFY(Shim.Fired());
        QCOMPARE(Boxes, QStringList{ToQString(Texts::HintFailed)});
        QVERIFY(!Form->HintSought());
        QVERIFY(Form->HintWords.empty());
        QVERIFY(AskHint());
        QCOMPARE(Form->HintWords, Texts::HintProved);
        QCOMPARE(Boxes.size(), 1);
    }

    void searchOutOfMemorySaysSoAndWorksNextTime_data() {
        QTest::addColumn<bool>("ThroughTheShim");
        QTest::newRow("the search throws") << false;
        QTest::newRow("the solver's table is refused") << true;
    }
    void searchOutOfMemorySaysSoAndWorksNextTime() {
        QFETCH(bool, ThroughTheShim);
        Open();
        if (ThroughTheShim) {
            Shim.Arm(test::TFault::Allocation, 1, SolverTableBytes);
        } else {
            THintSearch::Solver = NoMemorySolve;
        }
        QVERIFY(AskHint());
        QVERIFY(!ThroughTheShim || Shim.Fired());
        QCOMPARE(Boxes, QStringList{ToQString(Texts::HintFailed)});
        QVERIFY(!Form->HintSought());
        QVERIFY(Form->HintWords.empty());
        THintSearch::Solver = &Solve;
        QVERIFY(AskHint());
        QCOMPARE(Form->HintWords, Texts::HintProved);
    }

    // The first picture painted is the first base pile's: its unpacked pixels (the first block
    // of a picture's size) or its image (the second) are refused.
    void pictureWithoutMemoryShowsAsAnEmptyPlaceAndIsMadeNextTime_data() {
        QTest::addColumn<int>("Refused");
        QTest::newRow("unpacked pixels") << 1;
        QTest::newRow("image") << 2;
    }
    void pictureWithoutMemoryShowsAsAnEmptyPlaceAndIsMadeNextTime() {
        QFETCH(int, Refused);
        Seed = ProvedSeed;
        TForm1 Unshown(nullptr, &SeedClock); // nothing painted yet: no picture unpacked
        const TImageList Reference;
        QImage Table(600, 500, QImage::Format_RGB32);
        Table.fill(Qt::darkGreen);
        const TPlace& First = Places[0];
        const QRect Place(First.X, First.Y, CardWidth, CardHeight);
        {
            QPainter Painter(&Table);
            Shim.Arm(test::TFault::Allocation, Refused, PictureBytes);
            Unshown.FormPaint(Painter);
            Shim.Disarm();
        }
        QVERIFY(Shim.Fired());
        QCOMPARE(Table.copy(Place), Reference.Picture(PicEmpty, 1));
        {
            QPainter Painter(&Table);
            Unshown.FormPaint(Painter);
        }
        QCOMPARE(Table.copy(Place),
                 Reference.Picture(Unshown.Game.TopImage(First.Area, First.Pile), 1));
    }
};

int main(int argc, char** argv) {
    TApplication App(argc, argv);
    FaultTest Test;
    return QTest::qExec(&Test, argc, argv);
}

#include "FaultTest.moc"
