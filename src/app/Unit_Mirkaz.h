// The main window: menu, status bar and the table surface, around one game.
#pragma once

#include "Cursor.h"
#include "Game.h"
#include "ImageList.h"
#include "TableAccessible.h"

#include <QMainWindow>
#include <QWidget>

#include <array>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QMessageBox;
class QStatusBar;
class TForm1;

// The playing surface; its top-left corner is the client origin of every table coordinate.
class TTableSurface : public QWidget {
    Q_OBJECT // named for the accessibility factory

public:
    explicit TTableSurface(TForm1& Form);

    TForm1& Form;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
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
    // A mouse click hides the keyboard's frame.
    void HideCursor();

    // The one way every box of the game is shown: modal, one OK button.
    void MessageBox(const QString& Text, const QString& Caption);

    // TGameWindow
    void RepaintTable() override;
    void SetStatusText(int Panel, std::string_view Text) override;
    void EnableUndo(bool Enabled) override;
    void ShowMessage(std::string_view Text) override;

private:
    TTableAnnouncer Announcer;

signals:
    // Sent once a box is on screen and waiting for the player.
    void MessageBoxShown(QMessageBox* Box);
};

QString ToQString(std::string_view Text);

extern TForm1* Form1;
