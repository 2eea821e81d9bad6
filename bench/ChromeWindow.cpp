// The second floor of the start-up benchmark: the game's window without the game. The same menu
// bar and style, two status panels with Russian text, no cards. Text loads the fonts, which any
// window of the game pays for; what the game costs beyond this is the table.
#include "TableStyle.h"
#include "Texts.h"
#include "Unit_Mirkaz.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>

int main(int argc, char** argv) {
    QApplication App(argc, argv);
    QApplication::setStyle(new TTableStyle);
    QMainWindow Window;
    Window.setWindowTitle(ToQString(mirkaz::Texts::Title));

    QMenuBar* Bar = Window.menuBar();
    QMenu* Game = Bar->addMenu(ToQString(mirkaz::Texts::MenuGame));
    Game->addAction(ToQString(mirkaz::Texts::MenuNewGame));
    Game->addAction(ToQString(mirkaz::Texts::MenuExit));
    Bar->addAction(ToQString(mirkaz::Texts::MenuUndo));
    QMenu* Help = Bar->addMenu(ToQString(mirkaz::Texts::MenuHelp));
    Help->addAction(ToQString(mirkaz::Texts::MenuRules));
    Help->addAction(ToQString(mirkaz::Texts::MenuAuthor));

    for (std::string_view S : {mirkaz::Texts::PassesLeft, mirkaz::Texts::MovePossible}) {
        auto* Panel = new QLabel(ToQString(S), Window.statusBar());
        Panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        Window.statusBar()->addWidget(Panel);
    }

    Window.setCentralWidget(new QWidget(&Window));
    Window.resize(600, 555);
    Window.show();
    return QApplication::exec();
}
