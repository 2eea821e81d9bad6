// Drops the one warning Qt's offscreen platform prints for every dialog it shows.
#pragma once

#include <QString>
#include <QtGlobal>

namespace mirkaz::test {

inline QtMessageHandler NoisyHandler = nullptr;

inline void QuietOffscreen() {
    NoisyHandler = qInstallMessageHandler(
        [](QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
            if (!Text.contains(QLatin1String("does not support propagateSizeHints"))) {
                NoisyHandler(Type, Context, Text);
            }
        });
}

} // namespace mirkaz::test
