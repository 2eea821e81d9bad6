// Catching what escapes from the event handlers.
#include "Application.h"

#include "Speech.h"
#include "Texts.h"
#include "Unit_Mirkaz.h"

#include <QAbstractButton>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string_view>
#include <system_error>

bool TApplication::notify(QObject* Receiver, QEvent* Event) {
    try {
        // Events the application delivers pass through here, nested ones too, so an exception is
        // caught at the innermost delivery and does not unwind through Qt's own code.
        return QApplication::notify(Receiver, Event);
    } catch (...) {
        ShowCurrentException();
    }
    // Reached only after an exception: the sender is told the event was not handled.
    return false;
}

void TApplication::ShowException(const QString& What) {
    QMessageBox Box(QMessageBox::Critical, ToQString(mirkaz::Texts::Title), What, QMessageBox::Ok,
                    activeWindow());
    Box.button(QMessageBox::Ok)->setText(ToQString(mirkaz::Texts::Ok));
    NameForSpeech(Box);
    // Runs an event loop of its own, so handlers can run, and throw, while the box is open.
    Box.exec();
}

void TApplication::ShowCurrentException() {
    try {
        try {
            // Rethrows the exception in flight to sort it by type; with none in flight this would
            // call std::terminate.
            throw;
        } catch (const std::bad_alloc&) {
            // Must stand before std::exception, its base, which would otherwise catch it first.
            ShowException(ToQString(mirkaz::Texts::OutOfMemory));
        } catch (const std::system_error&) {
            // Its own text is the system's, in English.
            ShowException(ToQString(mirkaz::Texts::SystemRefused));
        } catch (const std::exception& E) {
            ShowException(QString::fromUtf8(E.what()));
        } catch (...) {
            ShowException(ToQString(mirkaz::Texts::UnknownError));
        }
    } catch (...) {
        // Reached when showing the box itself throws.
        Fail(TFailure::NoMemory);
    }
}

void TApplication::Fail(TFailure Why) {
    // These defaults serve TFailure::Other: the general line, status 1.
    std::string_view Line = mirkaz::Texts::StartFailed;
    int Status = 1;
    switch (Why) {
    case TFailure::NoWindowSystem:
        Line = NoWindowSystemLine;
        Status = 2;
        break;
    case TFailure::NoMemory:
        Line = mirkaz::Texts::NoMemory;
        Status = 3;
        break;
    case TFailure::NoThread:
        Line = mirkaz::Texts::NoThread;
        Status = 3;
        break;
    case TFailure::NoFiles:
        Line = mirkaz::Texts::NoFiles;
        Status = 4;
        break;
    case TFailure::Other:
        break;
    }
    // Unbuffered, and no allocation on the way.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(Line.size()), Line.data());
    // Still null if a shortage is found before main has set it.
    if (ShowFailure != nullptr) {
        ShowFailure(Line);
    }
    // Skips destructors and atexit handlers, which exit would run in part.
    std::_Exit(Status);
}
