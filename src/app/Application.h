// The application object: an exception that escapes a handler is shown, and the game goes on.
#pragma once

#include <QApplication>

class TApplication final : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* Receiver, QEvent* Event) override;

    // The standard error box: modal, the application title as caption, the error's text.
    static void ShowException(const QString& What);
};
