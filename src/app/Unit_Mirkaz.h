// The main window: menu, status bar and the table surface, around one game.
#pragma once

#include "Cursor.h"
#include "Game.h"
#include "HintSearch.h"
#include "ImageList.h"
#include "Outcome.h"
#include "QtText.h"
#include "TableAccessible.h"

#include <QMainWindow>
#include <QWidget>

#include <array>
#include <string>
#include <string_view>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QMessageBox;
class QStatusBar;
class TForm1;

// The H key's own place under a Russian layout types ER, which Qt reports by its capital's code.
inline constexpr int HintKeyCyrillic = 0x0420;
// Likewise the Q key types SHORT I and the Z key YA, which with Ctrl quit and undo.
inline constexpr int QuitKeyCyrillic = 0x0419;
inline constexpr int UndoKeyCyrillic = 0x042F;
// The keys for playing by ear: B reads what the base piles need, R the reserve, P the pick, and T
// turns a card from the shoe wherever the frame is; under a Russian layout the same keys type
// I, KA, ZE and IE.
inline constexpr int BaseKeyCyrillic = 0x0418;
inline constexpr int ReserveKeyCyrillic = 0x041A;
inline constexpr int PickKeyCyrillic = 0x0417;
inline constexpr int TurnKeyCyrillic = 0x0415;

// The digit 1 to 8 whose key, with Shift, typed Key under an English or a Russian layout; 0 for
// any other key.
int ShiftedDigit(int Key);

// Where a window of this size goes on the available area of its screen: centred where it fits,
// otherwise from the area's top or left edge, so that the title bar and the menu stay in reach.
QPoint FitOnScreen(QSize Window, const QRect& Available);

// The playing surface; its top-left corner is the client origin of every table coordinate.
class TTableSurface : public QWidget, public TTableView {
    Q_OBJECT

public:
    explicit TTableSurface(TForm1& Form);

    TForm1& Form;

    // TTableView
    const mirkaz::TGame& ViewedGame() const override;
    int CursorPlace() const override;
    void PressPlace(int Place) override;
    std::string_view NamePrefix(int Place) const override;
    bool FocusReturning() const override;

protected:
    bool event(QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    // Tab and Shift+Tab move the cursor between the places, not the focus between widgets.
    bool focusNextPrevChild(bool) override { return false; }
};

class TForm1 : public QMainWindow, public mirkaz::TGameWindow {
    Q_OBJECT

public:
    // The clock seeds each deal; tests fix it to replay a known deal.
    explicit TForm1(QWidget* Parent = nullptr,
                    mirkaz::TGame::TClock Clock = &mirkaz::TGame::SystemClock);
    ~TForm1() override;

    TImageList IList;
    QMenuBar* MainMenu = nullptr;
    QMenu* N1 = nullptr;
    QAction* mnuNewGame = nullptr;
    QAction* mnuExit = nullptr;
    QAction* mnuUndo = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuRules = nullptr;
    QAction* nmuAuthor = nullptr;
    QStatusBar* StatusBar = nullptr;
    std::array<QLabel*, 2> Panels{};
    TTableSurface* Surface = nullptr;

    void FormPaint(QPainter& Painter);
    void FormMouseUp(Qt::MouseButton Button, int X, int Y);
    void mnuUndoClick();
    void mnuNewGameClick();
    void mnuExitClick();
    void mnuRulesClick();
    void nmuAuthorClick();

    mirkaz::TGame Game;

    // Keyboard play: the place under the cursor, shown as a frame only while keys are in use.
    int Cursor = mirkaz::ShoePlace;
    bool KeyboardActive = false;
    // Handles a key on the table; false when the key is not the table's.
    bool FormKeyDown(int Key, Qt::KeyboardModifiers Modifiers);
    // A left click at the centre of a place, through the mouse's own path.
    void ActOn(int Place);
    // Enter: a left click on the framed place, or, on the picked card, on the pile that takes it.
    void EnterKeyDown();
    // Escape: the pick is dropped, and a screen reader hears whether there was one.
    void EscapeKeyDown();
    // A mouse click hides the keyboard's frame.
    void HideCursor();

    // The hint key: the frame goes to the place to act on next, and a screen reader hears it.
    void HintKeyDown();
    // How far a hint's search may go, and after a guess how far it may go on behind the game;
    // tests narrow or widen them.
    mirkaz::TSolveLimits HintLimits{mirkaz::DefaultNodeBudget, mirkaz::HintTimeCap};
    mirkaz::TSolveLimits HintThinkOnLimits{mirkaz::HintThinkOnNodes, mirkaz::HintThinkOnCap};
    // Said before the hinted place's name until the next key or click; empty when no hint shows.
    std::string_view HintWords;
    // A key or click came: the hint has been heard and is said no more.
    void DropHintWords();
    // A hint's search is under way, or its answer is on its way back.
    bool HintSought() const { return Hints.Busy(); }

    // The one way every box of the game is shown: modal, one OK button.
    void MessageBox(const QString& Text, const QString& Caption);
    // Boxes shown so far: an action that showed one has its news told once the window is back.
    int BoxesShown = 0;

    // The table has the keyboard again (at start-up, after a box): a screen reader hears the
    // news held for this moment, then the framed place, once however many ways the keyboard came
    // back. Until then the focus is the table's own, not yet its place's.
    void FocusReturned();
    bool FocusReturning() const { return FocusPending; }

    // TGameWindow
    void RepaintTable() override;
    void SetStatusText(int Panel, std::string_view Text) override;
    void EnableUndo(bool Enabled) override;
    void ShowMessage(std::string_view Text) override;

private:
    TTableAnnouncer Announcer;
    THintSearch Hints;
    // News of an action that showed a box, held until the window has the keyboard again.
    std::string HeldNews;
    // The keyboard has come back to the table, and its place is still to be told.
    bool FocusPending = false;
    void TellReturnedFocus();
    // The action being told: what it is, where, and the table as the player last heard of it.
    struct TTelling {
        mirkaz::TScene Before;
        mirkaz::TCommand Command;
        int Place;
    };
    TTelling* Telling = nullptr;

    // The table as a listening player knows it, to tell what an action changed.
    mirkaz::TScene Scene() const;
    // Runs Action and tells a screen reader what it did; Place as for mirkaz::TellOutcome.
    template <class TAct> void Told(mirkaz::TCommand Command, int Place, TAct Action);

    // Frames Place, shown as the frame; a screen reader hears the place, and hears it again when
    // the frame was there already (an arrow at the table's edge, a jump to the framed place).
    void FramePlace(int Place);
    // Words for a screen reader alone.
    void Say(std::string_view Text);

    void ShowHint(const mirkaz::THint& Hint);
    // Before anything that may change the game: a hint being sought for it is not wanted now.
    void GameChanging();

signals:
    // Sent once a box is on screen and waiting for the player.
    void MessageBoxShown(QMessageBox* Box);
};

extern TForm1* Form1;
