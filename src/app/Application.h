// The application object: an exception that escapes a handler is shown, and the game goes on.
#pragma once

#include "Texts.h"

#include <QApplication>

#include <string_view>

// Why the game cannot start or go on. Each ends the program with its own exit status (2 no
// window system: no display, or on Windows no platform plugin; 3 no memory or no thread, 4 no
// file descriptors, 1 anything else) and one line on standard error.
enum class TFailure { NoWindowSystem, NoMemory, NoThread, NoFiles, Other };

class TApplication final : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* Receiver, QEvent* Event) override;

    // The standard error box: modal, the application title as caption, the error's text.
    static void ShowException(const QString& What);
    // Inside a catch block: the caught exception in the error box, in the player's words where
    // it comes from the system. When not even the box can be shown, the game ends as NoMemory.
    static void ShowCurrentException();

    // Says why on standard error and ends the program at once: nothing more is asked of a system
    // that has already refused.
    [[noreturn]] static void Fail(TFailure Why);
    // Shows Fail's line where standard error reaches no one; start-up sets it.
    static inline void (*ShowFailure)(std::string_view Line) = nullptr;
    // Fail's line for NoWindowSystem, in the words of the system the game runs on; start-up sets
    // it.
    static inline std::string_view NoWindowSystemLine = mirkaz::Texts::StartFailed;
};
