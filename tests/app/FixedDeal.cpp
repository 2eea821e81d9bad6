// The real window on a deal chosen by its seed, for tests that drive it from outside:
// mirkaz_fixed_deal SEED. Every new deal is that deal again, and a hint is always the search's
// full answer, however slow the machine.
#include "TableStyle.h"
#include "Unit_Mirkaz.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {
std::time_t Seed = 0;
std::time_t SeedClock() {
    return Seed;
}
} // namespace

int main(int argc, char** argv) {
    QApplication App(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: mirkaz_fixed_deal SEED\n");
        return 1;
    }
    Seed = static_cast<std::time_t>(std::atol(argv[1]));
    QApplication::setApplicationName(QStringLiteral("mirkaz"));
    QApplication::setStyle(new TTableStyle);
    TForm1 Form(nullptr, &SeedClock);
    Form.HintLimits.MaxTime = {};
    Form.show();
    return QApplication::exec();
}
