// A window that only records what the game asked of it.
#pragma once

#include "GameWindow.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mirkaz::test {

class TFakeWindow final : public TGameWindow {
public:
    std::array<std::string, 2> Panel;
    bool UndoEnabled = false;
    int Repaints = 0;
    std::vector<std::string> Messages;
    // Every call in order: "repaint", "status0:<text>", "undo:1", "message:<text>".
    std::vector<std::string> Calls;
    // Runs while a message is "on screen", as a modal box would let the game wait.
    std::function<void(std::string_view)> OnMessage;

    void RepaintTable() override {
        ++Repaints;
        Calls.emplace_back("repaint");
    }
    void SetStatusText(int Panel_, std::string_view Text) override {
        Panel.at(static_cast<std::size_t>(Panel_)) = Text;
        Calls.push_back("status" + std::to_string(Panel_) + ":" + std::string(Text));
    }
    void EnableUndo(bool Enabled) override {
        UndoEnabled = Enabled;
        Calls.push_back(Enabled ? "undo:1" : "undo:0");
    }
    void ShowMessage(std::string_view Text) override {
        Messages.emplace_back(Text);
        Calls.push_back("message:" + std::string(Text));
        if (OnMessage) {
            OnMessage(Text);
        }
    }
    void Clear() {
        Repaints = 0;
        Messages.clear();
        Calls.clear();
    }
};

} // namespace mirkaz::test
