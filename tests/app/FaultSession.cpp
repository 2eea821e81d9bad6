// One scripted session of the real window (hints, play, undo, a box, new deals) with the n-th
// allocation or thread start refused, then the proof that the game plays on correctly: a new deal
// shows every picture and status text right, hints come and are followed. Run by
// fault_sweep.sh with the fault shim preloaded, once per n.
// Usage: fault_session alloc|thread N [on]  (N 0: nothing refused, the calls are only counted;
// on: every call from the N-th on is refused until the session's end)
// Exit 0: the session and the check passed; 1: a check failed; 3: the game ended for want of
// memory, with its one line on standard error.
#include "Application.h"
#include "Cursor.h"
#include "FaultShim.h"
#include "Position.h"
#include "QuietOffscreen.h"
#include "TableStyle.h"
#include "Texts.h"
#include "Unit_Mirkaz.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <string>

using namespace mirkaz;

namespace {

std::time_t DealSeed() {
    return 2; // a deal the solver proves winnable
}

int Failed(const std::string& What) {
    std::fprintf(stderr, "fault_session: %s\n", What.c_str());
    return 1;
}

class TSession {
public:
    TSession() : Form(nullptr, &DealSeed) {
        Form.HintLimits.MaxTime = {}; // the same searches however slow the machine
        // Every box, the game's own and the error box alike, is read and closed as it comes.
        QObject::connect(&Closer, &QTimer::timeout, [this] {
            if (auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                Boxes.push_back(Box->text());
                Box->accept();
            }
        });
        Closer.start(2);
    }

    TForm1 Form;
    QStringList Boxes;

    void Key(int K, Qt::KeyboardModifiers M = {}) { QTest::keyClick(Form.Surface, Qt::Key(K), M); }
    void Click(int Place) {
        const TPoint At = PlaceCentre(Place);
        QTest::mouseClick(Form.Surface, Qt::LeftButton, {}, QPoint(At.X, At.Y));
    }
    // H, and the wait for its answer: a hint, a box, or nothing more coming.
    bool Hint() {
        const qsizetype Before = Boxes.size();
        Key(Qt::Key_H);
        return QTest::qWaitFor(
            [&] { return !Form.HintWords.empty() || Boxes.size() > Before || !Form.HintSought(); },
            10000);
    }
    QImage Shot() { return Form.Surface->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QString Status() { return Form.Panels[0]->text() + '|' + Form.Panels[1]->text(); }

private:
    QTimer Closer;
};

int Session(test::TFault Kind, long N, bool FromThenOn) {
    const test::TFaultShim Shim;
    if (!Shim.Loaded()) {
        return Failed("the fault shim is not preloaded (LD_PRELOAD)");
    }
    test::QuietOffscreen();
    QApplication::setStyle(new TTableStyle);
    TSession S;
    S.Form.show();
    if (!QTest::qWaitForWindowExposed(&S.Form)) {
        return Failed("no window");
    }
    S.Form.activateWindow();
    const QString DealtStatus = S.Status();

    if (FromThenOn) {
        Shim.ArmFromThenOn(Kind, N);
    } else {
        Shim.Arm(Kind, N);
    }
    S.Hint();
    S.Key(Qt::Key_Space);
    for (int i = 0; i < 3; ++i) {
        S.Click(ShoePlace);
    }
    S.Click(StorePlace);
    S.Click(BasePiles); // the first reserve place
    S.Key(Qt::Key_Z, Qt::ControlModifier);
    S.Hint();
    S.Key(Qt::Key_F1);
    QTest::qWait(20);
    S.Key(Qt::Key_F2);
    S.Hint();
    S.Key(Qt::Key_Space);
    QTest::qWait(20);
    Shim.Disarm();
    std::printf("calls=%ld fired=%d\n", Shim.Calls(), Shim.Fired() ? 1 : 0);
    std::fflush(stdout);

    // And now the game must be whole.
    if (const std::string Broken = test::CheckInvariants(S.Form.Game, nullptr); !Broken.empty()) {
        return Failed("after the session: " + Broken);
    }
    S.Boxes.clear();
    S.Key(Qt::Key_F2);
    S.Form.HideCursor();
    const QImage Shot = S.Shot();
    const TImageList Pictures;
    for (int Place = 0; Place < PlaceCount; ++Place) {
        const TPoint C = PlaceCorner(Place);
        const TGame& G = S.Form.Game;
        const int Picture = Place == ShoePlace ? G.ShoeImage()
                                               : G.TopImage(Places[std::size_t(Place)].Area,
                                                            Places[std::size_t(Place)].Pile);
        if (Shot.copy(C.X, C.Y, CardWidth, CardHeight) != Pictures.Picture(Picture, 1)) {
            return Failed("place " + std::to_string(Place) + " does not show its picture");
        }
    }
    if (S.Status() != DealtStatus) {
        return Failed("status bar " + S.Status().toStdString());
    }
    for (int Step = 0; Step < 30; ++Step) {
        if (!S.Hint() || S.Form.HintWords != Texts::HintProved || !S.Boxes.isEmpty()) {
            return Failed("hint " + std::to_string(Step) +
                          " did not come: " + S.Boxes.join(" / ").toStdString());
        }
        S.Key(Qt::Key_Space);
        if (const std::string Broken = test::CheckInvariants(S.Form.Game, nullptr);
            !Broken.empty()) {
            return Failed("playing on: " + Broken);
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4 ||
        (std::strcmp(argv[1], "alloc") != 0 && std::strcmp(argv[1], "thread") != 0)) {
        std::fprintf(stderr, "usage: fault_session alloc|thread N [on]\n");
        return 2;
    }
    const test::TFault Kind = std::strcmp(argv[1], "alloc") == 0 ? test::TFault::OwnAllocation
                                                                 : test::TFault::ThreadStart;
    const long N = std::atol(argv[2]);
    const bool FromThenOn = argc == 4 && std::strcmp(argv[3], "on") == 0;
    int Zero = 0;
    TApplication App(Zero, argv);
    // As in the game's own start-up: what escapes with no box to tell it in ends the game.
    try {
        return Session(Kind, N, FromThenOn);
    } catch (const std::bad_alloc&) {
        TApplication::Fail(TFailure::NoMemory);
    }
}
