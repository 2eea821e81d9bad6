// Start-up: the application, its title and icon, the main window, and the last line of defence.
#include "Application.h"
#include "Platform.h"
#include "TableStyle.h"
#include "Texts.h"
#include "Unit_Mirkaz.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <utility>

namespace {

constexpr int NoDisplayExit = 2;

void SayNoDisplay() {
    const auto Line = mirkaz::Texts::NoDisplay;
    std::fprintf(stderr, "%.*s\n", static_cast<int>(Line.size()), Line.data());
}

// While Qt looks for a display, its complaints are held back: without one the player gets a
// single clear line and an exit code instead of a crash report. A platform that failed on the way
// to one that works (a Wayland socket gone stale, with X still there) is still worth a word, so
// its errors are told once a display is found.
QtMessageHandler DefaultHandler = nullptr;
QStringList HeldErrors;

void StartupMessages(QtMsgType Type, const QMessageLogContext&, const QString& Text) {
    if (Type == QtFatalMsg) {
        SayNoDisplay();
        std::_Exit(NoDisplayExit);
    }
    if (Type == QtCriticalMsg) {
        HeldErrors.append(Text);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (!mirkaz::Platform::DisplayExpected()) {
        SayNoDisplay();
        return NoDisplayExit;
    }
    DefaultHandler = qInstallMessageHandler(StartupMessages);
    TApplication App(argc, argv);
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
    } catch (const std::exception& E) {
        TApplication::ShowException(QString::fromUtf8(E.what()));
    }
    return 0;
}
