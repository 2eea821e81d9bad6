// Catching what escapes from the event handlers.
#include "Application.h"

#include "Texts.h"
#include "Unit_Mirkaz.h"

#include <QAbstractButton>
#include <QMessageBox>

#include <exception>

bool TApplication::notify(QObject* Receiver, QEvent* Event) {
    try {
        return QApplication::notify(Receiver, Event);
    } catch (const std::exception& E) {
        ShowException(QString::fromLocal8Bit(E.what()));
    } catch (...) {
        ShowException(ToQString(mirkaz::Texts::UnknownError));
    }
    return false;
}

void TApplication::ShowException(const QString& What) {
    QMessageBox Box(QMessageBox::Critical, ToQString(mirkaz::Texts::Title), What, QMessageBox::Ok,
                    activeWindow());
    Box.button(QMessageBox::Ok)->setText(ToQString(mirkaz::Texts::Ok));
    Box.exec();
}
