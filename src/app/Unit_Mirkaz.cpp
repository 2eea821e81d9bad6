// The main window of the game and everything it shows.
#include "Unit_Mirkaz.h"

#include "ByEar.h"
#include "Layout.h"
#include "Texts.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

#include <utility>

using namespace mirkaz;

TForm1* Form1 = nullptr;

QPoint FitOnScreen(QSize Window, const QRect& Available) {
    const auto Start = [](int From, int Room, int Length) {
        return Length <= Room ? From + (Room - Length) / 2 : From;
    };
    return {Start(Available.left(), Available.width(), Window.width()),
            Start(Available.top(), Available.height(), Window.height())};
}

int ShiftedDigit(int Key) {
    // Shift with 1 to 8 types these on an English keyboard, and these on a Russian one.
    static constexpr std::string_view English = "!@#$%^&*";
    static constexpr std::array<int, 8> Russian{'!', '"', 0x2116, ';', '%', ':', '?', '*'};
    for (int Digit = 1; Digit <= 8; ++Digit) {
        const auto At = static_cast<std::size_t>(Digit - 1);
        if (Key == English[At] || Key == Russian[At] || Key == Qt::Key_0 + Digit) {
            return Digit;
        }
    }
    return 0;
}

namespace {

constexpr QColor ClGreen(0x00, 0x80, 0x00);
constexpr int PanelWidth = 150;
constexpr QColor CursorColour(0xff, 0xd7, 0x00);
constexpr int CursorGap = 2; // between the picture and the frame, inside the 5-pixel lanes

} // namespace

TTableSurface::TTableSurface(TForm1& OwnerForm) : QWidget(&OwnerForm), Form(OwnerForm) {
    setAutoFillBackground(true);
    QPalette P = palette();
    P.setColor(QPalette::Window, ClGreen);
    setPalette(P);
    setFocusPolicy(Qt::StrongFocus);
}

const TGame& TTableSurface::ViewedGame() const {
    return Form.Game;
}

int TTableSurface::CursorPlace() const {
    return Form.Cursor;
}

void TTableSurface::PressPlace(int Place) {
    Form.ActOn(Place);
}

std::string_view TTableSurface::NamePrefix(int Place) const {
    return Place == Form.Cursor ? Form.HintWords : std::string_view();
}

// Every key the table sees asks first whether it is a shortcut: the one place that hears them all.
bool TTableSurface::event(QEvent* Event) {
    if (Event->type() == QEvent::ShortcutOverride) {
        Form.DropHintWords();
    }
    return QWidget::event(Event);
}

void TTableSurface::paintEvent(QPaintEvent*) {
    QPainter Painter(this);
    Form.FormPaint(Painter);
}

void TTableSurface::mouseReleaseEvent(QMouseEvent* Event) {
    const QPoint At = Event->position().toPoint();
    Form.HideCursor();
    Form.FormMouseUp(Event->button(), At.x(), At.y());
}

bool TTableSurface::FocusReturning() const {
    return Form.FocusReturning();
}

void TTableSurface::focusInEvent(QFocusEvent* Event) {
    QWidget::focusInEvent(Event);
    Form.FocusReturned();
}

void TTableSurface::keyPressEvent(QKeyEvent* Event) {
    Form.DropHintWords();
    if (!Form.FormKeyDown(Event->key(), Event->modifiers())) {
        QWidget::keyPressEvent(Event);
    }
}

TForm1::TForm1(QWidget* Parent, TGame::TClock Clock)
    : QMainWindow(Parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      Game(*this, Clock), Hints(
                              Game, [this](const THint& Hint) { ShowHint(Hint); },
                              [this] { ShowMessage(Texts::HintFailed); }) {
    Form1 = this;
    setWindowTitle(ToQString(Texts::Title));
    setAccessibleName(ToQString(Spoken(Texts::Title)));
    // The face is asked for by name; where the system has none of that name (a bitmap face that
    // Wine and some Windows lack), the platform's own interface face, never a serif stand-in.
    QFont Font(QStringLiteral("MS Sans Serif"));
    Font.setFamilies({QStringLiteral("MS Sans Serif"),
                      QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()});
    Font.setStyleHint(QFont::SansSerif);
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
    mnuNewGame->setShortcut(Qt::Key_F2);
    mnuExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    mnuUndo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::Key_Backspace)});
    mnuRules->setShortcut(Qt::Key_F1);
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
    Surface->setFocus();

    resize(600, 555);
    if (const QScreen* Screen = screen()) {
        move(FitOnScreen(frameGeometry().size(), Screen->availableGeometry()));
    }
    Game.NewDeal();
    TTableAccessible::Install();
}

TForm1::~TForm1() {
    // The table surface calls into the game; it goes before the game does.
    delete takeCentralWidget();
    Surface = nullptr;
    if (Form1 == this) {
        Form1 = nullptr;
    }
}

void TForm1::FormPaint(QPainter& Painter) {
    for (const TPlace& P : Places) {
        IList.Draw(Painter, P.X, P.Y, Game.TopImage(P.Area, P.Pile));
    }
    IList.Draw(Painter, ShoeX, ShoeY, Game.ShoeImage());
    if (KeyboardActive) {
        const TPoint C = PlaceCorner(Cursor);
        const int Out = CursorGap + 1; // the frame is two pixels wide
        const QRect Frame(C.X - Out, C.Y - Out, CardWidth + 2 * Out, CardHeight + 2 * Out);
        Painter.fillRect(Frame.x(), Frame.y(), Frame.width(), 2, CursorColour);
        Painter.fillRect(Frame.x(), Frame.bottom() - 1, Frame.width(), 2, CursorColour);
        Painter.fillRect(Frame.x(), Frame.y(), 2, Frame.height(), CursorColour);
        Painter.fillRect(Frame.right() - 1, Frame.y(), 2, Frame.height(), CursorColour);
    }
    Game.DrawStatus();
}

void TForm1::FormMouseUp(Qt::MouseButton Button, int X, int Y) {
    const TMouseButton B = Button == Qt::LeftButton    ? TMouseButton::mbLeft
                           : Button == Qt::RightButton ? TMouseButton::mbRight
                                                       : TMouseButton::mbMiddle;
    GameChanging();
    Game.FormMouseUp(B, X, Y);
    Announcer.Announce(*Surface, *Surface, false);
}

bool TForm1::FormKeyDown(int Key, Qt::KeyboardModifiers Modifiers) {
    // Ctrl+Q and Ctrl+Z under a Russian layout alone. They are no second shortcuts of the
    // commands: where a Latin layout is there too, Qt offers both letters for one key press, and
    // two shortcuts of one command would then cancel each other out.
    if ((Modifiers & ~Qt::KeypadModifier) == Qt::ControlModifier &&
        (Key == QuitKeyCyrillic || Key == UndoKeyCyrillic)) {
        (Key == QuitKeyCyrillic ? mnuExit : mnuUndo)->trigger(); // nothing while disabled
        return true;
    }
    if ((Modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0) {
        return false;
    }
    const bool Shift = (Modifiers & Qt::ShiftModifier) != 0;
    // Digits jump: 1 to 8 to the reserve places, with Shift to the base piles, 9 to the store
    // and 0 to the shoe.
    if (Shift && ShiftedDigit(Key) != 0) {
        FramePlace(JumpPlace(TJump::Base, ShiftedDigit(Key)));
        return true;
    }
    if (!Shift && Key >= Qt::Key_0 && Key <= Qt::Key_9) {
        const int Digit = Key - Qt::Key_0;
        FramePlace(Digit == 0   ? JumpPlace(TJump::Shoe)
                   : Digit == 9 ? JumpPlace(TJump::Store)
                                : JumpPlace(TJump::Reserve, Digit));
        return true;
    }
    switch (Key) {
    case Qt::Key_Left:
        FramePlace(MoveCursor(Cursor, TDirection::Left));
        return true;
    case Qt::Key_Right:
        FramePlace(MoveCursor(Cursor, TDirection::Right));
        return true;
    case Qt::Key_Up:
        FramePlace(MoveCursor(Cursor, TDirection::Up));
        return true;
    case Qt::Key_Down:
        FramePlace(MoveCursor(Cursor, TDirection::Down));
        return true;
    case Qt::Key_Tab:
        FramePlace(CyclePlace(Cursor, 1));
        return true;
    case Qt::Key_Backtab:
        FramePlace(CyclePlace(Cursor, -1));
        return true;
    case Qt::Key_H:
    case HintKeyCyrillic:
        HintKeyDown();
        return true;
    case Qt::Key_Space:
        if (!KeyboardActive) {
            KeyboardActive = true;
            Surface->update();
        }
        ActOn(Cursor);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        EnterKeyDown();
        return true;
    case Qt::Key_Escape:
        EscapeKeyDown();
        return true;
    case Qt::Key_T:
    case TurnKeyCyrillic:
        ActOn(ShoePlace);
        return true;
    case Qt::Key_B:
    case BaseKeyCyrillic:
        Say(TellBaseNeeds(Game));
        return true;
    case Qt::Key_R:
    case ReserveKeyCyrillic:
        Say(TellReserve(Game));
        return true;
    case Qt::Key_P:
    case PickKeyCyrillic:
        Say(TellPick(Game));
        return true;
    default:
        return false;
    }
}

// A screen reader speaks a place as the focus comes to it, but not when it has it already, frame
// or none: a place framed again is said as news.
void TForm1::FramePlace(int Place) {
    const bool Moved = Place != Cursor;
    Cursor = Place;
    KeyboardActive = true;
    Surface->update();
    Announcer.Announce(*Surface, *Surface, Moved);
    if (!Moved) {
        Say(AccessibleName(*Surface, Cursor));
    }
}

void TForm1::Say(std::string_view Text) {
    Announcer.Say(*Surface, *Surface, *StatusBar, Text);
}

void TForm1::EnterKeyDown() {
    if (!KeyboardActive) {
        KeyboardActive = true;
        Surface->update();
    }
    const int Target = EnterPlace(Game, Cursor);
    if (Target < 0) {
        Say(Texts::NowhereToGo);
        return;
    }
    ActOn(Target);
}

void TForm1::EscapeKeyDown() {
    const std::string News = TellDrop(Game);
    Game.DropPick();
    Say(News);
}

void TForm1::ActOn(int Place) {
    Told(TCommand::Click, Place, [this, Place] {
        const TPoint At = PlaceCentre(Place);
        FormMouseUp(Qt::LeftButton, At.X, At.Y);
    });
}

TScene TForm1::Scene() const {
    return SceneOf(Game, {Panels[0]->text().toStdString(), Panels[1]->text().toStdString()});
}

template <class TAct> void TForm1::Told(TCommand Command, int Place, TAct Action) {
    if (!TTableAnnouncer::Listening()) {
        Action();
        return;
    }
    TTelling Now{Scene(), Command, Place};
    // Another action may be told while this one's box is open (a screen reader's press).
    struct TRestore {
        TTelling*& Member;
        TTelling* Outer;
        ~TRestore() { Member = Outer; }
    } Restore{Telling, std::exchange(Telling, &Now)};
    const int Boxes = BoxesShown;
    Action();
    const bool BoxShown = BoxesShown != Boxes;
    std::string News = TellOutcome(Now.Before, Scene(), Command, Place, BoxShown);
    if (!BoxShown) {
        Say(News);
        return;
    }
    // The box has gone, but the window may not have the keyboard back yet: the news waits for it,
    // so that it is heard after the window's title and before the framed place. The keyboard may
    // also have come back while the box was closing, its place held back until now.
    HeldNews = std::move(News);
    if (FocusPending || (Surface->hasFocus() && isActiveWindow())) {
        FocusReturned();
    }
}

void TForm1::FocusReturned() {
    FocusPending = true;
    // After Qt has told of the table's own focus, so that the place is heard last.
    QTimer::singleShot(0, this, [this] { TellReturnedFocus(); });
}

void TForm1::TellReturnedFocus() {
    // Told already by an earlier call; or an action that showed a box is still being told, and
    // its news comes first.
    if (!FocusPending || Telling != nullptr) {
        return;
    }
    FocusPending = false;
    if (!Surface->hasFocus()) {
        return;
    }
    Say(std::exchange(HeldNews, {}));
    Announcer.Focus(*Surface, *Surface);
}

void TForm1::HideCursor() {
    if (KeyboardActive) {
        KeyboardActive = false;
        Surface->update();
    }
}

void TForm1::HintKeyDown() {
    Hints.Ask(HintLimits, HintThinkOnLimits);
}

void TForm1::ShowHint(const THint& Hint) {
    if (Hint.Kind == THint::TKind::Lost) {
        ShowMessage(Texts::HintLost);
        return;
    }
    if (Hint.Place < 0 || Hint.Place >= PlaceCount) {
        return; // no click checked out: better no hint than a wrong one
    }
    HintWords = Hint.Kind == THint::TKind::Proved ? Texts::HintProved : Texts::HintGuess;
    FramePlace(Hint.Place);
}

void TForm1::DropHintWords() {
    if (!HintWords.empty()) {
        HintWords = {};
        Announcer.Announce(*Surface, *Surface, false);
    }
}

void TForm1::GameChanging() {
    Hints.Forget();
    DropHintWords();
}

void TForm1::mnuUndoClick() {
    Told(TCommand::Undo, Cursor, [this] {
        GameChanging();
        Game.mnuUndoClick();
        Announcer.Announce(*Surface, *Surface, false);
    });
}

void TForm1::mnuNewGameClick() {
    Told(TCommand::NewDeal, Cursor, [this] {
        GameChanging();
        Game.mnuNewGameClick();
        Announcer.Announce(*Surface, *Surface, false);
    });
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
    if (Telling != nullptr && TTableAnnouncer::Listening()) {
        // What the action did up to its box is heard before the box, which would silence it.
        TScene AtBox = Scene();
        Say(TellBeforeBox(Telling->Before, AtBox, Telling->Command, Telling->Place));
        Telling->Before = std::move(AtBox);
    }
    QMessageBox Box(QMessageBox::NoIcon, Caption, Text, QMessageBox::Ok, this);
    Box.button(QMessageBox::Ok)->setText(ToQString(Texts::Ok));
    NameForSpeech(Box);
    Box.setWindowModality(Qt::ApplicationModal);
    ++BoxesShown;
    QTimer::singleShot(0, &Box, [this, &Box] { emit MessageBoxShown(&Box); });
    Box.exec();
}

// Only the pictures (and the keyboard's frame around them) ever change: one rectangle around them
// all is what each repaint sends to the display, not the whole surface.
void TForm1::RepaintTable() {
    static const QRect Pictures = [] {
        QRect R;
        for (int Place = 0; Place < PlaceCount; ++Place) {
            const TPoint C = PlaceCorner(Place);
            R |= QRect(C.X, C.Y, CardWidth, CardHeight);
        }
        return R.adjusted(-CursorGap - 1, -CursorGap - 1, CursorGap + 1, CursorGap + 1);
    }();
    Surface->repaint(Pictures);
}

void TForm1::SetStatusText(int Panel, std::string_view Text) {
    QLabel* Label = Panels.at(static_cast<std::size_t>(Panel));
    // Every repaint sets the panels; a screen reader hears of a name only when it changes.
    const QString Shown = ToQString(Text);
    if (Label->text() != Shown) {
        Label->setText(Shown);
        Label->setAccessibleName(ToQString(Spoken(Text)));
    }
}

void TForm1::EnableUndo(bool Enabled) {
    mnuUndo->setEnabled(Enabled);
}

void TForm1::ShowMessage(std::string_view Text) {
    MessageBox(ToQString(Text), ToQString(Texts::Title));
}
