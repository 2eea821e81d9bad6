// The floor of the start-up benchmark: an empty main window, measured the same way as the game.
#include "FirstFrame.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication App(argc, argv);
    QMainWindow Window;
    auto* Surface = new QWidget(&Window);
    Window.setCentralWidget(Surface);
    Window.resize(600, 555);
    ReportFirstFrameIfAsked(*Surface);
    Window.show();
    return QApplication::exec();
}
