// The lowest floor of the start-up benchmark: an empty Qt main window the size of the game's.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication App(argc, argv);
    QMainWindow Window;
    Window.setCentralWidget(new QWidget(&Window));
    Window.resize(600, 555);
    Window.show();
    return QApplication::exec();
}
