// The four things the game asks of its window; everything else is the game's own business.
#pragma once

#include <string_view>

namespace mirkaz {

class TGameWindow {
public:
    // Show the table as it is now; the window paints the pictures and calls back into
    // TGame::DrawStatus while painting.
    virtual void RepaintTable() = 0;
    // Panel 0 counts the passes, panel 1 tells the state of play.
    virtual void SetStatusText(int Panel, std::string_view Text) = 0;
    virtual void EnableUndo(bool Enabled) = 0;
    // A modal box with one OK button; returns once the player has closed it.
    virtual void ShowMessage(std::string_view Text) = 0;

protected:
    TGameWindow() = default;
    TGameWindow(const TGameWindow&) = default;
    TGameWindow& operator=(const TGameWindow&) = default;
    ~TGameWindow() = default;
};

} // namespace mirkaz
