// Start-up: the application, its title and icon, the main window, and the last line of defence.
#include "Application.h"
#include "Platform.h"
#include "TableStyle.h"
#include "Texts.h"
#include "Unit_Mirkaz.h"

#include <exception>
#include <new>
#include <utility>

namespace {

// While Qt looks for a display, its complaints are held back: without one the player gets a
// single clear line and an exit code instead of a crash report (or Qt's own box). A platform that
// failed on the way to one that works (a Wayland socket gone stale, with X still there) is still
// worth a word, so its errors are told once a display is found.
QtMessageHandler DefaultHandler = nullptr;
QStringList HeldErrors;

void StartupMessages(QtMsgType Type, const QMessageLogContext&, const QString& Text) {
    if (Type == QtFatalMsg) {
        TApplication::Fail(TFailure::NoWindowSystem);
    }
    if (Type == QtCriticalMsg) {
        HeldErrors.append(Text);
    }
}

int Run(int argc, char** argv) {
    DefaultHandler = qInstallMessageHandler(StartupMessages);
    mirkaz::Platform::ToolkitStarting();
    TApplication App(argc, argv);
    mirkaz::Platform::ToolkitStarted();
    qInstallMessageHandler(DefaultHandler);
    for (const QString& Error : std::exchange(HeldErrors, {})) {
        qCritical("%s", qUtf8Printable(Error));
    }

    QApplication::setApplicationName(QStringLiteral("mirkaz"));
    QApplication::setApplicationVersion(QStringLiteral(MIRKAZ_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(MIRKAZ_APP_ID));
    QApplication::setWindowIcon(TImageList::Icon());
    QApplication::setStyle(new TTableStyle);

    try {
        TForm1 Form;
        Form.show();
        return TApplication::exec();
    } catch (const std::bad_alloc&) {
        TApplication::Fail(TFailure::NoMemory);
    } catch (const std::exception& E) {
        TApplication::ShowException(QString::fromUtf8(E.what()));
    }
    return 0;
}

} // namespace

void mirkaz::Platform::Refuse(TShortage Shortage) {
    switch (Shortage) {
    case TShortage::Memory:
        TApplication::Fail(TFailure::NoMemory);
    case TShortage::Threads:
        TApplication::Fail(TFailure::NoThread);
    case TShortage::Files:
        TApplication::Fail(TFailure::NoFiles);
    case TShortage::None:
        break;
    }
    TApplication::Fail(TFailure::Other);
}

int main(int argc, char** argv) {
    TApplication::ShowFailure = &mirkaz::Platform::ShowFailure;
    TApplication::NoWindowSystemLine = mirkaz::Platform::NoWindowSystem();
    if (mirkaz::Platform::HandedToRunningGame()) {
        return 0;
    }
    if (!mirkaz::Platform::DisplayExpected()) {
        TApplication::Fail(TFailure::NoWindowSystem);
    }
    if (const auto Shortage = mirkaz::Platform::StartupShortage();
        Shortage != mirkaz::Platform::TShortage::None) {
        mirkaz::Platform::Refuse(Shortage);
    }
    // What fails before the window is up, or after it is gone, has no box to be told in.
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        TApplication::Fail(TFailure::NoMemory);
    } catch (...) {
        TApplication::Fail(TFailure::Other);
    }
}
