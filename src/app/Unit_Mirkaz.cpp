// The main window of the game and everything it shows.
#include "Unit_Mirkaz.h"

#include "Layout.h"
#include "Texts.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>

using namespace mirkaz;

TForm1* Form1 = nullptr;

namespace {

constexpr QColor ClGreen(0x00, 0x80, 0x00);
constexpr int PanelWidth = 150;

} // namespace

QString ToQString(std::string_view Text) {
    return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size()));
}

TTableSurface::TTableSurface(TForm1& OwnerForm) : QWidget(&OwnerForm), Form(OwnerForm) {
    setAutoFillBackground(true);
    QPalette P = palette();
    P.setColor(QPalette::Window, ClGreen);
    setPalette(P);
}

void TTableSurface::paintEvent(QPaintEvent*) {
    QPainter Painter(this);
    Form.FormPaint(Painter);
}

void TTableSurface::mouseReleaseEvent(QMouseEvent* Event) {
    const QPoint At = Event->position().toPoint();
    Form.FormMouseUp(Event->button(), At.x(), At.y());
}

TForm1::TForm1(QWidget* Parent, TGame::TClock Clock)
    : QMainWindow(Parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      Game(*this, Clock) {
    Form1 = this;
    setWindowTitle(ToQString(Texts::Title));
    QFont Font("MS Sans Serif");
    Font.setPixelSize(11);
    setFont(Font);

    MainMenu = menuBar();
    N1 = MainMenu->addMenu(ToQString(Texts::MenuGame));
    mnuNewGame = N1->addAction(ToQString(Texts::MenuNewGame));
    mnuExit = N1->addAction(ToQString(Texts::MenuExit));
    mnuUndo = MainMenu->addAction(ToQString(Texts::MenuUndo));
    mnuHelp = MainMenu->addMenu(ToQString(Texts::MenuHelp));
    mnuRules = mnuHelp->addAction(ToQString(Texts::MenuRules));
    nmuAuthor = mnuHelp->addAction(ToQString(Texts::MenuAuthor));
    for (QMenu* Menu : {N1, mnuHelp}) {
        Menu->setFont(Font);
    }
    connect(mnuNewGame, &QAction::triggered, this, &TForm1::mnuNewGameClick);
    connect(mnuExit, &QAction::triggered, this, &TForm1::mnuExitClick);
    connect(mnuUndo, &QAction::triggered, this, &TForm1::mnuUndoClick);
    connect(mnuRules, &QAction::triggered, this, &TForm1::mnuRulesClick);
    connect(nmuAuthor, &QAction::triggered, this, &TForm1::nmuAuthorClick);

    StatusBar = statusBar();
    for (QLabel*& Panel : Panels) {
        Panel = new QLabel(StatusBar);
        Panel->setFixedWidth(PanelWidth);
        Panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        StatusBar->addWidget(Panel);
    }

    Surface = new TTableSurface(*this);
    setCentralWidget(Surface);

    resize(600, 555);
    if (const QScreen* Screen = screen()) {
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                        Screen->availableGeometry()));
    }
    Game.NewDeal();
}

TForm1::~TForm1() {
    if (Form1 == this) {
        Form1 = nullptr;
    }
}

void TForm1::FormPaint(QPainter& Painter) {
    for (const TPlace& P : Places) {
        IList.Draw(Painter, P.X, P.Y, Game.TopImage(P.Area, P.Pile));
    }
    IList.Draw(Painter, ShoeX, ShoeY, Game.ShoeImage());
    Game.DrawStatus();
}

void TForm1::FormMouseUp(Qt::MouseButton Button, int X, int Y) {
    const TMouseButton B = Button == Qt::LeftButton    ? TMouseButton::mbLeft
                           : Button == Qt::RightButton ? TMouseButton::mbRight
                                                       : TMouseButton::mbMiddle;
    Game.FormMouseUp(B, X, Y);
}

void TForm1::mnuUndoClick() {
    Game.mnuUndoClick();
}

void TForm1::mnuNewGameClick() {
    Game.mnuNewGameClick();
}

void TForm1::mnuExitClick() {
    QCoreApplication::quit();
}

void TForm1::mnuRulesClick() {
    MessageBox(ToQString(Texts::Rules), ToQString(Texts::RulesCaption));
}

void TForm1::nmuAuthorClick() {
    MessageBox(ToQString(Texts::Author), ToQString(Texts::Title));
}

void TForm1::MessageBox(const QString& Text, const QString& Caption) {
    QMessageBox Box(QMessageBox::NoIcon, Caption, Text, QMessageBox::Ok, this);
    Box.setWindowModality(Qt::ApplicationModal);
    QTimer::singleShot(0, &Box, [this, &Box] { emit MessageBoxShown(&Box); });
    Box.exec();
}

void TForm1::RepaintTable() {
    Surface->repaint();
}

void TForm1::SetStatusText(int Panel, std::string_view Text) {
    Panels.at(static_cast<std::size_t>(Panel))->setText(ToQString(Text));
}

void TForm1::EnableUndo(bool Enabled) {
    mnuUndo->setEnabled(Enabled);
}

void TForm1::ShowMessage(std::string_view Text) {
    MessageBox(ToQString(Text), ToQString(Texts::Title));
}
