// The main window: menu, status bar and the table surface, around one game.
#pragma once

#include "Game.h"
#include "ImageList.h"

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
public:
    explicit TTableSurface(TForm1& Form);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    TForm1& Form;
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

    // The one way every box of the game is shown: modal, one OK button.
    void MessageBox(const QString& Text, const QString& Caption);

    // TGameWindow
    void RepaintTable() override;
    void SetStatusText(int Panel, std::string_view Text) override;
    void EnableUndo(bool Enabled) override;
    void ShowMessage(std::string_view Text) override;

signals:
    // Sent once a box is on screen and waiting for the player.
    void MessageBoxShown(QMessageBox* Box);
};

QString ToQString(std::string_view Text);

extern TForm1* Form1;
