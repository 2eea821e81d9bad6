// Saves a picture of the window with a fresh deal, for the README: mirkaz_screenshot OUT.png
#include "Unit_Mirkaz.h"

#include <QApplication>
#include <QPixmap>

#include <cstdio>

namespace {
std::time_t Deal7() {
    return 7;
}
} // namespace

int main(int argc, char** argv) {
    QApplication App(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: mirkaz_screenshot OUT.png\n");
        return 1;
    }
    TForm1 Form(nullptr, &Deal7);
    Form.show();
    QApplication::processEvents();
    return Form.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
