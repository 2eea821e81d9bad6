// Start-up: the application, its title and icon, the main window, and the last line of defence.
#include "Application.h"
#include "TableStyle.h"
#include "Texts.h"
#include "Unit_Mirkaz.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

constexpr int NoDisplayExit = 2;

void SayNoDisplay() {
    const auto Line = mirkaz::Texts::NoDisplay;
    std::fprintf(stderr, "%.*s\n", static_cast<int>(Line.size()), Line.data());
}

// While Qt looks for a display, its complaints are held back: without one the player gets a
// single clear line and an exit code instead of a crash report.
QtMessageHandler DefaultHandler = nullptr;

void StartupMessages(QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
    if (Type == QtFatalMsg) {
        SayNoDisplay();
        std::_Exit(NoDisplayExit);
    }
    if (Type == QtCriticalMsg) {
        DefaultHandler(Type, Context, Text);
    }
}

bool DisplayLikelyMissing() {
    return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
           qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char** argv) {
    if (DisplayLikelyMissing()) {
        SayNoDisplay();
        return NoDisplayExit;
    }
    DefaultHandler = qInstallMessageHandler(StartupMessages);
    TApplication App(argc, argv);
    qInstallMessageHandler(DefaultHandler);

    QApplication::setApplicationName(QStringLiteral("mirkaz"));
    QApplication::setApplicationVersion(QStringLiteral(MIRKAZ_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("mirkaz"));
    QApplication::setWindowIcon(TImageList::Icon());
    QApplication::setStyle(new TTableStyle);

    try {
        TForm1 Form;
        Form.show();
        return TApplication::exec();
    } catch (const std::exception& E) {
        TApplication::ShowException(QString::fromLocal8Bit(E.what()));
    }
    return 0;
}
