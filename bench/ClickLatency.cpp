// Click-to-repaint latency of the real window: from the mouse-up reaching the table surface to
// the X server holding the repainted table. Run under an X server (xvfb-run).
#include "DisplaySync.h"
#include "QtButton.h"
#include "RandomPlayer.h"
#include "Unit_Mirkaz.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QtTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

class TPaintCounter final : public QObject {
public:
    int Paints = 0;
    bool eventFilter(QObject*, QEvent* Event) override {
        Paints += Event->type() == QEvent::Paint;
        return false;
    }
};

// The same deal on every run, so that runs compare.
std::time_t Deal7() {
    return 7;
}

} // namespace

int main(int argc, char** argv) {
    QApplication App(argc, argv);
    const int Clicks = argc > 1 ? std::atoi(argv[1]) : 500;
    TForm1 Form(nullptr, &Deal7);
    int Boxes = 0;
    QObject::connect(&Form, &TForm1::MessageBoxShown, [&Boxes](QMessageBox* Box) {
        ++Boxes;
        Box->button(QMessageBox::Ok)->click();
    });
    Form.show();
    if (!QTest::qWaitForWindowExposed(&Form)) {
        std::fprintf(stderr, "the window was never shown\n");
        return 1;
    }
    TPaintCounter Counter;
    Form.Surface->installEventFilter(&Counter);
    mirkaz::test::TRandomPlayer Player(12345);
    std::vector<double> Micros;
    int Skipped = 0;
    while (static_cast<int>(Micros.size()) < Clicks) {
        const mirkaz::test::TAction A = Player.Next(Form.Game);
        if (A.Kind != mirkaz::test::TActionKind::Click) {
            continue;
        }
        const Qt::MouseButton Button = mirkaz::test::QtButton(A.Button);
        const QPoint At(A.X, A.Y);
        if (!Form.Surface->rect().contains(At)) {
            continue;
        }
        QTest::mousePress(Form.Surface, Button, {}, At);
        const int PaintsBefore = Counter.Paints, BoxesBefore = Boxes;
        const auto T0 = std::chrono::steady_clock::now();
        QTest::mouseRelease(Form.Surface, Button, {}, At);
        SyncWithDisplay();
        const auto T1 = std::chrono::steady_clock::now();
        // Only clicks that repaint and wait for no box count: a box waits for the player.
        if (Counter.Paints == PaintsBefore || Boxes != BoxesBefore) {
            ++Skipped;
            continue;
        }
        Micros.push_back(std::chrono::duration<double, std::micro>(T1 - T0).count());
    }
    std::sort(Micros.begin(), Micros.end());
    const auto At = [&Micros](double Q) {
        return Micros[std::min(Micros.size() - 1,
                               static_cast<std::size_t>(Q * static_cast<double>(Micros.size())))];
    };
    std::printf("click-ms median %.3f p99 %.3f min %.3f max %.3f clicks %zu skipped %d\n",
                At(0.5) / 1000, At(0.99) / 1000, Micros.front() / 1000, Micros.back() / 1000,
                Micros.size(), Skipped);
    return 0;
}
