// A random player's mouse button as Qt names it, for driving the real window.
#pragma once

#include "Game.h"

#include <QtCore/qnamespace.h>

namespace mirkaz::test {

inline Qt::MouseButton QtButton(TMouseButton Button) {
    switch (Button) {
    case TMouseButton::mbRight:
        return Qt::RightButton;
    case TMouseButton::mbMiddle:
        return Qt::MiddleButton;
    case TMouseButton::mbLeft:
        break;
    }
    return Qt::LeftButton;
}

} // namespace mirkaz::test
