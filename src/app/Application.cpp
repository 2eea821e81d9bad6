// Catching what escapes from the event handlers.
#include "Application.h"

#include "Texts.h"
#include "Unit_Mirkaz.h"

#include <QMessageBox>

#include <exception>

bool TApplication::notify(QObject* Receiver, QEvent* Event) {
    try {
        return QApplication::notify(Receiver, Event);
    } catch (const std::exception& E) {
        ShowException(QString::fromUtf8(E.what()));
    } catch (...) {
        ShowException(ToQString(mirkaz::Texts::UnknownError));
    }
    return false;
}

void TApplication::ShowException(const QString& What) {
    QMessageBox::critical(activeWindow(), ToQString(mirkaz::Texts::Title), What);
}
