// Looks for the Mirkaz in a screenshot of the compositor's output, pixel for pixel as the atlas
// of the given scale draws it: at scale 2 that proves the table is drawn from the double-size
// pictures rather than from the ordinary ones blown up.
// Usage: find_mirkaz SCREENSHOT ATLAS SCALE; exit 0 when found, 1 when not, 2 on bad input.
#include "FakeWindow.h"
#include "Game.h"
#include "Layout.h"

#include <QImage>

#include <cstdio>
#include <cstdlib>

namespace {

// The rounded corners are blended with the table under them; the inside of the card is not.
constexpr int Inset = 8;

bool SameAt(const QImage& Shot, const QImage& Card, int X, int Y) {
    for (int Row = 0; Row < Card.height(); ++Row) {
        const auto* A = reinterpret_cast<const QRgb*>(Shot.constScanLine(Y + Row)) + X;
        const auto* B = reinterpret_cast<const QRgb*>(Card.constScanLine(Row));
        for (int Col = 0; Col < Card.width(); ++Col) {
            if (A[Col] != B[Col]) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: find_mirkaz SCREENSHOT ATLAS SCALE\n");
        return 2;
    }
    const QImage Shot =
        QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    QImage Atlas = QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_RGB32);
    Atlas.setDevicePixelRatio(1); // the reader takes "@2x" in the name for a ratio
    const int Scale = std::atoi(argv[3]);
    if (Shot.isNull() || Atlas.isNull() || Scale < 1) {
        std::fprintf(stderr, "find_mirkaz: cannot read %s or %s\n", argv[1], argv[2]);
        return 2;
    }
    // The picture the game shows in the centre, whatever the deal.
    mirkaz::test::TFakeWindow Window;
    mirkaz::TGame Game(Window);
    Game.NewDeal();
    const int Picture = Game.TopImage(mirkaz::AreaBase, mirkaz::CentrePile);
    const int W = mirkaz::CardWidth * Scale, H = mirkaz::CardHeight * Scale;
    const QImage Card = Atlas.copy((Picture % 4) * W + Inset, (Picture / 4) * H + Inset,
                                   W - 2 * Inset, H - 2 * Inset);

    for (int Y = 0; Y + Card.height() <= Shot.height(); ++Y) {
        for (int X = 0; X + Card.width() <= Shot.width(); ++X) {
            if (SameAt(Shot, Card, X, Y)) {
                std::printf("the Mirkaz at %d,%d of the %dx%d output, from the %dx pictures\n",
                            X - Inset, Y - Inset, Shot.width(), Shot.height(), Scale);
                return 0;
            }
        }
    }
    std::printf("no Mirkaz drawn from the %dx pictures in the %dx%d output\n", Scale, Shot.width(),
                Shot.height());
    return 1;
}
